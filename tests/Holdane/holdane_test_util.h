// Shared pieces of the forms library tests: the configuration the forms read (control registry
// of the fixtures, the painter library, a scratch form folder), an application whose compressor
// and own Python script are real, a host window that plays the view a form lives in, a program
// main window that receives script trace records, and a message pump that pre-translates as the
// program's loop does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CtrlFactory.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "StdContainerManager.h"
#include "StdFormContainer.h"
#include "TestCtrls.h"
#include "TraceRecord.h"
#include "Zellow/CompressImpl.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform/printdc.h"
#include "support/FakeApplication.h"
#include "support/FormsEnvironment.h"
#include "support/LogCapture.h"

namespace holdane_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Fixture(const char* name) { return std::string(ORVEX_TEST_DIR) + "/fixtures/" + name; }

// Runs a command line; its exit code (-1 when it could not run).
inline int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status == -1 ? -1 : WEXITSTATUS(status);
}

inline std::string RunOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The number of pages pdfinfo finds in a PDF file, -1 when it finds none.
inline int PdfPages(const std::string& pdf) {
  const std::string info = RunOutput("pdfinfo '" + pdf + "' 2>&1");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// A printer DC that writes `pdf` (A4 at `dpi`, no physical offset) with its document begun.
inline bool StartPdf(CDC& dc, const std::string& pdf, int dpi = 600) {
  PrintSettings settings;
  settings.dpi = dpi;
  settings.outputFile = pdf.c_str();
  return dc.Attach(CreatePrinterDC(settings)) && dc.StartDoc("test") > 0;
}

// The encoded form of a plain form file as another program makes it: its text as UTF-16LE with a
// byte-order mark, compressed by Python's bz2 at level 1, the stream's first 10 bytes cut, the
// magic and two free bytes in front.
inline bool EncodeWithPython(const std::string& plainPath, const std::string& encodedPath) {
  const std::string code =
      "import bz2,sys\n"
      "raw=open(sys.argv[1],'rb').read()\n"
      "text=raw.decode('utf-16') if raw[:2] in (b'\\xff\\xfe',b'\\xfe\\xff') else raw.decode('utf-8')\n"
      "body=bz2.compress(b'\\xff\\xfe'+text.encode('utf-16-le'),1)\n"
      "assert body[:10]==b'BZh11AY&SY'\n"
      "open(sys.argv[2],'wb').write(b'OrvexXML'+b'\\x07\\x2a'+body[10:])\n";
  const std::string script = encodedPath + ".py";
  WriteBytes(script, code);
  return Run("/usr/bin/python3 '" + script + "' '" + plainPath + "' '" + encodedPath + "'") == 0;
}

// Receives the trace records script engines send to the program's main window, and keeps the commands (message 1025) sent to it.
class TraceWindow : public CWnd {
 public:
  std::vector<TraceRecord> records;
  std::vector<std::string> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1) {
      commands.emplace_back(wParam ? reinterpret_cast<const char*>(wParam) : "");
      return 0;
    }
    if (message == WM_COPYDATA) {
      auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->dwData == COPYDATA_TRACE && data->cbData == sizeof(TraceRecord)) {
        TraceRecord record;
        std::memcpy(&record, data->lpData, sizeof record);
        records.push_back(record);
      }
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Set once for the process: configuration, control registry, main window.
struct Environment : orvex::test::FormsEnvironment<TraceWindow> {
  Environment()
      : FormsEnvironment("test_Holdane", "holdane", Fixture("registry.xml"), [](const std::string& root) {
          CMemoryImpl::SetValue("Directory", "Form", root.c_str());
          CMemoryImpl::SetValue("Directory", "Image", root.c_str());
        }) {}
  static Environment& Get() {
    static Environment environment;
    return environment;
  }
};

// The application's own object "Application" with the application's Python engine.
class AppObject : public CTypeImpl {};

class TestApplication : public FakeApplication {
 public:
  CCompressImpl compressor;
  bool hasCompressor = true;

  // The application's own engine goes before the object it publishes.
  ~TestApplication() override {
    if (m_appEngine) ReleaseScript(m_appEngine, "Python");
  }

  // Loads the application's own script (Application_OnGetPrtInfo ...).
  void RunAppScript(const char* code) {
    if (!m_appEngine) {
      m_appEngine = GetScript("Python");
      if (!m_appEngine) return;
      m_appObject.SetName("Application");
      m_appObject.SetScript(m_appEngine);
      m_appEngine->AddObject("Application", &m_appObject, 0);
    }
    m_appEngine->LoadScript(code);
    m_appEngine->Run(nullptr);
  }

  CCompressImpl* GetCompress() override { return hasCompressor ? &compressor : nullptr; }
  ITypeImpl* GetScriptObject(const char* name, const char*) override {
    return m_appEngine && name && CString(name).CompareNoCase("Application") == 0 ? &m_appObject : nullptr;
  }

 private:
  IScript* m_appEngine = nullptr;
  AppObject m_appObject;
};

// A visible top-level window, active, for a test to put its windows in.
inline HWND MakeHostWindow(int width = 640, int height = 480) {
  const HWND host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                     nullptr, nullptr, nullptr, nullptr);
  ::SetActiveWindow(host);
  return host;
}

