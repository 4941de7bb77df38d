#include "FeedwellSendBase.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "ParseInfo.h"
#include "Parser.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "RequestPacket.h"
#include "api/FormCtrl.h"
#include "platform/crossprocess.h"
#include "platform/path.h"
#include "platform/sync.h"
#include "platform/win.h"

namespace {

// Keyboard and mouse input aimed at the form's controls is what a waiting request holds back.
bool IsFormInput(const MSG& msg, HWND form) {
  const bool input = msg.message == WM_KEYDOWN || (msg.message >= 0x0200 && msg.message <= 0x0209);
  return input && form && msg.hwnd && IsChild(form, msg.hwnd);
}

}  // namespace

CFeedwellSendBase::CFeedwellSendBase() { m_hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr); }

CFeedwellSendBase::~CFeedwellSendBase() {
  if (m_hWnd) DestroyWindow();
  if (m_hReplyEvent) CloseHandle(m_hReplyEvent);
}

BOOL CFeedwellSendBase::Create(HWND parent, IFormCtrl* form, UINT id) {
  CFeedwellImpl::Create(parent, form, id);
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | SS_CENTER;
  if (IsDesignMode()) style |= WS_VISIBLE;
  CRealRect rect = m_rcRect;
  if (form) form->AdjustZoom(rect);
  const CRect r = rect.GetRect();
  if (!CreateEx(0, "STATIC", WindowText(), style, r.left, r.top, r.Width(), r.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", GetClassName().c_str());
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  return TRUE;
}

// ---- properties ----

void CFeedwellSendBase::InitTypeLibrary() {
  CFeedwellImpl::InitTypeLibrary();
  AddProperty("Async", "Feedwell", "i", EDITOR_CHECK, "", "", &CFeedwellSendBase::getAsync,
              &CFeedwellSendBase::setAsync, "Async/Sync mode");
  AddProperty("Routing", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getRouting,
              &CFeedwellSendBase::setRouting, "Server Name");
  AddProperty("Screen", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getScreen,
              &CFeedwellSendBase::setScreen, "Service Name");
  AddProperty("Service", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getService,
              &CFeedwellSendBase::setService, "Service Name");
}

int CFeedwellSendBase::getAsync(std::u16string& out) { return ReturnBool(out, m_nAsync); }
int CFeedwellSendBase::setAsync(const std::u16string& text) {
  m_nAsync = ToInt(text);
  return 1;
}
int CFeedwellSendBase::getRouting(std::u16string& out) { return ReturnStr(out, m_strRouting); }
int CFeedwellSendBase::setRouting(const std::u16string& text) {
  m_strRouting = CString(text);
  return 1;
}
int CFeedwellSendBase::getScreen(std::u16string& out) { return ReturnStr(out, m_strScreen); }
int CFeedwellSendBase::setScreen(const std::u16string& text) {
  m_strScreen = CString(text);
  return 1;
}
int CFeedwellSendBase::getService(std::u16string& out) { return ReturnStr(out, m_strService); }
int CFeedwellSendBase::setService(const std::u16string& text) {
  m_strService = CString(text);
  return 1;
}

// ---- the request road ----

BOOL CFeedwellSendBase::Open() {
  if (!IsRunTime()) return FALSE;
  return CFeedwellImpl::Open();
}

BOOL CFeedwellSendBase::Close() {
  m_bBusy = 0;
  CFeedwellImpl::Close();
  if (m_hWnd) KillTimer(kReplyTimer);
  if (!m_nAsync && m_hReplyEvent) SetEvent(m_hReplyEvent);
  return TRUE;
}

void CFeedwellSendBase::Warn(const CString& text) { ORVEX_LOG(CLog::Warning, "%s", text.c_str()); }

BOOL CFeedwellSendBase::SendAndReceive(int, int direction) {
  if ((direction > 0 && m_strNextKey.IsEmpty()) || (direction < 0 && m_strPrevKey.IsEmpty())) {
    m_strLogText = "No more next data";
    Warn(m_strLogText);
    return FALSE;
  }
  IParser* parser = PrepareParser();
  if (!parser || !parser->BuildRequest(this)) {
    m_strLogText = "Validation Error";
    Warn(m_strLogText);
    return FALSE;
  }
  if (m_bBusy) {
    m_strLogText = BusyText();
    Warn(m_strLogText);
    return FALSE;
  }
  const std::string logBody = IsPacketLogOn() ? LogBody(parser) : std::string();
  // Building the log copy reused the parser's packet: build the request itself last.
  const BYTE* packet = parser->BuildRequest(this);
  // Last data that is no longer live stays on screen (greyed) until fresh data replaces it: its
  // fields are emptied when the reply comes, not before.
  const bool clear = GetAutoClear() && direction == 0;
  m_bClearOnReply = clear && IsStale();
  if (clear && !m_bClearOnReply) ClearOutputRecord(1);
  Open();
  if (!SendPacket(packet, parser->GetPacketLength(), logBody)) {
    Warn(m_strLogText);
    Close();
    return FALSE;
  }
  return TRUE;
}

BOOL CFeedwellSendBase::SendPacket(const BYTE* packet, int length, const std::string& logBody) {
  HWND manager = feldspur::FindChannelManager();
  if (IsPacketLogOn()) DumpPacket(TRUE, logBody.data(), static_cast<int>(logBody.size()));
  if (!manager) {
    m_strLogText = "No Channel Manager";
    ::MessageBox(m_hWnd, "No Channel Manager", "", MB_OK);
    m_bBusy = 0;
    return FALSE;
  }
  m_bBusy = 1;
  ResetEvent(m_hReplyEvent);
  m_managerProcess = 0;
  GetWindowThreadProcessId(manager, &m_managerProcess);
  if (!feldspur::SendToManager(manager, m_hWnd, packet, length)) {
    // No reply will come: the manager has no such channel, or is closing.
    m_strLogText = "The channel manager did not take the request";
    m_bBusy = 0;
    return FALSE;
  }
  OnSent();
  if (m_nAsync) {
    // A reply that never comes must not keep the source busy for good.
    if (m_hWnd) SetTimer(kReplyTimer, static_cast<UINT>(m_nWaitPasses) * 10, nullptr);
    return TRUE;
  }
  return WaitForReply();
}

BOOL CFeedwellSendBase::WaitForReply() {
  HWND form = m_pFormCtrl ? m_pFormCtrl->GetFormHwnd() : nullptr;
  HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (form) ::SetCapture(form);
  // The passes are 10 ms each, as long as the wait has ever lasted; the reply is a message to
  // this thread, so a message ends a pass's sleep and the reply is taken the moment it comes.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(10 * (std::max(m_nWaitPasses, 0) + 2));
  BOOL replied = WaitForSingleObject(m_hReplyEvent, 0) == WAIT_OBJECT_0;
  while (!replied) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    MsgWaitForMultipleObjects(1, &m_hReplyEvent, FALSE, static_cast<DWORD>(std::min<long long>(left, 10)), QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsFormInput(msg, form)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    replied = WaitForSingleObject(m_hReplyEvent, 0) == WAIT_OBJECT_0;
  }
  if (form) ::ReleaseCapture();
  ::SetCursor(previous);
  if (!replied) m_strLogText = "Wait Time Out";
  return replied;
}

void CFeedwellSendBase::OnTimer(UINT_PTR id) {
  if (id != kReplyTimer) return CStatic::OnTimer(id);
  KillTimer(kReplyTimer);
  if (!m_bBusy) return;
  m_strLogText = "Wait Time Out";
  Warn(m_strLogText);
  Close();
}

void CFeedwellSendBase::OnDestroy() {
  KillTimer(kReplyTimer);
  CStatic::OnDestroy();
}

bool CFeedwellSendBase::IsFromManager() {
  const DWORD sender = orvex::GetMessageSender().processId;
  // Before any request there is no manager to compare with: the busy check drops the block.
  if (!m_managerProcess || sender == m_managerProcess) return true;
  ORVEX_LOG(CLog::Warning, "%s : reply from process %lu dropped: the request went to the channel manager (process %lu)",
            m_strName.c_str(), static_cast<unsigned long>(sender), static_cast<unsigned long>(m_managerProcess));
  return false;
}

void CFeedwellSendBase::TakeReply(const BYTE* block, int length) {
  if (!block || length < static_cast<int>(sizeof(ChannelPacketHeader))) {
    ORVEX_LOG(CLog::Warning, "%s : reply of %d bytes dropped", m_strName.c_str(), length);
    return;
  }
  if (!m_bBusy) {
    ORVEX_LOG(CLog::Warning, "%s : reply without a request (timed out?) dropped", m_strName.c_str());
    return;
  }
  ChannelPacketHeader header;
  std::memcpy(&header, block, sizeof header);
  header.message[sizeof header.message - 1] = '\0';
  const char* body = reinterpret_cast<const char*>(block) + sizeof header;
  int bodyLength = length - static_cast<int>(sizeof header);
  // Channels end the block with a zero byte that is not part of the body.
  if (bodyLength > 0 && body[bodyLength - 1] == '\0') --bodyLength;
  if (m_bClearOnReply) {
    // The subscribers still show the last data: the reply's update replaces it.
    m_bClearOnReply = false;
    ClearOutputRecord(0);
  }
  HandleReply(header, body, bodyLength);
}

// ---- packet logs ----

BOOL CFeedwellSendBase::IsPacketLogOn() {
  return CMemoryImpl::GetValue("Application", "LogPacket").CompareNoCase("Yes") == 0;
}

void CFeedwellSendBase::DumpPacket(BOOL in, const void* bytes, int length) {
  if (!IsPacketLogOn()) return;
  CString path;
  // The name comes from the form: it must stay a file of the log folder.
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetLogDir(), PacketLogName(in), orvex::path::NameRule::BareFileName,
                                 path)) {
    ORVEX_LOG(CLog::Warning, "No packet log for the name %s", PacketLogName(in).c_str());
    return;
  }
  CLog::CoreDump(path, bytes, length);
}

