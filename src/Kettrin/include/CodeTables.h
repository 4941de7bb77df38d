// The stock-code combo's shared data: the code tables read from code files (one per path,
// shared by every combo of the process) and the last code chosen per code file, kept in the
// user's LastCode.xml across runs.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace kettrin {

struct CodeTable {
  std::vector<CString> codes;
  std::vector<CString> names;  // parallel to codes
};

// Lines "code=name<DEL>third<DEL>rest": the code loses its trailing blanks, a line without "="
// gives an empty code, one without a DEL after the "=" an empty name; a line that reads as a
// negative number is skipped. Bytes that are not UTF-8 are taken as the legacy code page.
void ParseCodeFile(std::string_view bytes, CodeTable& table);

// The table of the file at `path`, read on the first request. A file that cannot be read is not
// remembered, so a code file that appears later (an update) is read then.
const CodeTable& CodeTableFor(const CString& path);
// How many times a code file has been read (tests check the sharing).
int CodeFileReads();
void ForgetCodeTables();

// CodeFile property text -> the last committed code.
class LastCodes {
 public:
  // Reads the file when the map is empty; a missing or broken file leaves it empty.
  void LoadOnce(const CString& path);
  // Rewrites the whole file; FALSE (and the old file kept) when it cannot be written.
  BOOL Save(const CString& path) const;
  CString Get(const CString& codeFile) const;
  void Set(const CString& codeFile, const CString& code) { m_codes[codeFile] = code; }
  BOOL IsEmpty() const { return m_codes.empty(); }
  void Clear() { m_codes.clear(); }

 private:
  std::map<CString, CString> m_codes;
};

LastCodes& TheLastCodes();
// The user's LastCode.xml.
CString LastCodesPath();

}  // namespace kettrin
