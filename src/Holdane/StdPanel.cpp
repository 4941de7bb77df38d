#include "StdPanel.h"

#include "Brushwright.h"
#include "IScript.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/path.h"

namespace {

const char kClassId[] = "{013D6C63-05ED-4d2a-82D2-A9D8E943F9B6}";
const char kProgId[] = "Standard.Panel.1";

enum : int { BORDER_NONE = 0, BORDER_FLAT = 1 };

// The edge handed to the painter for each border type.
constexpr int kEdges[] = {0, 0, BDR_RAISEDOUTER, BDR_SUNKENOUTER, EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};

int EdgeOf(int borderType) {
  return borderType >= 0 && borderType < static_cast<int>(std::size(kEdges)) ? kEdges[borderType] : 0;
}

BOOL RegisterPanelClass() {
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kProgId;
  return AfxRegisterClass(&wc);
}

}  // namespace

CStdPanel::CStdPanel() {
  static const BOOL registered = RegisterPanelClass();
  if (!registered) ORVEX_LOG(CLog::Error, "Cannot register the window class %s", kProgId);
  m_BackColor.FromID(3);
  DefineClass(kClassId, kProgId);
}

CStdPanel::~CStdPanel() {
  // Children first, while the panel they live in is whole; then its window.
  RemoveAllPanes();
  if (m_hWnd) DestroyWindow();
}

void CStdPanel::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("BorderType", "Appearance", "s", EDITOR_LIST,
              "None\nFlat\nRaised\nsunken\nEdgeRaise\nEdgeSunken\nEtched\nBump", "", &CStdPanel::getBorderType,
              &CStdPanel::setBorderType, "Border Type");
  AddProperty("ImageFile", "Appearance", "s", EDITOR_FILE, CMemoryImpl::GetValue("Directory", "Image"),
              "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||", &CStdPanel::getImageFile, &CStdPanel::setImageFile,
              "Image File");
  AddProperty("Stretch", "Appearance", "b", EDITOR_CHECK, "", "", &CStdPanel::getStretch, &CStdPanel::setStretch,
              "Stretch");
}

int CStdPanel::getBorderType(std::u16string& out) { return ReturnInt(out, m_nBorderType); }

int CStdPanel::setBorderType(const std::u16string& text) {
  m_nBorderType = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdPanel::getImageFile(std::u16string& out) { return ReturnStr(out, m_strImageFile); }

int CStdPanel::setImageFile(const std::u16string& text) {
  m_strImageFile = CString(text);
  LoadImage();
  return 1;
}

int CStdPanel::getStretch(std::u16string& out) { return ReturnBool(out, m_bStretch); }

int CStdPanel::setStretch(const std::u16string& text) {
  m_bStretch = ToBool(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

void CStdPanel::LoadImage() {
  if (!m_hWnd) return;
  m_Image.Empty();
  CString path;
  // The file is named by the form: it is read from the image folder only.
  if (!m_strImageFile.IsEmpty() && orvex::path::ConfinedJoin(CMemoryImpl::GetImageDir(), m_strImageFile,
                                                             orvex::path::NameRule::RelativePath, path))
    m_Image.FromString(path);
  Invalidate(FALSE);
}

BOOL CStdPanel::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) {
    DestroyWindow();
    Detach();
  }
  // Hidden at run time when Show is off, as the other window controls are; the designer shows it.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, kProgId, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kProgId);
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  AddPane("self");
  LoadImage();
  return TRUE;
}

void CStdPanel::OnParentSize(int dx, int dy) {
  const CRealRect before = m_rcRect;
  CCtrlContainerBase::OnParentSize(dx, dy);
  if (!m_hWnd) return;
  const CRealRect after = m_rcRect;
  m_rcRect = before;
  ResizeChildren(0, after.Width(), after.Height());
  m_rcRect = after;
}

BOOL CStdPanel::PreTranslateMessage(MSG* message) {
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  return CWnd::PreTranslateMessage(message);
}

BOOL CStdPanel::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdPanel::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CRect r = client;
  if (m_pBrushwright) m_pBrushwright->DrawPanel(&dc, &r, m_BackColor.GetColor(), m_ForeColor.GetColor(), EdgeOf(m_nBorderType));
  else dc.FillSolidRect(&r, m_BackColor.GetColor());
  if (m_nBorderType == BORDER_FLAT) dc.Draw3dRect(&r, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_GRAYTEXT));
  if (m_nBorderType != BORDER_NONE) r.DeflateRect(1, 1);
  if (!m_Image.IsEmpty()) {
    const int zoom = m_pFormCtrl ? m_pFormCtrl->GetZoom() : 100;
    if (m_bStretch) m_Image.Stretch(&dc, r.left, r.top, r.Width(), r.Height());
    else if (zoom == 100) m_Image.Draw(&dc, r.left, r.top);
    else m_Image.Stretch(&dc, 0, 0, m_rcRect.Width(), m_rcRect.Height());
  }
  RedrawWindowLessChild(&dc, &r);
}
