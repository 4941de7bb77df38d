// The Python engine as the application uses it: loaded with LoadLibrary, engines made by
// CreateScript, host objects published and driven from scripts, errors received as trace
// records by a window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptErrorText.h"
#include "host_object.h"
#include "platform/dynlib.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/window.h"

void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.GetString() << '"'; }

namespace {

struct EngineLibrary {
  HMODULE module = nullptr;
  PFN_CreateScript create = nullptr;
  PFN_DestroyScript destroy = nullptr;
};

const EngineLibrary& Library() {
  static EngineLibrary lib = [] {
    EngineLibrary l;
    l.module = LoadLibrary("Nellwort.dll");
    if (l.module) {
      l.create = reinterpret_cast<PFN_CreateScript>(GetProcAddress(l.module, "CreateScript"));
      l.destroy = reinterpret_cast<PFN_DestroyScript>(GetProcAddress(l.module, "DestroyScript"));
    }
    return l;
  }();
  return lib;
}

std::vector<TraceRecord>& Records() {
  static std::vector<TraceRecord> records;
  return records;
}

LRESULT TraceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (data->dwData == COPYDATA_TRACE && data->cbData == sizeof(TraceRecord)) {
    TraceRecord record;
    std::memcpy(&record, data->lpData, sizeof record);
    Records().push_back(record);
  }
  return 1;
}

// The host program's main window: receives the trace records.
HWND TraceWindow() {
  static HWND window = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = TraceWindowProc;
    wc.lpszClassName = "NellwortTraceWindow";
    RegisterClass(&wc);
    return CreateWindowEx(0, "NellwortTraceWindow", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
  }();
  return window;
}

// Every record's text, in order.
std::string TraceText() {
  std::string text;
  for (const TraceRecord& r : Records()) text += r.text;
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PythonEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Library().create && Library().destroy) << orvex::GetLibraryErrorText().GetString();
    m_engine = Library().create("Python");
    ASSERT_NE(m_engine, nullptr);
    m_host.SetScript(m_engine);
    ASSERT_TRUE(m_engine->AddObject("Host", &m_host, 0));
    ASSERT_NE(TraceWindow(), nullptr);
    Records().clear();
  }
  void TearDown() override { Library().destroy(m_engine); }

  bool Exec(const char* code, IScript* engine = nullptr) {
    engine = engine ? engine : m_engine;
    engine->LoadScript(code);
    return engine->Run(TraceWindow()) != 0;
  }
  // The text of a function's result: "<failed>" when it was not called, "<none>" for None.
  CString Call(const char* function, IScript* engine = nullptr) {
    engine = engine ? engine : m_engine;
    void* value = nullptr;
    if (!engine->CallFunction(function, nullptr, &value, nullptr)) return "<failed>";
    if (!value) return "<none>";
    CString text = engine->ValueToString(value);
    engine->DeleteValue(value);
    return text;
  }
  // repr() of a Python expression evaluated in the engine's module.
  CString Eval(const char* expression) {
    if (!Exec(CString::Formatted("def _eval():\n  return repr(%s)\n", expression))) return "<no run>";
    return Call("_eval");
  }
  // "Type: message" of what a statement raises, or "no error".
  CString Raised(const char* statement) {
    CString code;
    code.Format(
        "def _raised():\n"
        "  try:\n"
        "    exec(%s, globals())\n"
        "  except Exception as e:\n"
        "    return type(e).__name__ + ': ' + str(e)\n"
        "  return 'no error'\n",
        CString::Formatted("'%s'", statement).GetString());
    if (!Exec(code)) return "<no run>";
    return Call("_raised");
  }

  CTestHost m_host{"Host"};
  IScript* m_engine = nullptr;
};

// ---- host objects ----

TEST_F(PythonEngine, ScriptReadsPropertiesAsTheirTypes) {
  EXPECT_EQ(Eval("(Host.Text, Host.Number, Host.Flag, Host.Fixed, Host.Stored, Host.Name)"),
            "('start', 7, True, 'fixed', '', 'Host')");
  m_host.m_text = "한글 text";
  m_host.m_flag = FALSE;
  EXPECT_EQ(Eval("(Host.Text, Host.Flag)"), "('한글 text', False)");
}

TEST_F(PythonEngine, ScriptSetsPropertiesThroughSetters) {
  ASSERT_TRUE(Exec("Host.Text = '새 글'\nHost.Number = 5\nHost.Flag = False\nHost.Fixed = 'x'\n"));
  EXPECT_EQ(m_host.m_text, "새 글");
  EXPECT_EQ(m_host.m_number, 5);
  EXPECT_FALSE(m_host.m_flag);
  EXPECT_EQ(Eval("Host.Fixed"), "'fixed'");  // no setter: the write is accepted and changes nothing

  // Values are stored as their str text; booleans of typed properties as 1 and 0
  ASSERT_TRUE(Exec("Host.Text = 5\nHost.Number = '12'\nHost.Flag = not Host.Flag\n"));
  EXPECT_EQ(m_host.m_text, "5");
  EXPECT_EQ(m_host.m_number, 12);
  EXPECT_TRUE(m_host.m_flag);
}

TEST_F(PythonEngine, AttributeErrorsNameTheirCause) {
  const struct {
    const char* statement;
    const char* raised;
  } cases[] = {
      {"Host.Nope", "AttributeError: attribute not found : Nope "},
      {"Host.Secret", "AttributeError: attribute not found : Secret "},
      {"Host.Nope = 1", "AttributeError: attribute not found : Nope "},
      {"Host.fnAdd = 1", "AttributeError: mehod cannot change"},
      {"Host.Failing", "AttributeError: property cannot be read : Failing "},
      {"del Host.Text", "AttributeError: attribute cannot be deleted : Text "},
  };
  for (const auto& c : cases) EXPECT_EQ(Raised(c.statement), c.raised) << c.statement;
}

