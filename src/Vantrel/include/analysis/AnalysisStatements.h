// The statements the expression functions run in a sheet's analysis engine: a line's expression
// with its argument and choice macros replaced, and the result variable assigned. The texts a
// graph's code or file name would bring are never spliced in: "__code" and "__file" become the
// Python variables _code_ and _file_, which the binding sets to those texts.
#pragma once

#include "platform/cstring.h"

class CChartPropData;

namespace vantrel {

// Anal_Python: "_ret_val_ = " and the whole expression, then every macro.
CString MakePythonStatement(const CString& expression, const CChartPropData& def);
// Anal_UserIndicator: the trimmed expression with its last line assigned to the result; empty when
// the expression is only blanks.
CString MakeUserStatement(const CString& expression, const CChartPropData& def);
// Anal_SysTrade: as the user form, with the argument labels (whole names only) replaced by the
// integer arguments and without the code and file variables.
CString MakeSysTradeStatement(const CString& expression, const CChartPropData& def);
// Replaces `name` where it stands as a whole identifier (not inside a longer name).
CString ReplaceIdentifier(const CString& text, const CString& name, const CString& value);

}  // namespace vantrel
