// The script type system: every object that scripts can see (control, container, form, field,
// data source, global object) derives from CTypeImpl and declares its named properties, methods
// and events in InitTypeLibrary. Script engines reach the object through ITypeImpl and read the
// declared entries (CTypeInfo) to publish it; forms store its properties in its XML element.
//
// Accessors exchange UTF-16 text as std::u16string: a getter fills an out string, a setter takes
// a const reference. Nothing is handed over to be freed by the other side.
//
// XML element form (form files, grid and chart elements rely on it; do not change it):
//   <Tag Name1="text" Name2="text" ...>
//       children written by SaveXMLChild (one indent level deeper)
//   </Tag>
// - one attribute per declared property, named as the property, in declaration order; the value
//   is the getter's text, XML-escaped (quotes, "&", "<", ">", TAB, CR and LF as references);
// - read-only properties (a getter and no setter) and write-only ones are not written; a
//   property with neither getter nor setter is a stored property: its stored text is written;
// - LoadXML applies the attributes in the element's order through the setters; attributes that
//   name no writable property are kept and written back after the declared ones, so an older or
//   newer form file loses nothing;
// - lines are written with CXMLData::WriteString: TAB indents, CR LF line ends, UTF-16LE.
//
// Events: EventCall("OnClick", ...) on an object named "Button1" calls the script function
// "Button1_OnClick" with the object itself as first argument (self), through the object's
// engine, and only while the engine's ready flag is set; a push or a timer runs it on the time
// budget of updates (ScriptBudget.h).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

class CFile;
class IScript;
class CTypeImpl;
class CTypeInfo;

// Accessor and method handler shapes. Derived-class members are accepted by AddProperty and
// AddMethod as they are; they are stored as members of CTypeImpl.
using TYPE_GETTER = int (CTypeImpl::*)(std::u16string& out);
using TYPE_SETTER = int (CTypeImpl::*)(const std::u16string& text);
// args: the engine's argument list; format: the method's declared format; result: the engine's
// value holder (fill it through IScript::StringToValue and its siblings). Non-zero on success.
using TYPE_HANDLER = int (CTypeImpl::*)(void* args, const char* format, void*& result);

// Flags of GetControlType; a class adds its flag to its base's.
enum : int {
  TYPE_CONTROL = 0x01,
  TYPE_CONTAINER = 0x02,
  TYPE_DATASOURCE = 0x04,
  TYPE_WINDOWLESS = 0x08,
  TYPE_BINDABLE = 0x10,
  TYPE_ACTIVEX = 0x40,
};

// Property editor kinds (what the designer's property page shows).
enum : int {
  EDITOR_TEXT = 1,
  EDITOR_CHECK = 2,
  EDITOR_LIST = 3,  // choices joined by "\n"; the value is the 0-based index
  EDITOR_READONLY = 4,
  EDITOR_FONT = 11,
  EDITOR_COLOR = 13,
  EDITOR_IMAGELIST = 14,
  EDITOR_FILE = 16,  // choices = start folder, filter = file filter
};

