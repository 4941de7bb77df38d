/*
 * Shows a mail entry packed into the cell's text as nine fields separated by vertical tabs, and
 * switches its flag on a click. ParseText turns the text into a mailItem and MakeText writes it
 * back in the same field order, so the two must change together. OnDraw parses the text again on
 * each paint, while OnLClicked parses it, swaps the flag image, stores the result and notifies.
 * The widths of the two image lists also decide where the text starts and ends and where the flag
 * can be hit.
 */
#include "UGCTMail.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

namespace {

constexpr char kSeparator = '\v';
constexpr int kItemList = 0, kFlagList = 1;
constexpr long kFlagToggled = 2, kFlagMenu = 0, kEntryMenu = 1;

// Splits at each separator and keeps empty fields, so positions stay fixed: "a", two separators
// and "b" give three fields. Null or empty text gives one empty field.
std::vector<CString> Fields(const char* text) {
  std::vector<CString> fields;
  const char* start = text ? text : "";
  for (const char* p = start;; ++p) {
    // The terminator ends a field just as a separator does, so the last field is stored before the
    // loop stops.
    if (*p == kSeparator || *p == '\0') {
      fields.emplace_back(start, static_cast<int>(p - start));
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return fields;
}

}  // namespace

CUGCTMail::CUGCTMail() {
  m_canOverLap = 0;
  m_white.CreateSolidBrush(RGB(255, 255, 255));
  m_selection.CreateSolidBrush(RGB(49, 106, 197));
  m_font.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  m_boldFont.CreateFont(14, 0, 0, 0, 900, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  m_items.Create(17, 15, ILC_COLOR24 | ILC_MASK, 0, 10);
  m_flags.Create(17, 15, ILC_COLOR24 | ILC_MASK, 0, 10);
}

CString CUGCTMail::TimeText(std::time_t received, std::time_t now) {
  std::tm when{}, today{};
  localtime_r(&received, &when);
  localtime_r(&now, &today);
  // Compares calendar days, not elapsed time: mail from 23:50 viewed at 00:10 already shows its
  // weekday.
  const bool sameDay = when.tm_year == today.tm_year && when.tm_mon == today.tm_mon && when.tm_mday == today.tm_mday;
  char text[64];
  if (std::strftime(text, sizeof text, sameDay ? "%I:%M %p" : "%a %I:%M %p", &when) == 0) return "";
  return text;
}

CUGCTMail::mailItem CUGCTMail::ParseText(const char* text, std::time_t now) {
  mailItem item;
  const std::vector<CString> fields = Fields(text);
  // Text without a separator becomes the subject alone, and the other members keep their defaults.
  if (fields.size() < 2) {
    item.subject = fields.empty() ? CString() : fields[0];
    return item;
  }
  // Missing trailing fields read as empty, so shorter texts still parse.
  auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : CString(); };
  // An empty field must give -1 for no image, since atoi would turn it into 0, the first image.
  item.itemImage = field(0).IsEmpty() ? -1 : std::atoi(field(0));
  item.sender = field(1);
  item.received = static_cast<std::time_t>(std::atoll(field(2)));
  item.timeText = field(2).IsEmpty() ? CString() : TimeText(item.received, now);
  item.subject = field(3);
  item.flagImage = field(4).IsEmpty() ? -1 : std::atoi(field(4));
  item.read = std::atoi(field(5)) > 0;
  item.seventh = field(6);
  // Remembers whether the field was there at all, so MakeText can write it back empty instead of
  // as 0.
  item.extra = !field(7).IsEmpty();
  item.eighth = std::atoi(field(7));
  item.attachment = field(8);
  return item;
}

CUGCTMail::mailItem CUGCTMail::ParseString(CUGCell* cell) { return ParseText(cell->GetText(), std::time(nullptr)); }

CString CUGCTMail::MakeText(const mailItem& item) {
  const char tab[2] = {kSeparator, 0};
  CString text;
  text.Format("%d", item.itemImage);
  text += tab + item.sender + tab + CString::Formatted("%lld", static_cast<long long>(item.received));
  text += tab + item.subject + tab + CString::Formatted("%d", item.flagImage) + tab + (item.read ? "1" : "0");
  text += tab + item.seventh + tab + (item.extra ? CString::Formatted("%d", item.eighth) : CString());
  text += tab + item.attachment;
  return text;
}

void CUGCTMail::SetString(const mailItem& item, int col, long row, CUGCell* cell, CUGCtrl* grid) {
  cell->SetText(MakeText(item));
  // With a null grid only the passed cell object changes.
  if (grid) grid->SetCell(col, row, cell);
}

void CUGCTMail::SetString(const mailItem& item, int col, long row, CUGCell* cell) {
  SetString(item, col, row, cell, m_ctrl);
}

int CUGCTMail::AddImage(CBitmap* bitmap, int list, COLORREF mask) {
  if (list == kItemList) return m_items.Add(bitmap, mask);
  if (list == kFlagList) return m_flags.Add(bitmap, mask);
  return 0;
}

bool CUGCTMail::AddImageList(UINT bitmapId, int width, int list, COLORREF mask) {
  // Arguments are checked before the old list is deleted, so a bad width or list number leaves the
  // images as they were.
  if (width <= 0 || (list != kItemList && list != kFlagList)) return false;
  CImageList& target = list == kItemList ? m_items : m_flags;
  target.DeleteImageList();
  return target.Create(bitmapId, width, 1, mask) && target.GetImageCount() > 0;
}

// Gives 0 when the list has no handle or size, so the layout then reserves no image width.
int CUGCTMail::ImageWidth(const CImageList& list) const {
  int cx = 0, cy = 0;
  return list.GetSafeHandle() && list.GetIconSize(&cx, &cy) ? cx : 0;
}

bool CUGCTMail::DoesTextFit(const mailItem& item, int col) {
  CClientDC dc(m_ctrl->m_CUGGrid);
  CFont* old = dc.SelectObject(&m_font);
  const int width = mirrow::TextExtent(&dc, item.subject).cx;
  dc.SelectObject(old);
  return width <= m_ctrl->GetColWidth(0) - ImageWidth(m_items) - ImageWidth(m_flags) - 22;
}

void CUGCTMail::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  const bool marked = selected > 0 || current > 0;
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const auto scaled = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  dc->FillRect(rect, marked ? &m_selection : &m_white);
  dc->SetBkMode(TRANSPARENT);
  const mailItem item = ParseString(cell);
  const int flagWidth = scaled(ImageWidth(m_flags));
  // An index of -1, or one beyond the list, draws nothing.
  if (item.itemImage >= 0 && item.itemImage < m_items.GetImageCount()) {
    // ILD_NORMAL fills the masked pixels with the list's background colour, so it is set for the
    // row's state before the draw.
    m_items.SetBkColor(marked ? RGB(46, 106, 197) : RGB(255, 255, 255));
    mirrow::DrawImage(dc, m_items, item.itemImage, POINT{rect->left + scaled(5), rect->top + scaled(5)}, scale,
                      ILD_NORMAL);
  }
  if (item.flagImage >= 0 && item.flagImage < m_flags.GetImageCount())
    mirrow::DrawImage(dc, m_flags, item.flagImage, POINT{rect->right - flagWidth, rect->top}, scale, ILD_TRANSPARENT);

  const COLORREF textColor = marked ? RGB(255, 255, 255) : RGB(0, 0, 0);
  dc->SetTextColor(textColor);
  // With both image lists 17 wide, a cell from 0 to 300 at scale 1 has its text between 29 and
  // 283.
  const int x = rect->left + scaled(ImageWidth(m_items) + 12), end = rect->right - flagWidth;
  CSize timeSize;
  {
    const mirrow::FontScope font(dc, item.read ? &m_font : &m_boldFont, m_printScale);
    RECT sender{x, rect->top + scaled(4), end, rect->bottom};
    dc->DrawText(item.sender, &sender, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    timeSize = mirrow::TextExtent(dc, item.timeText);
    // The time sits at the right end unless a long sender pushes it along. With x = 29, end = 283
    // and a time 50 wide, a sender 100 wide leaves it at 229, while one 220 wide moves it to 253,
    // where the remaining 30 pixels cut it with an ellipsis.
    const int timeX =
        std::max<int>(end - timeSize.cx - scaled(4), x + mirrow::TextExtent(dc, item.sender).cx + scaled(4));
    RECT time{timeX, rect->top + scaled(4), end, rect->bottom};
    dc->DrawText(item.timeText, &time, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // An entry without a time still needs a line's height here, because the subject is placed from
    // it.
    timeSize.cy = std::max<int>(timeSize.cy, dc->GetTextExtent("X", 1).cy);
  }
  RECT subject{x, rect->bottom - timeSize.cy - scaled(4), end, rect->bottom};
  BITMAP info{};
  if (!item.attachment.IsEmpty() && m_attachment && m_attachment->GetBitmap(&info)) {
    CDC memory;
    if (memory.CreateCompatibleDC(dc)) {
      CBitmap* oldBitmap = memory.SelectObject(m_attachment);
      const int width = scaled(info.bmWidth), height = scaled(info.bmHeight);
      dc->TransparentBlt(end - width, rect->bottom - height, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight,
                         RGB(255, 255, 255));
      // A bitmap can be selected into just one device context at a time, so it is released for the
      // next paint.
      memory.SelectObject(oldBitmap);
      // Shortens the subject so that it does not run under the attachment picture.
      subject.right -= width;
    }
  }
  {
    const mirrow::FontScope font(dc, &m_font, m_printScale);
    dc->DrawText(item.subject, &subject, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // The light lines under and right of the entry, one pixel on screen.
  const int line = std::max(1, scaled(1));
  const COLORREF lineColor = RGB(234, 225, 226);
  dc->FillSolidRect(rect->left, rect->bottom - line, rect->right - rect->left, line, lineColor);
  dc->FillSolidRect(rect->right - line, rect->top, line, rect->bottom - rect->top, lineColor);
}

bool CUGCTMail::OnFlag(const RECT& rect, POINT point) const {
  // The hit area is the flag's width over the full height of the cell: with a right edge of 300
  // and flags 17 wide, x must exceed 283. Without a flag list or with either index negative there
  // is no hit, which turns flag clicks off.
  return point.x > rect.right - ImageWidth(m_flags) && m_flags.GetSafeHandle() && m_flagIndex >= 0 && m_checkIndex >= 0;
}

int CUGCTMail::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn || !OnFlag(*rect, *point)) return 0;
  CUGCell cell;
  m_ctrl->GetCell(col, row, &cell);
  mailItem item = ParseString(&cell);
  // Any image other than m_flagIndex, including -1 for none, becomes m_flagIndex first; the next
  // click gives m_checkIndex, and the two then alternate.
  item.flagImage = item.flagImage == m_flagIndex ? m_checkIndex : m_flagIndex;
  // Stored before the notification, so a handler that reads the cell finds the new flag.
  SetString(item, col, row, &cell);
  OnCellTypeNotify(m_ID, col, row, kFlagToggled, 0);
  m_ctrl->m_CUGGrid->Invalidate();
  return 1;
}

int CUGCTMail::OnRClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  // Where OnFlag reports no hit, as when the flag indexes are unset, a press anywhere in the cell
  // counts as one on the entry.
  const bool flag = updn && OnFlag(*rect, *point);
  OnCellTypeNotify(m_ID, col, row, flag ? kFlagMenu : kEntryMenu, reinterpret_cast<long>(point));
  return 1;
}
