#include "ShChart.h"

#include <algorithm>
#include <vector>

#include "ChartLimits.h"
#include "ChartMath.h"
#include "ChartMessages.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "ShSheetPager.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisScrollBarEx.h"
#include "api/FormCtrl.h"
#include "platform/messagebox.h"

CShChart::CShChart() {
  CPropertyObject::SetName("SHCAHRT");
  m_pPager = CreatePager();
  if (m_pPager) m_arrWndObj.Add(m_pPager);
  m_pToolBar = CreateToolBar();
  m_arrWndObj.Add(m_pToolBar);
  m_pToolBar->SetVisible(0);
  if (m_pPager) m_pPager->SetVisible(0);
  DefineClass(kClassId, kProgId);
  InitProperty();
  ReadYAxisGrp();
}

CShChart::~CShChart() {
  if (m_hWnd) DestroyWindow();

  for (INT_PTR i = 0; i < m_arrSheet.GetSize(); ++i) delete m_arrSheet[i];
  m_arrSheet.RemoveAll();
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) delete m_arrWndObj[i];
  m_arrWndObj.RemoveAll();
}

CShSheetPager* CShChart::CreatePager() {
  auto* pager = new CShSheetPager;
  if (!pager->Create(this)) {
    delete pager;
    return nullptr;
  }
  pager->SetVisible(0);
  return pager;
}

CShToolBar* CShChart::CreateToolBar() {
  auto* bar = new CShToolBar;
  struct Tool {
    const char* bitmap;
    UINT message;
    LPARAM param;
  };
  static constexpr Tool kTools[] = {{"\\Chart\\SelectBtn.bmp", WM_CHART_SETDEFAULTBRUSH, 0},
                                    {"\\Chart\\CrossIndiBtn.bmp", WM_CHART_SETCROSSINDICATORBRUSH, 0},
                                    {"\\Chart\\LineTrendBtn.bmp", WM_CHART_SETTRENDLINEBRUSH, 704},
                                    {"\\Chart\\VertTrendBtn.bmp", WM_CHART_SETTRENDLINEBRUSH, 702},
                                    {"\\Chart\\HoriTrendBtn.bmp", WM_CHART_SETTRENDLINEBRUSH, 701}};
  for (const Tool& tool : kTools) bar->AddButton(new CShToolBtn(bar, this, tool.bitmap, tool.message, tool.param));
  bar->AddButton(new CShThickBtn(bar, this));
  bar->AddButton(new CShColorBtn(bar, this, "\\Chart\\ColorBtn.bmp", "\\Chart\\Palette.bmp"));
  bar->Select(0);
  return bar;
}

// ---- the window ----

void CShChart::RegisterWindowClass() {
  WNDCLASS existing{};
  if (::GetClassInfo(nullptr, kProgId, &existing)) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kProgId;
  if (!AfxRegisterClass(&wc)) ORVEX_LOG(CLog::Error, "Cannot register the window class %s", kProgId);
}

bool CShChart::IsDesigner() {
  IScript* script = m_pFormCtrl ? m_pFormCtrl->GetScript() : nullptr;
  return !(script && script->IsInitialized());
}

int CShChart::ChkDisable(int bits) { return IsDesigner() ? 0 : (bits & m_nDisableMask); }

