// VBScript.RegExp: Pattern, Global, IgnoreCase and Multiline; Test, Execute (a Matches collection
// of Match objects with FirstIndex, Length, Value and SubMatches) and Replace with "$1".. in the
// replacement. Patterns are the language's (the ECMAScript form) matched by PCRE2 over UTF-16
// texts, so indices count as the language's strings do. Every match runs under a step and depth
// limit: a pattern that would backtrack for ever ends with "Out of stack space".
#pragma once

#include "VbsObject.h"

namespace vbs {

// A new regular expression object (one reference for the caller). A long search asks the owner's
// time limit between matches.
IDispatch* NewRegExp(OwnerRef owner = {});

}  // namespace vbs