// The script interface of an object, in slot order. Factories and engines hold this pointer;
// every implementation is a CTypeImpl.
class ITypeImpl {
 public:
  virtual CTypeInfo* GetTypeInfo(int index) = 0;
  virtual CTypeInfo* GetTypeInfo(const char* name) = 0;
  virtual CString GetNameOfIdx(int index) = 0;
  virtual int GetIdxOfName(const char* name) = 0;  // -1 when there is no entry of that name
  virtual int GetTypeCount() = 0;
  virtual void SetScript(IScript* script) = 0;
  virtual IScript* GetScript() = 0;
  virtual void SetName(const char* name) = 0;
  virtual CString GetName() = 0;
  virtual void DefineClass(const char* classId, const char* className) = 0;
  virtual void SetActiveXInfo(int persist, int windowless) = 0;
  virtual int PaneproperiesPages(HWND parent) = 0;
  virtual void SetTag(const char* tag) = 0;
  virtual CString GetTag() = 0;
  virtual int GetControlType() = 0;
  virtual int IsDirty() = 0;
  virtual void SetDirty(int dirty) = 0;
  virtual void* GetComDispatch() = 0;
  virtual int AddComTypeInfo(void* dispatch) = 0;
  virtual int LoadXML(orvex::XmlNode node) = 0;
  virtual int SaveXML(CFile& file, int indent) = 0;
  virtual ~ITypeImpl() = default;
  virtual int ArrSetItem(int index, CString& text) = 0;
  virtual int ArrGetItem(int index, CString& out) = 0;
  virtual int getClsName(std::u16string& out) = 0;
  virtual int getClsId(std::u16string& out) = 0;
  virtual int getName(std::u16string& out) = 0;
  virtual int setName(const std::u16string& name) = 0;
  virtual int LoadTypeLibrary() = 0;
  virtual void InitTypeLibrary() = 0;
  virtual CTypeInfo* FindAxEvent(long dispId) = 0;
  virtual int DeleteProperty(const char* name) = 0;
  // result: the handler's returned text, or null; values follow the format letters ("s" a
  // CString*, "i"/"b"/"h" an int, "d" a double, "O" a script value).
  virtual int EventCall(const char* name, CString* result, const char* format, ...) = 0;
  virtual CString GetClassName() = 0;
  virtual CString GetClassID() = 0;
  virtual int LoadFastXML(const char* xml) = 0;
  virtual int LoadXMLChild(orvex::XmlNode node) = 0;
  virtual int SaveXMLChild(CFile& file, int indent) = 0;
  virtual int LoadDefaultValue() = 0;
  virtual int ClearTypeInfoToDefault(int index) = 0;
  virtual int ClearTypeInfoToDefault(const char* name) = 0;
  virtual void SetComDispatch(void* dispatch) = 0;
  virtual int fnDump(void* args, const char* format, void*& result) = 0;

  // The ProgID under the name some callers use.
  CString GetClassNameA() { return GetClassName(); }
};

// One declared entry of an object's script type: a property, a method or an event, as one
// object sees it. What the class declared is shared by every object of a class that declares
// alike; the stored text, the recorded default and the hidden and secret marks are the object's.
class CTypeInfo {
 public:
  enum Kind { kProperty = 0, kMethod = 1, kEvent = 2 };

  // What a class declares for an entry; never changes once made.
  struct Declaration {
    Kind kind = kProperty;
    CString name;
    CString category;
    CString type;
    int editor = 0;
    CString choices;
    CString filter;
    CString signature;
    CString format;
    CString description;
    TYPE_GETTER getter = nullptr;
    TYPE_SETTER setter = nullptr;
    TYPE_HANDLER handler = nullptr;
  };

  explicit CTypeInfo(const Declaration* declaration) : m_decl(declaration) {}

  Kind GetKind() const { return m_decl->kind; }
  bool IsProperty() const { return m_decl->kind == kProperty; }
  bool IsMethod() const { return m_decl->kind == kMethod; }
  bool IsEvent() const { return m_decl->kind == kEvent; }

  const CString& GetName() const { return m_decl->name; }
  const CString& GetDescription() const { return m_decl->description; }
  // Properties: category, type letter ("s", "i", "b" or ""), editor kind, choices (or the start
  // folder of the file editor) and file filter.
  const CString& GetCategory() const { return m_decl->category; }
  const CString& GetType() const { return m_decl->type; }
  char GetTypeLetter() const { return m_decl->type.IsEmpty() ? 's' : m_decl->type[0]; }
  int GetEditor() const { return m_decl->editor; }
  const CString& GetChoices() const { return m_decl->choices; }
  const CString& GetFilter() const { return m_decl->filter; }
  // Methods and events: the argument text shown to script writers ("(self, x, y)"); methods
  // also the argument format their handler parses ("is|o").
  const CString& GetSignature() const { return m_decl->signature; }
  const CString& GetFormat() const { return m_decl->format; }

  bool HasGetter() const { return m_decl->getter != nullptr; }
  bool HasSetter() const { return m_decl->setter != nullptr; }
  bool HasHandler() const { return m_decl->handler != nullptr; }
  TYPE_GETTER GetGetter() const { return m_decl->getter; }
  TYPE_SETTER GetSetter() const { return m_decl->setter; }
  TYPE_HANDLER GetHandler() const { return m_decl->handler; }
  // A getter and no setter.
  bool IsReadOnly() const { return m_decl->getter && !m_decl->setter; }
  // Neither getter nor setter: the entry keeps the value text itself.
  bool IsStored() const { return !m_decl->getter && !m_decl->setter; }

  // Hidden entries are not shown to scripts.
  bool IsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  // Secret values (a password edit's text) never reach logs or dumps.
  bool IsSecret() const { return m_secret; }
  void SetSecret(bool secret) { m_secret = secret; }
  // Entries copied from a wrapped COM control; none exist on this platform.
  bool IsExternal() const { return false; }
  long GetExternalId() const { return 0; }

