// The print preview window: a row of buttons over the pages, each drawn by the document into a
// preview DC (the printer's units, the screen's pixels) and kept until the zoom or size changes.
#include <algorithm>
#include <cstdio>

#include "messagebox_internal.h"
#include "platform/surface.h"
#include "platform/stdcontrols.h"
#include "printpreview_private.h"

// Lets the document draw its pages through its print hooks into a preview DC and shows the
// resulting bitmaps. Open and Start prepare the job, begin it and create the window, either as a
// pane in a frame or as a window of its own. Changes of page, zoom, scroll position and size all
// meet in Layout, which refreshes the scroll bars and buttons and asks for a repaint; OnPaint then
// takes the pages from Render, which caches one bitmap per page number. EndJob runs the document's
// end hook once, before the window goes. The object is deleted with its window, so no member may
// be used after Close.
IMPLEMENT_DYNAMIC(CPrintPreviewWnd, CWnd)

namespace {

// Height of the button strip. The page area is the client height less this, in layout, painting
// and scrolling alike.
constexpr int kBar = 34;
constexpr int kGap = 12;
// Factors on the size at which the pages fit the window, so 1.0 shows whole pages. m_nZoom is an
// index into this table.
constexpr double kZooms[] = {1.0, 2.0, 4.0};

// The id comes back in OnCommand, and the width is in pixels.
struct Button {
  UINT id;
  const char* text;
  int width;
};
constexpr Button kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print...", 70},     {AFX_ID_PREVIEW_NEXT, "&Next Page", 80},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page", 80},     {AFX_ID_PREVIEW_NUMPAGE, "&Two Page", 80},
    {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In", 70},     {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out", 70},
    {AFX_ID_PREVIEW_CLOSE, "&Close", 64},
};
constexpr UINT kPageLabel = 0xE30F;

// Registered once and reused. The class has no background brush, because OnPaint covers the whole
// client area and erasing first would only flicker.
LPCSTR PreviewClass() {
  static LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  return cls;
}

}  // namespace

// The DC is detached before it is deleted, so that m_dc does not delete the same handle again when
// it is destroyed.
CPrintPreviewWnd::~CPrintPreviewWnd() {
  DropPages();
  m_dc.Detach();
  if (m_hPreviewDC) ::DeleteDC(m_hPreviewDC);
}

// On failure the object is freed by whichever way applies: through its window if there is one,
// otherwise directly. The pointer returned on success is good only while the window lives.
CPrintPreviewWnd* CPrintPreviewWnd::Open(const CPrintHooks& hooks, HWND frame, HWND owner,
                                         std::function<void(BOOL)> previewMode) {
  auto* wnd = new CPrintPreviewWnd;
  wnd->m_previewMode = std::move(previewMode);
  if (!wnd->Start(hooks, frame, owner)) {
    if (wnd->m_hWnd) wnd->DestroyWindow();  // deletes it
    else delete wnd;
    return nullptr;
  }
  return wnd;
}

