// CPropertyObject: the property bag of every chart object. It keeps the object's element name and
// index (IDX), an ordered list of named properties (values read and written through members of the
// deriving class, or child objects), answers property paths ("YAXIS[*].GRID",
// "XAXIS[*].SCALEPROP[0].SCALETIME"), fills the chart settings tree and reads and writes the
// object's element in form files and templates: one value per line, one TAB per level, CR LF.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

class CFile;
class CPropertyObject;
class CTreeCtrl;

// Property kinds: they decide how a value is written and which picture the tree shows.
enum : int {
  PROP_SWITCH = 0,   // "0" or "1"
  PROP_INT = 1,      // "%d"
  PROP_REAL = 2,     // "%f"
  PROP_HIDDEN = 3,   // never written
  PROP_TEXT = 4,
  PROP_COLOR = 5,    // the colour's property text
  PROP_OBJECT = 6,   // a child object
  PROP_RECT = 7,     // "%d,%d,%d,%d"
  PROP_EDGES = 8,    // four switches "%d,%d,%d,%d"
  PROP_FIELD = 9,    // a form field name
  PROP_OTHER = 10,
  PROP_COMMAND = 20  // write-only action
};

using PROP_GETTER = CString (CPropertyObject::*)();
using PROP_SETTER = void (CPropertyObject::*)(const CString& value);

// One property of a bag, owned by it. A getter, when present, refreshes the stored value text
// before it is read or written.
class CPropertyNode {
 public:
  int m_nKind = PROP_TEXT;
  CString m_strName;
  CString m_strValue;
  CPropertyObject* m_pChild = nullptr;  // kind 6 only; not owned
  PROP_GETTER m_pGetter = nullptr;
  PROP_SETTER m_pSetter = nullptr;
};

class CPropertyObject {
 public:
  CPropertyObject();
  virtual ~CPropertyObject();
  CPropertyObject(const CPropertyObject&) = delete;
  CPropertyObject& operator=(const CPropertyObject&) = delete;

  // The bag's own operations, in their slot order.
  virtual void InitProperty();
  virtual void GetPropertyTree(CTreeCtrl* tree, HTREEITEM parent);
  // "<NAME IDX='idx'>"
  virtual CString GetPropertyOpenTag(int idx);
  virtual CString GetPropertyCloseTag();
  // Every node, in order, at level indent + 1.
  virtual void WriteDataExtra(CFile& file, int indent);
  // Reads one child element of the object's element; non-zero when it was taken.
  virtual int ReadDataHook(orvex::XmlNode node);

  // Registration. Members of the deriving class are accepted as they are.
  template <class T>
  void AppendProperty(int kind, const CString& name, const CString& value, void (T::*setter)(const CString&)) {
    AppendValue(kind, name, value, nullptr, static_cast<PROP_SETTER>(setter));
  }
  template <class T, class U>
  void AppendProperty(int kind, const CString& name, CString (T::*getter)(), void (U::*setter)(const CString&)) {
    AppendValue(kind, name, CString(), static_cast<PROP_GETTER>(getter), static_cast<PROP_SETTER>(setter));
  }
  // A node with neither getter nor setter (nothing can change it).
  void AppendProperty(int kind, const CString& name, const CString& value) {
    AppendValue(kind, name, value, nullptr, nullptr);
  }
  // A child object; with newIdx non-zero the child first takes the next free index of its name.
  void AppendProperty(CPropertyObject* child, int newIdx);
  void AppendProperty(const CPropertyNode* node);
  void InsertProperty(int pos, CPropertyObject* child, int newIdx);
  void InsertProperty(CPropertyObject* child, int newIdx);
  int GetInsertPos(CPropertyObject* child) const;
  int GetNewIdx(const CString& name) const;
  void ModifyProperty(int kind, const CString& name, const CString& value);
  void ModifyProperty(const CString& name, const CString& value);
  void RemoveProperty(int kind, const CString& name, const CString& value);
  void RemoveProperty(CPropertyObject* child);
  void ReomveAllProperty();
  void SwapProperty(CPropertyObject* a, CPropertyObject* b);
  int FindPos(CPropertyObject* child) const;

  CPropertyNode* FindProperty(CPropertyObject* child) const;
  CPropertyNode* FindProperty(const CString& name, int idx) const;
  CPropertyNode* FindPropertyByPos(const CString& name, int pos) const;
  CPropertyNode* FindProperty(int kind, const CString& name, const CString& value) const;
  // A property path; reading shows a message box when a child on the way is missing.
  CPropertyNode* FindProperty(const CString& path);
  // The same without telling anyone: scripts asking for a path get an empty answer instead.
  CPropertyNode* FindPathQuiet(const CString& path);

  void SetIdx(int idx) { m_nIdx = idx; }
  int GetIdx() const { return m_nIdx; }
  const CString& GetName() const { return m_strName; }
  void SetName(const char* name) { m_strName = name; }

  // Access by path: 1 when the value was applied.
  int SetPropA(const CString& path, const CString& value);
  int SetPropA(const CString& path, int value);
  int SetPropA(const CString& path, const RECT& value);
  // The value text of the node the path names; empty when it names nothing.
  CString GetPropA(const CString& path);
  // Sets each value of `from` that this bag has, by name; 0.
  int CopyProp(CPropertyObject* from);

  // Tree of the chart settings dialog.
  HTREEITEM AppendTreeNode(CTreeCtrl* tree, HTREEITEM parent, CPropertyNode* node, HTREEITEM after);
  HTREEITEM InsertNode(int pos, CTreeCtrl* tree, HTREEITEM parent, CPropertyNode* node);
  HTREEITEM AppendTreeNode(CTreeCtrl* tree, HTREEITEM parent, const CString& text);
  static int GetTreeImgPos(int kind, int selected);

  // XML
  static void WriteString(CFile& file, const CString& text, int indent);
  void WriteProperty(CFile& file, CPropertyNode* node, int indent);
  // The index from the element's IDX attribute (any case); unchanged without one.
  void ReadIdx(orvex::XmlNode node);

  int GetPropertyCount() const { return static_cast<int>(m_nodes.size()); }
  CPropertyNode* GetPropertyAt(int pos) const;

 protected:
  // The node's value, refreshed from its getter when it has one.
  CString ReadNode(CPropertyNode* node);

 private:
  void AppendValue(int kind, const CString& name, const CString& value, PROP_GETTER getter, PROP_SETTER setter);
  CPropertyNode* FindFirst(const CString& name) const;
  // The child a path segment names while reading; tells the user when there is none.
  CPropertyObject* ReadChild(const CString& head);
  CPropertyObject* ChildAt(const CString& head);

  int m_nIdx = 0;
  CString m_strName;
  std::vector<std::unique_ptr<CPropertyNode>> m_nodes;
};

// One segment of a property path: "NAME", "NAME[i]", "NAME[*]" or "NAME(p)".
struct CPropPathSegment {
  CString name;
  enum Form { kPlain, kIndex, kAll, kPosition } form = kPlain;
  int number = 0;

  static CPropPathSegment Parse(const CString& text);
};
