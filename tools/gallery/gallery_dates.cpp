// The "dates" page of the gallery: date-time pickers in their formats, a month calendar, and a
// styled text edit that colours a formula as it is typed; the buttons open the font dialog, the
// print dialog and the print preview of the formula. `orvex_gallery --page dates --capture x.png`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gallery_pages.h"
#include "platform/datetime.h"
#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/fontdialog.h"
#include "platform/printpreview.h"
#include "platform/stdcontrols.h"
#include "platform/styledit.h"

namespace {

// These ids must match the controls in dialog template 300, since every lookup here goes through
// them.
enum : int { kDate = 3001, kTime = 3002, kCalendar = 3003, kSettled = 3004, kFormula = 3005, kLong = 3006,
             kStatus = 3007, kFont = 3010, kPreview = 3011, kPrint = 3012 };

// Lines end in CR LF; Colour stops comments and unclosed strings at the CR.
const char kFormulaText[] =
    "# 20-day moving average crossing\r\n"
    "def signal(close, n=20):\r\n"
    "    avg = sum(close[-n:]) / n\r\n"
    "    if close[-1] > avg * 1.02:\r\n"
    "        return \"buy\"\r\n"
    "    return None";

// Seconds, milliseconds and the day of the week stay zero, and nothing is range-checked, so
// callers pass real calendar dates.
SYSTEMTIME Date(int y, int m, int d, int hh = 0, int mm = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(hh);
  st.wMinute = static_cast<WORD>(mm);
  return st;
}

// Setting bit 0x20 folds upper case onto lower, so one range test covers both: 'Q' (0x51) becomes
// 'q' (0x71). Bytes of 0x80 and above fail every test, so accented letters end a word.
bool IsWordChar(char c) {
  return c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Colours the whole formula: keywords, built-in names, comments, numbers and strings.
void Colour(HWND edit) {
  // Words are compared whole and case-sensitively, so "none" or "summary" stays black.
  static const char* const kKeywords[] = {"def", "if", "else", "elif", "return", "for", "in", "None", "and", "or", "not"};
  static const char* const kBuiltins[] = {"sum", "len", "max", "min", "abs"};
  int length = GetWindowTextLength(edit);
  // The extra byte is for the terminator GetWindowText writes; the resize then cuts the string to
  // the characters really copied. Offsets in this string are used directly as selection positions
  // below.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(edit, text.data(), length + 1)));
  // Colouring works by moving the selection, so the user's own is saved here and put back at the
  // end. Hiding the selection and stopping redraw keep the many moves from flickering while
  // someone types.
  CHARRANGE saved{};
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  SendMessage(edit, EM_HIDESELECTION, TRUE, 0);
  SendMessage(edit, WM_SETREDRAW, FALSE, 0);
  auto paint = [&](size_t from, size_t to, COLORREF color, bool bold) {
    CHARRANGE r{static_cast<LONG>(from), static_cast<LONG>(to)};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    // Only colour and weight are in the mask, so the face and size picked in the font dialog
    // survive recolouring.
    cf.dwMask = CFM_COLOR | CFM_BOLD;
    cf.crTextColor = color;
    cf.dwEffects = bold ? CFE_BOLD : 0;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  };
  // Everything goes back to plain black first; otherwise a word that has stopped being a keyword,
  // such as "if" typed on into "iffy", would keep its old colour.
  paint(0, text.size(), RGB(0, 0, 0), false);
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // At least one character is always consumed, so blanks and operators that match no branch
    // still move the scan forward.
    size_t end = i + 1;
    if (c == '#') {
      // A comment runs up to the CR, or to the end of the text on the last line, where the search
      // finds nothing.
      end = text.find('\r', i);
      paint(i, end == std::string::npos ? end = text.size() : end, RGB(0, 128, 0), true);
    } else if (c == '"' || c == '\'') {
      // A string ends at the same kind of quote or at the line end, whichever comes first. The
      // closing quote is coloured too, the CR is not: for "buy" the second quote is found at i +
      // 4, so end becomes i + 5.
      end = text.find_first_of(std::string(1, c) + "\r", i + 1);
      end = end == std::string::npos ? text.size() : end + (text[end] == c);
      paint(i, end, RGB(255, 0, 255), true);
    } else if (c >= '0' && c <= '9') {
      while (end < text.size() && (IsWordChar(text[end]) || text[end] == '.')) ++end;
      // Dots and letters are taken into the number, so 1.02 is one red token. A digit inside a
      // name like x1 does not get here, because the word branch has already consumed the whole
      // name.
      paint(i, end, RGB(255, 0, 0), true);
    } else if (IsWordChar(c)) {
      while (end < text.size() && IsWordChar(text[end])) ++end;
      std::string word = text.substr(i, end - i);
      for (const char* k : kKeywords)
        if (word == k) paint(i, end, RGB(0, 0, 255), true);
      for (const char* b : kBuiltins)
        if (word == b) paint(i, end, RGB(128, 0, 128), true);
    }
    i = end;
  }
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  SendMessage(edit, EM_HIDESELECTION, FALSE, 0);
  SendMessage(edit, WM_SETREDRAW, TRUE, 0);
}

// The dialog behind the page. OnInitDialog fills the controls, OnNotify reports picker changes in
// the status line, and OnCommand recolours the formula after edits and serves the three buttons.
// Preview and print share the hooks built by FormulaHooks.
class DatesPage : public CDialog {
 public:
  DatesPage() : CDialog(300u) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Fixed values rather than the clock, so a captured picture comes out the same on any day.
    SYSTEMTIME date = Date(2024, 3, 15), time = Date(2024, 3, 15, 14, 30);
    // In an English locale this format shows 2024-03-15 Fri.
    SendDlgItemMessage(kDate, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yyyy-MM-dd ddd"));
    SendDlgItemMessage(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
    SendDlgItemMessage(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    SendDlgItemMessage(kSettled, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yyyy-MM-dd"));
    // GDT_NONE puts the picker in its "no date" state, which needs a picker created with the
    // DTS_SHOWNONE style.
    SendDlgItemMessage(kSettled, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    SendDlgItemMessage(kLong, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
    // The calendar shows its whole month at its own size, on fixed days for the picture.
    HWND calendar = ::GetDlgItem(m_hWnd, kCalendar);
    SYSTEMTIME today = Date(2024, 3, 20);
    ::SendMessage(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    ::SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
    // The calendar reports the client size it needs for a month. AdjustWindowRectEx adds the
    // sunken edge around it and makes left and top negative, so the window size must be taken as
    // right - left and bottom - top.
    RECT need{};
    ::SendMessage(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    ::AdjustWindowRectEx(&need, 0, FALSE, WS_EX_CLIENTEDGE);
    ::SetWindowPos(calendar, nullptr, 0, 0, need.right - need.left, need.bottom - need.top, SWP_NOMOVE | SWP_NOZORDER);
    HWND formula = ::GetDlgItem(m_hWnd, kFormula);
    ::SendMessage(formula, EM_SHOWLINENUMBERS, TRUE, 0);
    ::SetWindowText(formula, kFormulaText);
    // The first colouring comes before change events are asked for, so filling the page does not
    // come back through OnCommand.
    Colour(formula);
    ::SendMessage(formula, EM_SETEVENTMASK, 0, ENM_CHANGE);
    SetDlgItemText(kStatus, "Pick a date: the change shows here.");
    return TRUE;
  }

  BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    // The sender's id is not checked, so all the pickers report to the same status line.
    if (nm->code == DTN_DATETIMECHANGE) {
      auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lp);
      char text[64];
      // The time in `st` is meaningful only with GDT_VALID; a picker whose date was cleared sends
      // GDT_NONE.
      if (change->dwFlags == GDT_VALID)
        std::snprintf(text, sizeof(text), "Changed: %04d-%02d-%02d %02d:%02d", change->st.wYear, change->st.wMonth,
                      change->st.wDay, change->st.wHour, change->st.wMinute);
      else
        std::snprintf(text, sizeof(text), "Changed: no date");
      SetDlgItemText(kStatus, text);
    }
    return CDialog::OnNotify(wp, lp, result);
  }

  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    // While m_colouring is set, a nested EN_CHANGE skips this branch, fails the BN_CLICKED test
    // below and ends in the base class, which stops the recursion.
    if (LOWORD(wp) == kFormula && HIWORD(wp) == EN_CHANGE && !m_colouring) {
      m_colouring = true;  // the colours set here are changes too
      // For a control's notification, `lp` carries the handle of that control, here the formula
      // edit.
      Colour(reinterpret_cast<HWND>(lp));
      m_colouring = false;
      return TRUE;
    }
    if (HIWORD(wp) != BN_CLICKED) return CDialog::OnCommand(wp, lp);
    switch (LOWORD(wp)) {
      case kFont: ChooseFormulaFont(); return TRUE;
      case kPreview: CPrintPreviewWnd::Open(FormulaHooks(), nullptr, m_hWnd); return TRUE;
      case kPrint: orvex::print::PrintDocument(FormulaHooks(), m_hWnd); return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
  }

 private:
  void ChooseFormulaFont() {
    HWND formula = ::GetDlgItem(m_hWnd, kFormula);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    ::SendMessage(formula, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    LOGFONT lf{};
    // Twips to pixels at 96 dpi, with 1440 twips to the inch; negative asks for character height
    // rather than cell height. A 10-point font is 200 twips, giving -13.
    lf.lfHeight = -cf.yHeight * 96 / 1440;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", cf.szFaceName);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_FIXEDPITCHONLY, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    // Narrowing the mask to face and size leaves the syntax colours and bold alone, although the
    // format is applied to all of the text.
    cf.dwMask = CFM_FACE | CFM_SIZE;
    // A 10-point choice arrives as 100 and becomes 200 twips.
    cf.yHeight = dlg.GetSize() * 2;  // tenths of a point to twips
    std::snprintf(cf.szFaceName, sizeof(cf.szFaceName), "%s", dlg.m_lf.lfFaceName);
    ::SendMessage(formula, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  }

  // The formula printed in a fixed face, as many lines to a page as fit.
  CPrintHooks FormulaHooks() {
    CPrintHooks hooks;
    hooks.docName = "Formula";
    HWND formula = ::GetDlgItem(m_hWnd, kFormula);
    // The hooks are used after this function has returned, so their common state lives on the
    // heap, shared by the lambdas: prepare fills `lines`, begin sets `perPage`, and print reads
    // both.
    auto lines = std::make_shared<std::vector<std::string>>();
    auto perPage = std::make_shared<int>(1);
    hooks.prepare = [formula, lines](CPrintInfo* info) {
      // EM_GETLINE takes the buffer size from the buffer's first WORD and writes no terminator, so
      // the size is stored anew for each line and the returned count sets the string's length. A
      // line gives at most 511 characters.
      char line[512];
      int count = static_cast<int>(::SendMessage(formula, EM_GETLINECOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        *reinterpret_cast<WORD*>(line) = sizeof(line) - 1;
        int n = static_cast<int>(::SendMessage(formula, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line)));
        lines->emplace_back(line, static_cast<size_t>(n));
      }
      return orvex::print::DoPreparePrinting(info);
    };
    hooks.begin = [lines, perPage](CDC* dc, CPrintInfo* info) {
      // Lines are a fifth of an inch apart and fill 80 % of the page height. At 600 dpi that is
      // 120 pixels a line, so a page 6600 pixels high holds 5280 / 120 = 44 lines.
      int lineHeight = dc->GetDeviceCaps(LOGPIXELSY) / 5;
      *perPage = std::max(1, (dc->GetDeviceCaps(VERTRES) * 8 / 10) / lineHeight);
      // Rounds up so a part-filled last page counts: 50 lines at 44 a page give (50 + 43) / 44 = 2
      // pages.
      info->SetMaxPage(static_cast<UINT>((lines->size() + *perPage - 1) / *perPage));
    };
    hooks.print = [lines, perPage](CDC* dc, CPrintInfo* info) {
      CFont font;
      font.CreatePointFont(100, "Courier New", dc);
      CFont* old = dc->SelectObject(&font);
      // Must stay the same formula as in the begin hook, or the lines would no longer fit the page
      // count worked out there.
      int lineHeight = dc->GetDeviceCaps(LOGPIXELSY) / 5;
      // A tenth of the page is left free at the left and top; with the 80 % used for text, a tenth
      // also remains at the bottom.
      int x = info->m_rectDraw.Width() / 10, y = info->m_rectDraw.Height() / 10;
      // Pages count from 1, so with 44 lines a page, page 2 starts at index 44.
      size_t first = (info->m_nCurPage - 1) * static_cast<size_t>(*perPage);
      for (size_t i = first; i < lines->size() && i < first + static_cast<size_t>(*perPage); ++i, y += lineHeight)
        dc->TextOut(x, y, (*lines)[i].c_str(), static_cast<int>((*lines)[i].size()));
      // The local font must be out of the device context before its destructor deletes it.
      dc->SelectObject(old);
    };
    return hooks;
  }

  // True only while OnCommand is running Colour.
  bool m_colouring = false;
};

// Without a capture path the page runs as a modal dialog. With one it is created modeless, so that
// this function keeps control and can take the picture, then destroys it; the exit code is 1 if
// creating or saving failed.
int Run(const char* capture) {
  DatesPage page;
  if (!capture) return page.DoModal() == IDOK ? 0 : 0;
  if (!page.Create(300u)) {
    std::fprintf(stderr, "the dates page could not be created\n");
    return 1;
  }
  page.ShowWindow(SW_SHOWNORMAL);
  ::SetFocus(::GetDlgItem(page.m_hWnd, kDate));
  // The window has to handle its pending messages, painting included, before the picture is taken.
  orvex::display::PumpUntilIdle();
  std::unique_ptr<CSurface> picture = GalleryPicture(page.m_hWnd);
  bool ok = picture && picture->SavePng(capture);
  std::printf("%s %s\n", ok ? "saved" : "could not save", capture);
  page.DestroyWindow();
  return ok ? 0 : 1;
}

// Constructed during static initialization, so the page is registered under "dates" before main
// starts.
const GalleryPageAdder g_page{"dates", Run};

}  // namespace