bool CPrintPreviewWnd::Start(const CPrintHooks& hooks, HWND frame, HWND owner) {
  m_hooks = hooks;
  m_hOwner = owner;
  m_info.m_bPreview = TRUE;
  {
    // The job registers m_info, so that DoPreparePrinting, called from the document's prepare
    // hook, can find it. It lives only for this block, and the settings are copied out before it
    // goes.
    orvex::print::PrintJob job(&m_info, owner, false, true);
    if (hooks.prepare ? !hooks.prepare(&m_info) : !orvex::print::DoPreparePrinting(&m_info)) return false;
    // Covers a prepare hook that succeeded without calling DoPreparePrinting.
    if (!job.Prepared() && !job.Prepare()) return false;
    m_settings = job.Dialog().GetPrintSettings();
  }
  m_hPreviewDC = ::CreatePreviewDC(m_settings);
  if (!m_hPreviewDC) return false;
  m_dc.Attach(m_hPreviewDC);
  DOCINFO doc{sizeof(DOCINFO), m_hooks.docName, nullptr, nullptr, 0};
  if (m_dc.StartDoc(&doc) <= 0) return false;
  if (m_hooks.begin) m_hooks.begin(&m_dc, &m_info);
  m_nCurrentPage = m_info.GetMinPage();
  // A maximum of 0xFFFF means the document has not said how many pages it has, and m_nPages is
  // then 0. Pages 3 to 7 give 5.
  bool counted = m_info.GetMaxPage() != 0xFFFF && m_info.GetMaxPage() >= m_info.GetMinPage();
  m_nPages = counted ? m_info.GetMaxPage() - m_info.GetMinPage() + 1 : 0;
  // Creating the window can already bring a WM_SIZE, and OnSize renders pages. The DC, the begin
  // hook and the current page therefore come before this point.
  DWORD style = WS_CLIPCHILDREN | WS_VISIBLE;
  if (frame && ::IsWindow(frame)) {
    RECT r;
    ::GetClientRect(frame, &r);
    if (!CreateEx(0, PreviewClass(), "", style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, frame,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PREVIEW_PANE))))
      return false;
    m_hFrame = frame;
    // The frame hides what it shows and gives its middle to the pane.
    if (m_previewMode) m_previewMode(TRUE);
  } else {
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (owner) ::GetWindowRect(owner, &area);
    int w = 760, h = 580;
    // Centred on the owner, but never starting left of or above the screen origin: an owner from 0
    // to 400 would give x = -180, which becomes 0.
    int x = std::max<int>(0, (area.left + area.right - w) / 2), y = std::max<int>(0, (area.top + area.bottom - h) / 2);
    CString title = m_hooks.docName.IsEmpty() ? CString("Print Preview") : m_hooks.docName + " - Print Preview";
    if (!CreateEx(0, PreviewClass(), title, style | WS_OVERLAPPEDWINDOW, x, y, w, h, owner, nullptr)) return false;
  }
  MakeButtons();
  // Comes after MakeButtons, because it also sets the state of the buttons and the text of the
  // page label.
  Layout();
  SetFocus();
  return true;
}

// Each button starts 4 pixels after the one before. The seven widths add up to 514, so x ends at 6
// + 514 + 28 = 548 and the page label starts at 556.
void CPrintPreviewWnd::MakeButtons() {
  int x = 6;
  for (const Button& b : kButtons) {
    HWND h = ::CreateWindowEx(0, WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 5, b.width, 24, m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), nullptr, nullptr);
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(orvex::modal::UiFont()), FALSE);
    x += b.width + 4;
  }
  HWND label = ::CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE, x + 8, 9, 150, 18, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPageLabel)), nullptr, nullptr);
  ::SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(orvex::modal::UiFont()), FALSE);
}

// The smaller of the two ratios keeps the page's proportions. With a client of 760 x 580 and one
// page of 2000 x 2500 dots, the free area is 736 x 522; the height decides with 522 / 2500, and
// the page is about 417 x 522 pixels at the first zoom.
CSize CPrintPreviewWnd::PageSize() const {
  CRect client;
  GetClientRect(&client);
  // At least 1, because both values are divisors below.
  int dotsW = std::max(1, m_dc.GetDeviceCaps(HORZRES)), dotsH = std::max(1, m_dc.GetDeviceCaps(VERTRES));
  double areaW = std::max(1, client.Width() - kGap * (m_nPagesShown + 1)) / double(m_nPagesShown);
  double areaH = std::max(1, client.Height() - kBar - 2 * kGap);
  double fit = std::min(areaW / dotsW, areaH / dotsH) * kZooms[m_nZoom];
  return CSize(std::max(1, static_cast<int>(dotsW * fit)), std::max(1, static_cast<int>(dotsH * fit)));
}

