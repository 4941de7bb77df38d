// A dialog with every built-in control, a menu bar and a context menu (right click), for looking
// at them. Run it to try them; `orvex_gallery --capture out.png` saves a picture of the dialog
// (with a drawn title bar, as the window manager would add one) and exits, which also works
// headless with SDL_VIDEODRIVER=offscreen. `--menu` opens the context menu in the picture.
// `--page <name>` shows one of the further pages instead (gallery_pages.h).
#include <cstdio>
#include <cstring>
#include <memory>

#include "gallery_pages.h"
#include "platform/colordialog.h"
#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/stdcontrols.h"
#include "platform/testhook.h"
#include "platform/tooltip.h"
#include "platform/usage.h"
#include "title_bar.h"

namespace {

// The menu's commands as OnCommand receives them. Everything from kZoom80 to kZoom120 is handled
// as one radio range, 40021 between them included, so a new command must stay out of 40020 to
// 40022.
enum : UINT { kOpen = 40001, kSaveAs = 40002, kExit = 40003, kColor = 40012, kZoom80 = 40020, kZoom120 = 40022,
              kAbout = 40030, kCut = 41001, kCopy = 41002, kPaste = 41003, kRow = 41010, kColumn = 41011,
              kProperties = 41020 };
// The code creates none of these controls; it looks them up by number, so the numbers have to
// agree with dialog template 100.
enum : int { kList = 1020, kPeriod = 1021, kCode = 1022, kCheck = 1010, kThree = 1011, kWeek = 1013, kZoom = 1030,
             kZoomText = 1031, kVolume = 1032 };

// Builds a new menu at each call, and the caller has to destroy it; destroying it takes the
// attached sub-menu along. Capture finds the Insert item by its position, so adding or moving
// items above it means changing the number there.
HMENU ContextMenu() {
  HMENU insert = CreatePopupMenu();
  AppendMenu(insert, MF_STRING, kRow, "&Row");
  AppendMenu(insert, MF_STRING, kColumn, "&Column");
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kCut, "Cu&t\tCtrl+X");
  AppendMenu(menu, MF_STRING, kCopy, "&Copy\tCtrl+C");
  AppendMenu(menu, MF_STRING | MF_GRAYED, kPaste, "&Paste\tCtrl+V");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(insert), "&Insert");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_CHECKED, kProperties, "P&roperties...");
  return menu;
}

