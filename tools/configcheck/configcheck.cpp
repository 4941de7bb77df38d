// Loads a config.xml (default: dist/config.xml) and prints the folders and every namespace,
// so a broken or incomplete installation shows before a program trips over it.
#include <cstdio>

#include "Memory/MemoryImpl.h"
#include "platform/usage.h"

namespace {

// Loads one configuration into CMemoryImpl and prints what came out of it. The folders come from a
// table of getters that are called only after Init has succeeded; the code page and the namespaces
// follow, and each namespace value passes through a mask chosen by its key. The exit code is 0
// after printing, 1 when the configuration does not load and 2 for more than one argument.
struct Folder {
  const char* name;
  CString (*get)();
};

constexpr Folder kFolders[] = {
    {"Main", CMemoryImpl::GetMainDir},   {"Bin", CMemoryImpl::GetBinDir},
    {"Form", CMemoryImpl::GetFormDir},   {"Data", CMemoryImpl::GetDataDir},
    {"UserData", CMemoryImpl::GetUserDataDir}, {"Image", CMemoryImpl::GetImageDir},
    {"Ini", CMemoryImpl::GetIniDir},     {"I18N", CMemoryImpl::GetI18NDir},
    {"Log", CMemoryImpl::GetLogDir},     {"Temp", CMemoryImpl::GetTempDir},
};

// Passwords and cipher keys stay off the screen.
CString Shown(const CString& key, const CString& value) {
  // The words are matched as substrings of a lower-case copy, so a key "DbPassword" becomes
  // "dbpassword", contains "pass" and prints as ********. New words in the list must be lower case
  // to match. An empty value stays empty, which shows that it is not set.
  CString lower(key);
  lower.MakeLower();
  for (const char* secret : {"pass", "secret", "seedkey", "keytable", "keynumbers"}) {
    if (lower.Find(secret) >= 0 && !value.IsEmpty()) return CString("********");
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] =
      "usage: configcheck [config.xml]\n"
      "Loads the configuration (default dist/config.xml) and prints its folders and every\n"
      "namespace.\n";
  orvex::AnswerHelp(argc, argv, kUsage);
  if (argc > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* path = argc == 2 ? argv[1] : "dist/config.xml";
  CMemoryImpl memory;
  if (!memory.Init(path)) {
    std::fprintf(stderr, "configcheck: %s could not be loaded\n", path);
    return 1;
  }
  std::printf("Configuration %s\n\nFolders\n", CMemoryImpl::GetConfigFile().GetString());
  for (const Folder& folder : kFolders) std::printf("  %-9s %s\n", folder.name, folder.get().GetString());
  std::printf("  Code page %d\n", CMemoryImpl::GetCodePage());
  for (const CString& nameSpace : CMemoryImpl::GetNameSpaces()) {
    std::printf("\n[%s]\n", nameSpace.GetString());
    for (const auto& [key, value] : CMemoryImpl::GetNameSpaceValues(nameSpace)) {
      std::printf("  %s = %s\n", key.GetString(), Shown(key, value).GetString());
    }
  }
  return 0;
}
