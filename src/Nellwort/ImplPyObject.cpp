#include "ImplPyObject.h"

#include <cctype>
#include <charconv>
#include <string>
#include <unordered_map>

#include "PyText.h"
#include "ScriptClock.h"
#include "TypeImpl.h"

namespace {

struct ImplPyObject {
  PyObject_HEAD
  ITypeImpl* object;
  int own;
};

// The callable a script receives is a built-in function bound to one of these; the method
// definition it points into lives here.
struct MethodData {
  CString name;
  CString doc;
  PyMethodDef def{};
};

struct MethodPyObject {
  PyObject_HEAD
  PyObject* impl;  // the ImplPyOject it came from (a reference)
  MethodData* data;
};

PyTypeObject* g_implType = nullptr;
PyTypeObject* g_methodType = nullptr;

// Every live wrapper by the host object it carries (under the interpreter lock), so that a host
// object that goes away leaves its wrappers detached wherever scripts keep them.
std::unordered_multimap<ITypeImpl*, ImplPyObject*>& Wrappers() {
  static auto* wrappers = new std::unordered_multimap<ITypeImpl*, ImplPyObject*>();
  return *wrappers;
}

void Forget(ImplPyObject* impl) {
  if (!impl->object) return;
  auto [first, last] = Wrappers().equal_range(impl->object);
  for (auto it = first; it != last; ++it)
    if (it->second == impl) {
      Wrappers().erase(it);
      return;
    }
}

void HostObjectGone(ITypeImpl* object, void*) {
  CGilGuard gil;
  auto [first, last] = Wrappers().equal_range(object);
  for (auto it = first; it != last; ++it) {
    it->second->object = nullptr;
    it->second->own = 0;
  }
  Wrappers().erase(object);
}

ImplPyObject* AsImpl(PyObject* self) { return reinterpret_cast<ImplPyObject*>(self); }

PyObject* AttributeNotFound(const char* name) {
  PyErr_Format(PyExc_AttributeError, "attribute not found : %s ", name);
  return nullptr;
}

// The entry scripts may use, or null for a missing or hidden one.
CTypeInfo* FindVisibleEntry(ITypeImpl* object, const char* name) {
  if (!object || !name) return nullptr;
  CTypeInfo* entry = object->GetTypeInfo(name);
  return entry && !entry->IsHidden() ? entry : nullptr;
}

std::string Trimmed(const CString& text) {
  std::string s = text.str();
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t first = 0;
  while (first < s.size() && blank(s[first])) ++first;
  return s.substr(first);
}

bool ParseWholeInteger(const std::string& s, long long& value) {
  if (s.empty()) return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

// "i" properties read as ints and "b" properties as bools when their text says so; any other
// text stays a str so nothing is lost.
PyObject* PropertyToPy(const CTypeInfo& entry, const CString& text) {
  const char type = entry.GetTypeLetter();
  if (type == 'i' || type == 'b') {
    std::string s = Trimmed(text);
    long long number;
    if (ParseWholeInteger(s, number)) return type == 'i' ? PyLong_FromLongLong(number) : PyBool_FromLong(number != 0);
    if (type == 'b') {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true" || s == "false") return PyBool_FromLong(s == "true");
    }
  }
  return TextToPy(text);
}

bool PyToPropertyText(const CTypeInfo& entry, PyObject* value, CString& text) {
  const char type = entry.GetTypeLetter();
  if (PyBool_Check(value) && (type == 'i' || type == 'b')) {
    text = CString(value == Py_True ? '1' : '0');
    return true;
  }
  return PyToTextKeepError(value, text);
}

// ---- methods ----

PyObject* CallMethod(PyObject* self, PyObject* args) {
  auto* method = reinterpret_cast<MethodPyObject*>(self);
  ITypeImpl* object = AsImpl(method->impl)->object;
  CTypeInfo* entry = FindVisibleEntry(object, method->data->name);
  if (!entry || !entry->IsMethod()) return AttributeNotFound(method->data->name);
  if (entry->IsExternal()) {
    PyErr_SetString(PyExc_AttributeError, "ActiveX controls' Method Call is not implemented yet");
    return nullptr;
  }
  void* result = nullptr;
  {
    CHostCall host;
    entry->CallMethod(object, args, entry->GetFormat(), result);
  }
  // A failed handler gives None; an error its argument conversion left behind goes with it.
  PyErr_Clear();
  return result ? static_cast<PyObject*>(result) : Py_NewRef(Py_None);
}

void MethodDealloc(PyObject* self) {
  auto* method = reinterpret_cast<MethodPyObject*>(self);
  PyTypeObject* type = Py_TYPE(self);
  Py_XDECREF(method->impl);
  delete method->data;
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* NewMethod(PyObject* impl, const CTypeInfo& entry) {
  auto* method = PyObject_New(MethodPyObject, g_methodType);
  if (!method) return nullptr;
  method->impl = Py_NewRef(impl);
  method->data = new MethodData{entry.GetName(), entry.GetDescription()};
  method->data->def = {method->data->name.GetString(), CallMethod, METH_VARARGS, method->data->doc.GetString()};
  PyObject* callable = PyCFunction_NewEx(&method->data->def, reinterpret_cast<PyObject*>(method), nullptr);
  Py_DECREF(method);  // the callable holds the only reference
  return callable;
}

// ---- host objects ----

PyObject* ImplGetAttr(PyObject* self, PyObject* nameObject) {
  const char* name = PyUnicode_AsUTF8(nameObject);
  if (!name) return nullptr;
  ITypeImpl* object = AsImpl(self)->object;
  CTypeInfo* entry = FindVisibleEntry(object, name);
  if (!entry) {
    // Python's own probes (__class__, __doc__ ...) keep working
    if (name[0] == '_' && name[1] == '_') return PyObject_GenericGetAttr(self, nameObject);
    return AttributeNotFound(name);
  }
  if (entry->IsMethod()) return NewMethod(self, *entry);
  std::u16string text;
  if (entry->HasGetter()) {
    CHostCall host;
    if (!entry->CallGetter(object, text)) {
      PyErr_Format(PyExc_AttributeError, "property cannot be read : %s ", name);
      return nullptr;
    }
  } else {
    text = entry->getPropAsString(object);
  }
  return PropertyToPy(*entry, CString(text));
}

int ImplSetAttr(PyObject* self, PyObject* nameObject, PyObject* value) {
  const char* name = PyUnicode_AsUTF8(nameObject);
  if (!name) return -1;
  ITypeImpl* object = AsImpl(self)->object;
  CTypeInfo* entry = FindVisibleEntry(object, name);
  if (!entry) return AttributeNotFound(name), -1;
  if (entry->IsMethod()) {
    PyErr_SetString(PyExc_AttributeError, "mehod cannot change");
    return -1;
  }
  if (!value) {
    PyErr_Format(PyExc_AttributeError, "attribute cannot be deleted : %s ", name);
    return -1;
  }
  CString text;
  if (!PyToPropertyText(*entry, value, text)) return -1;
  // The write succeeds whatever the setter answers.
  CHostCall host;
  if (entry->HasSetter()) entry->CallSetter(object, text.ToUtf16());
  return 0;
}

PyObject* ImplRepr(PyObject* self) {
  ITypeImpl* object = AsImpl(self)->object;
  return TextToPy(object ? object->GetName() : CString());
}

Py_ssize_t ImplLength(PyObject* self) {
  ITypeImpl* object = AsImpl(self)->object;
  CTypeInfo* entry = object ? object->GetTypeInfo("Count") : nullptr;
  std::u16string text;
  if (!entry || !entry->HasGetter() || !entry->CallGetter(object, text)) return 0;
  long long count;
  return ParseWholeInteger(Trimmed(CString(text)), count) && count > 0 ? static_cast<Py_ssize_t>(count) : 0;
}

bool ItemIndex(PyObject* key, int& index) {
  if (!PyLong_Check(key)) return PyErr_BadArgument(), false;
  long value = PyLong_AsLong(key);
  if (value == -1 && PyErr_Occurred()) return false;
  index = static_cast<int>(value);
  return true;
}

PyObject* ImplGetItem(PyObject* self, PyObject* key) {
  int index;
  if (!ItemIndex(key, index)) return nullptr;
  ITypeImpl* object = AsImpl(self)->object;
  CString text;
  if (!object || !object->ArrGetItem(index, text)) {
    // IndexError also ends a for loop over the items
    PyErr_Format(PyExc_IndexError, "item cannot be read : %d", index);
    return nullptr;
  }
  return TextToPy(text);
}

int ImplSetItem(PyObject* self, PyObject* key, PyObject* value) {
  int index;
  if (!value) return PyErr_BadArgument(), -1;
  if (!ItemIndex(key, index)) return -1;
  CString text;
  if (!PyToText(value, text)) return PyErr_BadArgument(), -1;
  if (ITypeImpl* object = AsImpl(self)->object) object->ArrSetItem(index, text);
  return 0;
}

void ImplDealloc(PyObject* self) {
  ImplPyObject* impl = AsImpl(self);
  PyTypeObject* type = Py_TYPE(self);
  Forget(impl);
  if (impl->own) delete impl->object;
  type->tp_free(self);
  Py_DECREF(type);
}

PyType_Slot g_implSlots[] = {
    {Py_tp_getattro, reinterpret_cast<void*>(ImplGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(ImplSetAttr)},
    {Py_tp_repr, reinterpret_cast<void*>(ImplRepr)},
    {Py_tp_str, reinterpret_cast<void*>(ImplRepr)},
    {Py_mp_length, reinterpret_cast<void*>(ImplLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(ImplGetItem)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(ImplSetItem)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ImplDealloc)},
    {0, nullptr},
};

PyType_Slot g_methodSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(MethodDealloc)},
    {0, nullptr},
};

PyType_Spec g_implSpec = {"ImplPyOject", sizeof(ImplPyObject), 0,
                          Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_implSlots};
PyType_Spec g_methodSpec = {"MethodPyObject", sizeof(MethodPyObject), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_methodSlots};

}  // namespace

bool CreateHostObjectTypes() {
  if (g_implType) return true;
  g_implType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_implSpec));
  g_methodType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_methodSpec));
  if (g_implType && g_methodType) {
    CTypeImpl::AddGoneListener(&HostObjectGone, nullptr);
    return true;
  }
  Py_CLEAR(g_implType);
  Py_CLEAR(g_methodType);
  PyErr_Clear();
  return false;
}

PyObject* NewHostObject(ITypeImpl* object, bool own) {
  if (!g_implType) return nullptr;
  ImplPyObject* impl = PyObject_New(ImplPyObject, g_implType);
  if (!impl) return nullptr;
  impl->object = object;
  impl->own = own ? 1 : 0;
  if (object) Wrappers().emplace(object, impl);
  return reinterpret_cast<PyObject*>(impl);
}

bool IsHostObject(PyObject* value) { return value && g_implType && PyObject_TypeCheck(value, g_implType); }

ITypeImpl* GetHostObject(PyObject* value) { return IsHostObject(value) ? AsImpl(value)->object : nullptr; }

void DetachHostObject(PyObject* value) {
  if (!IsHostObject(value)) return;
  Forget(AsImpl(value));
  AsImpl(value)->object = nullptr;
  AsImpl(value)->own = 0;
}