  // Calls on an owner object (the object that declared the entry). Each answers 0 when the
  // entry has no such member or the member fails.
  int CallGetter(ITypeImpl* owner, std::u16string& out) const;
  int CallSetter(ITypeImpl* owner, const std::u16string& text) const;
  int CallMethod(ITypeImpl* owner, void* args, const char* format, void*& result) const;

  // The property's text: the getter's, or the stored text for a property without getter.
  std::u16string getPropAsString(ITypeImpl* owner) const;
  CString GetPropText(ITypeImpl* owner) const { return CString(getPropAsString(owner)); }
  // Through the setter, or into the stored text for a stored property; 0 for read-only.
  int setPropAsString(ITypeImpl* owner, const std::u16string& text);

  // The value recorded by LoadDefaultValue.
  bool HasDefault() const { return m_hasDefault; }
  const std::u16string& GetDefault() const { return m_default; }

 private:
  friend class CTypeImpl;
  const Declaration* m_decl;
  bool m_hidden = false;
  bool m_secret = false;
  std::u16string m_stored;
  std::u16string m_default;
  bool m_hasDefault = false;
};

class CTypeImpl : public ITypeImpl {
 public:
  CTypeImpl();
  ~CTypeImpl() override;
  CTypeImpl(const CTypeImpl&) = delete;
  CTypeImpl& operator=(const CTypeImpl&) = delete;

  CTypeInfo* GetTypeInfo(int index) override;
  CTypeInfo* GetTypeInfo(const char* name) override;
  CString GetNameOfIdx(int index) override;
  int GetIdxOfName(const char* name) override;
  int GetTypeCount() override;
  // Stores the engine. Publishing the object to it (IScript::AddObject) is the business of
  // the classes that want it (controls, forms): wrapped objects must not become globals.
  void SetScript(IScript* script) override;
  IScript* GetScript() override;
  void SetName(const char* name) override;
  CString GetName() override;
  void DefineClass(const char* classId, const char* className) override;
  void SetActiveXInfo(int persist, int windowless) override;
  int PaneproperiesPages(HWND parent) override;
  void SetTag(const char* tag) override;
  CString GetTag() override;
  int GetControlType() override;
  int IsDirty() override;
  void SetDirty(int dirty) override;
  void* GetComDispatch() override;
  int AddComTypeInfo(void* dispatch) override;
  int LoadXML(orvex::XmlNode node) override;
  int SaveXML(CFile& file, int indent) override;
  int ArrSetItem(int index, CString& text) override;
  int ArrGetItem(int index, CString& out) override;
  int getClsName(std::u16string& out) override;
  int getClsId(std::u16string& out) override;
  int getName(std::u16string& out) override;
  int setName(const std::u16string& name) override;
  // Builds the entry table once (InitTypeLibrary); every query calls it first.
  int LoadTypeLibrary() override;
  // Declares Name, ClassName, ClassID and the method Dump. Overrides call their base first.
  void InitTypeLibrary() override;
  CTypeInfo* FindAxEvent(long dispId) override;
  int DeleteProperty(const char* name) override;
  int EventCall(const char* name, CString* result, const char* format, ...) override;
  CString GetClassName() override;
  CString GetClassID() override;
  // LoadXML from the text of one element.
  int LoadFastXML(const char* xml) override;
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  // Records the present value of every readable and writable property as its default.
  int LoadDefaultValue() override;
  // Puts the property back to its recorded default; 0 when none was recorded.
  int ClearTypeInfoToDefault(int index) override;
  int ClearTypeInfoToDefault(const char* name) override;
  void SetComDispatch(void* dispatch) override;
  // Logs the object's name, class and properties (secret values masked) and returns the
  // same text to the script.
  int fnDump(void* args, const char* format, void*& result) override;

  // Declarations, made in InitTypeLibrary (not in constructors: the table is built on first
  // use, by the most derived class). A name declared again replaces the earlier entry in its
  // place, so a class may redefine a property of its base. Null texts count as "".
  // The first object of a class records what it declares; the next ones are checked against
  // that record as they declare and share its table when they declare the same, so a form's
  // controls build no table of their own. An object that declares otherwise (by its state, or
  // later) gets a table of its own.
  template <class G, class S>
  void AddProperty(const char* name, const char* category, const char* type, int editor,
                         const char* choices, const char* filter, G getter, S setter,
                         const char* description) {
    AddPropertyEntry(name, category, type, editor, choices, filter, AsGetter(getter), AsSetter(setter), description);
  }
  template <class H>
  void AddMethod(const char* name, const char* signature, const char* format, H handler,
                 const char* description) {
    AddMethodEntry(name, signature, format, AsHandler(handler), description);
  }
  void AddEvent(const char* name, const char* signature, const char* description);