TEST_F(PythonEngine, MethodsReceiveFormattedArgumentsAndGiveResults) {
  EXPECT_EQ(Eval("Host.fnAdd(2, 3)"), "5");
  EXPECT_EQ(Eval("Host.fnHalf(5.0)"), "2.5");
  EXPECT_EQ(Eval("Host.fnIsOn()"), "True");
  EXPECT_EQ(Eval("Host.fnTake('a')"), "'a!'");
  EXPECT_EQ(m_host.m_gotInt, -1);  // optional arguments left out keep the caller's defaults
  EXPECT_EQ(Eval("Host.fnTake('b', 4, 2.5)"), "'b!'");
  EXPECT_EQ(m_host.m_gotInt, 4);
  EXPECT_EQ(m_host.m_gotDouble, 2.5);
  EXPECT_EQ(Eval("Host.fnAdd.__doc__"), "'Adds two numbers'");
  // A handler whose arguments do not convert gives None, and the script goes on
  EXPECT_EQ(Eval("(Host.fnAdd('x', 1), Host.fnHalf(5), Host.fnTake(), Host.fnAdd(1, 1))"),
            "(None, None, None, 2)");
}

TEST_F(PythonEngine, LengthAndItemsGoThroughTheHost) {
  EXPECT_EQ(Eval("(len(Host), Host[1], str(Host))"), "(3, 'one', 'Host')");
  ASSERT_TRUE(Exec("Host[2] = 22\n"));
  EXPECT_EQ(m_host.m_items[2], "22");
  EXPECT_EQ(Raised("Host[1:2]"), "TypeError: bad argument type for built-in operation");
  EXPECT_EQ(Raised("Host[\\'a\\']"), "TypeError: bad argument type for built-in operation");
  EXPECT_EQ(Raised("Host[9]"), "IndexError: item cannot be read : 9");

  CTestHost counted("Counted");
  counted.m_hasCount = false;
  ASSERT_TRUE(m_engine->AddObject("Counted", &counted, 0));
  EXPECT_EQ(Eval("len(Counted)"), "0");
}

TEST_F(PythonEngine, EventsRunTheHandlerNamedAfterObjectAndEvent) {
  ASSERT_TRUE(Exec("def Host_OnClick(self, x, y):\n  self.Text = 'clicked %d,%d' % (x, y)\n  return 'done'\n"));
  CString result;
  EXPECT_TRUE(m_host.EventCall("OnClick", &result, "ii", 3, 4));
  EXPECT_EQ(result, "done");
  EXPECT_EQ(m_host.m_text, "clicked 3,4");

  CString dropped = "dropped";
  ASSERT_TRUE(Exec("def Host_DragDrop(self, text, x, y):\n  self.Text = text\n"));
  result = "unchanged";
  EXPECT_TRUE(m_host.EventCall("DragDrop", &result, "sii", &dropped, 1, 2));
  EXPECT_EQ(m_host.m_text, "dropped");
  EXPECT_EQ(result, "unchanged");  // the handler gave None

  Records().clear();
  EXPECT_FALSE(m_host.EventCall("OnUnhandled", nullptr, nullptr));
  EXPECT_TRUE(Records().empty());  // an event nobody handles is not a script error
}

TEST_F(PythonEngine, WrappedObjectsLiveAsLongAsTheScriptKeepsThem) {
  int deleted = 0;
  CTestHost owner("Owner", &deleted);
  owner.SetScript(m_engine);
  ASSERT_TRUE(m_engine->AddObject("Owner", &owner, 0));
  ASSERT_TRUE(Exec("kid = Owner.fnChild('kid')\nname = str(kid)\n"));
  EXPECT_EQ(Eval("(name, kid.Number)"), "('kid', 7)");
  EXPECT_EQ(deleted, 0);
  ASSERT_TRUE(Exec("kid = None\n"));
  EXPECT_EQ(deleted, 1);

  // Not owned: the value carries the object and leaves it alone
  CTestHost plain("Plain", &deleted);
  void* value = nullptr;
  ASSERT_TRUE(m_engine->WrapObject(&plain, 0, &value));
  EXPECT_EQ(plain.GetScript(), m_engine);
  EXPECT_EQ(m_engine->ValueToObject(value), &plain);
  m_engine->DeleteValue(value);
  EXPECT_EQ(deleted, 1);
}

// ---- calling script functions ----

TEST_F(PythonEngine, CallFunctionBuildsOneArgumentPerLetter) {
  ASSERT_TRUE(Exec("def f(*a):\n  return repr(a)\n"));
  CString text = "x";
  void* zero = m_engine->NewValue('i');
  void* value = nullptr;
  ASSERT_TRUE(m_engine->CallFunction("f", nullptr, &value, "sidfbhO", &text, 5, 2.5, ScriptFloatArg(1.5f), 1,
                                     70000, zero));
  EXPECT_EQ(m_engine->ValueToString(value), "('x', 5, 2.5, 1.5, 1, 4464, 0)");
  m_engine->DeleteValue(value);
  m_engine->DeleteValue(zero);

  // A letter that builds nothing: the function is not called
  ASSERT_TRUE(Exec("calls = 0\ndef g(*a):\n  global calls\n  calls += 1\n"));
  EXPECT_FALSE(m_engine->CallFunction("g", nullptr, nullptr, "ix", 1, 2));
  EXPECT_EQ(Eval("calls"), "0");
}