class Gallery : public CDialog {
 public:
  Gallery() : CDialog(100u) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* s : {"삼성전자", "Apple", "Microsoft", "Nvidia", "Toyota", "Siemens", "Nestle", "Shell"})
      SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Indexes count from zero: 1 selects Apple, and 2 in the period box below selects Month.
    SendDlgItemMessage(kList, LB_SETCURSEL, 1, 0);
    for (const char* s : {"Day", "Week", "Month", "Year"})
      SendDlgItemMessage(kPeriod, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessage(kPeriod, CB_SETCURSEL, 2, 0);
    for (const char* s : {"005930", "000660", "035420"})
      SendDlgItemMessage(kCode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetDlgItemText(kCode, "005930");
    CheckDlgButton(kCheck, BST_CHECKED);
    CheckDlgButton(kThree, BST_INDETERMINATE);
    // Clears the radio buttons 1012 to 1014 and sets only 1013.
    CheckRadioButton(1012, 1014, kWeek);
    // Range 50 to 200, page 10, position 100. The same structure serves the volume bar below with
    // a new range and position, so its page stays 10.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 50, 200, 10, 100, 0};
    SendDlgItemMessage(kZoom, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    si.nMin = 0, si.nMax = 100, si.nPos = 40;
    SendDlgItemMessage(kVolume, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    // The tip window has to exist before tools are added to it.
    m_tip.Create(this);
    m_tip.AddTool(GetDlgItem(IDOK), "Closes the gallery");
    m_tip.AddTool(GetDlgItem(kList), "Companies\nin the list");
    return TRUE;
  }

  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    // A non-zero lp is the handle of the control that sent the notification; only commands from a
    // menu go on to the switch. The Save As and colour dialogs there are just shown, and their
    // answers are not used.
    if (lp) return CDialog::OnCommand(wp, lp);
    switch (LOWORD(wp)) {
      case kOpen: {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Forms (*.xml)|*.xml|All Files (*.*)|*.*||", this);
        // A cancelled dialog leaves the text of control 1000 as it was.
        if (dlg.DoModal() == IDOK) SetDlgItemText(1000, dlg.GetFileName());
        return TRUE;
      }
      case kSaveAs: {
        CFileDialog dlg(FALSE, "csv", "NoName", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                        "CSV (*.csv)|*.csv|All Files (*.*)|*.*||", this);
        dlg.DoModal();
        return TRUE;
      }
      case kColor: {
        CColorDialog dlg(RGB(0, 128, 255), CC_FULLOPEN, this);
        dlg.DoModal();
        return TRUE;
      }
      case kAbout:
        MessageBox("A dialog with every built-in control.", "About Controls", MB_OK | MB_ICONINFORMATION);
        return TRUE;
      case kExit:
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (LOWORD(wp) >= kZoom80 && LOWORD(wp) <= kZoom120) {
      ::CheckMenuRadioItem(::GetMenu(m_hWnd), kZoom80, kZoom120, LOWORD(wp), MF_BYCOMMAND);
      return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
  }

  void OnContextMenu(CWnd*, CPoint pt) override {
    HMENU menu = ContextMenu();
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    // TrackPopupMenu returns only after the menu has closed, so the menu can be destroyed here.
    // Without TPM_RETURNCMD the chosen item arrives as a command in OnCommand.
    DestroyMenu(menu);
  }

  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override {
    HWND zoom = ::GetDlgItem(m_hWnd, kZoom);
    // Works from the bar's present state: a page right at position 100 with a page of 10 asks for
    // 110. A code the switch does not list sets the old position again.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::SendMessage(zoom, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
    int at = si.nPos;
    switch (code) {
      case SB_LINELEFT: at -= 1; break;
      case SB_LINERIGHT: at += 1; break;
      case SB_PAGELEFT: at -= static_cast<int>(si.nPage); break;
      case SB_PAGERIGHT: at += static_cast<int>(si.nPage); break;
      case SB_THUMBTRACK: case SB_THUMBPOSITION: at = static_cast<int>(pos); break;
    }
    ::SendMessage(zoom, SBM_SETPOS, static_cast<WPARAM>(at), TRUE);
    CString text;
    // The text shows what the bar reports after the move and not the position asked for, so a move
    // the bar limits to its range shows the value it kept.
    text.Format("%d%%", static_cast<int>(::SendMessage(zoom, SBM_GETPOS, 0, 0)));
    SetDlgItemText(kZoomText, text);
  }

  CToolTipCtrl m_tip;
};

// Pastes a popup window's pixels into the picture at its place relative to the dialog.
void Paste(CSurface& picture, HWND dialog, HWND popup, int captionHeight) {
  auto image = orvex::display::Capture(popup);
  // A popup that cannot be captured leaves the picture unchanged.
  if (!image) return;
  RECT d, p;
  GetWindowRect(dialog, &d);
  GetWindowRect(popup, &p);
  // The picture holds the dialog one pixel to the right and a caption's height down. With a
  // caption of 22, a popup 50 right of and 30 below the dialog's corner lands at 51, 52.
  int ox = p.left - d.left + 1, oy = p.top - d.top + captionHeight;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) {
      int tx = ox + x, ty = oy + y;
      // A popup may reach past the dialog; its pixels outside the picture are dropped, as Row and
      // the index must stay within bounds.
      if (tx >= 0 && ty >= 0 && tx < picture.Width() && ty < picture.Height()) picture.Row(ty)[tx] = image->Row(y)[x];
    }
}

// Returns the program's exit code: 0 when the file was written, else 1. The gallery must already
// have its window.
int Capture(Gallery& gallery, const char* path, bool withMenu) {
  HWND hwnd = gallery.m_hWnd;
  gallery.ShowWindow(SW_SHOWNORMAL);
  ::SetFocus(::GetDlgItem(hwnd, 1000));
  // Lets the pending painting finish, so that the picture shows the controls drawn and the focus
  // in place.
  orvex::display::PumpUntilIdle();
  std::unique_ptr<CSurface> body = orvex::display::Capture(hwnd);
  if (!body) return 1;
  auto picture = WithTitleBar(hwnd, *body);
  if (withMenu) {
    // Open the context menu and its sub-menu, and paste both into the picture.
    RECT r;
    ::GetWindowRect(::GetDlgItem(hwnd, kList), &r);
    HMENU menu = ContextMenu();
    HWND first = nullptr;
    // TrackPopupMenu does not return while the menu is open, so both answers are queued before it
    // is called. This one remembers the first popup and moves the mouse to its item 4, Insert,
    // counted from zero with the separator, to open the sub-menu.
    orvex::test::PushAnswer([&](HWND popup) {
      first = popup;
      RECT item;
      orvex::test::GetMenuItemRectInWindow(popup, 4, &item);
      orvex::display::MouseMove(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    });
    orvex::test::PushAnswer([&](HWND sub) {
      Paste(*picture, hwnd, first, 22);
      // If no separate sub-menu came up, the same window is not pasted twice.
      if (sub != first) Paste(*picture, hwnd, sub, 22);
      // One Escape for each open level; after the second the menu is closed and TrackPopupMenu
      // returns.
      orvex::display::KeyPress(VK_ESCAPE);
      orvex::display::KeyPress(VK_ESCAPE);
    });
    ::TrackPopupMenu(menu, TPM_RETURNCMD, r.left + 5, r.top + 20, 0, hwnd, nullptr);
    DestroyMenu(menu);
  }
  bool ok = picture->SavePng(path);
  std::printf("%s %s\n", ok ? "saved" : "could not save", path);
  return ok ? 0 : 1;
}

}  // namespace

// The list is made at the first call, so static objects in other source files can add pages before
// main, whatever order they are constructed in.
std::vector<GalleryPage>& GalleryPages() {
  static std::vector<GalleryPage> pages;
  return pages;
}

// Gives null when the window cannot be captured, which the caller has to check.
std::unique_ptr<CSurface> GalleryPicture(HWND hwnd) {
  std::unique_ptr<CSurface> body = orvex::display::Capture(hwnd);
  return body ? WithTitleBar(hwnd, *body) : nullptr;
}

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: orvex_gallery [--capture FILE.png] [--menu] [--page NAME]\n"
                    "A dialog with every built-in control (or the further page NAME); --capture saves a\n"
                    "picture of it and ends, --menu opens the context menu in the picture.");
  const char* capture = nullptr;
  const char* page = nullptr;
  bool withMenu = false;
  // An option that needs a value is ignored when it comes last, and of a repeated option the last
  // value counts.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) capture = argv[++i];
    else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) page = argv[++i];
    else if (std::strcmp(argv[i], "--menu") == 0) withMenu = true;
  }
  orvex::res::AddModuleFolder("gallery");
  if (page) {
    // A page gets a null path when no capture is asked for; --menu has no effect on it.
    for (const GalleryPage& p : GalleryPages())
      if (p.name == page) return p.run(capture);
    std::fprintf(stderr, "no gallery page \"%s\"\n", page);
    return 1;
  }
  Gallery gallery;
  if (!capture) return gallery.DoModal() == IDOK ? 0 : 0;
  // A capture needs the dialog modeless, since DoModal would hold the program until the dialog is
  // closed.
  if (!gallery.Create(100u)) {
    std::fprintf(stderr, "the gallery dialog could not be created\n");
    return 1;
  }
  int rc = Capture(gallery, capture, withMenu);
  gallery.DestroyWindow();
  return rc;
}
