#include "analysis/FormulaCheck.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace vantrel {

namespace {

struct Decref {
  void operator()(PyObject* object) const { Py_XDECREF(object); }
};
using Ref = std::unique_ptr<PyObject, Decref>;

// Longer texts are no formula; the bound also keeps the parser's and the walk's work small.
constexpr std::size_t kMaxLength = 8192;
constexpr int kMaxDepth = 100;
// Powers and shifts are the operations whose integer results grow past any time limit (the
// interpreter cannot stop inside one multiplication): only by a small number, never of a power.
constexpr double kMaxExponent = 64;
// No integer a formula makes may be longer: a product or a division of two such takes a few
// milliseconds, where one of millions of bits takes hours.
constexpr long long kMaxIntBits = 1 << 18;
// The longest integer that int() or round() reads from a text or a float: 4,300 decimal digits
// (the interpreter's bound) or five bits for each character of a text in base 32.
constexpr long long kReadBits = 1 << 16;

const char* const kSeries[] = {"o", "h", "l", "c", "v", "m", "d", "t"};
// The graph's code and file, which the statement builder gives the formula as variables.
const char* const kTexts[] = {"_code_", "_file_"};
// Python's own helpers of numbers and series.
const char* const kHelpers[] = {"abs", "int", "float", "round", "len", "min", "max"};
// Module functions that are no analysis: setdata views memory at an address, loaddatacsv puts a
// file it names in place of the price series, getcandlename gives text for the candle dialog.
// macd, bbands and stoch give tuples of lines, which a formula could repeat without end; formulas
// take their lines through MACD, BOLLUP, STOCHK and the like.
const char* const kWithheld[] = {"setdata", "loaddatacsv", "getcandlename", "macd", "bbands", "stoch"};
// Reads the file its first argument names: a formula from a file may read only its graph's own.
const char kFromFile[] = "fromfile";
const char kResult[] = "_ret_val_";

std::string Kind(PyObject* node) {
  const char* name = Py_TYPE(node)->tp_name;
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : name;
}

Ref Field(PyObject* node, const char* name) { return Ref(PyObject_GetAttrString(node, name)); }

std::string Text(PyObject* object) {
  const char* utf8 = object && PyUnicode_Check(object) ? PyUnicode_AsUTF8(object) : nullptr;
  if (!utf8) PyErr_Clear();
  return utf8 ? utf8 : "";
}

// The message of the pending error, which is cleared.
std::string ErrorText() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);  // an exception, not its arguments
  Ref message(value ? PyObject_Str(value) : nullptr);
  std::string text = Text(message.get());
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  return text.empty() ? "it cannot be read" : text;
}

// The names a formula may use: the series, the texts, the helpers and every public function of
// the formula module Hexlow (which holds the analysis module's), less the withheld ones.
std::set<std::string> AllowedNames() {
  std::set<std::string> names;
  for (const char* list : kSeries) names.insert(list);
  for (const char* text : kTexts) names.insert(text);
  for (const char* helper : kHelpers) names.insert(helper);
  Ref module(PyImport_ImportModule("Hexlow"));
  if (!module) PyErr_Clear();
  PyObject* dict = module ? PyModule_GetDict(module.get()) : nullptr;  // borrowed
  PyObject *key, *value;
  for (Py_ssize_t at = 0; dict && PyDict_Next(dict, &at, &key, &value);) {
    const std::string name = Text(key);
    if (!name.empty() && name[0] != '_' && PyCallable_Check(value)) names.insert(name);
  }
  for (const char* name : kWithheld) names.erase(name);
  return names;
}

class CFormulaCheck {
 public:
  CFormulaCheck(PyObject* ast, std::set<std::string> names) : m_ast(ast), m_names(std::move(names)) {}