TEST_F(PythonEngine, SelfObjectComesFirstWhenPublished) {
  ASSERT_TRUE(Exec("def f(*a):\n  return repr(a)\n"));
  const struct {
    const char* self;
    const char* expected;
  } cases[] = {{"Host", "(Host,)"}, {"Nobody", "()"}, {nullptr, "()"}};
  for (const auto& c : cases) {
    void* value = nullptr;
    ASSERT_TRUE(m_engine->CallFunction("f", c.self, &value, nullptr));
    EXPECT_EQ(m_engine->ValueToString(value), c.expected);
    m_engine->DeleteValue(value);
  }
}

TEST_F(PythonEngine, NoneResultLeavesTheHolderEmpty) {
  ASSERT_TRUE(Exec("def nothing():\n  pass\n"));
  void* value = reinterpret_cast<void*>(1);
  EXPECT_TRUE(m_engine->CallFunction("nothing", nullptr, &value, ""));
  EXPECT_EQ(value, nullptr);
}

TEST_F(PythonEngine, CallFunctionArrayPassesAReadyList) {
  ASSERT_TRUE(Exec("got = None\ndef pair():\n  return (1, 'a')\ndef take(*a):\n  global got\n  got = a\n"));
  void* list = nullptr;
  ASSERT_TRUE(m_engine->CallFunction("pair", nullptr, &list, nullptr));
  EXPECT_TRUE(m_engine->CallFunctionArray("take", "Host", list, nullptr));
  EXPECT_EQ(Eval("got"), "(Host, 1, 'a')");
  EXPECT_TRUE(m_engine->CallFunctionArray("take", nullptr, nullptr, nullptr));
  EXPECT_EQ(Eval("got"), "()");
  // Only this engine's own lists are accepted
  void* notAList = m_engine->NewValue('s');
  EXPECT_FALSE(m_engine->CallFunctionArray("take", nullptr, notAList, nullptr));
  m_engine->DeleteValue(notAList);
  m_engine->DeleteValue(list);
}

TEST_F(PythonEngine, CallsWaitForASuccessfulRun) {
  IScript* fresh = Library().create("anything");
  ASSERT_NE(fresh, nullptr);
  fresh->LoadScript("def f():\n  return 1\n");
  EXPECT_FALSE(fresh->CallFunction("f", nullptr, nullptr, nullptr));
  EXPECT_TRUE(fresh->Run(nullptr));
  EXPECT_TRUE(fresh->CallFunction("f", nullptr, nullptr, nullptr));
  Library().destroy(fresh);
  Library().destroy(nullptr);  // ignored
}

// ---- errors ----

TEST_F(PythonEngine, SyntaxErrorIsTracedAndTheEngineGoesOn) {
  EXPECT_FALSE(Exec("x = 1\nif x\n  x = 2\n"));
  ASSERT_GE(Records().size(), 2u);
  for (const TraceRecord& r : Records()) {
    EXPECT_EQ(r.level, 4);
    EXPECT_STREQ(r.source, "Python");
    EXPECT_EQ(std::strlen(r.time), 19u) << r.time;
  }
  // The pieces of the printed error carry no line; the last record says where the error is.
  for (std::size_t i = 0; i + 1 < Records().size(); ++i) EXPECT_EQ(Records()[i].line, -1);
  std::string text = TraceText();
  EXPECT_NE(text.find("SyntaxError"), std::string::npos) << text;
  EXPECT_NE(text.find("line 2"), std::string::npos) << text;
  ScriptErrorReport where;
  ASSERT_TRUE(ParseScriptError(Records().back().text, where)) << Records().back().text;
  EXPECT_EQ(Records().back().line, 1);
  EXPECT_EQ(where.line, 1);
  EXPECT_EQ(where.column, 4);  // after "if x", where the colon is missing
  EXPECT_EQ(where.lineText, "if x");
  EXPECT_EQ(where.source, "SyntaxError");

  EXPECT_TRUE(Exec("Host.Text = 'fixed up'\n"));
  EXPECT_EQ(m_host.m_text, "fixed up");
}

TEST_F(PythonEngine, RunTimeErrorIsTracedAndLoggedAndTheEngineGoesOn) {
  char logPath[] = "/tmp/nellwort_log_XXXXXX";
  int fd = mkstemp(logPath);
  ASSERT_GE(fd, 0);
  close(fd);
  CLog::SetLogFile(logPath, FALSE);

  ASSERT_TRUE(Exec("def ok():\n  return 'fine'\ndef boom():\n  return 1 / 0\n"));
  EXPECT_FALSE(m_engine->CallFunction("boom", nullptr, nullptr, nullptr));
  std::string text = TraceText();
  EXPECT_NE(text.find("ZeroDivisionError"), std::string::npos) << text;
  EXPECT_NE(text.find("line 4, in boom"), std::string::npos) << text;
  // Where in the script: the line, the column of the failing expression and the line's text.
  ScriptErrorReport where;
  ASSERT_TRUE(ParseScriptError(Records().back().text, where)) << Records().back().text;
  EXPECT_EQ(where.line, 3);
  EXPECT_EQ(where.column, 9);
  EXPECT_EQ(where.lineText, "  return 1 / 0");
  EXPECT_EQ(where.source, "ZeroDivisionError");
  EXPECT_EQ(Call("ok"), "fine");

  // A missing function is reported the same way
  Records().clear();
  EXPECT_EQ(Call("missing"), "<failed>");
  EXPECT_NE(TraceText().find("AttributeError"), std::string::npos) << TraceText();

  // An error while running keeps the published objects and the names defined so far
  EXPECT_FALSE(Exec("before = 1\nraise ValueError('bad')\n"));
  EXPECT_TRUE(Exec("Host.Text = 'after %d' % before\n"));
  EXPECT_EQ(m_host.m_text, "after 1");
  EXPECT_EQ(Call("ok"), "fine");

  CLog::SetLogFile("", FALSE);
  std::string log = ReadFile(logPath);
  unlink(logPath);
  EXPECT_NE(log.find("StdErrorObject(-1) Traceback"), std::string::npos) << log;
  EXPECT_NE(log.find("ValueError: bad"), std::string::npos) << log;
}

