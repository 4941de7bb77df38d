#include "FieldFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LocaleFormat.h"
#include "NumberPrintf.h"
#include "NumberText.h"
#include "platform/codepage.h"

namespace {

constexpr int kMaxDateBytes = 63;

struct StepName {
  const char* name;
  int kind;
};

// Names are compared exactly; ABS, DIV and MUL by their first three characters.
const StepName kExactNames[] = {
    {"COMMA", FORMAT_COMMA},   {"DATELONG", FORMAT_DATELONG}, {"DATESHORT", FORMAT_DATESHORT},
    {"TIMELONG", FORMAT_TIMELONG}, {"TIMESHORT", FORMAT_TIMESHORT}, {"DFMT", FORMAT_DFMT},
    {"LFMT", FORMAT_LFMT},     {"TRIM", FORMAT_TRIM},         {"LEGO", FORMAT_LEGO},
    {"CURRENCY", FORMAT_CURRENCY}, {"ZERO", FORMAT_ZERO},     {"NUMBER", FORMAT_NUMBER},
};
const StepName kPrefixNames[] = {{"ABS", FORMAT_ABS}, {"DIV", FORMAT_DIV}, {"MUL", FORMAT_MUL}};

const StepName kTrimModes[] = {{"RIGHT", TRIM_RIGHT}, {"LEFT", TRIM_LEFT}, {"ALL", TRIM_ALL}};

int KindOfName(const std::string& name) {
  for (const StepName& entry : kExactNames) {
    if (name == entry.name) return entry.kind;
  }
  for (const StepName& entry : kPrefixNames) {
    if (name.compare(0, 3, entry.name) == 0) return entry.kind;
  }
  return 0;
}

int TrimMode(const CString& argument) {
  for (const StepName& entry : kTrimModes) {
    if (argument == entry.name) return entry.kind;
  }
  return TRIM_WHOLE;
}

bool IsAscii(const CString& text) {
  return std::all_of(text.str().begin(), text.str().end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cuts the text to maxBytes in the code page, never inside a character.
void FitCodePageBytes(CString& text, int maxBytes) {
  if (IsAscii(text)) {
    if (text.GetLength() > maxBytes) text = text.Left(maxBytes);
    return;
  }
  if (orvex::CodePageLength(text.view()) > maxBytes) text = orvex::TruncateToCodePageBytes(text.view(), maxBytes);
}

// Byte offsets of the characters of a UTF-8 text, and the text's length at the end.
std::vector<int> CharacterStarts(const CString& text) {
  std::vector<int> starts;
  for (int i = 0; i < text.GetLength(); i += orvex::Utf8SequenceLength(static_cast<unsigned char>(text[i]))) {
    starts.push_back(i);
  }
  starts.push_back(text.GetLength());
  return starts;
}

// ---- steps ----

void ApplyComma(const CFormatStep& step, CString& text) {
  const int point = text.Find('.');
  CString integer = point < 0 ? text : text.Left(point);
  const CString fraction = point < 0 ? CString() : text.Mid(point + 1);
  CString sign;
  while (!integer.IsEmpty()) {
    const char first = integer[0];
    if (first == ' ') {
      integer.Delete(0);
      break;
    }
    if (first == '+' || first == '-') {
      sign = first;
      integer.Delete(0);
      break;
    }
    if (first != '0' || integer.GetLength() == 1) break;
    integer.Delete(0);
  }
  const std::vector<int> starts = CharacterStarts(integer);
  const int count = static_cast<int>(starts.size()) - 1;
  CString grouped;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && step.m_nArg > 0 && (count - i) % step.m_nArg == 0) grouped += ',';
    grouped.Append(integer.GetString() + starts[i], starts[i + 1] - starts[i]);
  }
  CString result = sign + grouped;
  if (!fraction.IsEmpty()) result += "." + fraction;
  if (result.IsEmpty()) result = "0";
  if (result[0] == '.') result.Insert(0, '0');
  if (!sign.IsEmpty() && result.GetLength() > 1 && result[1] == '.') result.Insert(1, '0');
  text = result;
}

// Reads a run of digits at a fixed place the way atoi would (0 when there is no number).
int ReadPart(const CString& text, int start, int length) {
  return static_cast<int>(lorrish::TextToLong(text.Mid(start, length)));
}

// The text's last `width` characters, or the text padded with "0" on the left to `width`.
CString FitDigits(const CString& text, int width) {
  const std::vector<int> starts = CharacterStarts(text);
  const int count = static_cast<int>(starts.size()) - 1;
  if (count >= width) return text.Mid(starts[count - width]);
  return CString('0', width - count) + text;
}

void ApplyDate(const CFormatStep& step, CString& text) {
  const bool isLong = step.m_nKind == FORMAT_DATELONG;
  const int yearDigits = isLong ? 4 : 2;
  const CString digits = FitDigits(text, yearDigits + 4);
  CString result;
  const bool done = lorrish::FormatLocaleDate(ReadPart(digits, 0, yearDigits), ReadPart(digits, yearDigits, 2),
                                              ReadPart(digits, yearDigits + 2, 2), step.m_strArg,
                                              isLong ? lorrish::DateForm::Long : lorrish::DateForm::Short, result);
  if (done) FitCodePageBytes(result, kMaxDateBytes);
  text = done ? result : digits;
}

void ApplyTime(const CFormatStep& step, CString& text) {
  const CString digits = FitDigits(text, 6);
  CString result;
  const bool done = lorrish::FormatLocaleTime(ReadPart(digits, 0, 2), ReadPart(digits, 2, 2), ReadPart(digits, 4, 2),
                                              step.m_strArg, step.m_nKind == FORMAT_TIMESHORT, result);
  if (done) FitCodePageBytes(result, kMaxDateBytes);
  text = done ? result : digits;
}

void ApplyMul(const CFormatStep& step, CString& text) {
  text = lorrish::DoubleToText(lorrish::TextToDouble(text) * static_cast<double>(step.m_nArg));
}

void ApplyDiv(const CFormatStep& step, CString& text) {
  if (step.m_nArg == 0) {
    text = "#DIV0";
    return;
  }
  text = lorrish::DoubleToText(lorrish::TextToDouble(text) / static_cast<double>(step.m_nArg));
}

void ApplyAbs(const CFormatStep&, CString& text) { text.Remove('-'); }

void ApplyDfmt(const CFormatStep& step, CString& text) {
  CString result;
  if (lorrish::PrintDouble(step.m_strArg, lorrish::TextToDouble(text), CFieldFormat::kMaxValueBytes, result)) {
    text = result;
  }
}

void ApplyLfmt(const CFormatStep& step, CString& text) {
  CString result;
  if (lorrish::PrintLong(step.m_strArg, lorrish::TextToLong(text), CFieldFormat::kMaxValueBytes, result)) {
    text = result;
  }
}

// "RIGHT" and "LEFT" name the side the text keeps, not the side that is trimmed.
void ApplyTrim(const CFormatStep& step, CString& text) {
  switch (step.m_nArg) {
    case TRIM_RIGHT:
      text.TrimLeft(' ');
      break;
    case TRIM_LEFT:
      text.TrimRight(' ');
      break;
    case TRIM_ALL:
      text.Remove(' ');
      break;
    default:
      text.Trim(' ');
      break;
  }
}

void ApplyLego(const CFormatStep& step, CString& text) {
  const std::vector<int> starts = CharacterStarts(text);
  const int length = static_cast<int>(starts.size()) - 1;
  const CString& picture = step.m_strArg;
  CString result;
  int pending = 0;
  int read = 0;
  // the next `count` characters of the text from the read position
  auto take = [&](int count) {
    const int end = std::min(length, read + count);
    if (end > read) result.Append(text.GetString() + starts[read], starts[end] - starts[read]);
    read = std::min(length, read + count);
  };
  for (int i = 0; i < picture.GetLength();) {
    const char c = picture[i];
    const int size = orvex::Utf8SequenceLength(static_cast<unsigned char>(c));
    if (c >= '0' && c <= '9') {
      pending = std::min(pending * 10 + (c - '0'), 100000);
    } else {
      if (read >= length) break;
      take(pending);
      pending = 0;
      result.Append(picture.GetString() + i, std::min(size, picture.GetLength() - i));
    }
    i += size;
  }
  if (read < length) take(pending);
  text = result;
}

void ApplyCurrency(const CFormatStep&, CString& text) {
  CString result;
  if (lorrish::FormatLocaleCurrency(text, result)) text = result;
}

void ApplyNumber(const CFormatStep&, CString& text) {
  CString result;
  if (lorrish::FormatLocaleNumber(text, result)) text = result;
}

void ApplyZero(const CFormatStep& step, CString& text) {
  if (lorrish::TextToDouble(text) == 0) text = step.m_strArg;
}

using StepFunction = void (*)(const CFormatStep&, CString&);

// Indexed by kind.
const StepFunction kSteps[] = {
    nullptr,   ApplyComma, ApplyDate,  ApplyDate,     ApplyTime, ApplyTime,   ApplyMul,    ApplyDiv,
    ApplyAbs,  ApplyDfmt,  ApplyLfmt,  ApplyTrim,     ApplyLego, ApplyCurrency, ApplyZero, ApplyNumber,
};

}  // namespace

