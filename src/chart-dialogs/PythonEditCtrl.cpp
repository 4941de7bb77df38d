/*
 * Formulas are coloured line by line as they are edited. The control reports an edit twice:
 * OnChildNotify hands EN_PROTECTED to RecordChange, which notes the kind and range before the text
 * changes, and EN_CHANGE then makes RecolorAfterChange choose the lines to colour from that note.
 * ColorLines widens a range to whole lines, ColorRange has Scan cut it into tokens, and SetFormat
 * applies one look per token and gap. Colouring itself changes the control, so m_bColoring is set
 * meanwhile and both notifications are then ignored.
 */
#include "PythonEditCtrl.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The keywords of the formula language; the last eight are those Python 3 added.
constexpr const char* kKeywords =
    " and assert break class continue def del elif else except exec finally for from global if import in is lambda "
    "map not None or pass print raise range return try while False True as async await nonlocal with yield ";
// Built-in names, and the analysis module's series that formulas use without a prefix.
constexpr const char* kBuiltins =
    " abs apply callable chr cmp coerce compile complex delattr dir divmod eval execfile filter float getattr "
    "globals group hasattr hash hex id input int intern isinstance issubclass joinfields len list local long max "
    "min match oct open ord pow raw_input reduce reload repr round search setattr setdefault slice str splitfields "
    "unichr unicode tuple type vars xrange zip __import__ c h l o v m d t ";

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// ASCII letters only, independent of the locale; a byte of a non-ASCII character matches no class,
// and Scan steps over it as plain text.
bool IsWordStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordPart(unsigned char c) { return IsWordStart(c) || IsDigit(c); }

// The length of the number strtod reads at `text`, whatever locale the host program set.
size_t NumberLength(const char* text) {
  // Created on the first call and kept for the life of the program. Under a locale with a decimal
  // comma, plain strtod would stop "1.5" after the "1"; with the C locale "1.5e3)" gives 5.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  char* stop = nullptr;
  if (c) strtod_l(text, &stop, c);
  else std::strtod(text, &stop);
  // At least 1, so that Scan moves forward whatever the conversion reports.
  return stop > text ? static_cast<size_t>(stop - text) : 1;
}

}  // namespace

// Indexed by TokenClass, so the rows must keep the order of that enum.
const CPythonEditCtrl::Look CPythonEditCtrl::kLooks[TokenClassCount] = {
    {RGB(0, 0, 255), true},    // keyword
    {RGB(0, 0, 0), true},      // built-in name
    {RGB(128, 0, 128), true},  // main-module name
    {RGB(0, 128, 0), true},    // comment
    {RGB(255, 0, 0), true},    // number
    {RGB(255, 0, 255), true},  // string
    {RGB(0, 0, 0), false},     // other text
};

// The name lists must begin and end with a blank for InList. The main module's functions are read
// here once; one defined later is not coloured unless AddModuleNames adds it.
CPythonEditCtrl::CPythonEditCtrl() : m_keywords(kKeywords), m_builtins(kBuiltins) {
  AddModuleNames(MainModuleFunctions().c_str());
}

std::string CPythonEditCtrl::MainModuleFunctions() {
  // A dialog may open in a program that never started the interpreter.
  if (!Py_IsInitialized()) return std::string();
  // The interpreter lock makes the calls below legal from whichever thread opens the dialog, and
  // it must be paired with the release at the end.
  const PyGILState_STATE gil = PyGILState_Ensure();
  std::string names;
  PyObject* module = PyImport_AddModule("__main__");  // borrowed
  PyObject* dict = module ? PyModule_GetDict(module) : nullptr;
  PyObject *key, *value;
  Py_ssize_t pos = 0;
  // PyDict_Next hands out borrowed references, so key and value are not released; the loop must
  // not change the dictionary while it walks it.
  while (dict && PyDict_Next(dict, &pos, &key, &value)) {
    // Functions written in Python and those implemented in C both count; classes, modules and
    // plain values are left out.
    const bool function = PyFunction_Check(value) || std::strcmp(Py_TYPE(value)->tp_name, "builtin_function_or_method") == 0;
    const char* name = function && PyUnicode_Check(key) ? PyUnicode_AsUTF8(key) : nullptr;
    if (name) names.append(name).append(" ");
  }
  // A name that cannot be turned into UTF-8 leaves an exception set, which would otherwise surface
  // in the next unrelated Python call.
  PyErr_Clear();
  PyGILState_Release(gil);
  return names;
}