TEST_F(PythonEngine, SystemExitDoesNotEndTheProgram) {
  EXPECT_FALSE(Exec("import sys\nsys.exit(3)\n"));
  EXPECT_NE(TraceText().find("SystemExit"), std::string::npos) << TraceText();
  EXPECT_TRUE(Exec("x = 1\n"));
}

TEST_F(PythonEngine, EveryPieceOfErrorOutputIsSentWhileTheLogKeepsTheFirst10239Bytes) {
  char logPath[] = "/tmp/nellwort_log_XXXXXX";
  int fd = mkstemp(logPath);
  ASSERT_GE(fd, 0);
  close(fd);
  CLog::SetLogFile(logPath, FALSE);
  EXPECT_FALSE(Exec("import sys\nsys.stderr.write('a' * 6000)\nsys.stderr.write('b' * 6000)\nraise KeyError(1)\n"));
  CLog::SetLogFile("", FALSE);
  auto sent = [](char c) {
    return std::any_of(Records().begin(), Records().end(),
                       [c](const TraceRecord& r) { return std::string(r.text) == std::string(512, c); });
  };
  EXPECT_TRUE(sent('a'));
  EXPECT_TRUE(sent('b'));
  EXPECT_NE(TraceText().find("KeyError"), std::string::npos);
  std::string log = ReadFile(logPath);
  unlink(logPath);
  std::size_t start = log.rfind("StdErrorObject(-1) ");
  ASSERT_NE(start, std::string::npos);
  std::string entry = log.substr(start + std::strlen("StdErrorObject(-1) "));
  EXPECT_TRUE(entry == std::string(6000, 'a') + std::string(10239 - 6000, 'b') + "\n") << entry.size();
}

// ---- ready flag ----

TEST_F(PythonEngine, ClearedReadyFlagBlocksEveryRun) {
  ASSERT_TRUE(Exec("ran = 0\ndef Host_OnClick(self):\n  global ran\n  ran += 1\n"));
  m_engine->SetInitialized(0);
  EXPECT_EQ(m_engine->IsInitialized(), 0);
  CTestHost other("Other");
  EXPECT_FALSE(m_engine->AddObject("Other", &other, 0));
  m_engine->LoadScript("ran = 100\n");
  EXPECT_FALSE(m_engine->Run(nullptr));
  EXPECT_FALSE(m_engine->CallFunction("Host_OnClick", "Host", nullptr, nullptr));
  EXPECT_FALSE(m_engine->CallFunctionArray("Host_OnClick", "Host", nullptr, nullptr));
  EXPECT_FALSE(m_host.EventCall("OnClick", nullptr, nullptr));

  m_engine->SetInitialized(1);
  EXPECT_EQ(Eval("ran"), "0");
  EXPECT_TRUE(m_engine->AddObject("Other", &other, 0));
}

// ---- argument parsing ----

struct ParseCase {
  const char* format;
  const char* args;  // the script's argument list
  int ok;
  const char* s;
  int i;
  int b;
  double d;
  float f;
  short h;
};

TEST_F(PythonEngine, ParseArgsFollowsTheFormatLetters) {
  const ParseCase cases[] = {
      // format    arguments           ok  s      i   b   d     f      h
      {"s|is", "'a'", 1, "a", -1, -1, -1, -1, -1},  // optional ones left out keep their values
      {"s|is", "", 0, "-", -1, -1, -1, -1, -1},
      {"s|is", "'a', 2, 3", 1, "3", 2, -1, -1, -1, -1},
      {"i", "'x'", 0, "-", -1, -1, -1, -1, -1},  // wrong type: destination untouched
      {"xi", "5", 1, "-", 5, -1, -1, -1, -1},    // unknown letters are skipped
      {"i", "2.9", 1, "-", 2, -1, -1, -1, -1},   // floats truncated
      {"i", "2**32 + 7", 1, "-", 7, -1, -1, -1, -1},
      {"i", "True", 1, "-", 1, -1, -1, -1, -1},
      {"i", "None", 0, "-", -1, -1, -1, -1, -1},
      {"b", "False", 1, "-", -1, 0, -1, -1, -1},
      {"b", "3", 1, "-", -1, 3, -1, -1, -1},
      {"h", "70000", 1, "-", -1, -1, -1, -1, 4464},
      {"d", "1.5", 1, "-", -1, -1, 1.5, -1, -1},
      {"d", "1", 0, "-", -1, -1, -1, -1, -1},  // a float object only
      {"f", "0.25", 1, "-", -1, -1, -1, 0.25f, -1},
      {"s", "12", 1, "12", -1, -1, -1, -1, -1},
      {"s", "None", 1, "None", -1, -1, -1, -1, -1},
      {"s", "'한글'", 1, "한글", -1, -1, -1, -1, -1},
      {"oi", "object(), 3", 1, "-", 3, -1, -1, -1, -1},
      {"ii", "1", 0, "-", 1, -1, -1, -1, -1},  // too few: what was written stays
      {"si", "'a', 'b'", 0, "a", -1, -1, -1, -1, -1},
      {"i", "1, 2", 1, "-", 1, -1, -1, -1, -1},  // extra arguments are ignored
      {"", "1", 1, "-", -1, -1, -1, -1, -1},
  };
  for (const ParseCase& c : cases) {
    CString s = "-";
    int i = -1, b = -1;
    double d = -1;
    float f = -1;
    short h = -1;
    int ok = -2;
    m_host.m_parse = [&](void* args) {
      // One destination per converting letter, in the letters' order
      void* dest[6] = {};
      int n = 0;
      for (const char* p = c.format; *p && n < 6; ++p) {
        switch (*p) {
          case 's': dest[n++] = &s; break;
          case 'i': dest[n++] = &i; break;
          case 'b': dest[n++] = &b; break;
          case 'd': dest[n++] = &d; break;
          case 'f': dest[n++] = &f; break;
          case 'h': dest[n++] = &h; break;
          case 'o': dest[n++] = &i; break;  // consumed, never written
        }
      }
      ok = m_engine->ParseArgs(args, c.format, dest[0], dest[1], dest[2], dest[3], dest[4], dest[5]);
    };
    ASSERT_TRUE(Exec(CString::Formatted("Host.fnParse(%s)\n", c.args))) << c.format << " " << c.args;
    SCOPED_TRACE(CString::Formatted("format \"%s\" arguments (%s)", c.format, c.args).GetString());
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(f, c.f);
    EXPECT_EQ(h, c.h);
  }
  m_host.m_parse = nullptr;
}

