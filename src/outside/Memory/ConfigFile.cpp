#include "ConfigFile.h"

#include "platform/xmldocument.h"

using orvex::XmlDocument;
using orvex::XmlNode;

const std::string* ConfigSpace::Find(const std::string& key) const {
  for (const auto& [k, v] : values) {
    if (k == key) return &v;
  }
  return nullptr;
}

void ConfigSpace::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : values) {
    if (k == key) {
      v = value;
      return;
    }
  }
  values.emplace_back(key, value);
}

const ConfigSpace* ConfigData::Find(const std::string& name) const {
  for (const ConfigSpace& s : spaces) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

ConfigSpace& ConfigData::Get(const std::string& name) {
  for (ConfigSpace& s : spaces) {
    if (s.name == name) return s;
  }
  ConfigSpace& space = spaces.emplace_back();
  space.name = name;
  return space;
}

namespace {

CString Where(const XmlNode& node) { return CString::Formatted("<%s>", node.GetNodeName().GetString()); }

void ReadNameSpace(const XmlNode& element, ConfigData& out, std::vector<CString>& warnings) {
  const CString name = element.GetAttribute("Name");
  if (name.IsEmpty()) {
    warnings.push_back("a NameSpace without a Name is skipped");
    return;
  }
  ConfigSpace& space = out.Get(name.str());
  for (XmlNode child = element.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
    const CString key = child.GetAttribute("Key");
    if (child.GetNodeName() != "Value" || key.IsEmpty()) {
      warnings.push_back(CString::Formatted("%s in NameSpace \"%s\" is not a <Value Key=\"...\"> and is skipped",
                                            Where(child).GetString(), name.GetString()));
      continue;
    }
    space.Set(key.str(), child.GetText().str());
  }
}

}  // namespace

bool ReadConfigFile(const char* path, ConfigData& out, CString& error, std::vector<CString>& warnings) {
  XmlDocument doc;
  if (!doc.Load(path)) {
    error = doc.GetErrorText();
    return false;
  }
  const XmlNode root = doc.GetDocumentElement();
  if (root.GetNodeName() != "Configuration") {
    error.Format("%s: the root element is %s, not <Configuration>", path, Where(root).GetString());
    return false;
  }
  out = ConfigData();
  for (XmlNode child = root.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
    if (child.GetNodeName() == "NameSpace") {
      ReadNameSpace(child, out, warnings);
    } else {
      warnings.push_back(Where(child) + " is not a <NameSpace> and is skipped");
    }
  }
  return true;
}

bool ReadTranslations(const char* path, TranslationTable& out, CString& error) {
  XmlDocument doc;
  if (!doc.Load(path)) {
    error = doc.GetErrorText();
    return false;
  }
  out.clear();
  for (const XmlNode& text : doc.GetDocumentElement().SelectChildren("Text")) {
    if (text.HasAttribute("Key")) out[text.GetAttribute("Key").str()] = text.GetText().str();
  }
  return true;
}
