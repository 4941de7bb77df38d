// A field's validation pattern, compiled once and matched anywhere in a text. Patterns come
// from form and definition files, so every match runs under a limit: a pattern that would
// backtrack for ever stops with an error and rejects the text.
#pragma once

#include "platform/cstring.h"

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;

class CFieldPattern {
 public:
  // Backtracking steps and nesting depth one match may use.
  static constexpr unsigned kMatchLimit = 100000;
  static constexpr unsigned kDepthLimit = 5000;

  // Patterns and texts are UTF-8 and match by characters.
  explicit CFieldPattern(const char* pattern);
  ~CFieldPattern();
  CFieldPattern(const CFieldPattern&) = delete;
  CFieldPattern& operator=(const CFieldPattern&) = delete;

  const CString& GetPattern() const { return m_strPattern; }
  // 1 when the pattern matches somewhere in the text; 0 when it does not, when the pattern did
  // not compile, or when the match stopped with an error.
  int Match(const char* text) const;

 private:
  CString m_strPattern;
  pcre2_real_code_8* m_code = nullptr;
  pcre2_real_match_context_8* m_context = nullptr;
};