// ---- values ----

TEST_F(PythonEngine, NewValueMakesTheLettersType) {
  const struct {
    char letter;
    const char* text;
  } cases[] = {{'d', "0.0"}, {'f', "0.0"}, {'h', "0"}, {'i', "0"}, {'s', ""}, {'o', ""}, {'b', "None"}};
  for (const auto& c : cases) {
    void* value = m_engine->NewValue(c.letter);
    EXPECT_EQ(m_engine->ValueToString(value), c.text) << c.letter;
    m_engine->DeleteValue(value);
  }
}

TEST_F(PythonEngine, ValuesConvertBothWays) {
  void* v = nullptr;
  ASSERT_TRUE(m_engine->IntToValue(42, &v));
  EXPECT_EQ(m_engine->ValueToInt(v), 42);
  EXPECT_EQ(m_engine->ValueToDouble(v), 42.0);
  EXPECT_EQ(m_engine->ValueToString(v), "42");
  m_engine->DeleteValue(v);

  ASSERT_TRUE(m_engine->DoubleToValue(2.75, &v));
  EXPECT_EQ(m_engine->ValueToInt(v), 2);
  EXPECT_EQ(m_engine->ValueToFloat(v), 2.75f);
  m_engine->DeleteValue(v);

  ASSERT_TRUE(m_engine->StringToValue("abc", &v));
  EXPECT_EQ(m_engine->ValueToInt(v), -1);
  EXPECT_EQ(m_engine->ValueToLong(v), -1);
  EXPECT_EQ(m_engine->ValueToDouble(v), -1.0);
  EXPECT_EQ(m_engine->ValueToObject(v), nullptr);
  void* copy = nullptr;
  ASSERT_TRUE(m_engine->CopyValue(&copy, v));
  EXPECT_EQ(copy, v);
  m_engine->DeleteValue(copy);
  m_engine->DeleteValue(v);

  ASSERT_TRUE(m_engine->StringToValue(nullptr, &v));
  EXPECT_EQ(m_engine->ValueToString(v), "");
  m_engine->DeleteValue(v);

  ASSERT_TRUE(m_engine->BoolToValue(5, &v));
  EXPECT_EQ(m_engine->ValueToString(v), "True");
  EXPECT_EQ(m_engine->ValueToBool(v), 1);
  m_engine->DeleteValue(v);

  ASSERT_TRUE(m_engine->FloatToValue(0.5f, &v));
  EXPECT_EQ(m_engine->ValueToDouble(v), 0.5);
  m_engine->DeleteValue(v);

  v = nullptr;
  EXPECT_TRUE(m_engine->DispatchToValue(nullptr, &v));
  EXPECT_EQ(v, nullptr);

  // Failed conversions leave nothing behind that breaks the next call
  ASSERT_TRUE(Exec("def one():\n  return 1\n"));
  EXPECT_EQ(Call("one"), "1");
}

// ---- code templates ----

TEST_F(PythonEngine, CodeTemplatesArePython) {
  CStringArray lines;
  m_engine->MakeFunctionCode(&lines, "Host_OnClick", "(self, x)");
  ASSERT_EQ(lines.GetSize(), 2);
  EXPECT_EQ(lines[0], "def Host_OnClick(self, x):");
  EXPECT_EQ(lines[1], "\t#TODO : Add your script code here");
  EXPECT_EQ(m_engine->GetFunctionPattern("Host_OnClick"), "def\\s+Host_OnClick\\s*[(]");

  char computer[512] = "";
  gethostname(computer, sizeof computer - 1);
  std::string header = m_engine->MakeHeaderCode().str();
  std::string head = std::string("# author \t: ") + computer + " \n# brief \t: \n# date \t\t: ";
  ASSERT_EQ(header.substr(0, head.size()), head);
  EXPECT_EQ(header.substr(head.size() + 19), "\n\nimport Orvex\n");  // 19: "YYYY-MM-DD HH:MM:SS"
  EXPECT_TRUE(Exec(header.c_str()));  // the header is code that runs
}

// ---- modules ----

