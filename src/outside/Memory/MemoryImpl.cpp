#include "Memory/MemoryImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "ConfigFile.h"
#include "Quillon/Log.h"
#include "platform/path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultCodePage = 949;

struct Store {
  std::shared_mutex mutex;
  ConfigData file;     // values of the last config.xml loaded
  ConfigData runtime;  // SetValue and NewNameSpace; they win over the file
  std::unordered_map<std::string, bool> saveFlags;
  std::string configFile;
  std::string mainDir;
  TranslationTable translations;
};

Store& TheStore() {
  static Store* store = new Store;  // never destroyed: other threads may read during exit
  return *store;
}

std::string Normalize(const char* path) { return orvex::path::Normalize(path).str(); }

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

const std::string& ProgramDir() {
  static const std::string dir = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
  }();
  return dir;
}

std::string Absolute(const std::string& raw, const std::string& base) {
  fs::path path(Normalize(raw.c_str()));
  if (path.is_relative()) path = fs::path(base) / path;
  return WithoutTrailingSeparator(path.lexically_normal().string());
}

// The value as stored; the caller holds the lock.
const std::string* Lookup(const Store& s, const std::string& ns, const std::string& key) {
  for (const ConfigData* layer : {&s.runtime, &s.file}) {
    if (const ConfigSpace* space = layer->Find(ns)) {
      if (const std::string* value = space->Find(key)) return value;
    }
  }
  return nullptr;
}

const std::string& MainDir(const Store& s) { return s.mainDir.empty() ? ProgramDir() : s.mainDir; }

// Folders that have a place even when config.xml does not name them.
struct DirDefault {
  const char* key;
  const char* parentKey;  // nullptr: the folder of config.xml
  const char* name;
};
constexpr DirDefault kDirDefaults[] = {
    {"Form", nullptr, "Form"},       {"Data", nullptr, "Data"},         {"UserData", nullptr, "UserData"},
    {"Image", nullptr, "Image"},     {"Ini", nullptr, "Ini"},           {"I18N", nullptr, "I18N"},
    {"Log", "UserData", "Log"},      {"Temp", "UserData", "Temp"},
};

std::string ResolveDir(const Store& s, const std::string& key) {
  const std::string* raw = Lookup(s, "Directory", key);
  if (raw && !raw->empty()) return Absolute(*raw, MainDir(s));
  if (key == "Bin") return ProgramDir();
  for (const DirDefault& d : kDirDefaults) {
    if (key != d.key) continue;
    const std::string parent = d.parentKey ? ResolveDir(s, d.parentKey) : MainDir(s);
    return Absolute(d.name, parent);
  }
  return "";
}

CString ReadValue(const char* nameSpace, const char* key) {
  if (!nameSpace || !key) return "";
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  if (std::string_view(nameSpace) == "Directory") return CString(ResolveDir(s, key));
  const std::string* value = Lookup(s, nameSpace, key);
  return value ? CString(*value) : CString();
}

CString Dir(const char* key) { return ReadValue("Directory", key); }

bool SplitKeyPath(const char* keyPath, std::string& nameSpace, std::string& key) {
  const std::string_view path(keyPath ? keyPath : "");
  const std::size_t at = path.find("::");
  if (at == std::string_view::npos) return false;
  nameSpace = path.substr(0, at);
  key = path.substr(at + 2);
  return true;
}

std::string LocateConfig(const char* configFile) {
  const fs::path path(Normalize(configFile));
  std::error_code ec;
  if (path.is_absolute()) return path.lexically_normal().string();
  if (fs::exists(path, ec)) return fs::absolute(path, ec).lexically_normal().string();
  return (fs::path(ProgramDir()) / path).lexically_normal().string();
}

void Report(int level, const CString& message) {
  CLog::SetInfo(__LINE__, __FILE__, level);
  CLog::Log("%s", message.GetString());
  // The log echoes errors to stderr itself unless told not to; a broken configuration must
  // reach the person starting the program either way.
  if (level >= CLog::Error && !CLog::GetShowError()) std::fprintf(stderr, "%s\n", message.GetString());
}