void CPythonEditCtrl::InitFormat() {
  PARAFORMAT paragraph{};
  paragraph.cbSize = sizeof paragraph;
  paragraph.dwMask = PFM_TABSTOPS;
  paragraph.cTabCount = MAX_TAB_STOPS;
  // Tab stops are in twips, 1440 to the inch, so they lie a fifth of an inch apart: 288, 576, 864
  // and so on.
  for (int i = 0; i < MAX_TAB_STOPS; ++i) paragraph.rgxTabs[i] = (i + 1) * 1440 / 5;
  SetParaFormat(paragraph);

  // Every character is protected, so that each attempted change is reported before it happens.
  CHARFORMAT format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_PROTECTED;
  format.dwEffects = CFE_PROTECTED;
  // Also twips, 20 to the point: 200 is a 10 point font.
  format.yHeight = 200;
  format.bCharSet = 238;
  std::strcpy(format.szFaceName, "verdana");
  SetDefaultCharFormat(format);
  // RecordChange depends on ENM_PROTECTED and RecolorAfterChange on ENM_CHANGE; without these bits
  // the control would not send the notifications.
  SetEventMask(ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
}

// ---- scanning ----

bool CPythonEditCtrl::InList(const std::string& list, const char* word, size_t length) const {
  // The blanks on both sides allow whole words only: " in " is not found inside " print ".
  const std::string key = " " + std::string(word, length) + " ";
  if (m_bCaseSensitive) return list.find(key) != std::string::npos;
  auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
  return std::search(list.begin(), list.end(), key.begin(), key.end(), same) != list.end();
}

// The first list that holds the word wins, so a main-module function called "max" still gets the
// look of a built-in name.
CPythonEditCtrl::TokenClass CPythonEditCtrl::WordClass(const char* word, size_t length) const {
  if (InList(m_keywords, word, length)) return Keyword;
  if (InList(m_builtins, word, length)) return Builtin;
  if (InList(m_moduleNames, word, length)) return ModuleName;
  return Plain;
}

// Makes one pass from left to right, each branch moving i past what it read. Strings and comments
// stop before '\r', so no token reaches into the next line; this is what lets ColorLines recolour
// single lines without looking at those around them.
std::vector<CPythonEditCtrl::Token> CPythonEditCtrl::Scan(const std::string& text) const {
  std::vector<Token> tokens;
  const size_t n = text.size();
  auto add = [&](size_t start, size_t end, TokenClass kind) {
    tokens.push_back(Token{static_cast<int>(start), static_cast<int>(end), kind});
  };
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A zero second character means that the first alone opens a comment; otherwise both must
    // stand side by side.
    if (c == static_cast<unsigned char>(m_chComment1) && c &&
        (!m_chComment2 || (i + 1 < n && text[i + 1] == m_chComment2))) {
      const size_t end = std::min(text.find('\r', i), n);
      add(i, end, Comment);
      i = end;
    } else if (c && m_quotes.find(static_cast<char>(c)) != std::string::npos) {
      // Only the same quote character closes the string, so the apostrophe in "it's" stays inside
      // it. A string left open runs to the end of its line.
      size_t end = i + 1;
      while (end < n && text[end] != static_cast<char>(c) && text[end] != '\r') ++end;
      if (end < n && text[end] == static_cast<char>(c)) ++end;
      add(i, end, String);
      i = end;
    } else if (IsDigit(c)) {
      const size_t end = std::min(i + NumberLength(text.c_str() + i), n);
      add(i, end, Number);
      i = end;
    } else if (IsWordStart(c)) {
      // Digits belong to the word once it has begun: "ma20" is one word, and its 20 is not
      // coloured as a number.
      size_t end = i + 1;
      while (end < n && IsWordPart(static_cast<unsigned char>(text[end]))) ++end;
      const TokenClass kind = WordClass(text.data() + i, end - i);
      if (kind != Plain) add(i, end, kind);
      i = end;
    } else {
      ++i;
    }
  }
  return tokens;
}

// ---- colouring ----

void CPythonEditCtrl::SetFormat(long start, long end, const Look& look) {
  if (start >= end) return;
  SetSel(start, end);
  CHARFORMAT format{};
  format.cbSize = sizeof format;
  // The returned mask has a bit set only where the whole selection shares that attribute. A range
  // that already has the look is left alone, which spares needless format changes.
  const DWORD valid = GetSelectionCharFormat(format);
  if ((valid & CFM_COLOR) && (valid & CFM_BOLD) && format.crTextColor == look.color &&
      ((format.dwEffects & CFE_BOLD) != 0) == look.bold)
    return;
  // Only colour and weight are named, so font, size and above all the protection from InitFormat
  // stay as they are.
  format.dwMask = CFM_COLOR | CFM_BOLD;
  format.dwEffects = look.bold ? CFE_BOLD : 0;
  format.crTextColor = look.color;
  SetSelectionCharFormat(format);
}

// SetFormat works through the selection, so the user's selection is saved, hidden and put back,
// with redrawing off meanwhile. The restoring steps also run after an exception, since the handler
// swallows it.
void CPythonEditCtrl::ColorRange(long first, long last) {
  if (first >= last || !m_hWnd) return;
  m_bColoring = true;
  CHARRANGE selection;
  GetSel(selection);
  SetRedraw(FALSE);
  HideSelection(TRUE, FALSE);
  try {
    const std::string text = GetTextRange(first, last).GetString();
    // The end of the last token; what lies before the next one is made plain. With first = 10 and
    // the text "if x", 10 to 12 becomes a keyword and 12 to 14 plain.
    long plain = first;
    for (const Token& token : Scan(text)) {
      SetFormat(plain, first + token.start, kLooks[Plain]);
      SetFormat(first + token.start, first + token.end, kLooks[token.kind]);
      plain = first + token.end;
    }
    SetFormat(plain, first + static_cast<long>(text.size()), kLooks[Plain]);
  } catch (...) {
    // A failed pass leaves the old colours; the next edit colours again.
  }
  SetSel(selection);
  HideSelection(FALSE, FALSE);
  SetRedraw(TRUE);
  m_bColoring = false;
}

