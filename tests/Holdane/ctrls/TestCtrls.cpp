#include "TestCtrls.h"

#include <cstring>
#include <new>

#include "IScript.h"
#include "StdFormContainer.h"
#include "api/FormCtrl.h"
#include "platform/printinfo.h"

std::vector<std::string>& HoldaneTestLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

const char kButtonClass[] = "HoldaneTestButton";

void RegisterButtonClass() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = kButtonClass;
    return AfxRegisterClass(&wc) != 0;
  }();
  (void)done;
}

}  // namespace

// ---- button ----

CTestButton::CTestButton() {
  RegisterButtonClass();
  DefineClass("{7E0B3C55-1D2A-4F61-9C2E-0A4B5D6E7F81}", "Test.Button.1");
}

CTestButton::~CTestButton() {
  if (m_hWnd) DestroyWindow();
}

void CTestButton::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CTestButton::getText, &CTestButton::setText, "Text");
  AddEvent("OnClick", "(self)", "Clicked");
  AddMethod("Note", "(strText)", "s", &CTestButton::fnNote, "Notes a text in the test log");
}

int CTestButton::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CTestButton::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) Invalidate();
  return 1;
}

void CTestButton::Note(const char* what) { HoldaneTestLog().push_back(std::string(what) + " " + m_strName.str()); }

int CTestButton::fnNote(void* args, const char* format, void*&) {
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &text)) return 0;
  auto* form = dynamic_cast<CStdFormContainer*>(m_pFormCtrl);
  const long long linked = form ? form->GetSystemLinkedForms().GetSize() : -1;
  HoldaneTestLog().push_back(text.str() + ":" + std::to_string(linked));
  return 1;
}

int CTestButton::LoadXML(orvex::XmlNode node) {
  const int ok = CCtrlBindableBase::LoadXML(node);
  Note("LoadXML");
  return ok;
}

BOOL CTestButton::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) {
    SetScript(form->GetScript());
    form->AdjustZoom(m_rcRect);
  }
  DWORD style = WS_CHILD | WS_TABSTOP;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (!m_bEnable) style |= WS_DISABLED;
  if (!CreateEx(0, kButtonClass, m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
    return FALSE;
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  Note("Create");
  return TRUE;
}

void CTestButton::AfterCreate() {
  CCtrlBindableBase::AfterCreate();
  Note("AfterCreate");
}

void CTestButton::FindBindables() {
  CCtrlBindableBase::FindBindables();
  auto* form = dynamic_cast<CStdFormContainer*>(m_pFormCtrl);
  Note(("FindBindables:" + std::to_string(form ? form->GetSystemLinkedForms().GetSize() : -1)).c_str());
}

void CTestButton::AfterLoad() { Note("AfterLoad"); }
void CTestButton::AfterCallOnLoad() { Note("AfterCallOnLoad"); }

void CTestButton::BeginPrinting(CDC*, CPrintInfo* info) {
  m_rcBeginPrint = info->m_rectDraw;
  ++m_nBeginPrints;
}

void CTestButton::Print(CDC* dc, CPrintInfo* info) {
  m_rcPrint = info->m_rectDraw;
  CRect r = info->m_rectDraw;
  CString body;
  body.Format("%s page %u", m_strText.c_str(), info->m_nCurPage);
  dc->DrawText(body, &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
}

void CTestButton::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  EventCall("OnClick", nullptr, "");
  // As real controls do, the button goes on with itself after its event.
  Note("clicked");
}

BOOL CTestButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CTestButton::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, m_BackColor.GetColor());
  CFont* old = dc.SelectObject(m_ZoomFont.GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_strText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SelectObject(old);
}

// ---- label ----

CTestLabel::CTestLabel() {
  m_nControlType |= TYPE_WINDOWLESS;
  DefineClass("{2C9D4E11-5B6A-4A70-8D3F-1E2F3A4B5C6D}", "Test.Label.1");
}

void CTestLabel::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CTestLabel::getText, &CTestLabel::setText, "Text");
  AddEvent("OnClick", "(self)", "Clicked");
}

int CTestLabel::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CTestLabel::setText(const std::u16string& text) {
  m_strText = CString(text);
  ReposWindow(m_rcRect);  // repaints its area in the parent window
  return 1;
}

BOOL CTestLabel::Create(HWND parent, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  m_hParentWnd = parent;
  if (form) {
    SetScript(form->GetScript());
    form->AdjustZoom(m_rcRect);
  }
  return TRUE;
}

void CTestLabel::OnDrawProc(CDC* dc, RECT*, CColorRes&) {
  if (!m_bShow) return;
  CRect r = m_rcRect.GetRect();
  dc->FillSolidRect(&r, m_BackColor.GetColor());
  CFont* old = dc->SelectObject(m_ZoomFont.GetFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_ForeColor.GetColor());
  dc->DrawText(m_strText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectObject(old);
}

int CTestLabel::OnMouseProc(MSG* message) {
  if (message->message != WM_LBUTTONUP) return 0;
  ++m_nClicks;
  EventCall("OnClick", nullptr, "");
  return 1;
}

// ---- entry points ----

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  if (!progId) return nullptr;
  if (std::strcmp(progId, "Test.Button.1") == 0) return static_cast<CTypeImpl*>(new (std::nothrow) CTestButton());
  if (std::strcmp(progId, "Test.Label.1") == 0) return static_cast<CTypeImpl*>(new (std::nothrow) CTestLabel());
  return nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  if (!progId || !object) return;
  if (std::strcmp(progId, "Test.Button.1") == 0) delete static_cast<CTestButton*>(static_cast<CTypeImpl*>(object));
  else if (std::strcmp(progId, "Test.Label.1") == 0) delete static_cast<CTestLabel*>(static_cast<CTypeImpl*>(object));
}