void LoadTranslations(Store& s) {
  const CString language = ReadValue("Application", "Language");
  TranslationTable table;
  if (!language.IsEmpty()) {
    const std::string path = CMemoryImpl::GetI18NDir().str() + "/Texts_" + language.str() + ".xml";
    std::error_code ec;
    CString error;
    if (fs::exists(path, ec)) {
      if (!ReadTranslations(path.c_str(), table, error)) {
        Report(CLog::Warning, "Cannot read the translations: " + error);
      }
    } else if (language != "en") {
      Report(CLog::Warning, CString::Formatted("No translation file %s", path.c_str()));
    }
  }
  const std::unique_lock lock(s.mutex);
  s.translations = std::move(table);
}

// The log follows the configuration: its folder and the least level worth writing.
void ConfigureLog() {
  CLog::SetLogDir(CMemoryImpl::GetLogDir());
  const CString level = ReadValue("Application", "LogLevel");
  if (!level.IsEmpty()) CLog::SetMinLevel(std::atoi(level));
}

}  // namespace

BOOL CMemoryImpl::Init(const char* configFile) {
  if (!configFile || !*configFile) {
    Report(CLog::Error, "Cannot load the configuration: no file name given");
    return FALSE;
  }
  Store& s = TheStore();
  const std::string path = LocateConfig(configFile);
  {
    // The folder is known even when the file is bad, so the folders still point somewhere sane.
    const std::unique_lock lock(s.mutex);
    s.configFile = path;
    s.mainDir = fs::path(path).parent_path().string();
  }
  ConfigData data;
  CString error;
  std::vector<CString> warnings;
  if (!ReadConfigFile(path.c_str(), data, error, warnings)) {
    Report(CLog::Error, "Cannot load the configuration: " + error);
    return FALSE;
  }
  {
    const std::unique_lock lock(s.mutex);
    s.file = std::move(data);
  }
  ConfigureLog();
  for (const CString& warning : warnings) Report(CLog::Warning, CString(path) + ": " + warning);
  LoadTranslations(s);
  return TRUE;
}

CString CMemoryImpl::LocateConfigFile(const char* configFile) {
  return configFile && *configFile ? CString(LocateConfig(configFile)) : CString();
}

CString CMemoryImpl::GetValue(const char* nameSpace, const char* key) { return ReadValue(nameSpace, key); }

CString CMemoryImpl::GetValue(const char* keyPath) {
  std::string nameSpace;
  std::string key;
  return SplitKeyPath(keyPath, nameSpace, key) ? ReadValue(nameSpace.c_str(), key.c_str()) : CString();
}

BOOL CMemoryImpl::SetValue(const char* nameSpace, const char* key, const char* value) {
  if (!nameSpace || !*nameSpace || !key || !*key) return FALSE;
  Store& s = TheStore();
  const std::unique_lock lock(s.mutex);
  s.runtime.Get(nameSpace).Set(key, value ? value : "");
  return TRUE;
}

BOOL CMemoryImpl::SetValue(const char* keyPath, const char* value) {
  std::string nameSpace;
  std::string key;
  return SplitKeyPath(keyPath, nameSpace, key) ? SetValue(nameSpace.c_str(), key.c_str(), value) : FALSE;
}

BOOL CMemoryImpl::NewNameSpace(const char* name, BOOL save) {
  if (!name || !*name) return FALSE;
  Store& s = TheStore();
  const std::unique_lock lock(s.mutex);
  s.runtime.Get(name);
  s.saveFlags[name] = save != FALSE;
  return TRUE;
}

BOOL CMemoryImpl::IsSavedNameSpace(const char* name) {
  if (!name) return FALSE;
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  if (const auto it = s.saveFlags.find(name); it != s.saveFlags.end()) return it->second ? TRUE : FALSE;
  return s.file.Find(name) ? TRUE : FALSE;
}

