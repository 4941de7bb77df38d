#define PCRE2_CODE_UNIT_WIDTH 8
#include "FieldPattern.h"

#include <pcre2.h>

#include <cstring>

#include "Quillon/Log.h"

namespace {

CString ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return CString::Formatted("error %d", code);
  return CString(reinterpret_cast<const char*>(buffer));
}

}  // namespace

CFieldPattern::CFieldPattern(const char* pattern) : m_strPattern(pattern ? pattern : "") {
  int error = 0;
  PCRE2_SIZE offset = 0;
  m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_strPattern.GetString()), m_strPattern.GetLength(), PCRE2_UTF,
                         &error, &offset, nullptr);
  if (!m_code) {
    ORVEX_LOG(CLog::Warning, "Invalid validation pattern %s : %s at %d", m_strPattern.GetString(),
              ErrorText(error).GetString(), static_cast<int>(offset));
    return;
  }
  m_context = pcre2_match_context_create(nullptr);
  if (m_context) {
    pcre2_set_match_limit(m_context, kMatchLimit);
    pcre2_set_depth_limit(m_context, kDepthLimit);
  }
}

CFieldPattern::~CFieldPattern() {
  pcre2_match_context_free(m_context);
  pcre2_code_free(m_code);
}

int CFieldPattern::Match(const char* text) const {
  // without its limits a pattern is not run at all
  if (!m_code || !m_context) return 0;
  if (!text) text = "";
  pcre2_match_data* data = pcre2_match_data_create(15, nullptr);
  if (!data) return 0;
  const int result = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text), std::strlen(text), 0, 0, data, m_context);
  pcre2_match_data_free(data);
  if (result >= 0) return 1;
  if (result != PCRE2_ERROR_NOMATCH) {
    // the text itself stays out of the log: it may be a password
    ORVEX_LOG(CLog::Error, "Validation pattern %s stopped : %s", m_strPattern.GetString(), ErrorText(result).GetString());
  }
  return 0;
}
