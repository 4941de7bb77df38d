// The script language table: engine libraries loaded once per language, a new engine for
// every request, and each language's application script with its two global objects.
#include "ApplicationImpl.h"
#include "ApplicationType.h"
#include "MemoryType.h"
#include "Quillon/Log.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

namespace {

// The whole file; false when it cannot be read.
bool ReadText(const CString& path, CString& text) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  const auto length = static_cast<UINT>(file.GetLength());
  CString content;
  char* buffer = content.GetBuffer(static_cast<int>(length) + 1);
  const UINT read = file.Read(buffer, length);
  content.ReleaseBuffer(static_cast<int>(read));
  text = content;
  return true;
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

// A row is found by the language it serves or by the name it was asked for, so a
// configuration whose "ScriptLanguage" differs from its namespace still loads its library once.
CApplicationImpl::ScriptLanguage* CApplicationImpl::FindLanguage(const char* language) {
  if (!language) return nullptr;
  for (auto& row : m_languages)
    if (row->language == language || row->requested == language) return row.get();
  const CString nameSpace = CString("Script_") + language;
  auto row = std::make_unique<ScriptLanguage>();
  if (!row->library.Load(CMemoryImpl::GetValue(nameSpace, "ScriptDLL"))) {
    ORVEX_LOG(CLog::Critical, "Critical Error : Can't find script dll");
    return nullptr;
  }
  row->create = reinterpret_cast<PFN_CreateScript>(row->library.Find("CreateScript"));
  row->destroy = reinterpret_cast<PFN_DestroyScript>(row->library.Find("DestroyScript"));
  if (!row->create) {
    ORVEX_LOG(CLog::Critical, "Critical Error : Can't find script entry/exit point");
    return nullptr;
  }
  row->requested = language;
  row->language = CMemoryImpl::GetValue(nameSpace, "ScriptLanguage");
  m_languages.push_back(std::move(row));
  return m_languages.back().get();
}

IScript* CApplicationImpl::GetScript(const char* language) {
  ScriptLanguage* row = FindLanguage(language);
  if (!row) return nullptr;
  IScript* engine = row->create(row->language);
  if (!engine) return nullptr;
  if (!row->application) StartApplicationScript(*row);
  engine->AddObject("Application", row->application.get(), 0);
  engine->AddObject("memory", row->memory.get(), 0);
  return engine;
}

// The first engine of a language: the two global objects and the application script, which
// runs in an engine of its own that also does the objects' conversions.
void CApplicationImpl::StartApplicationScript(ScriptLanguage& row) {
  row.application = std::make_unique<CApplicationType>(this);
  row.memory = std::make_unique<CMemoryType>();
  IScript* engine = row.create(row.language);
  if (!engine) return;
  row.application->SetScript(engine);
  row.memory->SetScript(engine);
  engine->AddObject("Application", row.application.get(), 0);
  engine->AddObject("memory", row.memory.get(), 0);
  const CString path = orvex::path::Join(CMemoryImpl::GetDataDir(), row.language + ".script");
  CString code;
  if (!ReadText(path, code)) {
    ORVEX_LOG(CLog::Warning, "No application script file : %s", path.GetString());
    return;
  }
  engine->LoadScript(code);
  engine->Run(MainWindow());
}

int CApplicationImpl::ReleaseScript(IScript* engine, const char* language) {
  ScriptLanguage* row = FindLanguage(language);
  if (!row) return 0;
  if (engine && row->destroy) row->destroy(engine);
  return 1;
}

ITypeImpl* CApplicationImpl::GetScriptObject(const char* name, const char* language) {
  ScriptLanguage* row = FindLanguage(language);
  if (!row || !name) return nullptr;
  if (CString(name).CompareNoCase("Application") == 0) return row->application.get();
  if (CString(name).CompareNoCase("Memory") == 0) return row->memory.get();
  return nullptr;
}

// The application scripts' engines go before the objects they publish, and the objects before
// the engine libraries.
void CApplicationImpl::ReleaseScripts() {
  for (auto& row : m_languages) {
    if (!row->application) continue;
    if (IScript* engine = row->application->GetScript()) ReleaseScript(engine, row->language);
    row->application.reset();
  }
  for (auto& row : m_languages) row->memory.reset();
}
