// CMemoryImpl: the process-wide configuration store. Init loads config.xml into namespaces of
// string values; every other operation is static, so any code in the process reads the same
// values without holding an object. Also the program folders (from the "Directory" namespace,
// relative ones taken from the folder of config.xml) and the translation of user texts.
#pragma once

#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CMemoryImpl {
 public:
  CMemoryImpl() = default;
  ~CMemoryImpl() = default;
  CMemoryImpl(const CMemoryImpl&) = delete;
  CMemoryImpl& operator=(const CMemoryImpl&) = delete;

  // Replaces the values of the previously loaded file with this file's; values set at run
  // time (SetValue, NewNameSpace) stay and keep precedence. A relative path is looked for in
  // the working folder, then in the program's folder. A file that cannot be read or parsed is
  // reported in the log and on stderr and gives FALSE; the store keeps its earlier values.
  BOOL Init(const char* configFile);
  // The file Init would load for `configFile` ("" for none given).
  static CString LocateConfigFile(const char* configFile);

  // "" when unset; an empty value counts as unset.
  static CString GetValue(const char* nameSpace, const char* key);
  static CString GetValue(const char* keyPath);  // "NameSpace::Key"
  static BOOL SetValue(const char* nameSpace, const char* key, const char* value);
  static BOOL SetValue(const char* keyPath, const char* value);
  // A namespace made at run time; `save` marks it as part of the stored configuration.
  static BOOL NewNameSpace(const char* name, BOOL save);
  static BOOL IsSavedNameSpace(const char* name);

  // Absolute folders without a trailing separator.
  static CString GetMainDir();  // the folder of config.xml
  static CString GetBinDir();   // "Bin", or the running program's folder
  static CString GetFormDir();
  static CString GetDataDir();
  static CString GetUserDataDir();
  static CString GetImageDir();
  static CString GetIniDir();
  static CString GetI18NDir();
  static CString GetLogDir();   // default: Log under the user-data folder
  static CString GetTempDir();  // default: Temp under the user-data folder

  // The text in the current language ("Application" "Language"), or the text itself.
  static CString I18N(const char* text);
  // "Application" "CodePage": the 8-bit code page of texts exchanged with peers (949 unset).
  static int GetCodePage();
  // "Application" "ScriptTimeLimit": how long one run of a script may take before its engine
  // stops it, in milliseconds; the value is in seconds (fractions allowed), 10 when unset or
  // not a number from 0 to 86400, and 0 turns the limit off. Every script engine reads it here.
  static long GetScriptTimeLimitMs();
  // "Application" "ScriptMemoryLimit": how much memory the scripts of the process, in every
  // language, may hold together before an allocation fails with the language's out-of-memory
  // error, in bytes; the value is in megabytes, 1024 when unset or not a whole number from 0 to
  // 1048576, and 0 turns the bound off. Every script engine reads it here.
  static long long GetScriptMemoryLimitBytes();

  static CString GetConfigFile();
  // Every namespace in order of first appearance, and its values in key order of appearance.
  static std::vector<CString> GetNameSpaces();
  static std::vector<std::pair<CString, CString>> GetNameSpaceValues(const char* nameSpace);
};