std::string CFeedwellSendBase::LogBody(IParser* parser) {
  // Secret values (password edits) are replaced by stars for the log copy, then put back.
  std::vector<std::pair<IField*, std::vector<CString>>> saved;
  const auto& input = GetParseInfo()->GetInput();
  for (INT_PTR r = 0; r < input.GetSize(); ++r)
    for (int f = 0; f < input[r]->GetFieldCount(); ++f) {
      IField* field = input[r]->GetField(f);
      if (!field->IsSecret() || field->GetCount() == 0) continue;
      saved.emplace_back(field, std::vector<CString>());
      for (int i = 0; i < field->GetCount(); ++i) {
        saved.back().second.push_back(field->GetAtStr(i));
        field->SetAt(i, CString('*', saved.back().second.back().GetLength()));
      }
    }
  const BYTE* packet = parser->BuildRequest(this);
  const int length = parser->GetPacketLength();
  std::string body;
  if (packet && length > static_cast<int>(sizeof(ChannelPacketHeader)))
    body.assign(reinterpret_cast<const char*>(packet) + sizeof(ChannelPacketHeader),
                static_cast<std::size_t>(length) - sizeof(ChannelPacketHeader));
  for (auto& [field, values] : saved)
    for (std::size_t i = 0; i < values.size(); ++i) field->SetAt(static_cast<int>(i), values[i]);
  return body;
}