  bool Module(PyObject* tree) {
    Ref body = Field(tree, "body");
    if (!body || !PyList_Check(body.get())) return Refuse(ErrorText());
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(body.get()); ++i)
      if (!Statement(PyList_GET_ITEM(body.get(), i))) return false;
    return true;
  }

  const std::string& Why() const { return m_why; }

 private:
  // What an expression may give, as far as the cost of what is done with it goes: an integer of
  // at most `bits` bits (0: none), or text.
  struct Value {
    long long bits = 0;
    bool text = false;
  };
  // How the values of a list of expressions join: one of them (a boolean operator), or all of
  // them in a result (a call).
  enum class Join { Either, All };

  bool Refuse(const std::string& why) {
    if (m_why.empty()) m_why = why;
    return false;
  }

  bool Statement(PyObject* node) {
    const std::string kind = Kind(node);
    if (kind == "Expr") return Expression(Field(node, "value").get(), 1);
    if (kind == "Import" || kind == "ImportFrom") return Refuse("it imports a module");
    if (kind != "Assign") return Refuse("it holds a statement (" + kind + "), not an expression");
    Ref targets = Field(node, "targets");
    PyObject* target = targets && PyList_Check(targets.get()) && PyList_GET_SIZE(targets.get()) == 1
                           ? PyList_GET_ITEM(targets.get(), 0)
                           : nullptr;
    const std::string name = target && Kind(target) == "Name" ? Text(Field(target, "id").get()) : std::string();
    if (name != kResult) return Refuse("it assigns to a name of its own; a formula only gives its result");
    return Expression(Field(node, "value").get(), 1);
  }

  // Checks the expressions of the field; m_value becomes their values joined.
  bool List(PyObject* node, const char* field, int depth, Join join) {
    Ref list = Field(node, field);
    if (!list || !PyList_Check(list.get())) return Refuse("it cannot be read");
    Value joined;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list.get()); ++i) {
      if (!Expression(PyList_GET_ITEM(list.get(), i), depth)) return false;
      joined = Joined(joined, m_value, join);
    }
    m_value = joined;
    return true;
  }

  static Value Joined(Value a, Value b, Join join) {
    return {join == Join::All ? a.bits + b.bits : std::max(a.bits, b.bits), a.text || b.text};
  }

  // An optional part (a slice's bounds): None is fine.
  bool Optional(PyObject* node, const char* field, int depth) {
    Ref part = Field(node, field);
    return !part || part.get() == Py_None || Expression(part.get(), depth);
  }

  // Leaves the value of the expression in m_value when it passes.
  bool Expression(PyObject* node, int depth) {
    m_value = Value();
    if (!ByKind(node, depth)) return false;
    if (m_value.bits > kMaxIntBits)
      return Refuse("it makes integers of more than " + std::to_string(kMaxIntBits) + " bits");
    return true;
  }

  bool ByKind(PyObject* node, int depth) {
    if (!node) return Refuse(ErrorText());
    if (depth > kMaxDepth) return Refuse("it is nested more than " + std::to_string(kMaxDepth) + " deep");
    const std::string kind = Kind(node);
    const int next = depth + 1;
    if (kind == "Constant") return Constant(node);
    if (kind == "Name") return Name(node);
    if (kind == "BinOp") return Arithmetic(node, next);
    if (kind == "UnaryOp") return Unary(node, next);
    if (kind == "BoolOp") return List(node, "values", next, Join::Either);
    if (kind == "Compare") return Comparison(node, next);
    if (kind == "Call") return Call(node, next);
    if (kind == "Subscript") return Subscript(node, next);
    // What the attribute is read from is told first: "__import__('os').system" is refused for
    // its name, which says more than the attribute.
    if (kind == "Attribute")
      return Expression(Field(node, "value").get(), next) &&
             Refuse("it reads the attribute \"." + Text(Field(node, "attr").get()) + "\"; a formula reads none");
    return Refuse("it holds a " + kind + ", which is no part of a formula");
  }

  bool Constant(PyObject* node) {
    Ref value = Field(node, "value");
    PyObject* v = value.get();
    if (v && PyLong_Check(v)) {
      const std::size_t bits = _PyLong_NumBits(v);
      PyErr_Clear();
      m_value.bits = bits == static_cast<std::size_t>(-1) ? kMaxIntBits + 1 : static_cast<long long>(bits);
      return true;
    }
    m_value.text = v && PyUnicode_Check(v);
    if (v && (v == Py_None || PyFloat_Check(v) || m_value.text)) return true;
    return Refuse("it holds a constant that is no number or string");
  }

  bool Name(PyObject* node) {
    if (Kind(Field(node, "ctx").get()) != "Load") return Refuse("it assigns or deletes a name");
    const std::string id = Text(Field(node, "id").get());
    if (!m_names.count(id)) return Refuse("it uses the name \"" + id + "\", which is no series, argument or analysis function");
    m_value.text = std::find(std::begin(kTexts), std::end(kTexts), id) != std::end(kTexts);
    return true;
  }

  // Text is only compared and passed on: repeated, joined or formatted its length would have no
  // bound but the interpreter's memory, and every later step over it would take as long.
  bool Arithmetic(PyObject* node, int depth) {
    Ref left = Field(node, "left"), right = Field(node, "right");
    if (Grows(node) && (!SmallNumber(right.get()) || HasGrowth(left.get())))
      return Refuse("it raises to a power or shifts by more than a small number, or of a power");
    if (!Expression(left.get(), depth)) return false;
    const Value a = m_value;
    if (!Expression(right.get(), depth)) return false;
    const Value b = m_value;
    if (a.text || b.text) return Refuse("it repeats, joins or formats text; a formula computes with numbers and series");
    m_value = Value{Bits(Kind(Field(node, "op").get()), a.bits, b.bits, right.get()), false};
    return true;
  }

  // The most bits of an integer that the operation gives of integers of a and b bits.
  static long long Bits(const std::string& op, long long a, long long b, PyObject* right) {
    if (op == "Mult" || op == "MatMult") return a + b;
    if (op == "Div") return 0;
    if (op == "FloorDiv" || op == "RShift") return a;
    if (op == "Mod") return b;
    long long exponent = 0;
    if (op == "Pow") return WholeNumber(right, exponent) && exponent >= 0 ? a * exponent : 0;
    if (op == "LShift") return a + (WholeNumber(right, exponent) ? std::llabs(exponent) : 0);
    return std::max(a, b) + 1;  // sums, differences and the bitwise operations
  }

  bool Unary(PyObject* node, int depth) {
    if (!Expression(Field(node, "operand").get(), depth)) return false;
    const std::string op = Kind(Field(node, "op").get());
    if (op == "Not") m_value = Value{1, false};
    else if (op == "Invert") ++m_value.bits;
    return true;
  }

  bool Comparison(PyObject* node, int depth) {
    static const std::set<std::string> kOrders = {"Eq", "NotEq", "Lt", "LtE", "Gt", "GtE"};
    Ref ops = Field(node, "ops");
    if (!ops || !PyList_Check(ops.get())) return Refuse("it cannot be read");
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(ops.get()); ++i)
      if (!kOrders.count(Kind(PyList_GET_ITEM(ops.get(), i)))) return Refuse("it compares other than by order or equality");
    if (!Expression(Field(node, "left").get(), depth) || !List(node, "comparators", depth, Join::Either)) return false;
    m_value = Value{1, false};
    return true;
  }

  bool Call(PyObject* node, int depth) {
    Ref function = Field(node, "func");
    if (function && Kind(function.get()) == "Attribute") return Expression(function.get(), depth);
    if (!function || Kind(function.get()) != "Name") return Refuse("it calls something other than a function by its name");
    if (!Name(function.get())) return false;
    const std::string name = Text(Field(function.get(), "id").get());
    Ref args = Field(node, "args");
    if (name == kFromFile) {
      PyObject* first = args && PyList_Check(args.get()) && PyList_GET_SIZE(args.get()) > 0 ? PyList_GET_ITEM(args.get(), 0) : nullptr;
      if (!first || Kind(first) != "Name" || Text(Field(first, "id").get()) != "_file_")
        return Refuse("it reads a file other than its graph's own");
    }
    if (!List(node, "args", depth, Join::All)) return false;
    Value given = m_value;
    Ref keywords = Field(node, "keywords");
    if (!keywords || !PyList_Check(keywords.get())) return Refuse("it cannot be read");
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keywords.get()); ++i) {
      PyObject* keyword = PyList_GET_ITEM(keywords.get(), i);
      Ref keywordName = Field(keyword, "arg");
      if (!keywordName || keywordName.get() == Py_None) return Refuse("it passes arguments from a mapping");
      if (!Expression(Field(keyword, "value").get(), depth)) return false;
      given = Joined(given, m_value, Join::All);
    }
    m_value = Value{Result(name, given.bits), false};
    return true;
  }

  // The most bits of an integer that a call gives of arguments of `given` bits in all: the
  // readers of numbers give what they read, the others at most what they were given (as a sum
  // of them, or the same number back).
  static long long Result(const std::string& function, long long given) {
    if (function == "int" || function == "round") return std::max(given + 4, kReadBits);
    if (function == "len") return 64;
    if (function == "float") return 0;
    return given;
  }

  bool Subscript(PyObject* node, int depth) {
    if (!Expression(Field(node, "value").get(), depth)) return false;
    const Value of = m_value;
    Ref slice = Field(node, "slice");
    if (!slice) return Refuse(ErrorText());
    const bool parts = Kind(slice.get()) != "Slice" ? Expression(slice.get(), depth)
                                                    : Optional(slice.get(), "lower", depth) &&
                                                          Optional(slice.get(), "upper", depth) &&
                                                          Optional(slice.get(), "step", depth);
    m_value = of;
    return parts;
  }

  static bool Grows(PyObject* node) {
    if (Kind(node) != "BinOp") return false;
    const std::string op = Kind(Field(node, "op").get());
    return op == "Pow" || op == "LShift";
  }

  // A number (with its sign) of at most kMaxExponent.
  static bool SmallNumber(PyObject* node) {
    if (!node) return false;
    if (Kind(node) == "UnaryOp") return SmallNumber(Field(node, "operand").get());
    if (Kind(node) != "Constant") return false;
    Ref value = Field(node, "value");
    if (!value || !(PyLong_Check(value.get()) || PyFloat_Check(value.get()))) return false;
    const double v = PyFloat_AsDouble(value.get());
    if (PyErr_Occurred()) {
      PyErr_Clear();
      return false;
    }
    return std::fabs(v) <= kMaxExponent;
  }

  // The value of a small whole number written with its signs (a small number, checked before).
  static bool WholeNumber(PyObject* node, long long& value) {
    if (Kind(node) == "UnaryOp") {
      if (!WholeNumber(Field(node, "operand").get(), value)) return false;
      const std::string op = Kind(Field(node, "op").get());
      if (op == "USub") value = -value;
      else if (op == "Invert") value = ~value;
      return op != "Not";
    }
    Ref constant = Field(node, "value");
    if (!constant || !PyLong_Check(constant.get())) return false;
    value = PyLong_AsLongLong(constant.get());
    if (PyErr_Occurred()) PyErr_Clear();
    return true;
  }

  // True when a power or a shift lies anywhere in the expression.
  bool HasGrowth(PyObject* node) {
    Ref walk(node ? PyObject_CallMethod(m_ast, "walk", "O", node) : nullptr);
    Ref nodes(walk ? PySequence_List(walk.get()) : nullptr);
    if (!nodes) {
      PyErr_Clear();
      return true;
    }
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(nodes.get()); ++i)
      if (Grows(PyList_GET_ITEM(nodes.get(), i))) return true;
    return false;
  }

  PyObject* m_ast;
  std::set<std::string> m_names;
  std::string m_why;
  Value m_value;  // of the expression checked last
};