BOOL CShChart::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  SetScript(form ? form->GetScript() : nullptr);
  if (m_hWnd) DestroyWindow();
  if (m_rcRect.GetRect().IsRectEmpty()) m_rcRect.SetRect(0, 0, 100, 100);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  RegisterWindowClass();
  CRect rect = m_rcRect.GetRect();
  if (form) form->AdjustZoom(rect);
  if (!CreateEx(0, kProgId, "", style, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ::MessageBox(nullptr, "ShChart Window can not create.", nullptr, MB_OK);
    return 0;
  }
  m_hCtrlWnd = m_hWnd;
  m_Font.GetZoomFont(m_ZoomFont, form ? form->GetZoom() : 100);

  if (m_ToolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    if (CFont* font = GetFont()) m_ToolTip.SetFont(font);
    m_ToolTip.Activate(TRUE);
    m_ToolTip.SetDelayTime(TTDT_AUTOPOP, 30000);
    m_ToolTip.SetTipBkColor(RGB(255, 255, 255));
    m_ToolTip.SetMaxTipWidth(200);
    const CRect none;
    m_ToolTip.AddTool(this, "", &none, 1);
  }

  InitDir();
  m_LayoutMgr.Create(this, &m_arrSheet);
  const CRect area = GetSheetArea();
  m_LayoutMgr.SetPropA("RECT", area);
  m_LayoutMgr.SetOrgRect(area.left, area.top, area.right, area.bottom);
  if (FindPos(&m_LayoutMgr) < 0) InsertProperty(0, &m_LayoutMgr, 1);

  if (IsDesigner() && m_arrSheet.IsEmpty() && !(form && form->IsLoading())) {
    // A chart just dropped on a form shows one sheet.
    if (CSheet* sheet = AppendEmptySheetSet(nullptr)) {
      const CRect r = sheet->GetRect();
      m_LayoutMgr.SetPropA("RECT", r);
      m_LayoutMgr.SetOrgRect(r.left, r.top, r.right, r.bottom);
      m_LayoutMgr.SetRect(r);
      CalcRect();
    }
  }
  InitCursor();
  return 1;
}

int CShChart::GetWidth() const { return CRealRect::Round(m_rcRect.doubleWidth()); }

int CShChart::GetHeight() const { return CRealRect::Round(m_rcRect.doubleHeight()); }

CRect CShChart::GetRect() { return CRect(0, 0, GetWidth(), GetHeight()); }

CFont* CShChart::GetFont() {
  if (CFont* font = m_ZoomFont.GetFont()) return font;
  return m_Font.GetFont();
}

CRect CShChart::GetSheetArea() {
  CXAxisScrollBarEx* bar = m_arrSheet.IsEmpty() ? nullptr : GetSheet(0)->GetScaleBar();
  const bool strip = (m_pPager && m_pPager->IsVisible()) || m_pToolBar->IsVisible() || (bar && bar->IsVisible());
  return CRect(0, 0, GetWidth(), GetHeight() - (strip ? kStripHeight : 0));
}

CRect CShChart::GetScaleBarRect() {
  CRect client = GetRect();
  if (m_hWnd) GetClientRect(&client);
  const int pagerWidth = m_pPager ? m_pPager->GetRect().Width() : 0;
  const int toolWidth = m_pToolBar->GetRect().Width();
  const int left = m_pPager && m_pPager->IsVisible() && pagerWidth ? client.left + pagerWidth - 1 : client.left;
  const int right = m_pToolBar->IsVisible() && toolWidth ? client.right - toolWidth - 1 : client.right;
  return CRect(left, client.bottom - kStripHeight, right, client.bottom);
}

void CShChart::OnSize(UINT type, int cx, int cy) {
  if (m_pPager) m_pPager->UpdateVisibleSheet();
  const int buttons = m_pToolBar->GetButtonCnt();
  m_pToolBar->SetRect(CRect(cx - 19 * buttons, cy - kStripHeight, cx, cy));
  m_pToolBar->CalcRect();
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) m_arrWndObj[i]->OnSize(cx, cy);
  CXAxisScrollBarEx* bar = m_arrSheet.IsEmpty() ? nullptr : GetSheet(0)->GetScaleBar();
  const bool strip = (m_pPager && m_pPager->IsVisible()) || m_pToolBar->IsVisible() || (bar && bar->IsVisible());
  const int height = cy - (strip ? kStripHeight : 0);
  m_LayoutMgr.SetPropA("RECT", CRect(0, 0, cx, height));
  m_LayoutMgr.CalcRect();
  m_LayoutMgr.OnSize(cx, height);
  if (m_hWnd) {
    MakeMemoryDC(cx, cy);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    CWnd::OnSize(type, cx, cy);
  }
}

