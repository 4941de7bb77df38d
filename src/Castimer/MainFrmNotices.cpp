// What the main frame tells the user of the trading connection and of failed scripts: the
// connection's state in the status bar, its loss and return on every screen's message line with
// the screens' data greyed meanwhile, and each script error on the message line of the screen
// whose script failed. Both come as WM_COPYDATA: the connection from the channel manager, the
// errors from the script engines of this process (trace records).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BrowserMessages.h"
#include "ChildFrm.h"
#include "CastimerView.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "IScript.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptErrorText.h"
#include "TraceRecord.h"
#include "TypeImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "platform/window.h"

namespace {

constexpr int kConnectionPane = 4;

CString ChannelManagerTitle() {
  const CString title = CMemoryImpl::GetValue("Application::Brevant");
  return title.IsEmpty() ? CString("Brevant") : title;
}

CString Formatted(const char* format, const std::string& server) {
  CString text;
  text.Format(CMemoryImpl::I18N(format).GetString(), server.c_str());
  return text;
}

// The form's title as the user knows the screen, else its name.
CString FormCaption(IFormCtrl* form) {
  CCtrlBase* own = form->FindControl(nullptr);
  if (!own) return CString();
  CTypeInfo* title = own->GetTypeInfo("Title");
  const CString text = title ? title->GetPropText(own) : CString();
  return text.IsEmpty() ? own->GetName() : text;
}

// The form dialog that holds a screen on its own (floated out, or opened without the MDI
// desktop); null for screens in child frames, forms in the main window's bars, and forms that
// are no screen.
HWND ScreenDialogOf(IFormCtrl* form, HWND main) {
  const HWND window = form ? form->GetFormHwnd() : nullptr;
  if (!::IsWindow(window) || form->GetTrCode().IsEmpty() || CChildFrame::FromWindow(window)) return nullptr;
  const HWND root = ::GetAncestor(window, GA_ROOT);
  return root != window && root != main ? root : nullptr;
}

// The state's word in the "Connection" "State" value that screens read.
const char* StateWord(ConnectionState state) {
  switch (state) {
    case ConnectionState::kConnected: return kTipConnected;
    case ConnectionState::kDisconnected: return kTipDisconnected;
    default: return kTipConnecting;
  }
}

}  // namespace

BOOL CMainFrame::OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
  if (!data) return FALSE;
  if (data->dwData == COPYDATA_CONNECTION_STATUS) {
    // Only the channel manager speaks for the connection.
    const HWND manager = ::FindWindow(nullptr, ChannelManagerTitle());
    DWORD managerProcess = 0;
    if (!manager || !::GetWindowThreadProcessId(manager, &managerProcess) ||
        orvex::GetMessageSender().processId != managerProcess || !data->lpData || !data->cbData ||
        data->cbData > kConnectionTipSize) {
      ORVEX_LOG(CLog::Warning, "CMainFrame : a connection status not from the channel manager was refused");
      return FALSE;
    }
    const std::string tip(static_cast<const char*>(data->lpData), strnlen(static_cast<const char*>(data->lpData), data->cbData));
    OnConnectionTip(tip.c_str());
    return TRUE;
  }
  if (data->dwData == COPYDATA_TRACE) {
    // The engines that report to this window run in this process; the origin is one of them.
    if (SentFromOtherProcess() || data->cbData != sizeof(TraceRecord) || !data->lpData) return FALSE;
    TraceRecord record;
    std::memcpy(&record, data->lpData, sizeof record);
    OnTraceRecord(record, reinterpret_cast<const void*>(wParam));
    return TRUE;
  }
  return FALSE;
}

// ---- the trading connection ----

CString CMainFrame::GetConnectionText() const {
  if (CMemoryImpl::GetValue("Application", "OffLine") == "1") return CMemoryImpl::I18N("Offline");
  switch (m_connection.state) {
    case ConnectionState::kConnecting: return Formatted("Connecting to %s", m_connection.server);
    case ConnectionState::kConnected: return Formatted("Connected to %s", m_connection.server);
    case ConnectionState::kDisconnected: return Formatted("Disconnected from %s", m_connection.server);
    case ConnectionState::kUnknown: break;
  }
  return CString(" ");
}

void CMainFrame::ShowConnection() {
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetPaneText(kConnectionPane, GetConnectionText());
}

void CMainFrame::OnConnectionTip(const char* tip) {
  const ConnectionStatus status = ReadConnectionTip(tip);
  if (status.state == ConnectionState::kUnknown) return;
  const bool lost = m_bConnected && status.state != ConnectionState::kConnected;
  const bool back = m_bConnectionLost && status.state == ConnectionState::kConnected;
  m_connection = status;
  ShowConnection();
  // Screens look before they offer what only the server can do (an order), instead of letting
  // the request wait for a connection.
  CMemoryImpl::SetValue("Connection", "State", StateWord(status.state));
  if (status.state == ConnectionState::kConnected) m_bConnected = true;
  if (lost) {
    m_bConnected = false;
    m_bConnectionLost = true;
    ORVEX_LOG(CLog::Warning, "The connection to %s is lost", status.server.c_str());
    TellScreens(Formatted("Connection to %s lost; reconnecting", status.server));
    MarkDataStale();
    m_bAskAgain = false;
  } else if (back) {
    m_bConnectionLost = false;
    ORVEX_LOG(CLog::Info, "The connection to %s is back", status.server.c_str());
    TellScreens(Formatted("Connection to %s is back", status.server));
    m_bAskAgain = true;
    m_backSince = std::chrono::steady_clock::now();
  }
}