  void AddPropertyEntry(const char* name, const char* category, const char* type, int editor, const char* choices,
                        const char* filter, TYPE_GETTER getter, TYPE_SETTER setter, const char* description);
  void AddMethodEntry(const char* name, const char* signature, const char* format, TYPE_HANDLER handler,
                      const char* description);

  // Whether the two objects read one shared table (what their classes declared alike).
  bool SharesTypeTableWith(CTypeImpl& other);

  // Marks a property whose value must never be logged (see CTypeInfo::SetSecret); 0 when the
  // object has no property of that name.
  int SetPropertySecret(const char* name, BOOL secret);

  // Getter helpers: fill the out text; result 1.
  static int ReturnStr(std::u16string& out, const CString& text);
  static int ReturnInt(std::u16string& out, int value);
  static int ReturnBool(std::u16string& out, BOOL value);
  // Setter helpers. ToInt reads a leading decimal number as _wtol does (0 when there is none);
  // ToBool also takes "true"/"false" in any case, the texts scripts make of booleans.
  static int ToInt(const std::u16string& text);
  static BOOL ToBool(const std::u16string& text);

  // Attributes of the last loaded element that named no writable property (in element order).
  const std::vector<std::pair<CString, CString>>& GetExtraAttributes() const { return m_extraAttributes; }

  // Script engines hear of every script object that goes away, so that script code still
  // holding one finds it gone instead of reaching freed memory. The listener runs inside the
  // object's destructor, its own classes already gone: it may compare the pointer, no more.
  using GoneListener = void (*)(ITypeImpl* object, void* context);
  static void AddGoneListener(GoneListener listener, void* context);
  static void RemoveGoneListener(GoneListener listener, void* context);

 protected:
  IScript* m_pScript = nullptr;
  CString m_strName;
  CString m_strTag;
  CString m_strClassId;
  CString m_strClassName;
  int m_nControlType = 0;
  int m_bDirty = 0;

 private:
  static TYPE_GETTER AsGetter(std::nullptr_t) { return nullptr; }
  static TYPE_SETTER AsSetter(std::nullptr_t) { return nullptr; }
  static TYPE_HANDLER AsHandler(std::nullptr_t) { return nullptr; }
  template <class T>
  static TYPE_GETTER AsGetter(int (T::*getter)(std::u16string&)) {
    static_assert(std::is_base_of_v<CTypeImpl, T>, "a getter must be a member of a CTypeImpl class");
    return static_cast<TYPE_GETTER>(getter);
  }
  template <class T>
  static TYPE_SETTER AsSetter(int (T::*setter)(const std::u16string&)) {
    static_assert(std::is_base_of_v<CTypeImpl, T>, "a setter must be a member of a CTypeImpl class");
    return static_cast<TYPE_SETTER>(setter);
  }
  template <class T>
  static TYPE_HANDLER AsHandler(int (T::*handler)(void*, const char*, void*&)) {
    static_assert(std::is_base_of_v<CTypeImpl, T>, "a handler must be a member of a CTypeImpl class");
    return static_cast<TYPE_HANDLER>(handler);
  }

  struct DeclArgs;
  struct Table;
  struct Step;
  struct Record;
  struct Registry;
  struct Build;
  static Registry& Records();
  void Declare(const DeclArgs& args);
  void Delete(const char* name);
  void Diverge();
  Table& OwnTable();
  const Table& Entries();
  CTypeInfo* InfoAt(int index);
  CTypeInfo* KnownInfo(int index) const;
  CString BuildStartTag();

  // The entries: the class's shared table, or this object's own once it declared otherwise.
  std::shared_ptr<Table> m_table;
  bool m_tableShared = false;
  std::unique_ptr<Build> m_build;  // while InitTypeLibrary runs
  // Each entry as this object sees it, made when first asked for.
  std::vector<std::unique_ptr<CTypeInfo>> m_infos;
  std::vector<std::pair<CString, CString>> m_extraAttributes;
  bool m_typeLoaded = false;
};