CString CMemoryImpl::GetMainDir() {
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  return CString(MainDir(s));
}

CString CMemoryImpl::GetBinDir() { return Dir("Bin"); }
CString CMemoryImpl::GetFormDir() { return Dir("Form"); }
CString CMemoryImpl::GetDataDir() { return Dir("Data"); }
CString CMemoryImpl::GetUserDataDir() { return Dir("UserData"); }
CString CMemoryImpl::GetImageDir() { return Dir("Image"); }
CString CMemoryImpl::GetIniDir() { return Dir("Ini"); }
CString CMemoryImpl::GetI18NDir() { return Dir("I18N"); }
CString CMemoryImpl::GetLogDir() { return Dir("Log"); }
CString CMemoryImpl::GetTempDir() { return Dir("Temp"); }

CString CMemoryImpl::I18N(const char* text) {
  if (!text) return "";
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  const auto it = s.translations.find(text);
  return it == s.translations.end() || it->second.empty() ? CString(text) : CString(it->second);
}

int CMemoryImpl::GetCodePage() {
  CString value = GetValue("Application", "CodePage");
  if (value.Left(2).CompareNoCase("CP") == 0) value = value.Mid(2);
  const int codePage = std::atoi(value);
  return codePage > 0 ? codePage : kDefaultCodePage;
}

long CMemoryImpl::GetScriptTimeLimitMs() {
  constexpr double kDefaultSeconds = 10;
  const CString text = GetValue("Application", "ScriptTimeLimit");
  char* end = nullptr;
  const double seconds = text.IsEmpty() ? kDefaultSeconds : std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) ++end;
  const bool good = text.IsEmpty() || (end && end != text.c_str() && *end == '\0' && seconds >= 0 && seconds <= 86400);
  return static_cast<long>((good ? seconds : kDefaultSeconds) * 1000);
}

long long CMemoryImpl::GetScriptMemoryLimitBytes() {
  constexpr long long kDefaultMegabytes = 1024;
  const CString text = GetValue("Application", "ScriptMemoryLimit");
  char* end = nullptr;
  const long long megabytes = text.IsEmpty() ? kDefaultMegabytes : std::strtoll(text.c_str(), &end, 10);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) ++end;
  const bool good = text.IsEmpty() || (end && end != text.c_str() && *end == '\0' && megabytes >= 0 && megabytes <= 1048576);
  return (good ? megabytes : kDefaultMegabytes) * 1024 * 1024;
}

CString CMemoryImpl::GetConfigFile() {
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  return CString(s.configFile);
}

std::vector<CString> CMemoryImpl::GetNameSpaces() {
  Store& s = TheStore();
  const std::shared_lock lock(s.mutex);
  std::vector<CString> names;
  for (const ConfigData* layer : {&s.file, &s.runtime}) {
    for (const ConfigSpace& space : layer->spaces) {
      if (std::find(names.begin(), names.end(), CString(space.name)) == names.end()) names.emplace_back(space.name);
    }
  }
  return names;
}

std::vector<std::pair<CString, CString>> CMemoryImpl::GetNameSpaceValues(const char* nameSpace) {
  if (!nameSpace) return {};
  std::vector<std::string> keys;
  {
    Store& s = TheStore();
    const std::shared_lock lock(s.mutex);
    for (const ConfigData* layer : {&s.file, &s.runtime}) {
      const ConfigSpace* space = layer->Find(nameSpace);
      if (!space) continue;
      for (const auto& kv : space->values) {
        if (std::find(keys.begin(), keys.end(), kv.first) == keys.end()) keys.push_back(kv.first);
      }
    }
  }
  std::vector<std::pair<CString, CString>> out;
  for (const std::string& key : keys) out.emplace_back(CString(key), ReadValue(nameSpace, key.c_str()));
  return out;
}