TEST_F(PythonEngine, EachEngineHasItsOwnModule) {
  IScript* second = Library().create("Python");
  ASSERT_NE(second, nullptr);
  CTestHost other("Host");
  other.SetScript(second);
  ASSERT_TRUE(second->AddObject("Host", &other, 0));
  ASSERT_TRUE(Exec("Host.Text = 'first'\nshared = 1\n"));
  ASSERT_TRUE(Exec("Host.Text = 'second'\n", second));
  EXPECT_EQ(m_host.m_text, "first");
  EXPECT_EQ(other.m_text, "second");
  EXPECT_FALSE(Exec("x = shared\n", second));

  // Code run again on one engine sees the names of earlier runs
  ASSERT_TRUE(Exec("later = shared + 1\n"));
  EXPECT_EQ(Eval("later"), "2");

  // A destroyed engine's module leaves the module table
  void* module = m_engine->GetScriptObject();
  std::string name = m_engine->ValueToString(module).str();  // <module 'Module...' ...>
  m_engine->DeleteValue(module);
  name = name.substr(name.find('\'') + 1);
  name = name.substr(0, name.find('\''));
  ASSERT_EQ(name.rfind("Module", 0), 0u) << name;
  ASSERT_TRUE(Exec("import sys\ndef loaded(name):\n  return name in sys.modules\n", second));
  CString nameText(name);
  void* loaded = nullptr;
  ASSERT_TRUE(second->CallFunction("loaded", nullptr, &loaded, "s", &nameText));
  EXPECT_EQ(second->ValueToString(loaded), "True");
  second->DeleteValue(loaded);
  Library().destroy(m_engine);
  ASSERT_TRUE(second->CallFunction("loaded", nullptr, &loaded, "s", &nameText));
  EXPECT_EQ(second->ValueToString(loaded), "False");
  second->DeleteValue(loaded);
  m_engine = Library().create("Python");
  Library().destroy(second);
}

// A form opened again runs code compiled once; each engine still places errors in its own script,
// in nested functions too, and a script that does not compile fails at every run.
TEST_F(PythonEngine, TheSameScriptOnAnotherEngineIsPlacedInThatEnginesScript) {
  const char* script =
      "def outer():\n"
      "  def inner():\n"
      "    return 1 / 0\n"
      "  return inner()\n"
      "def where():\n"
      "  inner = [c for c in outer.__code__.co_consts if hasattr(c, 'co_filename')]\n"
      "  return len(inner) == 1 and inner[0].co_filename == outer.__code__.co_filename == __file__\n";
  // Both live at once, so that their module names differ.
  IScript* engines[2] = {Library().create("Python"), Library().create("Python")};
  for (int round = 0; round < 2; ++round) {
    IScript* engine = engines[round];
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(Exec(script, engine));
    EXPECT_EQ(Call("where", engine), "True") << round;
    Records().clear();
    EXPECT_FALSE(engine->CallFunction("outer", nullptr, nullptr, nullptr));
    ScriptErrorReport at;
    ASSERT_TRUE(!Records().empty() && ParseScriptError(Records().back().text, at)) << round;
    EXPECT_EQ(at.line, 2) << round;
    EXPECT_EQ(at.lineText, "    return 1 / 0") << round;
    Records().clear();
    EXPECT_FALSE(Exec("x = 1\nif x\n", engine)) << round;
    ASSERT_TRUE(!Records().empty() && ParseScriptError(Records().back().text, at)) << round;
    EXPECT_EQ(at.line, 1) << round;
    EXPECT_EQ(at.source, "SyntaxError") << round;
  }
  for (IScript* engine : engines)
    if (engine) Library().destroy(engine);
}

TEST_F(PythonEngine, ExtensionModulesOfTheInterpreterImport) {
  // They need the interpreter's symbols, which the host loaded with this library
  EXPECT_TRUE(Exec("import bz2\nkorean = '한글'.encode('cp949')\n")) << TraceText();
  EXPECT_EQ(Eval("len(korean)"), "4");
}

// ---- module Orvex ----

TEST_F(PythonEngine, MsgBoxShowsTheConfiguredCaptionByDefault) {
  struct Shown {
    CString text, caption;
    UINT type;
  };
  std::vector<Shown> shown;
  orvex::SetMessageBoxHandler([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
    shown.push_back({text, caption, type});
    return 6;
  });
  CMemoryImpl::SetValue("Application", "Name", "Trading Desk");
  ASSERT_TRUE(Exec("import Orvex\n"));
  EXPECT_EQ(Eval("Orvex.MsgBox('hello')"), "6");
  EXPECT_EQ(Eval("Orvex.MsgBox('sure?', 'Question', 4)"), "6");
  EXPECT_EQ(Raised("Orvex.MsgBox()"), "TypeError: bad argument type for built-in operation");
  orvex::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "hello");
  EXPECT_EQ(shown[0].caption, "Trading Desk");
  EXPECT_EQ(shown[0].type, 0u);
  EXPECT_EQ(shown[1].caption, "Question");
  EXPECT_EQ(shown[1].type, 4u);
}

TEST_F(PythonEngine, TraceLogsWithTheCallingFunctionAndLine) {
  char logPath[] = "/tmp/nellwort_log_XXXXXX";
  int fd = mkstemp(logPath);
  ASSERT_GE(fd, 0);
  close(fd);
  CLog::SetLogFile(logPath, FALSE);
  EXPECT_TRUE(Exec("import Orvex\n\ndef report():\n  Orvex.Trace('at 100%s')\nreport()\nOrvex.Trace('top')\n"));
  CLog::SetLogFile("", FALSE);
  std::string log = ReadFile(logPath);
  unlink(logPath);
  EXPECT_NE(log.find("[ScriptTrace] report(4) at 100%s\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[ScriptTrace] <module>(6) top\n"), std::string::npos) << log;
}