// Callers change the page, zoom or scroll position first and then call this; they need not check
// the position, since it is clamped here.
void CPrintPreviewWnd::Layout() {
  CSize page = PageSize();
  m_canvas = CSize(m_nPagesShown * page.cx + (m_nPagesShown + 1) * kGap, page.cy + 2 * kGap);
  CRect client;
  GetClientRect(&client);
  int areaW = client.Width(), areaH = client.Height() - kBar;
  bool horz = m_canvas.cx > areaW, vert = m_canvas.cy > areaH;
  ShowScrollBar(SB_HORZ, horz);
  ShowScrollBar(SB_VERT, vert);
  // Read again because scroll bars shown or hidden above change the client area.
  GetClientRect(&client);
  areaW = client.Width();
  areaH = client.Height() - kBar;
  // The range is in canvas pixels. With a canvas 1500 wide and an area of 760, the furthest thumb
  // position is 1499 - 760 + 1 = 740, the same limit the clamp below sets.
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_canvas.cx - 1, static_cast<UINT>(std::max(1, areaW)),
                0, 0};
  m_scroll.x = std::clamp<int>(m_scroll.x, 0, std::max(0, static_cast<int>(m_canvas.cx) - areaW));
  m_scroll.y = std::clamp<int>(m_scroll.y, 0, std::max(0, static_cast<int>(m_canvas.cy) - areaH));
  si.nPos = m_scroll.x;
  if (horz) SetScrollInfo(SB_HORZ, &si);
  si.nMax = m_canvas.cy - 1;
  si.nPage = static_cast<UINT>(std::max(1, areaH));
  si.nPos = m_scroll.y;
  if (vert) SetScrollInfo(SB_VERT, &si);
  UpdateButtons();
  Invalidate(FALSE);
}

// The index is the place on screen, 0 for the first page shown, not a page number. Painting and
// hit testing both use this, so they agree on where a page lies.
CRect CPrintPreviewWnd::GetPageRect(int index) const {
  CRect client;
  GetClientRect(&client);
  CSize page = PageSize();
  int areaW = client.Width(), areaH = client.Height() - kBar;
  // A canvas smaller than the area is centred, and Layout has then clamped the scroll position to
  // 0. A larger one starts at 0 and is shifted by the scroll position.
  int x0 = std::max(0, (areaW - static_cast<int>(m_canvas.cx)) / 2) - m_scroll.x;
  int y0 = kBar + std::max(0, (areaH - static_cast<int>(m_canvas.cy)) / 2) - m_scroll.y;
  int x = x0 + kGap + index * (page.cx + kGap), y = y0 + kGap;
  return CRect(x, y, x + page.cx, y + page.cy);
}

// The map holds plain bitmap handles, so clearing it without this loop would leak them.
void CPrintPreviewWnd::DropPages() {
  for (auto& [number, page] : m_pages)
    if (page.bitmap) ::DeleteObject(page.bitmap);
  m_pages.clear();
}