void CShChart::MakeMemoryDC(int cx, int cy) {
  cx = std::max(cx, 1);
  cy = std::max(cy, 1);
  // A layout of the same size (panes added or moved, a template loaded) keeps the back buffer: a
  // new one of a full-size chart costs a fresh allocation and its pages at every such layout.
  const bool keep = m_pMemDC && m_pMemBitmap && !m_bOverlay && m_memSize == CSize(cx, cy);
  if (!keep) {
    m_pMemBitmap.reset();
    m_pMemDC.reset();
    CClientDC client(this);
    auto dc = std::make_unique<CDC>();
    auto bitmap = std::make_unique<CBitmap>();
    if (!dc->CreateCompatibleDC(&client) || !bitmap->CreateCompatibleBitmap(&client, cx, cy)) return;
    dc->SetMapMode(MM_ANISOTROPIC);
    m_pMemDC = std::move(dc);
    m_pMemBitmap = std::move(bitmap);
    m_memSize = CSize(cx, cy);
  }
  // The next paint shows the window colour where no object draws, as the first does.
  CBitmap* old = m_pMemDC->SelectObject(m_pMemBitmap.get());
  m_pMemDC->FillSolidRect(0, 0, cx, cy, ::GetSysColor(COLOR_WINDOW));
  m_pMemDC->SelectObject(old);
}

void CShChart::CalcRect() { OnSize(0, GetWidth(), GetHeight()); }

void CShChart::AfterLoad() {
  CalcRect();
  for (int i = 0; i < GetSheetCnt(); ++i) GetSheet(i)->LoadDefData();
  FollowRequestSources();
}

BOOL CShChart::OnEraseBkgnd(CDC*) { return 0; }

namespace {

// The parts of an update region painted one at a time. A tick asks for the newest bars' strip
// (full height) and the current price's rows (full width): painted at once their clip box is the
// whole pane, and a graph that lays its bars out from the clip box places every bar. Painted
// apart, each part's box is what it covers. The region's rectangles are gathered into parts whose
// box they nearly fill; none (paint at once) when the region is one rectangle, nearly fills its
// box, or has too many rectangles to be worth sorting out.
std::vector<std::vector<RECT>> PaintParts(const CRgn& update) {
  constexpr std::size_t kMostRects = 64;
  std::vector<std::vector<RECT>> parts;
  const DWORD size = ::GetRegionData(update, 0, nullptr);
  if (size <= sizeof(RGNDATAHEADER)) return parts;
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (::GetRegionData(update, size, data) != size) return parts;
  const std::size_t count = data->rdh.nCount;
  if (count < 2 || count > kMostRects) return parts;
  const RECT* rects = reinterpret_cast<const RECT*>(buffer.data() + sizeof(RGNDATAHEADER));
  auto area = [](const RECT& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); };
  auto join = [](const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  };
  struct Part {
    RECT box;
    long long covered;
    std::vector<RECT> rects;
  };
  std::vector<Part> gathered;
  long long covered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    gathered.push_back(Part{rects[i], area(rects[i]), {rects[i]}});
    covered += area(rects[i]);
  }
  // A part of the region filling most of its box is painted at once, as before.
  if (covered * 2 > area(data->rdh.rcBound)) return parts;
  // Two parts join when their box is little more than what they cover: a pass costs some fixed
  // work (each pane's floor, scales and graphs are met), so small neighbours share one.
  constexpr long long kSpare = 4096;
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t a = 0; a < gathered.size() && !joined; ++a)
      for (std::size_t b = a + 1; b < gathered.size() && !joined; ++b) {
        const RECT box = join(gathered[a].box, gathered[b].box);
        const long long both = gathered[a].covered + gathered[b].covered;
        if (area(box) > both + both / 4 + kSpare) continue;
        gathered[a].box = box;
        gathered[a].covered = both;
        gathered[a].rects.insert(gathered[a].rects.end(), gathered[b].rects.begin(), gathered[b].rects.end());
        gathered.erase(gathered.begin() + static_cast<std::ptrdiff_t>(b));
        joined = true;
      }
  }
  if (gathered.size() < 2) return parts;
  for (Part& part : gathered) parts.push_back(std::move(part.rects));
  return parts;
}

}  // namespace

