// The files behind the configuration store: config.xml (namespaces of values) and the
// translation files of the I18N folder. Their layout is described in dist/config.xml and
// dist/I18N/Texts_ko.xml.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cstring.h"

struct ConfigSpace {
  std::string name;
  bool save = true;
  std::vector<std::pair<std::string, std::string>> values;  // in order of appearance

  const std::string* Find(const std::string& key) const;
  void Set(const std::string& key, const std::string& value);
};

struct ConfigData {
  std::vector<ConfigSpace> spaces;

  const ConfigSpace* Find(const std::string& name) const;
  ConfigSpace& Get(const std::string& name);  // appended when missing
};

// False with `error` when the file cannot be read or is not a configuration; questionable
// entries that are skipped are described in `warnings`.
bool ReadConfigFile(const char* path, ConfigData& out, CString& error, std::vector<CString>& warnings);

using TranslationTable = std::unordered_map<std::string, std::string>;
bool ReadTranslations(const char* path, TranslationTable& out, CString& error);