std::string Check(const std::string& statement) {
  if (statement.size() > kMaxLength) return "it is longer than " + std::to_string(kMaxLength) + " characters";
  Ref ast(PyImport_ImportModule("ast"));
  if (!ast) return "the formula parser is missing: " + ErrorText();
  Ref tree(PyObject_CallMethod(ast.get(), "parse", "ss", statement.c_str(), "formula"));
  if (!tree) return "it does not parse: " + ErrorText();
  CFormulaCheck check(ast.get(), AllowedNames());
  if (check.Module(tree.get())) return std::string();
  return check.Why();
}

}  // namespace

CString CheckExchangedFormula(const CString& statement) {
  if (!Py_IsInitialized()) return "there is no Python to check it with";
  const PyGILState_STATE gil = PyGILState_Ensure();
  // Verdicts are kept (under the interpreter lock), as every price update runs the same texts.
  static std::map<std::string, std::string> verdicts;
  const std::string key = statement.str();
  auto found = verdicts.find(key);
  if (found == verdicts.end()) {
    if (verdicts.size() >= 4096) verdicts.clear();
    found = verdicts.emplace(key, Check(key)).first;
  }
  const CString why(found->second.c_str());
  PyErr_Clear();
  PyGILState_Release(gil);
  return why;
}

}  // namespace vantrel