// A server going down may still take a connection and drop it at once: screens asking on that
// one would wait for the next and fail. A second of holding tells the two apart.
void CMainFrame::AskAgainOnceSettled() {
  constexpr auto kSettle = std::chrono::seconds(1);
  if (!m_bAskAgain || m_connection.state != ConnectionState::kConnected ||
      std::chrono::steady_clock::now() - m_backSince < kSettle)
    return;
  m_bAskAgain = false;
  AskStaleDataAgain();
}

void CMainFrame::TellScreens(const CString& text) {
  SetMessageText(text);
  for (HWND child = m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : nullptr; child;
       child = ::GetWindow(child, GW_HWNDNEXT))
    if (auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(child)))
      if (CCastimerView* view = frame->GetFormView()) view->AddMessage(text);
  IApplication* application = GetApplication();
  CArray<IFormCtrl*, IFormCtrl*>* forms = application ? application->GetForms() : nullptr;
  std::vector<HWND> told;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
    const HWND dialog = ScreenDialogOf((*forms)[i], m_hWnd);
    if (!dialog || std::find(told.begin(), told.end(), dialog) != told.end()) continue;
    told.push_back(dialog);
    ::SendMessage(dialog, WM_BROWSER_FORMMESSAGE, reinterpret_cast<WPARAM>(text.GetString()), 0);
  }
}

// Every data source of every open form keeps what it shows, greyed, until fresh data arrives.
void CMainFrame::MarkDataStale() {
  IApplication* application = GetApplication();
  CArray<IFormCtrl*, IFormCtrl*>* forms = application ? application->GetForms() : nullptr;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
    CArray<IFeedwell*, IFeedwell*> sources;
    (*forms)[i]->GetFeedwell(sources);
    for (INT_PTR s = 0; s < sources.GetSize(); ++s) sources[s]->SetStale(1);
  }
}

namespace {

bool IsOpen(IApplication* application, IFormCtrl* form) {
  CArray<IFormCtrl*, IFormCtrl*>* forms = application ? application->GetForms() : nullptr;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i)
    if ((*forms)[i] == form) return true;
  return false;
}

}  // namespace

// The screens greyed by the loss ask again, as their refresh would, instead of waiting for a
// push of their own keys. A request that fails at once runs the form's script, which may close
// forms: each form is looked up again before it is asked.
void CMainFrame::AskStaleDataAgain() {
  IApplication* application = GetApplication();
  CArray<IFormCtrl*, IFormCtrl*>* forms = application ? application->GetForms() : nullptr;
  if (!forms) return;
  const std::vector<IFormCtrl*> open(forms->GetData(), forms->GetData() + forms->GetSize());
  for (IFormCtrl* form : open) {
    CArray<IFeedwell*, IFeedwell*> sources;
    if (IsOpen(application, form)) form->GetFeedwell(sources);
    for (INT_PTR s = 0; s < sources.GetSize() && IsOpen(application, form); ++s) sources[s]->AskAgainIfStale();
  }
}

// ---- script errors ----

IFormCtrl* CMainFrame::FormOfScript(const void* engine) const {
  IApplication* application = GetApplication();
  CArray<IFormCtrl*, IFormCtrl*>* forms = application && engine ? application->GetForms() : nullptr;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i)
    if (static_cast<const void*>((*forms)[i]->GetScript()) == engine) return (*forms)[i];
  return nullptr;
}

// A Python error comes in pieces (its traceback, for the log) and then as one record that says
// where it is; only that one is shown.
void CMainFrame::OnTraceRecord(const TraceRecord& record, const void* origin) {
  const std::string text(record.text, strnlen(record.text, sizeof record.text));
  ScriptErrorReport report;
  if (!ParseScriptError(text.c_str(), report)) return;
  IFormCtrl* form = FormOfScript(origin);

  CString where = form ? Formatted("Script error in %s", FormCaption(form).str()) : CMemoryImpl::I18N("Script error");
  if (report.line >= 0) {
    CString place;
    place.Format(CMemoryImpl::I18N(", line %d, column %d").GetString(), report.line + 1, std::max(report.column, 0) + 1);
    where += place;
  }
  CString message = where + ": " + report.description.c_str();
  const std::size_t code = report.lineText.find_first_not_of(" \t");
  if (code != std::string::npos) message += CString(" : ") + report.lineText.substr(code).c_str();
  m_strLastScriptError = message;
  SetMessageText(message);
  // The screen's own message line, where its user looks: in its frame, or in its dialog.
  for (HWND child = form && m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : nullptr; child;
       child = ::GetWindow(child, GW_HWNDNEXT))
    if (auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(child)))
      if (CCastimerView* view = frame->GetFormView(); view && view->GetForm() == form) view->AddMessage(message);
  if (const HWND dialog = ScreenDialogOf(form, m_hWnd))
    ::SendMessage(dialog, WM_BROWSER_FORMMESSAGE, reinterpret_cast<WPARAM>(message.GetString()), 0);
}