// The page drawn by the document at its shown size; pages are made once per size.
CPrintPreviewWnd::Page* CPrintPreviewWnd::Render(UINT number) {
  // For a document that does not count its pages the upper limit is 0xFFFF, and whether a page
  // exists is settled by the prepareDC hook below.
  if (number < m_info.GetMinPage() || number > m_info.GetMaxPage()) return nullptr;
  CSize size = PageSize();
  auto it = m_pages.find(number);
  // This also answers for pages found not to exist, so the document is not asked about them again
  // at the same size.
  if (it != m_pages.end() && it->second.size.cx == size.cx && it->second.size.cy == size.cy) return &it->second;
  if (it != m_pages.end() && it->second.bitmap) ::DeleteObject(it->second.bitmap);
  Page page;
  page.size = SIZE{size.cx, size.cy};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size.cx;
  // A negative height makes the rows run from top to bottom.
  bi.bmiHeader.biHeight = -size.cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  page.bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, page.bitmap);
  RECT all{0, 0, size.cx, size.cy};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetPreviewPage(m_hPreviewDC, GetDCSurface(memory));
  // Whatever the hooks change in the DC, such as mapping mode or origin, is undone by RestoreDC,
  // so each page starts from the same state.
  int saved = m_dc.SaveDC();
  m_info.m_nCurPage = number;
  m_info.m_nNumPreviewPages = static_cast<UINT>(m_nPagesShown);
  m_info.m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES));
  // Only a starting value: the prepareDC hook may change it, and what it leaves decides whether
  // the page exists.
  m_info.m_bContinuePrinting = m_info.GetMaxPage() != 0xFFFF || number == m_info.GetMinPage();
  if (m_hooks.prepareDC) m_hooks.prepareDC(&m_dc, &m_info);
  page.exists = m_info.m_bContinuePrinting != FALSE;
  if (page.exists && m_dc.StartPage() > 0) {
    if (m_hooks.print) m_hooks.print(&m_dc, &m_info);
    m_dc.EndPage();
  }
  m_dc.RestoreDC(saved);
  ::SetPreviewPage(m_hPreviewDC, nullptr);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  // Callers get a pointer into the cache, and the bitmap stays owned by it.
  Page& stored = m_pages[number] = page;
  return &stored;
}

// The bitmap is selected only to reach its surface and remains in the cache. Render deletes it
// when the page is wanted at another size, so the result must not be kept across a zoom or resize.
CSurface* CPrintPreviewWnd::GetPageImage(UINT number) {
  Page* page = Render(number);
  if (!page || !page->exists) return nullptr;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, page->bitmap);
  CSurface* surface = GetDCSurface(memory);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return surface;
}

void CPrintPreviewWnd::UpdateButtons() {
  auto enable = [this](UINT id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), on); };
  // The page after the last one shown is rendered to learn whether it exists: with pages 3 and 4
  // on screen, page 5 is drawn here.
  Page* next = Render(m_nCurrentPage + static_cast<UINT>(m_nPagesShown));
  enable(AFX_ID_PREVIEW_NEXT, next && next->exists);
  enable(AFX_ID_PREVIEW_PREV, m_nCurrentPage > m_info.GetMinPage());
  enable(AFX_ID_PREVIEW_ZOOMIN, m_nZoom < static_cast<int>(std::size(kZooms)) - 1);
  enable(AFX_ID_PREVIEW_ZOOMOUT, m_nZoom > 0);
  ::SetDlgItemText(m_hWnd, AFX_ID_PREVIEW_NUMPAGE, m_nPagesShown == 1 ? "&Two Page" : "&One Page");
  char label[64];
  // Two places can be shown with only one page left to fill them; the label then names a single
  // page.
  Page* second = m_nPagesShown == 2 ? Render(m_nCurrentPage + 1) : nullptr;
  if (second && second->exists) std::snprintf(label, sizeof(label), "Pages %u-%u", m_nCurrentPage, m_nCurrentPage + 1);
  else std::snprintf(label, sizeof(label), "Page %u", m_nCurrentPage);
  ::SetDlgItemText(m_hWnd, kPageLabel, label);
}

// The target is rendered before anything changes, so a request past the end leaves page and scroll
// position as they are. Low numbers are raised to the first page.
void CPrintPreviewWnd::GoToPage(UINT page) {
  if (page < m_info.GetMinPage()) page = m_info.GetMinPage();
  Page* p = Render(page);
  if (!p || !p->exists) return;
  m_nCurrentPage = page;
  m_scroll = CPoint(0, 0);
  Layout();
}

void CPrintPreviewWnd::SetPagesShown(int pages) {
  m_nPagesShown = std::clamp(pages, 1, 2);
  Layout();
}

// Takes an index into kZooms, not a factor. Stepping past either end is harmless because of the
// clamp.
void CPrintPreviewWnd::SetZoom(int zoom) {
  m_nZoom = std::clamp(zoom, 0, static_cast<int>(std::size(kZooms)) - 1);
  Layout();
}

