#include "StdActiveXWrap.h"

#include "ControlSupport.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {
const char kWrapProgId[] = "Standard.ActiveXWrap.1";

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}
}  // namespace

CStdActiveXWrap::CStdActiveXWrap() {
  m_nControlType |= TYPE_ACTIVEX;
  RegisterControlClass(kWrapProgId);
}

CStdActiveXWrap::~CStdActiveXWrap() {
  if (m_hWnd) DestroyWindow();
}

int CStdActiveXWrap::DecodeState(const CString& text, std::vector<BYTE>& bytes) {
  bytes.clear();
  for (int i = 0; i + 1 < text.GetLength(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return static_cast<int>(bytes.size());
}

// The hosted control's own members cannot be read here: the common properties are all there is.
void CStdActiveXWrap::InitTypeLibrary() { CCtrlBase::InitTypeLibrary(); }

int CStdActiveXWrap::LoadXML(orvex::XmlNode node) {
  CTypeImpl::LoadXML(node);
  if (m_nActiveXPersist) {
    const orvex::XmlNode persist = node.GetFirstChildElement("persist");
    if (!persist.IsNull()) m_strState = persist.GetText();
  }
  // Made before it was loaded, the wrapper is published to the scripts once it has its name,
  // whatever its persist option says.
  if (m_pFormCtrl) SetScript(m_pFormCtrl->GetScript());
  return 1;
}

// The saved state goes back into the file as it came, so that saving a form loses nothing.
int CStdActiveXWrap::SaveXMLChild(CFile& file, int indent) {
  int ok = CCtrlBase::SaveXMLChild(file, indent);
  if (!m_nActiveXPersist || m_strState.IsEmpty()) return ok;
  const CString line = "<persist>" + CXMLData::EscapeText(m_strState) + "</persist>\r\n";
  return CXMLData::WriteString(file, line, indent) && ok ? 1 : 0;
}

BOOL CStdActiveXWrap::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  const CString hosted = GetClassName();
  if (!CreateControlWindow(*this, kWrapProgId, hosted, style, m_rcRect, parent, id, hosted)) return FALSE;
  m_hCtrlWnd = m_hWnd;
  ORVEX_LOG(CLog::Info, "ActiveX control %s is shown as a placeholder: this platform hosts no ActiveX controls",
            GetClassName().c_str());
  return TRUE;
}

void CStdActiveXWrap::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CFont* old = dc.SelectObject(m_ZoomFont.GetFont());
  DrawPlaceholder(&dc, client, GetClassName(), "ActiveX control", ::GetSysColor(COLOR_BTNFACE),
                  ::GetSysColor(COLOR_GRAYTEXT));
  if (old) dc.SelectObject(old);
}
