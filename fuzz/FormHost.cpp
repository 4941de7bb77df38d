#include "FormHost.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "CtrlBase.h"
#include "CtrlFactory.h"
#include "FuzzSupport.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "StdContainerManager.h"
#include "StdFormContainer.h"
#include "TypeImpl.h"
#include "XMLParser.h"
#include "Zellow/CompressImpl.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "support/FakeApplication.h"
#include "support/NullScript.h"

namespace fuzz {

namespace {

// An engine that runs nothing and keeps the objects published to it (forgetting those that go
// away, as the real engines do).
class CEngineStandIn : public NullScript {
 public:
  CEngineStandIn() { CTypeImpl::AddGoneListener(&Gone, this); }
  ~CEngineStandIn() override { CTypeImpl::RemoveGoneListener(&Gone, this); }

  // What script code could reach: every published object, read through its script surface.
  void TouchPublished() {
    for (auto& [name, object] : m_objects) {
      object->GetName();
      for (int i = 0; i < object->GetTypeCount(); ++i) object->GetNameOfIdx(i);
    }
  }

  int AddObject(const char* name, ITypeImpl* object, int) override {
    if (name && object) m_objects[name] = object;
    return 1;
  }

 private:
  static void Gone(ITypeImpl* object, void* self) {
    auto& objects = static_cast<CEngineStandIn*>(self)->m_objects;
    for (auto it = objects.begin(); it != objects.end();) it = it->second == object ? objects.erase(it) : std::next(it);
  }

  std::map<std::string, ITypeImpl*> m_objects;
};

class CFuzzApplication : public FakeApplication {
 public:
  CFuzzApplication() {
    m_compressor.SetMaxOutput(64u << 20);
    SetCompress(&m_compressor);
  }
  IScript* GetScript(const char*) override {
    m_engines.emplace(new CEngineStandIn());
    return m_engines.rbegin()->get();
  }
  int ReleaseScript(IScript* engine, const char*) override {
    for (auto it = m_engines.begin(); it != m_engines.end(); ++it)
      if (it->get() == engine) {
        m_engines.erase(it);
        return 1;
      }
    return 0;
  }
  void TouchPublished() {
    for (auto& engine : m_engines) engine->TouchPublished();
  }

 private:
  CCompressImpl m_compressor;
  std::set<std::unique_ptr<CEngineStandIn>> m_engines;
};

struct Environment {
  CWinApp app{"fuzz_form"};
  CMemoryImpl memory;
  HWND view = nullptr;

  Environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string dist = std::string(ORVEX_SOURCE_DIR) + "/dist";
    memory.Init((dist + "/config.xml").c_str());
    CLog::SetLogFile("/dev/null", FALSE);
    CMemoryImpl::SetValue("Directory", "Form", ScratchDir().c_str());
    CMemoryImpl::SetValue("Directory", "UserData", ScratchDir().c_str());
    CMemoryImpl::SetValue("Directory", "Temp", ScratchDir().c_str());
    CMemoryImpl::SetValue("Directory", "Log", ScratchDir().c_str());
    CMemoryImpl::SetValue("File", "Fennick", (dist + "/Bin/Fennick.xml").c_str());
    CCtrlFactory::Load();
    view = ::CreateWindowEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
  }
};

Environment& Env() {
  static Environment environment;
  return environment;
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

int CountControls(IFormCtrl* form) {
  CStringArray tags, names;
  if (CCtrlBase* own = form->FindControl(nullptr)) own->GetControlList(tags, names);
  return static_cast<int>(tags.GetSize());
}

struct Opened {
  bool open = false;
  int controls = 0;
  std::string saved;
};

std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  for (int c; f && (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
  if (f) std::fclose(f);
  return bytes;
}

// The form's plain text as a save writes it.
std::string Saved(IFormCtrl* form) {
  const std::string savePath = ScratchDir() + "/saved.xml";
  CFile file;
  if (file.Open(savePath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
    form->SavePlainText(file);
    file.Close();
  }
  return ReadAll(savePath);
}

Opened OpenAndSave(const std::string& path) {
  Environment& env = Env();
  CFuzzApplication application;
  Opened result;
  IFormCtrl* form = CreateMainForm();
  form->SetApplication(&application);
  result.open = form->Open(env.view, path.c_str()) == 1;
  Pump();
  if (result.open) {
    result.controls = CountControls(form);
    result.saved = Saved(form);
  }
  application.TouchPublished();
  DestroyMainForm(form);
  Pump();
  return result;
}

}  // namespace

void OpenSaveReopen(std::string_view fileBytes) {
  const Opened first = OpenAndSave(WriteScratch("fuzz.xml", fileBytes));
  if (!first.open) return;
  const Opened second = OpenAndSave(WriteScratch("fuzz.xml", first.saved));
  if (!second.open) Finding("a saved form does not open again");
  if (second.controls != first.controls) Finding("a control went missing through a save");
  const Opened third = OpenAndSave(WriteScratch("fuzz.xml", second.saved));
  if (third.saved != second.saved) Finding("a reopened form saves differently");
}

void PasteSaveReopen(std::string_view templateBytes, IFormCtrl* (*create)(), void (*destroy)(IFormCtrl*)) {
  CXMLParser parser;
  if (!parser.Open(WriteScratch("template.xml", templateBytes).c_str()) || parser.GetRoot().GetNodeName() != "UserControl")
    return;
  Environment& env = Env();
  CFuzzApplication application;
  IFormCtrl* form = create();
  form->SetApplication(&application);
  const std::string empty = WriteScratch("empty.xml", "<Form Name=\"F\" Width=\"400\" Height=\"300\"><controls><self/></controls></Form>");
  if (form->Open(env.view, empty.c_str()) != 1) Finding("an empty form does not open");
  form->PasteControls(parser.GetRoot());
  Pump();
  const int controls = CountControls(form);
  const std::string saved = Saved(form);
  application.TouchPublished();
  destroy(form);
  Pump();
  const Opened reopened = OpenAndSave(WriteScratch("fuzz.xml", saved));
  if (!reopened.open) Finding("a form with a pasted template does not open");
  if (reopened.controls != controls) Finding("a pasted control went missing through a save");
}

}  // namespace fuzz
