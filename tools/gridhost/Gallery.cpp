/*
 * Fills a host grid with sample rows for the additional cell types and answers the messages two of
 * them send. SetUp sets the grid's fonts and sizes, then walks down with a row counter,
 * registering each type on first use and writing its cells. The mail icons are drawn in memory
 * before the mail row needs them. At the end it installs a callback that steps the spin cell and
 * fills the drop-down grid. The grid and the callback refer to objects owned by the gallery, so
 * the gallery must outlive the grid's use of them.
 */
#include "Gallery.h"

#include <cstdlib>
#include <ctime>
#include <iterator>

#include "HostGrid.h"
#include "UGAdvProgressType.h"
#include "UGAutoFontType.h"
#include "UGCTAutoSize.h"
#include "UGCTDropGrid.h"
#include "UGCTMail.h"
#include "UGCTMailSort.h"
#include "UGCTOutlookHeader.h"
#include "UGEllipsisType.h"
#include "UGExpandType.h"
#include "UGLabeledType.h"
#include "UGMultiFontType.h"
#include "UGNoteType.h"
#include "UGPieChartType.h"
#include "UGProgressType.h"
#include "UGRadioType.h"
#include "UGSliderType.h"
#include "UGSpinButtonType.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

namespace gridhost {

// Kept out of the header so that users of CTypeGallery need none of the cell type headers. The
// grid is given the addresses of these members, so they must not move or be replaced after SetUp.
struct CTypeGallery::Types {
  CUGAutoFontType autoFont;
  CUGCTAutoSize autoSize;
  CUGEllipsisType ellipsis;
  CUGExpandType expand;
  CUGLabeledType labeled;
  CUGMultiFontType multiFont;
  CUGNoteType note;
  CUGCTOutlookHeader outlook;
  CUGPieChartType pie;
  CUGProgressType progress;
  CUGAdvProgressType advProgress;
  CUGRadioType radio;
  CUGSliderType slider;
  CUGSpinButtonType spin;
  CUGCTDropGrid dropGrid;
  CUGCTMail mail;
  CUGCTMailSort mailSort;
  CBitmap icons[4];  // the mail entry's item icon, flag, check and attachment mark
};

namespace {

// The number of widths decides the number of columns, and SetUp indexes kTitles with the same
// counter, so the two arrays must stay the same length.
constexpr int kWidths[] = {150, 260, 110, 110, 110};
const char* const kTitles[] = {"Type", "Cell", "", "", ""};
const char* const kOrderTypes[] = {"Market", "Limit", "Stop", "Stop limit", "IOC", "FOK"};

// A small icon drawn on a bitmap: a framed box in `fill`, with a mark in `mark`, on `clear`.
void MakeIcon(CWnd* window, CBitmap& bitmap, int width, int height, COLORREF fill, COLORREF mark,
              COLORREF clear = RGB(255, 0, 255)) {
  // The bitmap is made compatible with the window's context, not the memory one: a fresh memory
  // context holds a one-pixel monochrome bitmap and would give a monochrome icon.
  CClientDC screen(window);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  bitmap.CreateCompatibleBitmap(&screen, width, height);
  CBitmap* old = memory.SelectObject(&bitmap);
  // Each rectangle is painted over the last, leaving a two-pixel margin in `clear` and a one-pixel
  // frame. For 17 by 15 the frame is 13 by 11 at (2, 2), the fill 11 by 9 at (3, 3), and the mark
  // 2 by 7 at (7, 4).
  memory.FillSolidRect(0, 0, width, height, clear);
  memory.FillSolidRect(2, 2, width - 4, height - 4, RGB(90, 90, 90));
  memory.FillSolidRect(3, 3, width - 6, height - 6, fill);
  memory.FillSolidRect(width / 2 - 1, 4, 2, height - 8, mark);
  // A bitmap can be selected into only one context at a time, so it is released here for later
  // drawing.
  memory.SelectObject(old);
}

}  // namespace

CTypeGallery::CTypeGallery() : m_types(std::make_unique<Types>()) {}
// Defined here, where Types is complete; unique_ptr could not delete it from the header's forward
// declaration.
CTypeGallery::~CTypeGallery() = default;

void CTypeGallery::SetUp(CHostGrid& grid) {
  Types& t = *m_types;
  // Painting is off while the cells are filled and comes back on in the last line of this
  // function.
  grid.SetPaintMode(0);
  grid.SetDefFont(grid.AddFont("DejaVu Sans", -12, FW_NORMAL));
  grid.SetDefRowHeight(26);
  grid.SetUniformRowHeight(0);
  grid.SetTH_Height(24);
  grid.SetSH_Width(30);
  const int cols = static_cast<int>(std::size(kWidths));
  grid.SetNumberCols(cols, 0);
  // Twenty rows are only working space; the count is cut to the rows really used once the last
  // type is placed.
  grid.SetNumberRows(20, 0);
  // Row -1 is the top heading.
  for (int c = 0; c < cols; ++c) {
    grid.SetColWidth(c, kWidths[c]);
    grid.QuickSetText(c, -1, kTitles[c]);
  }
  for (long r = 0; r < 20; ++r) grid.SetRowHeight(r, 26);

  // The row being filled. The lambdas below capture it by reference, so each ++row moves both
  // `name` and `put` to the next one.
  long row = 0;
  CUGCell cell;
  // One row: the type's name in the first column, then cells of the type from the second on.
  auto put = [&](CUGCellType& type, int col, const char* text, auto&& more) {
    // A type used in several cells is registered once: a negative answer from GetCellType means
    // the grid does not know it yet, and only then is it added.
    const int id = grid.GetCellType(&type) >= 0 ? grid.GetCellType(&type) : static_cast<int>(grid.AddCellType(&type));
    // `cell` is shared by all calls, so it is loaded from the grid first; otherwise settings from
    // the cell before, such as a label or colour, would carry over.
    grid.GetCell(col, row, &cell);
    cell.SetCellType(id);
    cell.SetText(text);
    more(cell);
    grid.SetCell(col, row, &cell);
  };
  auto none = [](CUGCell&) {};
  // Call this before `put` for a row. Types that need more room than 26 pixels pass their own
  // height, such as 70 for the pie.
  auto name = [&](const char* text, int height = 26) {
    grid.QuickSetText(0, row, text);
    grid.SetRowHeight(row, height);
  };

  name(t.autoFont.GetName());
  put(t.autoFont, 1, "Buy 1,000", none);
  put(t.autoFont, 2, "Sell", none);
  ++row;
  name("Auto Size");
  put(t.autoSize, 2, "A column that grows to its text", none);
  ++row;
  name(t.ellipsis.GetName());
  put(t.ellipsis, 1, "C:/orders/2024-03-15.csv", none);
  ++row;
  name(t.labeled.GetName(), 36);
  put(t.labeled, 1, "52,300", [](CUGCell& c) { c.SetLabelText("Last price"); });
  put(t.labeled, 2, "1,250", [](CUGCell& c) { c.SetLabelText("Volume"); });
  ++row;
  name(t.multiFont.GetName(), 30);
  put(t.multiFont, 1, "Buy <:C,200,0,0>now <:F,DejaVu Sans,18,700>BIG", none);
  ++row;
  name(t.note.GetName());
  put(t.note, 1, "Samsung Electronics", [](CUGCell& c) { c.SetLabelText("Earnings out on Thursday; dividend up 5 %"); });
  ++row;
  name("Outlook Header", 30);
  put(t.outlook, 1, "Inbox", none);
  ++row;
  name(t.pie.GetName(), 70);
  // The text names the cells the pie reads, as column and row pairs: here columns 2 to 4 of this
  // same row, which the loop below fills. At row 7 it is "2\n7\n4\n7\n". If the shares move, these
  // numbers must follow.
  put(t.pie, 1, CString::Formatted("2\n%ld\n4\n%ld\n", row, row), none);
  // The shares add up to 4, so the slices are a quarter, a quarter and a half.
  static const char* shares[] = {"1", "1", "2"};
  static const COLORREF colors[] = {RGB(66, 133, 244), RGB(244, 180, 0), RGB(219, 68, 55)};
  for (int i = 0; i < 3; ++i)
    put(t.pie, 2 + i, shares[i], [&](CUGCell& c) {
      c.SetCellTypeEx(0x40 | 0x80);
      // Each share's cell carries its own colour, a different one for each part of the pie.
      c.SetHBackColor(colors[i]);
      c.SetAlignment(UG_ALIGNLEFT | UG_ALIGNVCENTER);
    });
  ++row;
  name(t.progress.GetName());
  put(t.progress, 1, "150", [](CUGCell& c) { c.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER); });
  put(t.progress, 2, "42", [](CUGCell& c) { c.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER); });
  ++row;
  name(t.advProgress.GetName());
  put(t.advProgress, 1, "95", [](CUGCell& c) { c.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER); });
  put(t.advProgress, 2, "35", none);
  ++row;
  name(t.radio.GetName(), 52);
  put(t.radio, 1, "1", [](CUGCell& c) { c.SetLabelText("Market\nLimit\nStop\n"); });
  ++row;
  name(t.slider.GetName());
  put(t.slider, 1, "40", none);
  ++row;
  name(t.spin.GetName());
  put(t.spin, 1, "10", [](CUGCell& c) { c.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER); });
  ++row;
  name(t.dropGrid.GetName());
  put(t.dropGrid, 1, "Limit", none);
  ++row;

  CWnd* area = grid.m_CUGGrid;
  MakeIcon(area, t.icons[0], 17, 15, RGB(255, 230, 140), RGB(180, 120, 0));
  MakeIcon(area, t.icons[1], 17, 15, RGB(230, 40, 40), RGB(140, 0, 0));
  MakeIcon(area, t.icons[2], 17, 15, RGB(240, 240, 240), RGB(0, 150, 0));
  // The attachment icon is cleared to white instead of magenta, because SetAttachmentImage takes
  // no transparent colour as AddImage does.
  MakeIcon(area, t.icons[3], 9, 13, RGB(200, 200, 200), RGB(80, 80, 80), RGB(255, 255, 255));
  // The second argument picks the image list: 0 for the item icon, 1 for the flag and check. Each
  // list counts from 0 in the order added, so the flag is 0 and the check is 1 below; changing the
  // order of these calls changes the indices.
  t.mail.AddImage(&t.icons[0], 0, RGB(255, 0, 255));
  t.mail.AddImage(&t.icons[1], 1, RGB(255, 0, 255));
  t.mail.AddImage(&t.icons[2], 1, RGB(255, 0, 255));
  t.mail.SetDefaultFlagIndex(0);
  t.mail.SetCheckIndex(1);
  t.mail.SetAttachmentImage(&t.icons[3]);
  name("Mail", 40);
  CUGCTMail::mailItem item;
  item.itemImage = 0;
  item.sender = "Kim Minji";
  // Ten minutes before now, so the entry differs from run to run.
  item.received = std::time(nullptr) - 600;
  item.subject = "Margin call on account 1002-33";
  item.flagImage = 0;
  item.attachment = "statement.pdf";
  put(t.mail, 1, CUGCTMail::MakeText(item), none);
  ++row;
  name("Mail Sort");
  t.mailSort.SetSortOrder(CUGCTMailSort::Size);
  put(t.mailSort, 1, "", none);
  ++row;
  name(t.expand.GetName());
  put(t.expand, 1, "Open orders (2)", none);
  // The group owns the two rows right below it, which must agree with the "(2)" in its text and
  // the two rows written next.
  t.expand.SetNumberOfRows(1, row, 2);
  grid.QuickSetText(1, row + 1, "Buy 10 Samsung at 72,000");
  grid.QuickSetText(1, row + 2, "Sell 5 NAVER at 181,500");
  // The expand row is row 16 and its children are 17 and 18, so 19 rows remain.
  grid.SetNumberRows(row + 3, 0);

  // Called later, long after SetUp has returned, so it captures only the grid and the types and
  // not the local lambdas or counter; its own `row` parameter hides the counter.
  grid.m_typeAnswer = [&grid, &t](long id, int col, long row, long msg, long param) {
    // Message 16 adds one and 17 takes one away, so "10" becomes 11 or 9. A cell without text
    // counts as 0.
    if (id == grid.GetCellType(&t.spin) && (msg == 16 || msg == 17)) {
      const char* text = grid.QuickGetText(col, row);
      grid.QuickSetNumber(col, row, (text ? std::atoi(text) : 0) + (msg == 16 ? 1 : -1));
      grid.RedrawCell(col, row);
    } else if (id == grid.GetCellType(&t.dropGrid) && msg == 100) {
      CUGCtrl* small = reinterpret_cast<CreateDropDownGrid*>(param)->grid;
      small->SetNumberCols(1, 0);
      small->SetNumberRows(static_cast<long>(std::size(kOrderTypes)), 0);
      small->SetColWidth(0, 96);
      small->SetSH_Width(0);
      small->SetTH_Height(0);
      for (long r = 0; r < static_cast<long>(std::size(kOrderTypes)); ++r) small->QuickSetText(0, r, kOrderTypes[r]);
    }
    // Every message gets the answer 1, including those not handled above.
    return 1;
  };
  grid.SetPaintMode(1);
}

}  // namespace gridhost