void CShChart::OnPaint() {
  // Only what was invalidated is drawn again; the memory bitmap keeps the rest of the last frame.
  CRgn update;
  update.CreateRectRgn(0, 0, 0, 0);
  const bool partial = ::GetUpdateRgn(m_hWnd, update, FALSE) > NULLREGION;
  CPaintDC paint(this);
  if (!m_pMemDC || !m_pMemBitmap) return;
  CDC* dc = m_pMemDC.get();
  CBitmap* oldBitmap = dc->SelectObject(m_pMemBitmap.get());
  CFont* font = GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
  // The parts are apart from each other, so every pixel is painted once, as in one pass.
  const std::vector<std::vector<RECT>> parts = partial ? PaintParts(update) : std::vector<std::vector<RECT>>();
  if (parts.empty()) {
    if (partial) dc->SelectClipRgn(&update);
    DrawObjects(dc);
  }
  for (const std::vector<RECT>& part : parts) {
    CRgn clip;
    clip.CreateRectRgnIndirect(&part[0]);
    for (std::size_t i = 1; i < part.size(); ++i) {
      CRgn piece;
      piece.CreateRectRgnIndirect(&part[i]);
      clip.CombineRgn(&clip, &piece, RGN_OR);
    }
    dc->SelectClipRgn(&clip);
    DrawObjects(dc);
  }
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  if (oldFont) dc->SelectObject(oldFont);
  dc->SelectClipRgn(nullptr);
  CRect client;
  GetClientRect(&client);
  paint.BitBlt(0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
  dc->SelectObject(oldBitmap);
}

void CShChart::DrawObjects(CDC* dc) {
  for (INT_PTR i = m_arrSheet.GetSize() - 1; i >= 0; --i)
    if (m_arrSheet[i]->IsVisible()) m_arrSheet[i]->Draw(dc);
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible()) m_arrWndObj[i]->Draw(dc);
  if (m_pPager && m_pPager->GetVisibleCnt() > 1 && !m_arrSheet.IsEmpty()) {
    CRect r = m_arrSheet[0]->GetRect();
    r.left += 1;
    r.top += 1;
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(&r);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
}

CDC* CShChart::BeginOverlay() {
  if (!m_pMemDC || !m_pMemBitmap || m_bOverlay) return nullptr;
  m_pOverlayOld = m_pMemDC->SelectObject(m_pMemBitmap.get());
  m_bOverlay = 1;
  return m_pMemDC.get();
}

void CShChart::EndOverlay(const CRect& changed) {
  if (!m_bOverlay) return;
  if (m_hWnd && !changed.IsRectEmpty()) {
    CClientDC client(this);
    client.BitBlt(changed.left, changed.top, changed.Width(), changed.Height(), m_pMemDC.get(), changed.left,
                  changed.top, SRCCOPY);
  }
  m_pMemDC->SelectObject(m_pOverlayOld);
  m_pOverlayOld = nullptr;
  m_bOverlay = 0;
}

COLORREF CShChart::GetPixelAt(CPoint pt) {
  if (!m_pMemDC || !m_pMemBitmap) return RGB(0, 0, 0);
  CBitmap* old = m_pMemDC->SelectObject(m_pMemBitmap.get());
  const COLORREF color = m_pMemDC->GetPixel(pt);
  m_pMemDC->SelectObject(old);
  return color;
}

void CShChart::Invalidate() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CShChart::InvalidateRect(CRect rect) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void CShChart::SetPropInvalidate(const CString&) { Invalidate(); }

void CShChart::Redraw() {
  if (!m_hWnd) return;
  UpdateColor();
  Invalidate();
}

void CShChart::UpdateColor() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  for (INT_PTR i = 0; i < m_arrSheet.GetSize(); ++i) m_arrSheet[i]->UpdateColor(&dc);
}

