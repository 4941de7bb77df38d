#include "UtilFunc.h"

int CUtilFunc::GetArgs(const CString& text, CStringArray& out, char separator) {
  const std::string_view all = text.view();
  int count = 0;
  std::size_t start = 0;
  for (std::size_t at = all.find(separator); at != std::string_view::npos; at = all.find(separator, start)) {
    out.Add(CString(all.substr(start, at - start)));
    ++count;
    start = at + 1;
  }
  if (start < all.size()) {
    out.Add(CString(all.substr(start)));
    ++count;
  }
  return count;
}

int CUtilFunc::GetArgs(const CString& text, CStringArray* out, char separator) {
  if (!out) return 0;
  return GetArgs(text, *out, separator);
}

CString CUtilFunc::JoinStr(const CStringArray& parts, char separator) {
  CString joined;
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}