void CPrintPreviewWnd::ScrollTo(int x, int y) {
  m_scroll = CPoint(x, y);
  Layout();
}

void CPrintPreviewWnd::OnPaint() {
  PAINTSTRUCT ps;
  CDC* screen = BeginPaint(&ps);
  CRect client;
  GetClientRect(&client);
  // Drawn off screen, then shown at once.
  HDC buffer = ::CreateCompatibleDC(screen->m_hDC);
  // At least one pixel each way, so an empty client area still gets a usable bitmap.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen->m_hDC, std::max(1, client.Width()), std::max(1, client.Height()));
  HGDIOBJ oldBitmap = ::SelectObject(buffer, bitmap);
  RECT bar{0, 0, client.right, kBar};
  ::FillRect(buffer, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT rule{0, kBar - 1, client.right, kBar};
  ::FillRect(buffer, &rule, ::GetSysColorBrush(COLOR_BTNSHADOW));
  RECT area{0, kBar, client.right, client.bottom};
  ::FillRect(buffer, &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  for (int i = 0; i < m_nPagesShown; ++i) {
    Page* page = Render(m_nCurrentPage + static_cast<UINT>(i));
    if (!page || !page->exists) continue;
    CRect r = GetPageRect(i);
    // Filled before the page is copied over it, so only a 3 pixel strip stays visible at the right
    // and bottom.
    RECT shadow{r.left + 3, r.top + 3, r.right + 3, r.bottom + 3};
    ::FillRect(buffer, &shadow, ::GetSysColorBrush(COLOR_3DDKSHADOW));
    HDC memory = ::CreateCompatibleDC(buffer);
    HGDIOBJ old = ::SelectObject(memory, page->bitmap);
    ::BitBlt(buffer, r.left, r.top, r.Width(), r.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // One pixel outside the page, so the frame covers none of its content.
    RECT edge{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    ::FrameRect(buffer, &edge, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
  ::BitBlt(screen->m_hDC, 0, 0, client.Width(), client.Height(), buffer, 0, 0, SRCCOPY);
  ::SelectObject(buffer, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(buffer);
  EndPaint(&ps);
}

// Once the job has ended the document must not be asked to draw again, which Layout would do
// through Render.
void CPrintPreviewWnd::OnSize(UINT, int, int) {
  if (!m_bClosing) Layout();
}

BOOL CPrintPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
  UINT id = LOWORD(wParam);
  switch (id) {
    case AFX_ID_PREVIEW_NEXT: GoToPage(m_nCurrentPage + 1); break;
    // Page numbers are unsigned, so the test avoids counting below 1; GoToPage then raises the
    // number to the document's first page.
    case AFX_ID_PREVIEW_PREV: GoToPage(m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1); break;
    // Switches between the two layouts: 3 - 1 = 2 and 3 - 2 = 1.
    case AFX_ID_PREVIEW_NUMPAGE: SetPagesShown(3 - m_nPagesShown); break;
    case AFX_ID_PREVIEW_ZOOMIN: SetZoom(m_nZoom + 1); break;
    case AFX_ID_PREVIEW_ZOOMOUT: SetZoom(m_nZoom - 1); break;
    // Returns at once, because the SetFocus below would use a deleted object.
    case AFX_ID_PREVIEW_CLOSE: Close(); return TRUE;  // the window is gone
    case AFX_ID_PREVIEW_PRINT: Print(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
  // The keys stay with the preview after a button took the click.
  SetFocus();
  return TRUE;
}

// Next and previous move by one page even when two are shown, so pages 1-2 are followed by 2-3.
void CPrintPreviewWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_NEXT:
    case VK_RIGHT: GoToPage(m_nCurrentPage + 1); break;
    case VK_PRIOR:
    case VK_LEFT: GoToPage(m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1); break;
    case VK_HOME: GoToPage(m_info.GetMinPage()); break;
    case VK_ADD:
    case VK_OEM_PLUS: SetZoom(m_nZoom + 1); break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: SetZoom(m_nZoom - 1); break;
    case VK_ESCAPE: Close(); break;
    default: CWnd::OnKeyDown(ch, repeat, flags);
  }
}

// A click on a page comes closer, and back to the whole page from the closest.
void CPrintPreviewWnd::OnLButtonDown(UINT, CPoint pt) {
  SetFocus();
  for (int i = 0; i < m_nPagesShown; ++i) {
    if (GetPageRect(i).PtInRect(pt)) {
      SetZoom(m_nZoom + 1 < static_cast<int>(std::size(kZooms)) ? m_nZoom + 1 : 0);
      // The zoom has moved the page rectangles. Going on could match the same click against the
      // second page and zoom twice.
      return;
    }
  }
}

// Scrolls while the canvas is taller than the page area, and turns pages otherwise. One notch is
// 40 pixels: a delta of -240 adds 80 to the vertical position.
BOOL CPrintPreviewWnd::OnMouseWheel(UINT, short delta, CPoint) {
  CRect client;
  GetClientRect(&client);
  if (m_canvas.cy > client.Height() - kBar) ScrollTo(m_scroll.x, m_scroll.y - delta / WHEEL_DELTA * 40);
  else if (delta < 0) GoToPage(m_nCurrentPage + 1);
  else GoToPage(m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1);
  return TRUE;
}

void CPrintPreviewWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  int x = m_scroll.x, page = client.Width();
  switch (code) {
    case SB_LINELEFT: x -= 20; break;
    case SB_LINERIGHT: x += 20; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_THUMBTRACK:
    // The thumb position is already a canvas offset, since Layout sets the range in pixels.
    case SB_THUMBPOSITION: x = static_cast<int>(pos); break;
    default: return;
  }
  ScrollTo(x, m_scroll.y);
}

void CPrintPreviewWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  // A page step is the visible height without the button strip.
  int y = m_scroll.y, page = client.Height() - kBar;
  switch (code) {
    case SB_LINEUP: y -= 20; break;
    case SB_LINEDOWN: y += 20; break;
    case SB_PAGEUP: y -= page; break;
    case SB_PAGEDOWN: y += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: y = static_cast<int>(pos); break;
    default: return;
  }
  ScrollTo(m_scroll.x, y);
}

// Reached from both Close and OnDestroy. The flag is set before the hook runs, so a call coming
// back in cannot end the job twice.
void CPrintPreviewWnd::EndJob() {
  if (m_bClosing) return;
  m_bClosing = true;
  if (m_hooks.end) m_hooks.end(&m_dc, &m_info);
  m_dc.EndDoc();
}

// A preview that goes with its owner still lets the document end its printing.
void CPrintPreviewWnd::OnDestroy() {
  EndJob();
  CWnd::OnDestroy();
}

void CPrintPreviewWnd::Close() {
  if (m_bClosing) return;
  EndJob();
  // Moved to a local so that the callback does not depend on the object, which is deleted along
  // with the window. The frame is switched back while the pane still exists.
  std::function<void(BOOL)> previewMode = std::move(m_previewMode);
  if (m_hFrame && previewMode) previewMode(FALSE);
  DestroyWindow();  // the object goes with its window
}

// Printing from the preview ends the preview and prints with the dialog.
void CPrintPreviewWnd::Print() {
  // Hooks and owner are copied first because Close deletes this object; nothing after it may touch
  // a member.
  CPrintHooks hooks = m_hooks;
  HWND owner = m_hOwner;
  if (m_hFrame && ::IsWindow(m_hFrame)) owner = ::GetAncestor(m_hFrame, GA_ROOT);
  // Set before Close, so the document's end hook can see that printing follows.
  m_info.m_bPrintFromPreview = TRUE;
  Close();
  orvex::print::PrintDocument(hooks, owner, FALSE);
}