void CPythonEditCtrl::ColorLines(long a, long b) {
  const long length = GetTextLength();
  // Positions noted before an edit may lie beyond the end of the text after it.
  a = std::clamp(a, 0L, length);
  b = std::clamp(b, 0L, length);
  if (a > b) std::swap(a, b);
  const long first = LineIndex(static_cast<int>(LineFromChar(a)));
  const long lastLine = LineIndex(static_cast<int>(LineFromChar(b)));
  // LineLength takes the index of a character in the line, not a line number, hence the line's
  // first character.
  ColorRange(first, lastLine + LineLength(static_cast<int>(lastLine)));
}

void CPythonEditCtrl::RecordChange(const ENPROTECTED& change) {
  // The control's own colouring is no edit.
  if (m_bColoring) return;
  ChangeKind kind = ChangeOther;
  switch (change.msg) {
    case WM_CHAR:
    case EM_REPLACESEL: kind = ChangeTyping; break;
    case WM_KEYDOWN:
      kind = change.wParam == VK_DELETE ? ChangeDelete : change.wParam == VK_BACK ? ChangeBackspace : ChangeOther;
      break;
    case WM_CUT: kind = ChangeCut; break;
    // RecolorAfterChange resets the kind, so a paste counts as a move only when it is reported
    // before the cut has been recoloured.
    case WM_PASTE: kind = m_changeKind == ChangeCut ? ChangeMove : ChangePaste; break;
    default: break;
  }
  // A move keeps the range its cut saved.
  if (change.msg != EM_SETCHARFORMAT && kind != ChangeMove) m_saved = change.chrg;
  m_changeKind = kind;
}

void CPythonEditCtrl::RecolorAfterChange() {
  CHARRANGE selection;
  GetSel(selection);
  // A move is recognised by the moved text being selected afterwards; with a bare caret it is
  // treated as a paste.
  if (m_changeKind == ChangeMove && selection.cpMin == selection.cpMax) m_changeKind = ChangePaste;
  switch (m_changeKind) {
    case ChangeTyping:
    // From where the edit began to where the caret now stands, which covers each line of a pasted
    // block.
    case ChangePaste: ColorLines(m_saved.cpMin, selection.cpMax); break;
    case ChangeMove:
      ColorLines(selection.cpMin, selection.cpMax);
      // The line the text left needs colouring too. Moving it down leaves the gap at cpMin; moving
      // it up shifts the gap by its length: 20 to 23 moved to position 5 leaves the gap at 23,
      // which is cpMax.
      if (m_saved.cpMin < selection.cpMin) ColorLines(m_saved.cpMin, m_saved.cpMin);
      else ColorLines(m_saved.cpMax, m_saved.cpMax);
      break;
    // The touched range is not known here, so the whole text is coloured.
    case ChangeOther: ColorRange(0, GetTextLength()); break;
    // After a deletion the remains meet at the caret, so its line is enough.
    default: ColorLines(selection.cpMin, selection.cpMax); break;
  }
  m_changeKind = ChangeNone;
}

// ---- messages ----

LRESULT CPythonEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // Replacing the whole text is no user edit: the flag silences the notifications sent on the
      // way, and one pass then colours everything.
      m_bColoring = true;
      const LRESULT result = CRichEditCtrl::WindowProc(message, wParam, lParam);
      m_bColoring = false;
      m_changeKind = ChangeNone;
      ColorRange(0, GetTextLength());
      return result;
    }
    case WM_CHAR:
      if (wParam == '\t' && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
        // Inserts the tab as text; it arrives in RecordChange as EM_REPLACESEL and is coloured
        // like typing.
        ReplaceSel("\t", FALSE);
        return 0;
      }
      break;
    case WM_GETDLGCODE: {
      // Tab and Enter belong to an editable formula; a formula only shown leaves them to the
      // dialog. The control does not take the focus here: the dialog manager asks every control
      // when it looks for the default button.
      const LRESULT code = CRichEditCtrl::WindowProc(message, wParam, lParam);
      if (GetStyle() & ES_READONLY) return code;
      return code | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    }
    default: break;
  }
  return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

BOOL CPythonEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    if (!m_bColoring) RecolorAfterChange();
    return FALSE;  // the host hears of the change as well
  }
  if (message != WM_NOTIFY || !lParam) return CRichEditCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == EN_PROTECTED) {
    RecordChange(*reinterpret_cast<const ENPROTECTED*>(lParam));
    // Zero permits the change; any other answer would make the protected text read-only.
    if (result) *result = 0;
    return TRUE;
  }
  if (header->code == EN_SELCHANGE) {
    if (result) *result = 0;
    return TRUE;
  }
  return CRichEditCtrl::OnChildNotify(message, wParam, lParam, result);
}
