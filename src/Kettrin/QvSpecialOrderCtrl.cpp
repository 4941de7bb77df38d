/*
 * Paints a fixed grid of nine columns by 22 rows: two heading rows, ten offer levels, then ten bid
 * levels. The constructor names six bindable items, FindBindables resolves them to field pointers
 * at run time, and OnPaint reads those fields afresh on each paint, so no quote data is kept here.
 * CellRect supplies the geometry for heading and data cells alike.
 */
#include "QvSpecialOrderCtrl.h"

#include "Field.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{7E3CC331-4EE8-4720-B864-738EE7EE4487}";
const char kClassName[] = "QvControl.SpecialOrder.1";
// Must stay in the order of the Column enum: FindBindables stores the field for kItems[i] in
// m_fields[i], and DrawColumn indexes that array by Column.
constexpr const char* kItems[] = {"BidPrice", "BidVol", "BidDiff", "OfferPrice", "OfferVol", "OfferDiff"};
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Inclusive grid range, so {0, 0, 3, 0} is one cell across columns 0 to 3 of the top row.
struct HeadingCell {
  int c1, r1, c2, r2;
  const char* text;
};

constexpr HeadingCell kHeading[] = {
    {0, 0, 3, 0, "Sell"}, {0, 1, 0, 1, "Cancel"}, {1, 1, 1, 1, "Order"}, {2, 1, 2, 1, "Diff"},
    {3, 1, 3, 1, "Vol"},  {4, 0, 4, 1, ""},       {5, 0, 8, 0, "Buy"},   {5, 1, 5, 1, "Vol"},
    {6, 1, 6, 1, "Diff"}, {7, 1, 7, 1, "Order"},  {8, 1, 8, 1, "Cancel"},
};

void FrameCell(CDC& dc, const CRect& cell) { dc.Rectangle(&cell); }

}  // namespace

CQvSpecialOrderCtrl::CQvSpecialOrderCtrl() {
  DefineClass(kClassId, kClassName);
  // Compares pointers, not text; only the first entry, BidPrice, passes true.
  for (const char* item : kItems) AddBindable(item, item == kItems[0]);
  WNDCLASS existing{};
  // The window class outlives a single control, so a later instance finds it and skips
  // registration.
  if (!::GetClassInfo(nullptr, kClassName, &existing)) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    ::RegisterClass(&wc);
  }
}

CQvSpecialOrderCtrl::~CQvSpecialOrderCtrl() {
  if (m_hWnd) DestroyWindow();
}

CRect CQvSpecialOrderCtrl::CellRect(int c1, int r1, int c2, int r2) {
  CRect cell(kColumnWidth * c1, kRowHeight * r1, kColumnWidth * (c2 + 1), kRowHeight * (r2 + 1));
  // Moving inner edges back one pixel makes neighbours share a border: column 0 spans 0 to 50 and
  // column 1 spans 49 to 100, and Rectangle excludes the right edge, so both draw the line at x =
  // 49.
  if (c1 > 0) --cell.left;
  if (r1 > 0) --cell.top;
  return cell;
}

BOOL CQvSpecialOrderCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // Shown and enabled whatever the properties say: the book is a display.
  CreateOwnWindow(*this, parent, form, id, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  return 1;
}

void CQvSpecialOrderCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  // Outside run time the pointers stay null and DrawColumn paints empty frames.
  if (!IsRunTime()) return;
  for (int i = 0; i < kColumns; ++i) m_fields[i] = GetBind(kItems[i]);
}

void CQvSpecialOrderCtrl::DrawColumn(CDC& dc, Column column, int gridColumn) const {
  const bool offer = column >= kOfferPrice;
  IField* field = m_fields[column];
  const int count = field ? static_cast<int>(field->GetCount()) : 0;
  for (int level = 0; level < kLevels; ++level) {
    // Offers fill rows 2 to 11 and bids rows 12 to 21, with level 0 topmost in both.
    const int row = (offer ? 2 : 12) + level;
    CRect cell = CellRect(gridColumn, row, gridColumn, row);
    // Framing also fills the cell with the selected brush, so it has to come before the text.
    FrameCell(dc, cell);
    if (level >= count) continue;
    const char* text = field->GetFmtAt(level);
    if (text) dc.DrawText(text, &cell, kTextFormat);
  }
}

void CQvSpecialOrderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.Rectangle(&client);
  for (const HeadingCell& head : kHeading) {
    CRect cell = CellRect(head.c1, head.r1, head.c2, head.r2);
    FrameCell(dc, cell);
    if (*head.text) dc.DrawText(head.text, &cell, kTextFormat);
  }
  DrawColumn(dc, kOfferVol, 3);
  DrawColumn(dc, kOfferDiff, 2);
  // Both prices share grid column 4; their row ranges keep them apart.
  DrawColumn(dc, kOfferPrice, 4);
  DrawColumn(dc, kBidVol, 5);
  DrawColumn(dc, kBidDiff, 6);
  DrawColumn(dc, kBidPrice, 4);
  if (oldBrush) dc.SelectObject(oldBrush);
  if (oldPen) dc.SelectObject(oldPen);
  if (oldFont) dc.SelectObject(oldFont);
}
