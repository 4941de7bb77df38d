// The gallery's page of common controls (`--page common`): a tool bar with a combo box on it,
// a tree, a report list, a tab control with a track bar, a progress bar and a spin control, and a
// status bar. Images are drawn here onto magenta, the colour image lists leave out.
#include <cstdio>
#include <cstring>
#include <string>

#include "gallery_pages.h"
#include "platform/commonctrls.h"
#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/stdcontrols.h"

namespace {

// The tree, list, tab control and status bar are looked up in the dialog, so their numbers must
// match template 200. The tool bar, its combo box and the numbered controls on the tab are created
// in code with these ids.
enum : int { kTree = 2001, kList = 2002, kTab = 2003, kStatus = 2004, kToolBar = 2005, kCombo = 2006,
             kTrack = 2010, kProgress = 2011, kSpinEdit = 2012, kSpin = 2013 };
// These must stay consecutive and in this order: OnNotify takes the tip's index as the id less
// kNew.
enum : int { kNew = 3001, kOpen, kSave, kBold, kLeft, kCentre, kRight, kPrint };
// Pixels of exactly this colour become transparent, so no picture may use it, and an edge blended
// with it would leave a coloured fringe.
constexpr COLORREF kKey = RGB(255, 0, 255);

// ---- Pictures ---------------------------------------------------------------------------------

void Box(HDC dc, int l, int t, int r, int b, COLORREF fill, COLORREF frame) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, frame);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  // Rectangle leaves out the right and bottom coordinates: l = 1 and r = 15 fill columns 1 to 14.
  Rectangle(dc, l, t, r, b);
  // The old objects go back first, because a brush or pen must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Draws n lines two rows apart. A positive width runs from x for that many pixels; a negative one
