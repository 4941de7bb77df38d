// CParserIni: reads an INI file ("[section]" headers and "key=value" lines) and gives its
// section names and the raw key lines of a section. Legacy files are in the 8-bit code page;
// files that are valid UTF-8 (or carry a UTF-8 or UTF-16 byte-order mark) are read as such.
// Blank lines and comment lines (";" or "#" first) are left out; lines before the first
// section belong to none.
#pragma once

#include <vector>

#include "platform/array.h"
#include "platform/cstring.h"

class CParserIni {
 public:
  CParserIni() = default;
  explicit CParserIni(const char* path) { Open(path); }

  // False when the file cannot be read; the parser is then empty.
  BOOL Open(const char* path);
  BOOL IsOpen() const { return m_open; }

  // Section names in file order, each once. Returns the number appended.
  int GetSectionNames(CStringArray& out) const;
  // The lines of the section (name compared without case; sections of the same name count
  // as one), as they stand in the file without their line end. Returns the number appended.
  int GetKeyLines(const char* section, CStringArray& out) const;

 private:
  struct Section {
    CString name;
    std::vector<CString> lines;
  };
  Section* Find(const CString& name);
  const Section* Find(const CString& name) const;

  std::vector<Section> m_sections;
  bool m_open = false;
};
