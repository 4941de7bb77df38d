// Display formats of field values. A format text such as "DFMT(%.2f),COMMA(3)" is parsed once
// into steps; Format runs the steps in order over a value text. Fields own one format each; the
// chart and the designer dialogs use the class on their own texts.
#pragma once

#include <vector>

#include "platform/cstring.h"

// One step of a format: a kind (FORMAT_COMMA ...) with its argument, read as text or number.
struct CFormatStep {
  int m_nKind = 0;
  CString m_strArg;
  long m_nArg = 0;
};

enum : int {
  FORMAT_COMMA = 1,
  FORMAT_DATELONG = 2,
  FORMAT_DATESHORT = 3,
  FORMAT_TIMELONG = 4,
  FORMAT_TIMESHORT = 5,
  FORMAT_MUL = 6,
  FORMAT_DIV = 7,
  FORMAT_ABS = 8,
  FORMAT_DFMT = 9,
  FORMAT_LFMT = 10,
  FORMAT_TRIM = 11,
  FORMAT_LEGO = 12,
  FORMAT_CURRENCY = 13,
  FORMAT_ZERO = 14,
  FORMAT_NUMBER = 15,
};

// TRIM's argument read as a mode.
enum : int { TRIM_RIGHT = 1, TRIM_LEFT = 2, TRIM_WHOLE = 3, TRIM_ALL = 4 };

class CFieldFormat {
 public:
  // Texts are cut to these sizes in code-page bytes (never inside a character): a format text
  // to 63, a value and every intermediate result to 255.
  static constexpr int kMaxFormatBytes = 63;
  static constexpr int kMaxValueBytes = 255;

  CFieldFormat() = default;
  virtual ~CFieldFormat() = default;
  CFieldFormat(const CFieldFormat&) = delete;
  CFieldFormat& operator=(const CFieldFormat&) = delete;

  // Replaces the steps by those of the text; unknown or malformed items are ignored.
  void SetFormat(const char* format);
  const char* GetFormat() const { return m_strFormat; }
  // The display text of the value. It lives in a work buffer shared by every format of the
  // thread and stays valid until the next Format call: copy it at once.
  const char* Format(const char* value);

 protected:
  void ParseOption();
  void AddItem(const char* item);
  void RemoveAll();

 private:
  CString m_strFormat;
  std::vector<CFormatStep> m_steps;
};