// Dispatches what is queued, letting windows pre-translate as the program's loop does.
inline void Pump() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

inline void Press(UINT vk, unsigned modifiers = 0) {
  orvex::display::KeyPress(vk, modifiers);
  Pump();
}

// A form opened in a host window (the view), with its application.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = &Environment::Get();
    HoldaneTestLog().clear();
    host = MakeHostWindow();
  }
  void TearDown() override {
    CloseForm();
    if (host) ::DestroyWindow(host);
    Pump();
  }

  // A new form of the application, not opened yet.
  CStdFormContainer* NewForm(const char* trCode = "") {
    CloseForm();
    form = static_cast<CStdFormContainer*>(CreateMainForm());
    form->SetApplication(&app);
    form->SetTrCode(trCode);
    return form;
  }
  int OpenFile(const std::string& path, const char* trCode = "") {
    NewForm(trCode);
    const int result = form->Open(host, path.c_str());
    Pump();
    return result;
  }
  int OpenText(const std::string& xml, const char* trCode = "") { return OpenFile(WriteForm("form.xml", xml), trCode); }
  void CloseForm() {
    if (form) DestroyMainForm(form);
    form = nullptr;
  }
  std::string WriteForm(const char* name, const std::string& xml) {
    const std::string path = env->root + "/" + name;
    WriteBytes(path, xml);
    return path;
  }
  std::string SavePlain(const char* name) {
    const std::string path = env->root + "/" + name;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return std::string();
    form->SavePlainText(file);
    file.Close();
    return ReadBytes(path);
  }
  template <class T = CCtrlBase>
  T* Find(const char* name) {
    return dynamic_cast<T*>(form->FindControl(name));
  }
  // Calls a function of the form's script; its result as text ("<none>" when it gave none).
  std::string Call(const char* function, const char* argument = nullptr) {
    IScript* engine = form->GetScript();
    void* value = nullptr;
    CString text(argument ? argument : "");
    const int ran = argument ? engine->CallFunction(function, nullptr, &value, "s", &text)
                             : engine->CallFunction(function, nullptr, &value, "");
    if (!ran) return "<failed>";
    if (!value) return "<none>";
    std::string result = engine->ValueToString(value).str();
    engine->DeleteValue(value);
    return result;
  }

  Environment* env = nullptr;
  TestApplication app;
  HWND host = nullptr;
  CStdFormContainer* form = nullptr;
};

// A property's text through the script surface.
inline CString Prop(CTypeImpl* object, const char* name) {
  CTypeInfo* entry = object ? object->GetTypeInfo(name) : nullptr;
  return entry ? entry->GetPropText(object) : CString("<none>");
}

}  // namespace holdane_test
