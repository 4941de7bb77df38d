// The window of the print, print setup and page setup dialogs: the printer and its PDF file,
// paper, orientation and resolution, then the page range and copies (print) or the margins
// (page setup). OK checks the choice and says what is wrong in a message box.
#include <cstdio>
#include <cstdlib>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"
#include "printdialog_private.h"

namespace orvex::print {

namespace {

// Builds the dialog around one DialogSession and keeps all of its state there. RunDialogWindow
// creates the window, ties the session to it, lets the part functions add the controls the kind
// needs, and has ShowChoice fill them. While the modal loop runs, DialogProc ends it only by
// setting the session's result. OK goes through Confirm, which reads the controls into a separate
// Choice and copies it to the session once it has passed Check, so a cancel or a refused OK leaves
// the session's choice as it was. The session must outlive the window.
constexpr int kDpis[] = {150, 300, 600, 1200};
constexpr int kWidth = 400;

// Null until RunDialogWindow has stored the session in DWLP_USER, which is why DialogProc tests
// the result.
DialogSession* SessionOf(HWND hwnd) { return reinterpret_cast<DialogSession*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

using orvex::modal::Control;

// The text is set 3 pixels lower than the given y to sit level with the field beside it. The id is
// -1 because labels are never looked up.
void Label(HWND parent, const char* text, int x, int y, int w) { Control(parent, WC_STATIC, text, 0, -1, x, y + 3, w, 16); }

HWND Field(HWND parent, int id, int x, int y, int w, const char* text = "") {
  return Control(parent, WC_EDIT, text, WS_TABSTOP | ES_AUTOHSCROLL, id, x, y, w, 21, WS_EX_CLIENTEDGE);
}

HWND DropList(HWND parent, int id, int x, int y, int w) {
  return Control(parent, WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id, x, y, w, 160);
}

// Only a text that strtol consumes to its end counts: "12" is read, while "12a" and an empty field
// set *ok to false. A sign is accepted, so "-5" comes back as -5; ranges are not tested here.
int Number(HWND dialog, int id, bool* ok) {
  char text[32];
  GetDlgItemText(dialog, id, text, sizeof(text));
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  *ok = *text && !*end;
  return static_cast<int>(v);
}

void SetNumber(HWND dialog, int id, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d", value);
  SetDlgItemText(dialog, id, text);
}

// The data is attached at the index CB_ADDSTRING returns, so it belongs to this text wherever the
// list puts the item.
void AddItem(HWND combo, const char* text, LPARAM data) {
  int index = static_cast<int>(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

// Answers -1 when nothing is selected, the same value as the item for the caller's own paper size.
// ReadChoice treats both alike and keeps the paper it started with.
LPARAM SelectedData(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  return index < 0 ? -1 : SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

// Leaves the selection alone when no item carries the data.
void SelectData(HWND dialog, int id, LPARAM data) {
  HWND combo = GetDlgItem(dialog, id);
  int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// Paper items: the code, or -1 for the caller's own paper size.
void FillPapers(HWND dialog, const PrintSettings& s) {
  HWND combo = GetDlgItem(dialog, cmb2);
  size_t count = 0;
  const PaperInfo* papers = Papers(&count);
  for (size_t i = 0; i < count; ++i) AddItem(combo, papers[i].name, papers[i].code);
  if (s.paperSize == 0) AddItem(combo, PaperName(s).c_str(), -1);
  // A code that is not in the list selects nothing; SelectedData then answers -1 and ReadChoice
  // keeps the code unchanged.
  SelectData(dialog, cmb2, s.paperSize == 0 ? -1 : s.paperSize);
}

// A resolution outside kDpis is added as an extra last item, so the current setting can be shown
// and kept: 240 gives the four usual entries and then "240 dpi".
void FillDpis(HWND dialog, int dpi) {
  HWND combo = GetDlgItem(dialog, cmb3);
  bool listed = false;
  for (int d : kDpis) listed |= d == dpi;
  for (int d : kDpis) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d dpi", d);
    AddItem(combo, text, d);
  }
  if (!listed) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d dpi", dpi);
    AddItem(combo, text, dpi);
  }
  SelectData(dialog, cmb3, dpi);
}

// The kind tests match those in RunDialogWindow, because the range, copies and margin controls
// exist only in the dialogs that have them.
void ShowChoice(HWND dialog, const DialogSession& s) {
  const Choice& c = s.choice;
  SetDlgItemText(dialog, edt4, c.settings.outputFile);
  FillPapers(dialog, c.settings);
  FillDpis(dialog, c.settings.dpi);
  CheckRadioButton(dialog, rad4, rad5, c.settings.orientation == DMORIENT_LANDSCAPE ? rad5 : rad4);
  if (s.kind == DialogKind::Print) {
    CheckRadioButton(dialog, rad1, rad3, c.range == Range::Pages ? rad3 : c.range == Range::Selection ? rad2 : rad1);
    SetNumber(dialog, edt1, c.from);
    SetNumber(dialog, edt2, c.to);
    SetNumber(dialog, edt3, c.copies);
    CheckDlgButton(dialog, chx2, c.collate ? BST_CHECKED : BST_UNCHECKED);
  }
  if (s.kind == DialogKind::PageSetup) {
    int ids[4] = {edt5, edt6, edt7, edt8};
    LONG values[4] = {c.margins.left, c.margins.top, c.margins.right, c.margins.bottom};
    // The session holds hundredths of a millimetre and the fields whole ones: 2500 is shown as 25,
    // and ReadChoice multiplies by 100 again.
    for (int i = 0; i < 4; ++i) SetNumber(dialog, ids[i], static_cast<int>(values[i] / 100));
  }
}

// What the controls say; false with the reason when a number cannot be read.
bool ReadChoice(HWND dialog, const DialogSession& s, Choice* c, std::string* why) {
  *c = s.choice;
  char file[1024];
  GetDlgItemText(dialog, edt4, file, sizeof(file));
  c->settings.outputFile = file;
  // A name made only of spaces becomes empty here, before Check sees it.
  c->settings.outputFile.Trim();
  LPARAM paper = SelectedData(dialog, cmb2);
  if (paper >= 0) c->settings.paperSize = static_cast<short>(paper);
  LPARAM dpi = SelectedData(dialog, cmb3);
  // With no selection SelectedData gives -1, and the resolution copied from the session stays.
  if (dpi > 0) c->settings.dpi = static_cast<int>(dpi);
  c->settings.orientation = IsDlgButtonChecked(dialog, rad5) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  bool ok = true;
  if (s.kind == DialogKind::Print) {
    c->range = IsDlgButtonChecked(dialog, rad3) ? Range::Pages : IsDlgButtonChecked(dialog, rad2) ? Range::Selection : Range::All;
    bool a = true, b = true, n = true;
    // The page fields are read only when the page range is chosen. Otherwise whatever stands in
    // them cannot block OK, and from and to keep the session's values.
    if (c->range == Range::Pages) c->from = Number(dialog, edt1, &a), c->to = Number(dialog, edt2, &b);
    c->copies = Number(dialog, edt3, &n);
    if (!a || !b) return *why = "Enter the pages to print as numbers.", false;
    if (!n) return *why = "Enter a number of copies between 1 and 999.", false;
    c->collate = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED;
  }
  if (s.kind == DialogKind::PageSetup) {
    int ids[4] = {edt5, edt6, edt7, edt8};
    int v[4];
    // The ids run left, top, right, bottom, in the order of the RECT built below. The loop stops
    // at the first unreadable field, so v may be partly unset until ok has been tested.
    for (int i = 0; i < 4 && ok; ++i) v[i] = Number(dialog, ids[i], &ok) * 100;
    if (!ok) return *why = "Enter the margins in whole millimetres.", false;
    c->margins = RECT{v[0], v[1], v[2], v[3]};
  }
  return true;
}

// Only the field changes; the session learns the file when OK reads it. Cancelling the file dialog
// leaves the typed name in place.
void Browse(HWND dialog) {
  char file[1024];
  GetDlgItemText(dialog, edt4, file, sizeof(file));
  CFileDialog save(FALSE, "pdf", *file ? file : "Document.pdf", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                   "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", CWnd::FromHandle(dialog));
  if (save.DoModal() == IDOK) SetDlgItemText(dialog, edt4, save.GetPathName());
}

// An empty reason means success. When ReadChoice fails, Check is skipped and the reading error is
// shown. After the message box the result is still 0, so the dialog stays open with the user's
// entries.
void Confirm(DialogSession& s) {
  Choice c;
  std::string why;
  if (ReadChoice(s.hwnd, s, &c, &why)) why = Check(s, c);
  if (!why.empty()) {
    MessageBox(s.hwnd, why.c_str(), s.kind == DialogKind::PageSetup ? "Page Setup" : "Print", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  s.choice = c;
  s.result = IDOK;
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DialogSession* s = SessionOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  // The message is swallowed because default handling would destroy the window under the running
  // loop; RunDialogWindow destroys it afterwards.
  if (msg == WM_CLOSE) {
    s->result = IDCANCEL;
    return 0;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    switch (LOWORD(wp)) {
      case IDOK: Confirm(*s); return 0;
      case IDCANCEL: s->result = IDCANCEL; return 0;
      case psh1: Browse(hwnd); return 0;
    }
  }
  // SetNumber also raises EN_CHANGE when ShowChoice fills these fields. The focus test below lets
  // only a field being typed in switch the range, so a stored "All" survives the filling.
  if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE && (LOWORD(wp) == edt1 || LOWORD(wp) == edt2)) {
    // Typing page numbers picks the page range.
    if (GetFocus() == reinterpret_cast<HWND>(lp)) CheckRadioButton(hwnd, rad1, rad3, rad3);
  }
  // Everything else goes to the dialog class's own procedure, which supplies the standard dialog
  // behaviour.
  return CallWindowProc(s->next, hwnd, msg, wp, lp);
}

void PrinterPart(HWND h, bool print) {
  Control(h, WC_BUTTON, "Printer", BS_GROUPBOX, -1, 8, 6, kWidth - 16, 74);
  Label(h, "&Name:", 18, 24, 58);
  HWND printer = DropList(h, cmb4, 80, 22, kWidth - 96);
  // The only printer offered. ReadChoice never reads this list, so its data value has no effect.
  AddItem(printer, "PDF file", 0);
  SendMessage(printer, CB_SETCURSEL, 0, 0);
  Label(h, print ? "&File:" : "F&ile:", 18, 50, 58);
  Field(h, edt4, 80, 49, kWidth - 180);
  Control(h, WC_BUTTON, "&Browse...", WS_TABSTOP, psh1, kWidth - 94, 48, 78, 23);
}

void PaperPart(HWND h, int y) {
  Control(h, WC_BUTTON, "Paper", BS_GROUPBOX, -1, 8, y, 220, 74);
  Label(h, "Si&ze:", 18, y + 18, 70);
  DropList(h, cmb2, 96, y + 16, 120);
  Label(h, "&Resolution:", 18, y + 44, 76);
  DropList(h, cmb3, 96, y + 42, 120);
  Control(h, WC_BUTTON, "Orientation", BS_GROUPBOX, -1, 236, y, kWidth - 244, 74);
  // WS_GROUP opens a group for the two orientation buttons; rad1 opens another, so choosing a
  // range does not clear the orientation.
  Control(h, WC_BUTTON, "P&ortrait", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, rad4, 248, y + 18, 120, 20);
  Control(h, WC_BUTTON, "L&andscape", BS_AUTORADIOBUTTON, rad5, 248, y + 42, 120, 20);
}

void RangePart(HWND h, int y, DWORD flags) {
  Control(h, WC_BUTTON, "Print range", BS_GROUPBOX, -1, 8, y, 220, 96);
  Control(h, WC_BUTTON, "A&ll", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, rad1, 18, y + 18, 120, 20);
  // The page fields are wide enough for 65535, the last page of a document that does not count.
  HWND pages = Control(h, WC_BUTTON, "Pa&ges", BS_AUTORADIOBUTTON, rad3, 18, y + 42, 58, 20);
  Label(h, "from", 76, y + 42, 30);
  HWND from = Field(h, edt1, 106, y + 41, 50);
  Label(h, "to", 159, y + 42, 14);
  HWND to = Field(h, edt2, 174, y + 41, 50);
  // Stands below rad3 although its id comes before it. CheckRadioButton works on the id span rad1
  // to rad3, so the position does not matter.
  HWND selection = Control(h, WC_BUTTON, "&Selection", BS_AUTORADIOBUTTON, rad2, 18, y + 66, 120, 20);
  bool noPages = (flags & PD_NOPAGENUMS) != 0;
  for (HWND w : {pages, from, to}) EnableWindow(w, !noPages);
  EnableWindow(selection, !(flags & PD_NOSELECTION));
  Control(h, WC_BUTTON, "Copies", BS_GROUPBOX, -1, 236, y, kWidth - 244, 96);
  Label(h, "Cop&ies:", 248, y + 20, 80);
  Field(h, edt3, 354, y + 18, 30);
  Control(h, WC_BUTTON, "&Collate", WS_TABSTOP | BS_AUTOCHECKBOX, chx2, 248, y + 48, 120, 20);
}

void MarginsPart(HWND h, int y) {
  Control(h, WC_BUTTON, "Margins (millimetres)", BS_GROUPBOX, -1, 8, y, kWidth - 16, 74);
  // Two columns at x 18 and 200, two rows at 18 and 44 below the top of the box. The ids must keep
  // the meaning ShowChoice and ReadChoice give them: edt5 left, edt6 top, edt7 right, edt8 bottom.
  const struct {
    const char* label;
    int id;
    int x, dy;
  } kMargins[] = {{"&Left:", edt5, 18, 18}, {"&Top:", edt6, 200, 18}, {"R&ight:", edt7, 18, 44}, {"&Bottom:", edt8, 200, 44}};
  for (const auto& m : kMargins) {
    Label(h, m.label, m.x, y + m.dy, 60);
    Field(h, m.id, m.x + 64, y + m.dy - 1, 60);
  }
}

}  // namespace

// The session's result must be 0 on entry, since the loop ends as soon as it is nonzero. Returns
// true only after Confirm accepted a choice; a window that cannot be created counts as not
// confirmed.
bool RunDialogWindow(DialogSession& s, HWND owner, const ModalQuestion& question) {
  // The paper box starts at 86 and takes 80 with its gap, so the next part starts at 166. Print
  // adds 102 (a box of 96 and a gap of 6) for a bottom of 268, page setup adds 80 for 246, and
  // setup stays at 166.
  int bodyBottom = 86 + 80 + (s.kind == DialogKind::Print ? 102 : s.kind == DialogKind::PageSetup ? 80 : 0);
  int height = bodyBottom + 40;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT frame{0, 0, kWidth, height};
  // The layout is in client pixels, so the frame and caption are added to get the window size.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  HWND hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, WC_DIALOG, question.caption, style,
                             area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w,
                             h, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return false;
  s.hwnd = hwnd;
  SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(orvex::modal::UiFont()), FALSE);
  // The session goes in before the procedure is replaced, so DialogProc finds it from its first
  // message.
  SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
  s.next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProc)));
  PrinterPart(hwnd, s.kind == DialogKind::Print);
  PaperPart(hwnd, 86);
  if (s.kind == DialogKind::Print) RangePart(hwnd, 86 + 80, s.flags);
  if (s.kind == DialogKind::PageSetup) MarginsPart(hwnd, 86 + 80);
  Control(hwnd, WC_BUTTON, "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, kWidth - 172, bodyBottom + 6, 78, 25);
  Control(hwnd, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, kWidth - 88, bodyBottom + 6, 78, 25);
  SendMessage(hwnd, DM_SETDEFID, IDOK, 0);
  // Needs the controls made above, as it writes straight into them.
  ShowChoice(hwnd, s);
  SetFocus(GetDlgItem(hwnd, s.kind == DialogKind::Print ? edt4 : cmb2));
  // The first function tells the loop when an answer exists; the second lets it record a cancel
  // itself.
  orvex::modal::Run(hwnd, owner, question, [&] { return s.result != 0; }, [&] { s.result = IDCANCEL; });
  DestroyWindow(hwnd);
  s.hwnd = nullptr;
  return s.result == IDOK;
}

}  // namespace orvex::print