BOOL CShChart::PreTranslateMessage(MSG* msg) {
  if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

void CShChart::ShowPager() {
  if (!m_pPager) return;
  m_pPager->SetVisible(1);
  if (FindPos(m_pPager) < 0) AppendProperty(m_pPager, 1);
}

void CShChart::HidePager() {
  if (!m_pPager) return;
  m_pPager->SetVisible(0);
  RemoveProperty(m_pPager);
}

void CShChart::ShowToolBar() {
  m_pToolBar->SetVisible(1);
  if (FindPos(m_pToolBar) < 0) AppendProperty(m_pToolBar, 1);
}

void CShChart::HideToolBar() {
  m_pToolBar->SetVisible(0);
  RemoveProperty(m_pToolBar);
}

// ---- bound data ----

int CShChart::Update() {
  if (m_arrSheet.IsEmpty()) return 0;
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  int result = 0;
  for (INT_PTR i = 0; i < m_arrSheet.GetSize(); ++i) result = m_arrSheet[i]->Update();
  if (result) Invalidate();
  return 1;
}

int CShChart::Livetick(int) {
  const CScriptBudget::CPass pass(CScriptBudget::Update);
  for (INT_PTR i = 0; i < m_arrSheet.GetSize(); ++i) m_arrSheet[i]->RTUpdate(0);
  // The crosshair reports the bar under it again.
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) m_arrWndObj[i]->RTUpdate(0);
  return 1;
}

// ---- the element in the form file ----

int CShChart::LoadXMLChild(orvex::XmlNode node) {
  // Each graph computes as it is read: the chart's formulas share one load's time.
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  CCtrlBindableBase::LoadXMLChild(node);
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const CString name = child.GetNodeName();
    if (name.CompareNoCase("SHEET") == 0) {
      if (GetSheetCnt() >= vantrel::kMaxSheets) {
        ORVEX_LOG(CLog::Warning, "Chart %s: more than %d sheets; the rest is skipped", CTypeImpl::GetName().c_str(),
                  vantrel::kMaxSheets);
        continue;
      }
      CSheet* sheet = NewSheet();
      AppendSheet(sheet, nullptr);
      // The sheet keeps the index it was saved with: the layout names sheets by index.
      sheet->ReadIdx(child);
      for (orvex::XmlNode part = child.GetFirstChild(); !part.IsNull(); part = part.GetNextSibling())
        sheet->ReadDataHook(part);
      if (GetSheetCnt() == 1 && m_pPager) m_pPager->SelectSheet(sheet);
    } else if (name.CompareNoCase("TOOLBAR") == 0) {
      ShowToolBar();
    } else if (name.CompareNoCase("SHEETPAGER") == 0) {
      if (!m_pPager) continue;
      for (orvex::XmlNode part = child.GetFirstChild(); !part.IsNull(); part = part.GetNextSibling())
        m_pPager->ReadDataHook(part);
      ShowPager();
      m_pPager->SelectTab(0);
    } else if (name.CompareNoCase("LAYOUTMGR") == 0) {
      m_LayoutMgr.Create(this, &m_arrSheet);
      m_LayoutMgr.ReadIdx(child);
      for (orvex::XmlNode part = child.GetFirstChild(); !part.IsNull(); part = part.GetNextSibling())
        m_LayoutMgr.ReadDataHook(part);
    }
  }
  // The attribute was read before the sheets it names existed, and the pager's element selects
  // its first tab: the sheet that was shown when the chart was saved is shown again.
  const CString visible = node.GetAttribute("VisibleSheet", true);
  if (!visible.IsEmpty()) setVisibleSheet(visible.ToUtf16());
  return 1;
}

int CShChart::SaveXMLChild(CFile& file, int indent) {
  const int ok = CCtrlBindableBase::SaveXMLChild(file, indent);
  // The control base hands its children one level below the element; the bag writes its own
  // nodes one level below the level it is given.
  WriteDataExtra(file, indent - 1);
  return ok;
}