// ---- threads ----

TEST_F(PythonEngine, EnginesMayBeCalledFromOtherThreads) {
  ASSERT_TRUE(Exec("seen = []\ndef touch(n):\n  seen.append(Host.fnAdd(n, 1))\n"));
  std::atomic<int> called{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 50; ++k) called += m_engine->CallFunction("touch", nullptr, nullptr, "i", t);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(called, 200);
  EXPECT_EQ(Eval("(len(seen), sum(seen))"), "(200, 500)");  // 50 * (1 + 2 + 3 + 4)
}

}  // namespace

// A script past its time limit ("ScriptTimeLimit", seconds) is stopped with a script error, even
// one that catches every exception; time in calls to the host does not count; the engine goes on.
TEST_F(PythonEngine, ScriptsAreStoppedAtTheirTimeLimit) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "0.2");
  ASSERT_TRUE(Exec("def endless():\n"
                   "  while True:\n"
                   "    pass\n"
                   "def stubborn():\n"
                   "  while True:\n"
                   "    try:\n"
                   "      while True:\n"
                   "        pass\n"
                   "    except BaseException:\n"
                   "      pass\n"
                   "def waits():\n"
                   "  for i in range(3):\n"
                   "    Host.fnParse()\n"
                   "  return 'waited'\n"
                   "def ok():\n"
                   "  return 'fine'\n"));
  m_host.m_parse = [](void*) { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
  for (const char* function : {"endless", "stubborn"}) {
    Records().clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(function), "<failed>") << function;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << function;
    EXPECT_NE(TraceText().find("ScriptTimeLimitExceeded"), std::string::npos) << TraceText();
    EXPECT_EQ(Call("ok"), "fine");
  }
  EXPECT_EQ(Call("waits"), "waited");
  EXPECT_FALSE(Exec("while True:\n  pass\n"));
  EXPECT_EQ(Call("ok"), "fine");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// A script waiting inside one call of the interpreter (a sleep, a socket, a pipe, a process, a
// lock) is stopped at its time limit as a loop is, with the same error; the function stopped is
// not run again, and says so, while the others go on.
TEST_F(PythonEngine, WaitsAreStoppedAtTheTimeLimitAndAStoppedFunctionIsNotRunAgain) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "0.5");
  ASSERT_TRUE(Exec("import os, select, socket, subprocess, threading, time\n"
                   "reader, writer = os.pipe()\n"
                   "listener = socket.socket()\n"
                   "listener.bind(('127.0.0.1', 0))\n"
                   "listener.listen()\n"
                   "lock = threading.Lock()\n"
                   "child = None\n"
                   "def sleeps():\n  time.sleep(10 ** 6)\n"
                   "def accepts():\n  listener.accept()\n"
                   "def reads():\n  os.read(reader, 1)\n"
                   "def selects():\n  select.select([reader], [], [])\n"
                   "def locks():\n  with lock:\n    lock.acquire()\n"
                   "def waits():\n  global child\n  child = subprocess.Popen(['sleep', '1000'])\n  child.wait()\n"
                   "def loops():\n  while True:\n    pass\n"
                   "def ends():\n  os.close(reader)\n  os.close(writer)\n  listener.close()\n  return str(child.pid)\n"
                   "def ok():\n  return 'fine'\n"));
  for (const char* function : {"sleeps", "accepts", "reads", "selects", "locks", "waits", "loops"}) {
    Records().clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(function), "<failed>") << function;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << function;
    EXPECT_NE(TraceText().find("the script ran longer than its time limit and was stopped; " + std::string(function) +
                               " is not run again"),
              std::string::npos)
        << function << ": " << TraceText();
    EXPECT_EQ(Call("ok"), "fine") << function;
  }
  Records().clear();
  EXPECT_EQ(Call("sleeps"), "<failed>");
  EXPECT_NE(TraceText().find("sleeps is not run: it was stopped at the script time limit before"), std::string::npos)
      << TraceText();
  // The stop left the child process running (its object's own wait lock is still held): it goes.
  const pid_t child = std::atoi(Call("ends"));
  ASSERT_GT(child, 0);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// One line of many calls that each run long inside the interpreter's own code (no line of script
// between them) is stopped between two of them, not after the last.
TEST_F(PythonEngine, ALineOfManyLongCallsIsStoppedBetweenThem) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "1");
  std::string line = "def many():\n  return sum(range(10**7))";
  for (int i = 0; i < 300; ++i) line += " + sum(range(10**7))";
  ASSERT_TRUE(Exec((line + "\ndef ok():\n  return 'fine'\n").c_str()));
  Records().clear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Call("many"), "<failed>");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_NE(TraceText().find("ScriptTimeLimitExceeded"), std::string::npos) << TraceText();
  EXPECT_EQ(Call("ok"), "fine");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// A script that raises its recursion limit and recurses without end, or recurses again from every