void CFieldFormat::SetFormat(const char* format) {
  m_strFormat = format ? format : "";
  ParseOption();
}

void CFieldFormat::RemoveAll() { m_steps.clear(); }

void CFieldFormat::ParseOption() {
  RemoveAll();
  CString work = m_strFormat;
  FitCodePageBytes(work, kMaxFormatBytes);
  // items are cut at every comma, so no argument can hold one
  int start = 0;
  while (start <= work.GetLength()) {
    int comma = work.Find(',', start);
    if (comma < 0) comma = work.GetLength();
    AddItem(work.Mid(start, comma - start));
    start = comma + 1;
  }
}

void CFieldFormat::AddItem(const char* item) {
  const std::string text = item ? item : "";
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close < open) return;
  std::size_t nameStart = text.find_first_not_of(' ');
  const std::string name = text.substr(nameStart, open - nameStart);
  std::size_t argStart = text.find_first_not_of(' ', open + 1);
  if (argStart == std::string::npos || argStart > close) argStart = close;
  const CString argument(text.substr(argStart, close - argStart));

  CFormatStep step;
  step.m_nKind = KindOfName(name);
  if (step.m_nKind == 0) return;
  step.m_strArg = argument;
  if (step.m_nKind == FORMAT_COMMA || step.m_nKind == FORMAT_MUL || step.m_nKind == FORMAT_DIV) {
    step.m_nArg = lorrish::TextToLong(argument);
  } else if (step.m_nKind == FORMAT_TRIM) {
    step.m_nArg = TrimMode(argument);
  }
  m_steps.push_back(step);
}

const char* CFieldFormat::Format(const char* value) {
  if (!value || !*value) return "";
  thread_local CString work;
  work = value;
  FitCodePageBytes(work, kMaxValueBytes);
  for (const CFormatStep& step : m_steps) {
    kSteps[step.m_nKind](step, work);
    FitCodePageBytes(work, kMaxValueBytes);
  }
  return work;
}
