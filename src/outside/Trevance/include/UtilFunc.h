// CUtilFunc: splitting and joining of separated lists ("A,B,C", "k;v;x", lines of a text).
// Splitting rule, the same for every caller: every separator ends a part, so empty parts in
// the middle and at the start are kept (their position carries meaning); text after the last
// separator is a part only when it is not empty, so a trailing separator adds no empty part.
// "" gives no part, "," one empty part, "a,,b" three parts, "a,b," two parts.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"

class CUtilFunc {
 public:
  // Appends the parts to `out` (which keeps what it held) and returns how many were appended.
  static int GetArgs(const CString& text, CStringArray& out, char separator);
  static int GetArgs(const CString& text, CStringArray* out, char separator);
  // The parts joined with one separator between them (none at the end).
  static CString JoinStr(const CStringArray& parts, char separator);
};
