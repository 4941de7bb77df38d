/*
 * Builds a printable report from stacked bands, each one a row of a single-column splitter with
 * its own scrolling window and controls. Create works out the page size, lays out the rows and
 * adds the named panes, while CreatePaneWindow makes the window for a band. Property setters store
 * their value first and then push it through ApplyBandHeights or RecalcPageSize, which both do
 * nothing until a window exists. Printing bypasses the band windows: BeginPrinting asks the body's
 * controls how many pages they need, and Print hands each band's controls a strip of the page.
 */
#include "RptContainerControl.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Quillon/Log.h"
#include "StdTabItem.h"
#include "api/FormCtrl.h"
#include "platform/printinfo.h"

namespace {

const char kClassId[] = "{BA95E326-273C-421d-9CE1-59C3F9DA4A1C}";
const char kProgId[] = "Report.Container.1";
constexpr UINT kSplitterId = 0xE900;
// Indexed by the BAND_ constants, which also serve as splitter row numbers, so the order here must
// match them. The same strings are the keys by which GetPane finds a band.
const char* const kBandNames[] = {"Title", "Head", "Body", "Tail"};
// A4 in inches: 297 mm and 210 mm.
constexpr double kPaperLong = 11.10826735;
constexpr double kPaperShort = 7.85433115;
// Three one-pixel bars and the two pixels of the window's border.
constexpr int kBarsAndBorder = 5;

// Pins a 64-bit result to the int limits, so a huge product becomes INT_MAX instead of wrapping
// round to a negative size.
int Clamped(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

CRptContainerControl::CRptContainerControl() {
  m_BackColor.FromID(3);
  DefineClass(kClassId, kProgId);
}

CRptContainerControl::~CRptContainerControl() {
  // The bands and their controls first, while the report they live in is whole.
  RemoveAllPanes();
  if (m_hWnd) DestroyWindow();
}

int CRptContainerControl::GetSplitterWidth(ISplitterCtrlRecalc*) { return 1; }
// The bars between the rows cost height that kBarsAndBorder accounts for, so a different value
// here needs that constant changed too.
int CRptContainerControl::GetSplitterHeight(ISplitterCtrlRecalc*) { return 1; }
int CRptContainerControl::GetBorderWidth(ISplitterCtrlRecalc*) { return 0; }

// ---- script surface ----

void CRptContainerControl::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("PaperOrientation", "Print", "s", EDITOR_LIST, "Default\nPortrait\nLandscape\n", "",
              &CRptContainerControl::getPaperOrientation, &CRptContainerControl::setPaperOrientation,
              "Print Orientation");
  AddProperty("TitleHeight", "Print", "i", EDITOR_TEXT, "", "", &CRptContainerControl::getTitleHeight,
              &CRptContainerControl::setTitleHeight, "");
  AddProperty("HeadHeight", "Print", "i", EDITOR_TEXT, "", "", &CRptContainerControl::getHeadHeight,
              &CRptContainerControl::setHeadHeight, "");
  AddProperty("TailHeight", "Print", "i", EDITOR_TEXT, "", "", &CRptContainerControl::getTailHeight,
              &CRptContainerControl::setTailHeight, "");
  AddProperty("PageCount", "Print", "i", EDITOR_TEXT, "", "", &CRptContainerControl::getPageCount,
              &CRptContainerControl::setPageCount, "");
}

// The live row wins over the stored number, which may have fallen behind the layout. Without a
// window or a cell the stored value is returned. The getters write the result back, so reading a
// property also refreshes its field.
int CRptContainerControl::CurrentRowHeight(int row, int stored) {
  const CELL* cell = m_hWnd ? GetCell(row, 0) : nullptr;
  return cell ? cell->rc.bottom - cell->rc.top : stored;
}

int CRptContainerControl::getTitleHeight(std::u16string& out) {
  m_nTitleHeight = CurrentRowHeight(BAND_TITLE, m_nTitleHeight);
  return ReturnInt(out, m_nTitleHeight);
}

int CRptContainerControl::setTitleHeight(const std::u16string& text) {
  // The value is kept even if ApplyBandHeights returns early; with no window yet, Create picks it
  // up.
  m_nTitleHeight = ToInt(text);
  ApplyBandHeights();
  return 1;
}

int CRptContainerControl::getHeadHeight(std::u16string& out) {
  m_nHeadHeight = CurrentRowHeight(BAND_HEAD, m_nHeadHeight);
  return ReturnInt(out, m_nHeadHeight);
}

int CRptContainerControl::setHeadHeight(const std::u16string& text) {
  m_nHeadHeight = ToInt(text);
  ApplyBandHeights();
  return 1;
}

int CRptContainerControl::getTailHeight(std::u16string& out) {
  m_nTailHeight = CurrentRowHeight(BAND_TAIL, m_nTailHeight);
  return ReturnInt(out, m_nTailHeight);
}

int CRptContainerControl::setTailHeight(const std::u16string& text) {
  m_nTailHeight = ToInt(text);
  ApplyBandHeights();
  return 1;
}

int CRptContainerControl::getPageCount(std::u16string& out) { return ReturnInt(out, m_nPageCount); }

int CRptContainerControl::setPageCount(const std::u16string& text) {
  const int count = ToInt(text);
  // Zero and negative counts are refused and the old count stays, because the body's scroll height
  // is a page height multiplied by this number.
  if (count <= 0) return 0;
  m_nPageCount = count;
  RecalcPageSize();
  return 1;
}

int CRptContainerControl::getPaperOrientation(std::u16string& out) { return ReturnInt(out, m_nPaperOrientation); }

int CRptContainerControl::setPaperOrientation(const std::u16string& text) {
  // The number is the position in the editor's list, so 2 is landscape. RecalcPageSize turns the
  // paper for 2 and keeps it upright for other values.
  m_nPaperOrientation = ToInt(text);
  RecalcPageSize();
  return 1;
}

// ---- layout ----

void CRptContainerControl::ApplyBandHeights() {
  // During loading the setters only store, so no layout is made from a half-read set of heights.
  if (!m_hWnd || (m_pFormCtrl && m_pFormCtrl->IsLoading())) return;
  SetHeightForStatic(BAND_TITLE, m_nTitleHeight);
  SetHeightForStatic(BAND_HEAD, m_nHeadHeight);
  // The tail has no call of its own: its height enters through the subtraction made here, so a new
  // tail height shows up as a taller or shorter body row.
  SetBodyRowHeight();
  // The body's scroll height depends on every other band, so all of them are set again.
  UpdateBandScrollSizes();
  SplitterCtrlBase::Update();
}

void CRptContainerControl::SetBodyRowHeight() {
  const int height = CRealRect::Round(m_rcRect.doubleHeight());
  // The body takes what the other bands and the fixed pixels leave. A control 600 high with tail
  // 25, head 30 and title 40 gives 600 - 25 - 30 - 40 - 5 = 500.
  SetHeightForStatic(BAND_BODY, height - m_nTailHeight - m_nHeadHeight - m_nTitleHeight - kBarsAndBorder);
}

// The match is exact, including case. A null or unknown name gives -1, which must be tested before
// the result is used as a row number.
int CRptContainerControl::BandOf(const char* name) {
  for (int band = 0; band < BAND_COUNT; ++band)
    if (name && std::strcmp(name, kBandNames[band]) == 0) return band;
  return -1;
}

// This is the extent a band scrolls over, not the size of its row on screen.
CSize CRptContainerControl::BandScrollSize(int band) const {
  switch (band) {
    case BAND_TITLE: return CSize(m_nPageWidth, m_nTitleHeight);
    case BAND_HEAD: return CSize(m_nPageWidth, m_nHeadHeight);
    // Only the body grows with the page count: a page height of 900 and 3 pages give 2700. The
    // product is taken in 64 bits before it is narrowed.
    case BAND_BODY: return CSize(m_nPageWidth, Clamped(static_cast<long long>(GetBodyPageHeight()) * m_nPageCount));
    default: return CSize(m_nPageWidth, m_nTailHeight);
  }
}

void CRptContainerControl::UpdateBandScrollSizes() {
  for (int band = 0; band < BAND_COUNT; ++band) {
    CContainerPane* pane = GetPane(kBandNames[band]);
    // The cast holds as long as band windows come from CreatePaneWindow, which makes this class
    // and no other.
    auto* window = pane ? static_cast<CStdScrollTabItem*>(pane->m_pWnd) : nullptr;
    // A band without a live window can be passed over, since CreatePaneWindow sets the scroll size
    // itself when it makes one.
    if (!window || !window->GetSafeHwnd()) continue;
    const CSize size = BandScrollSize(band);
    window->SetScrollSizes(size.cx, size.cy);
  }
}

void CRptContainerControl::RecalcPageSize() {
  // Page pixels depend on the screen's resolution, so they wait for a window; Create calls this
  // again once it has one.
  if (!m_hWnd) return;
  CClientDC dc(this);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
  // Landscape turns the paper; the default and portrait keep it upright.
  const bool landscape = m_nPaperOrientation == 2;
  // Fractions are cut off: at 96 dots per inch, upright paper comes to 1066 pixels high and 754
  // wide.
  m_nPageHeight = static_cast<int>(dpi * (landscape ? kPaperShort : kPaperLong));
  m_nPageWidth = static_cast<int>(dpi * (landscape ? kPaperLong : kPaperShort));
  UpdateBandScrollSizes();
  SplitterCtrlBase::Update();
}

BOOL CRptContainerControl::Create(HWND parent, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // Create may be called on a control that already has a window; the old one goes first, so that
  // two never exist for the same object.
  if (m_hWnd) {
    DestroyWindow();
    Detach();
  }
  const CRect rect = m_rcRect.GetRect();
  // Hidden at run time when Show is off, as the other window controls are; the designer shows it.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  ShowBorder(false);
  if (!SplitterCtrlBase::Create(CWnd::FromHandle(parent), style, rect, kSplitterId)) {
    CLog::SetInfo(__LINE__, "RptContainerControl", CLog::Error);
    CLog::Log("Cannot Create %s", kProgId);
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  // This has to precede AddPane, because CreatePaneWindow takes its scroll size from the page
  // width and height set here.
  RecalcPageSize();
  // Starting from an empty grid gives the new rows the numbers 0 to BAND_COUNT - 1, the indices
  // used by the height and window calls.
  DeleteAll();
  for (int band = 0; band < BAND_COUNT; ++band) AddRow();
  AddColumn();
  for (const char* name : kBandNames) AddPane(name);
  // The rows exist only from here on, so heights stored earlier by the setters can now take
  // effect.
  SetHeightForStatic(BAND_TITLE, m_nTitleHeight);
  SetHeightForStatic(BAND_HEAD, m_nHeadHeight);
  SetBodyRowHeight();
  SplitterCtrlBase::Update();
  return TRUE;
}

// Makes the scrolling window of one band and seats it in the matching row. The window is allocated
// with new and released by DestroyPaneWindow. Null means an unknown name or a failed creation.
CWnd* CRptContainerControl::CreatePaneWindow(const char* name) {
  const int band = BandOf(name);
  if (band < 0) return nullptr;
  auto* window = new CStdScrollTabItem();
  window->SetBackColor(&m_BackColor);
  window->SetPane(GetPane(name));
  // The one-pixel rectangle is just a starting size; SetWindow later ties the window to its
  // splitter cell.
  if (!window->CreateEx(0, "Orvex.StdScrollTabItem.1", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 0)) {
    ORVEX_LOG(CLog::Error, "Cannot Create the band %s of %s", name, m_strName.c_str());
    // The caller gets null on this path and could not release the object, so it is freed here.
    delete window;
    return nullptr;
  }
  const CSize size = BandScrollSize(band);
  window->SetScrollSizes(size.cx, size.cy);
  SetWindow(band, 0, window->GetSafeHwnd());
  return window;
}

void CRptContainerControl::DestroyPaneWindow(CWnd* window) { delete window; }

CString CRptContainerControl::GetPaneNameFromPoint(POINT* point) {
  if (!point || !m_hWnd) return CString();
  // The point arrives in the form's client coordinates, or in screen coordinates when there is no
  // form. Converting a copy leaves the caller's point unchanged. A point outside the cells, such
  // as one on a bar, yields an empty string.
  CPoint local = *point;
  if (m_pFormCtrl) ::ClientToScreen(m_pFormCtrl->GetFormHwnd(), &local);
  ScreenToClient(&local);
  for (int band = 0; band < BAND_COUNT; ++band) {
    CRect cell;
    GetWindowRect(band, 0, &cell);
    if (cell.PtInRect(local)) return kBandNames[band];
  }
  return CString();
}

int CRptContainerControl::ReDraw() {
  if (!m_hWnd) return 1;
  Invalidate(TRUE);
  // The loop asks for panes by index, so it must not start before all of them have been added.
  if (GetPaneIndexCount() > 3)
    for (INT_PTR i = 0; i < BAND_COUNT; ++i)
      if (CWnd* band = GetPaneAt(i)->m_pWnd; band && band->GetSafeHwnd()) band->Invalidate(FALSE);
  return 1;
}

int CRptContainerControl::CanHasDesignFocus() { return 1; }

BOOL CRptContainerControl::PreTranslateMessage(MSG* message) {
  // The container gets the first look; the splitter sees only messages the container did not
  // consume.
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  return SplitterCtrl::PreTranslateMessage(message);
}

// ---- printing ----

void CRptContainerControl::BeginPrinting(CDC*, CPrintInfo* info) {
  if (!info) return;
  // One page is the minimum, so a body without report controls still prints. Otherwise the largest
  // demand wins: controls needing 2 and 5 pages give 5.
  int pages = 1;
  if (CContainerPane* body = GetPane(kBandNames[BAND_BODY]))
    for (CCtrlBase* control : body->m_arrCtrl)
      if (control->IsReportCtrl()) pages = std::max(pages, control->ReportGetMaxPage(GetBodyPageHeight()));
  info->SetMaxPage(static_cast<UINT>(pages));
}

void CRptContainerControl::Print(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  CClientDC screen(this);
  const double screenX = m_hWnd ? screen.GetDeviceCaps(LOGPIXELSX) : 96;
  const double screenY = m_hWnd ? screen.GetDeviceCaps(LOGPIXELSY) : 96;
  const double sx = dc->GetDeviceCaps(LOGPIXELSX) / screenX;
  const double sy = dc->GetDeviceCaps(LOGPIXELSY) / screenY;
  // The print framework counts pages from 1, while the controls receive an index that starts at 0.
  const int pageIndex = static_cast<int>(info->m_nCurPage) - 1;
  struct Part {
    int band;
    int height;
    double scale;
    int code;  // -1 on every page at the top, 0 the body of its own page, 1 on every page at the foot
  };
  const Part parts[] = {{BAND_TITLE, m_nTitleHeight, sx, -1},
                        {BAND_HEAD, m_nHeadHeight, sx, -1},
                        {BAND_BODY, GetBodyPageHeight(), sy, 0},
                        {BAND_TAIL, m_nTailHeight, sy, 1}};
  // This is a reference, so the strip is moved inside info itself, the object passed on to the
  // controls.
  CRect& area = info->m_rectDraw;
  for (const Part& part : parts) {
    // Each band starts where the one before ended. With a 600 dpi printer and a 96 dpi screen sy
    // is 6.25, so a title of 40 fills 250 units and a head of 30 the next 187, its fraction cut
    // off.
    if (part.band != BAND_TITLE) area.top = area.bottom;
    area.bottom = area.top + static_cast<int>(part.height * sy);
    CContainerPane* pane = GetPane(kBandNames[part.band]);
    // The strip has already moved on by now, so a missing pane leaves its space blank and the
    // bands below keep their place.
    if (!pane) continue;
    for (CCtrlBase* control : pane->m_arrCtrl)
      control->ReportPrint(dc, info, part.height, part.scale, pageIndex, part.code);
  }
}