// failed call, ends within its time limit instead of growing for minutes; one that takes memory
// without end meets MemoryError at the memory bound ("ScriptMemoryLimit", megabytes) and can
// catch it; the engine goes on after each.
TEST_F(PythonEngine, DeepRecursionAndMemoryHungryScriptsAreStopped) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "128");
  ASSERT_TRUE(Exec("import sys\n"
                   "def deep(n=0):\n"
                   "  sys.setrecursionlimit(100000000)\n"
                   "  return deep(n + 1)\n"
                   "def stubborn():\n"
                   "  sys.setrecursionlimit(100000000)\n"
                   "  try:\n"
                   "    stubborn()\n"
                   "  except BaseException:\n"
                   "    stubborn()\n"
                   "def hoard():\n"
                   "  kept = []\n"
                   "  while True:\n"
                   "    kept.append(' ' * 4000000)\n"
                   "def careful():\n"
                   "  try:\n"
                   "    return len(bytearray(1 << 30))\n"
                   "  except MemoryError:\n"
                   "    return 'refused'\n"
                   "def ok():\n"
                   "  return 'fine'\n"));
  // The recursion and the hoard end by their own errors, long before a generous time limit.
  const struct {
    const char* function;
    const char* timeLimit;
    const char* error;
  } stopped[] = {
      {"deep", "60", "RecursionError"},
      {"stubborn", "2", "ScriptTimeLimitExceeded"},
      {"hoard", "60", "MemoryError"},
  };
  for (const auto& s : stopped) {
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", s.timeLimit);
    Records().clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(s.function), "<failed>") << s.function;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40)) << s.function;
    EXPECT_NE(TraceText().find(s.error), std::string::npos) << s.function << ": " << TraceText();
    EXPECT_EQ(Call("ok"), "fine") << s.function;
  }
  EXPECT_EQ(Call("careful"), "refused");
  EXPECT_EQ(Eval("sys.getrecursionlimit() <= 100000"), "True");
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// The interpreter is one for the process: an engine that takes memory without end meets
// MemoryError at what it may take (no more than half the bound, leaving the other engine its
// floor and room for a new one) while another engine goes on, and what the engine frees again is
// its own to take once more.
TEST_F(PythonEngine, AnEngineThatTakesMemoryWithoutEndFailsAloneAtItsShare) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "256");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "600");  // filling it is slow on a loaded machine
  const char* const hoarder =
      "kept = []\n"
      "def hoard():\n"
      "  try:\n"
      "    while True:\n"
      "      kept.append(' ' * 100000)\n"
      "      kept.append([len(kept)] * 1000)\n"
      "  except MemoryError:\n"
      "    return str(len(kept) // 2)\n"
      "def drop():\n"
      "  del kept[:]\n"
      "  return 'dropped'\n";
  ASSERT_TRUE(Exec(hoarder));
  IScript* other = Library().create("Python");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(Exec("def load():\n  return str(len(' ' * 20000000) + len([0] * 1000000))\n", other));
  const int pairs = std::atoi(Call("hoard"));  // each pair holds some 108 kB
  EXPECT_GT(pairs, 64 * 1024 * 1024 / 108000) << "more than a quarter of 256 MB while one other engine is open";
  EXPECT_LT(pairs, 128 * 1024 * 1024 / 108000 + 20) << "no more than half of it";
  EXPECT_EQ(Call("load", other), "21000000") << "the other engine takes memory meanwhile";
  EXPECT_EQ(Call("drop"), "dropped");
  EXPECT_NEAR(std::atoi(Call("hoard")), pairs, pairs / 10) << "what was freed is the engine's again";
  EXPECT_EQ(Call("load", other), "21000000");
  EXPECT_EQ(Call("drop"), "dropped");
  Library().destroy(other);
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// Screens opened one after another, each taking memory until MemoryError and keeping it: with
// every number of them, from 1 to 16, a screen opened then still makes a string of 4 MiB in its
// OnLoad, and so does the screen that was open before them all.
TEST_F(PythonEngine, EveryOpenEngineKeepsItsFloorBesideAnyNumberOfGreedyOnes) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "512");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "600");  // filling it is slow on a loaded machine
  const char* const greedy =
      "kept = []\n"
      "try:\n"
      "  while True:\n"
      "    kept.append(' ' * 100000)\n"
      "except MemoryError:\n"
      "  pass\n";
  const char* const fourMiB = "made = len(' ' * (4 << 20))\n";
  std::vector<IScript*> greedyScreens;
  for (int open = 1; open <= 16; ++open) {
    greedyScreens.push_back(Library().create("Python"));
    ASSERT_NE(greedyScreens.back(), nullptr);
    Exec(greedy, greedyScreens.back());
    EXPECT_TRUE(Exec("assert len(kept) > 0\n", greedyScreens.back())) << open << " greedy screens: the last took nothing";
    IScript* screen = Library().create("Python");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Exec(fourMiB, screen)) << "a new screen beside " << open << " greedy ones: " << TraceText();
    Library().destroy(screen);
    EXPECT_TRUE(Exec(fourMiB)) << "the screen open before " << open << " greedy ones: " << TraceText();
    Exec("made = 0\n");
  }
  for (IScript* screen : greedyScreens) Library().destroy(screen);
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

TEST(ScriptTimeLimit, IsReadInSecondsWithADefaultOfTen) {
  const std::pair<const char*, long> cases[] = {
      {"", 10000}, {"2.5", 2500}, {"0", 0}, {" 3 ", 3000}, {"-1", 10000}, {"ten", 10000}, {"100000", 10000},
  };
  for (const auto& [text, ms] : cases) {
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", text);
    EXPECT_EQ(CMemoryImpl::GetScriptTimeLimitMs(), ms) << text;
  }
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

TEST(ScriptMemoryLimit, IsReadInMegabytesWithADefaultOfOneGigabyte) {
  const std::pair<const char*, long long> cases[] = {
      {"", 1024}, {"64", 64}, {"0", 0}, {" 32 ", 32}, {"-1", 1024}, {"lots", 1024}, {"2.5", 1024}, {"99999999", 1024},
  };
  for (const auto& [text, megabytes] : cases) {
    CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", text);
    EXPECT_EQ(CMemoryImpl::GetScriptMemoryLimitBytes(), megabytes << 20) << text;
  }
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
}