// is an indent, and the line ends before x + 10, so -3 covers columns 3 to 9.
void Lines(HDC dc, int x, int y, const int* widths, int n, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < n; ++i) {
    MoveToEx(dc, x + (widths[i] < 0 ? -widths[i] : 0), y + 2 * i, nullptr);
    LineTo(dc, x + (widths[i] < 0 ? 10 : widths[i]), y + 2 * i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Folder(HDC dc, int x, bool open) {
  Box(dc, x + 1, 3, x + 7, 6, RGB(230, 190, 60), RGB(128, 96, 0));
  Box(dc, x + 1, 5, x + 15, 14, open ? RGB(255, 230, 120) : RGB(240, 200, 70), RGB(128, 96, 0));
  // The boxes are painted back to front. The flap's right edge of x + 16 is exclusive, so the
  // picture still ends inside its 16-pixel cell.
  if (open) Box(dc, x + 3, 8, x + 16, 14, RGB(255, 240, 160), RGB(128, 96, 0));
}

void Page(HDC dc, int x) {
  Box(dc, x + 3, 1, x + 13, 15, RGB(255, 255, 255), RGB(64, 64, 64));
  const int w[] = {8, 8, 6, 8};
  Lines(dc, x + 5, 4, w, 4, RGB(0, 70, 160));
}

void Chart(HDC dc, int x) {
  Box(dc, x + 1, 1, x + 15, 15, RGB(255, 255, 255), RGB(64, 64, 64));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  // Row numbers grow downwards, so the curve climbs from row 12 to row 4.
  POINT pts[] = {{x + 3, 12}, {x + 6, 8}, {x + 9, 10}, {x + 13, 4}};
  Polyline(dc, pts, 4);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Disk(HDC dc, int x) {
  Box(dc, x + 1, 1, x + 15, 15, RGB(40, 80, 170), RGB(0, 0, 80));
  Box(dc, x + 4, 1, x + 12, 6, RGB(230, 230, 230), RGB(0, 0, 80));
  Box(dc, x + 4, 9, x + 12, 15, RGB(255, 255, 255), RGB(0, 0, 80));
}

// A bold "B" set pixel by pixel: text would be smoothed into the magenta key around it.
void BoldB(HDC dc, int x) {
  // Ten rows of eight cells; the column loop runs to the end of each string, while the row count
  // is fixed at ten in the loop below. The letter covers columns 4 to 11 and rows 3 to 12 of its
  // cell.
  static const char* kRows[] = {"######  ", "###  ## ", "###  ## ", "###  ## ", "######  ", "###  ###",
                                "###   ##", "###   ##", "###  ###", "####### "};
  for (int row = 0; row < 10; ++row)
    for (int col = 0; kRows[row][col]; ++col)
      if (kRows[row][col] == '#') SetPixelV(dc, x + 4 + col, 3 + row, RGB(0, 0, 0));
}

// Draws five text lines for one alignment: how is 0 for left, 1 for centre, anything else for
// right.
void Align(HDC dc, int x, int how) {
  static const int kLeft[] = {12, 8, 12, 6, 12}, kCentre[] = {-1, -3, -1, -4, -1}, kRight[] = {-2, -6, -2, -8, -2};
  const int* w = how == 0 ? kLeft : how == 1 ? kCentre : kRight;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < 5; ++i) {
    // A positive entry is the width itself; a negative one is turned into 14 + 2 * w, so the
    // centred -3 gives 8 pixels. With that width the next line starts at 8 - 4 = 4, which puts the
    // line evenly about column 8.
    int width = w[i] > 0 ? w[i] : 12 + 2 * w[i] + 2;
    int left = how == 0 ? 2 : how == 1 ? 8 - width / 2 : 14 - width;
    // The i / 2 widens every second gap by a row: the lines fall on rows 3, 5, 8, 10 and 13.
    MoveToEx(dc, x + left, 3 + 2 * i + i / 2, nullptr);
    LineTo(dc, x + left + width, 3 + 2 * i + i / 2);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Printer(HDC dc, int x) {
  // Painting order matters: the body covers the lower part of the upper sheet, and the lower sheet
  // is drawn over the body.
  Box(dc, x + 4, 1, x + 12, 7, RGB(255, 255, 255), RGB(64, 64, 64));
  Box(dc, x + 1, 6, x + 15, 13, RGB(190, 190, 190), RGB(64, 64, 64));
  Box(dc, x + 4, 11, x + 12, 15, RGB(255, 255, 255), RGB(64, 64, 64));
}

// A strip of `count` 16x16 images on magenta, drawn by `draw(dc, index, x)`.
template <class Draw>
HBITMAP Strip(int count, Draw draw) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(16 * count, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16 * count, 16};
  HBRUSH key = CreateSolidBrush(kKey);
  // The whole strip starts out in the key colour, so whatever draw leaves untouched becomes
  // transparent.
  FillRect(dc, &all, key);
  DeleteObject(key);
  // Image i begins at column 16 * i, so draw must keep within the 16 columns from x or it paints
  // into the next image.
  for (int i = 0; i < count; ++i) draw(dc, i, 16 * i);
  // The bitmap is taken out of the device context before that is deleted; the caller gets the
  // bitmap and has to delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The caller owns the list returned. The list copies the pixels, which is why the strip can be
// deleted right after it is added.
HIMAGELIST MakeImages(int count, void (*draw)(HDC, int, int)) {
  HBITMAP strip = Strip(count, draw);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, count, 4);
  ImageList_AddMasked(list, strip, kKey);
  DeleteObject(strip);
  return list;
}

// The case numbers are the image indexes in MakeToolBar's button table, so the two have to change
// together.
void ToolImage(HDC dc, int i, int x) {
  switch (i) {
    case 0: Page(dc, x); break;
    case 1: Folder(dc, x, true); break;
    case 2: Disk(dc, x); break;
    case 3: BoldB(dc, x); break;
    case 4: Align(dc, x, 0); break;
    case 5: Align(dc, x, 1); break;
    case 6: Align(dc, x, 2); break;
    default: Printer(dc, x); break;
  }
}

// Index 0 is the closed folder, 1 the open one and 2 the chart; FillTree and FillList refer to
// them by these numbers.
void TreeImage(HDC dc, int i, int x) {
  if (i < 2)
    Folder(dc, x, i == 1);
  else
    Chart(dc, x);
}

// ---- The page ---------------------------------------------------------------------------------

class CommonPage : public CDialog {
 public:
  CommonPage() : CDialog(200u) {}
  // The page owns both lists. They are null until OnInitDialog runs, so a page whose window was
  // never made has nothing to destroy.
  ~CommonPage() override {
    if (m_toolImages) ImageList_Destroy(m_toolImages);
    if (m_treeImages) ImageList_Destroy(m_treeImages);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The image lists come first because the tool bar, the tree and the report list are handed
    // their handles as they are filled.
    m_toolImages = MakeImages(8, ToolImage);
    m_treeImages = MakeImages(3, TreeImage);
    MakeToolBar();
    FillTree();
    FillList();
    FillTabs();
    FillStatus();
    return TRUE;
  }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Tips of the tool bar's buttons, by command.
    if (hdr->code == TTN_GETDISPINFO) {
      static const char* kTips[] = {"New", "Open", "Save", "Bold", "Align left", "Centre", "Align right", "Print"};
      UINT_PTR id = hdr->idFrom;
      // Turns the command into an index: kBold is 3004, which gives 3. The range check keeps other
      // ids, such as the combo box's, from reading outside the table. The texts are static, so the
      // pointer stays valid after the return.
      if (id >= kNew && id <= kPrint) reinterpret_cast<NMTTDISPINFO*>(lParam)->lpszText = const_cast<LPSTR>(kTips[id - kNew]);
      return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
  }

 private:
  HWND Item(int id) { return ::GetDlgItem(m_hWnd, id); }

  void MakeToolBar() {
    RECT client;
    GetClientRect(&client);
    // The CCS_NORESIZE and CCS_NOPARENTALIGN styles keep the bar at the place and size given here,
    // instead of letting it lay itself out along the parent's edge.
    HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr,
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
                                  CCS_NOPARENTALIGN,
                              0, 0, client.right, 26, m_hWnd, reinterpret_cast<HMENU>(kToolBar), nullptr, nullptr);
    ::SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_toolImages));
    struct B { int image; int id; BYTE style; BYTE state; };
    // For a separator the first number is its width in pixels, not an image: 110 keeps room for
    // the combo box, and that entry carries kCombo so its rectangle can be asked for by id. The
    // three neighbouring BTNS_CHECKGROUP buttons release each other when one is pressed. Print has
    // no enabled state and shows greyed.
    const B buttons[] = {
        {0, kNew, BTNS_BUTTON, TBSTATE_ENABLED}, {1, kOpen, BTNS_BUTTON, TBSTATE_ENABLED},
        {2, kSave, BTNS_BUTTON, TBSTATE_ENABLED}, {8, 0, BTNS_SEP, 0},
        {3, kBold, BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED}, {8, 0, BTNS_SEP, 0},
        {4, kLeft, BTNS_CHECKGROUP, TBSTATE_ENABLED | TBSTATE_CHECKED}, {5, kCentre, BTNS_CHECKGROUP, TBSTATE_ENABLED},
        {6, kRight, BTNS_CHECKGROUP, TBSTATE_ENABLED}, {8, 0, BTNS_SEP, 0},
        {110, kCombo, BTNS_SEP, 0}, {8, 0, BTNS_SEP, 0},
        {7, kPrint, BTNS_BUTTON, 0},
    };
    for (const B& b : buttons) {
      TBBUTTON tb{};
      tb.iBitmap = b.image;
      tb.idCommand = b.id;
      tb.fsStyle = b.style;
      tb.fsState = b.state;
      // No text on the button; the zero left by the initialiser would be an index to the bar's
      // first string.
      tb.iString = -1;
      ::SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&tb));
    }
    // A code box on the bar, in the room its separator keeps.
    RECT room{};
    ::SendMessage(bar, TB_GETRECT, kCombo, reinterpret_cast<LPARAM>(&room));
    // The combo box is a child of the bar, so the separator's rectangle can be used without
    // conversion. The height of 120 includes the list that drops down.
    HWND combo = CreateWindowEx(0, WC_COMBOBOX, nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, room.left + 2,
                                room.top + 1, room.right - room.left - 4, 120, bar, reinterpret_cast<HMENU>(kCombo),
                                nullptr, nullptr);
    for (const char* code : {"005930", "000660", "035420"})
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code));
    ::SetWindowText(combo, "005930");
  }

  void FillTree() {
    HWND tree = Item(kTree);
    ::SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_treeImages));
    // Appends an item as the last child of parent and returns its handle, which serves as the
    // parent of further items. The selected image shows only while the item is selected; expanding
    // a folder does not change its picture.
    auto add = [&](const char* text, HTREEITEM parent, int image, int selected) {
      TVINSERTSTRUCT in{};
      in.hParent = parent;
      in.hInsertAfter = TVI_LAST;
      in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      in.item.pszText = const_cast<LPSTR>(text);
      in.item.iImage = image;
      in.item.iSelectedImage = selected;
      return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    };
    HTREEITEM markets = add("Markets", TVI_ROOT, 0, 1);
    HTREEITEM kospi = add("KOSPI", markets, 0, 1);
    // This handle is kept so that the item can be selected at the end, after the two levels above
    // it have been expanded.
    HTREEITEM samsung = add("삼성전자", kospi, 2, 2);
    add("SK하이닉스", kospi, 2, 2);
    HTREEITEM kosdaq = add("KOSDAQ", markets, 0, 1);
    add("에코프로", kosdaq, 2, 2);
    HTREEITEM nasdaq = add("NASDAQ", markets, 0, 1);
    add("Apple", nasdaq, 2, 2);
    add("Favourites", TVI_ROOT, 0, 1);
    ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(markets));
    ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kospi));
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(samsung));
  }

  void FillList() {
    HWND list = Item(kList);
    ::SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    ::SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_treeImages));
    const char* titles[] = {"Name", "Price", "Change"};
    const int widths[] = {118, 80, 66};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      col.pszText = const_cast<LPSTR>(titles[c]);
      col.cx = widths[c];
      // The first column is left aligned, the numbers after it right aligned.
      col.fmt = c ? LVCFMT_RIGHT : LVCFMT_LEFT;
      ::SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
    HDITEM sorted{};
    sorted.mask = HDI_FORMAT;
    // HDI_FORMAT replaces the whole format, so the string and right-aligned flags are given again
    // beside the sort arrow. The arrow goes on column 1, Price, and is only a mark: nothing here
    // sorts the rows.
    sorted.fmt = HDF_STRING | HDF_RIGHT | HDF_SORTDOWN;
    ::SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&sorted));
    struct Row { const char* name; const char* price; const char* change; };
    const Row rows[] = {{"삼성전자", "71,200", "+1.28%"}, {"SK하이닉스", "131,500", "-0.38%"}, {"NAVER", "214,000", "+0.47%"},
                        {"카카오", "54,300", "-1.63%"},    {"Apple", "189.95", "+0.52%"},      {"Nvidia", "475.06", "+2.10%"}};
    // The count is written out, so it has to change with the table. The row must be inserted
    // before the texts of its sub-items 1 and 2 can be set.
    for (int i = 0; i < 6; ++i) {
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.iImage = 2;
      item.pszText = const_cast<LPSTR>(rows[i].name);
      ::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
      item.mask = LVIF_TEXT;
      item.iSubItem = 1;
      item.pszText = const_cast<LPSTR>(rows[i].price);
      ::SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      item.iSubItem = 2;
      item.pszText = const_cast<LPSTR>(rows[i].change);
      ::SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    LVITEM state{};
    // Only the bits in stateMask change. This selects row 2, NAVER, and gives it the item focus.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    state.stateMask = LVIS_STATEIMAGEMASK;
    // With check boxes on, state image 1 is an empty box and 2 a ticked one. Rows 0 and 2 get the
    // tick; the new mask leaves row 2's selection as it is.
    state.state = INDEXTOSTATEIMAGEMASK(2);
    ::SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    ::SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  }

  // The page controls are children of the tab control, inside its page area.
  void FillTabs() {
    HWND tab = Item(kTab);
    // An insert index of 99 is past the end, so each tab is appended and the order stays as listed
    // here.
    for (const char* text : {"Chart", "Orders", "Settings", "한글 탭"}) {
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPSTR>(text);
      ::SendMessage(tab, TCM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&item));
    }
    // The page area is worked out after the tabs are in, as the tab row takes its height from the
    // client rectangle. The result is in the tab control's own coordinates, which suit its
    // children.
    RECT page;
    ::GetClientRect(tab, &page);
    ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    // Windows made in code do not take over the dialog's font, so it is passed on to each. It
    // belongs to the dialog and is not deleted here.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Places a control relative to the page area and gives it the dialog's font; the id -1 marks
    // controls that nothing looks up.
    auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
      HWND hwnd = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, page.left + x, page.top + y, w, h, tab,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
      ::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      return hwnd;
    };
    child(WC_STATIC, "Zoom:", 0, 8, 12, 40, 16, -1);
    HWND track = child(TRACKBAR_CLASS, nullptr, TBS_AUTOTICKS | WS_TABSTOP, 48, 4, 160, 30, kTrack);
    ::SendMessage(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    ::SendMessage(track, TBM_SETPOS, TRUE, 6);
    child(WC_STATIC, "Loading:", 0, 8, 44, 48, 16, -1);
    // The range is left at its default of 0 to 100, so a position of 60 fills 60 percent.
    HWND progress = child(PROGRESS_CLASS, nullptr, 0, 60, 44, 148, 16, kProgress);
    ::SendMessage(progress, PBM_SETPOS, 60, 0);
    child(WC_STATIC, "Count:", 0, 228, 12, 40, 16, -1);
    // Made without the helper, which passes no extended style, because the edit box needs the
    // sunken client edge.
    HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_RIGHT | WS_TABSTOP,
                               page.left + 268, page.top + 9, 64, 22, tab, reinterpret_cast<HMENU>(kSpinEdit), nullptr,
                               nullptr);
    ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Its place of 0, 0 is provisional: with UDS_ALIGNRIGHT it moves to the right edge of its
    // buddy. The buddy is set before the position, since UDS_SETBUDDYINT writes the number into
    // the buddy and 1200 would otherwise not appear in the edit box.
    HWND spin = child(UPDOWN_CLASS, nullptr, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 22, kSpin);
    ::SendMessage(spin, UDM_SETRANGE32, 0, 5000);
    ::SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ::SendMessage(spin, UDM_SETPOS32, 0, 1200);
    HWND smooth = child(PROGRESS_CLASS, nullptr, PBS_SMOOTH, 228, 44, 104, 16, -1);
    ::SendMessage(smooth, PBM_SETPOS, 35, 0);
    ::SendMessage(smooth, PBM_SETBARCOLOR, 0, RGB(0, 150, 70));
  }

  void FillStatus() {
    HWND status = Item(kStatus);
    // These are right edges, not widths: the parts are 170, 110 and 40 pixels wide, and -1 runs
    // the last one to the end of the bar. In the texts below one leading tab centres and two align
    // right.
    int parts[] = {170, 280, 320, -1};
    ::SendMessage(status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    ::SendMessage(status, SB_SETTEXT, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("Ready"));
    ::SendMessage(status, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("\tKOSPI 2,650.12"));
    ::SendMessage(status, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("\tCAP"));
    ::SendMessage(status, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("\t\t12:34:56"));
  }

  HIMAGELIST m_toolImages = nullptr;
  // Shared by the tree and the report list.
  HIMAGELIST m_treeImages = nullptr;
};

// Returns the exit code. Without a path the page runs as a modal dialog; with one it is created
// modeless, pictured and destroyed.
int Run(const char* capture) {
  CommonPage page;
  if (!capture) return page.DoModal() == IDOK ? 0 : 0;
  if (!page.Create(200u)) {
    std::fprintf(stderr, "the common-controls page could not be created\n");
    return 1;
  }
  page.ShowWindow(SW_SHOWNORMAL);
  ::SetFocus(::GetDlgItem(page.m_hWnd, kList));
  // The focus is set before this, so that the selected row is painted as focused by the time the
  // picture is taken.
  orvex::display::PumpUntilIdle();
  std::unique_ptr<CSurface> picture = GalleryPicture(page.m_hWnd);
  // The picture is null when the window could not be captured; that counts as a failed save.
  bool ok = picture && picture->SavePng(capture);
  std::printf("%s %s\n", ok ? "saved" : "could not save", capture);
  page.DestroyWindow();
  return ok ? 0 : 1;
}

// Nothing refers to this object by name. Its construction before main is what makes the page known
// to the --page option.
const GalleryPageAdder g_page{"common", Run};

}  // namespace
