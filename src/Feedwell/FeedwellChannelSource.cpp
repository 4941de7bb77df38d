#include "FeedwellChannelSource.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "ParseInfo.h"
#include "Parser.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "ScriptBudget.h"
#include "api/FormCtrl.h"
#include "platform/crossprocess.h"
#include "platform/path.h"
#include "platform/replywait.h"
#include "platform/sync.h"
#include "platform/win.h"

namespace feedwell {

HWND FindChannelManager() {
  CString title = CMemoryImpl::GetValue("Application::Brevant");
  if (title.IsEmpty()) title = "Brevant";
  return FindWindow(nullptr, title);
}

LRESULT SendToManager(HWND manager, HWND from, const BYTE* packet, int length) {
  COPYDATASTRUCT data{};
  data.dwData = CHANNEL_DATA;
  data.cbData = static_cast<DWORD>(length);
  data.lpData = const_cast<BYTE*>(packet);
  return SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

}  // namespace feedwell

namespace {

// A request's records without the channel header, which carries the window and the frame's own
// marks: two requests for the same thing have the same body.
std::string RequestBody(const BYTE* packet, int length) {
  constexpr int header = static_cast<int>(sizeof(ChannelPacketHeader));
  if (!packet || length <= header) return {};
  return std::string(reinterpret_cast<const char*>(packet) + header, static_cast<std::size_t>(length - header));
}

}  // namespace

CFeedwellChannelSource::CFeedwellChannelSource() { m_hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr); }

CFeedwellChannelSource::~CFeedwellChannelSource() {
  if (m_hWnd) DestroyWindow();
  if (m_hReplyEvent) CloseHandle(m_hReplyEvent);
}

BOOL CFeedwellChannelSource::Create(HWND parent, IFormCtrl* form, UINT id) {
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

void CFeedwellChannelSource::InitTypeLibrary() {
  CFeedwellImpl::InitTypeLibrary();
  AddProperty("Async", "Feedwell", "i", EDITOR_CHECK, "", "", &CFeedwellChannelSource::getAsync,
              &CFeedwellChannelSource::setAsync, "Async/Sync mode");
}

int CFeedwellChannelSource::getAsync(std::u16string& out) { return ReturnBool(out, m_nAsync); }
int CFeedwellChannelSource::setAsync(const std::u16string& text) {
  m_nAsync = ToInt(text);
  return 1;
}

BOOL CFeedwellChannelSource::Open() {
  if (!IsRunTime()) return FALSE;
  return CFeedwellImpl::Open();
}

BOOL CFeedwellChannelSource::Close() {
  if (AskedAgainWhileAnswering()) return TRUE;
  m_bBusy = 0;
  CFeedwellImpl::Close();
  if (m_hWnd) KillTimer(kReplyTimer);
  if (!m_nAsync && m_hReplyEvent) SetEvent(m_hReplyEvent);
  return TRUE;
}

void CFeedwellChannelSource::Warn(const CString& text) { ORVEX_LOG(CLog::Warning, "%s", text.c_str()); }

// What went wrong once the request was on its way reaches the form: its error event, and its
// message line when the source shows log messages. The base then closes the request.
void CFeedwellChannelSource::Fail(const CString& text) {
  SetError(static_cast<DWORD>(-1), text);
  OnError();
}

BOOL CFeedwellChannelSource::SendAndReceive(int, int direction) {
  IParser* parser = PrepareParser();
  if ((direction > 0 && m_strNextKey.IsEmpty()) || (direction < 0 && m_strPrevKey.IsEmpty())) {
    m_strLogText = "No more next data";
    Warn(m_strLogText);
    return FALSE;
  }
  if (!parser || !parser->BuildRequest(this)) {
    m_strLogText = "Validation Error";
    Warn(m_strLogText);
    return FALSE;
  }
  if (m_bBusy) {
    m_strLogText = BusyText();
    // A screen that asks again and again while its requests are out is told every time, the log
    // once until a request succeeds (while the server is away each request waits its 10 s).
    if (!m_bBusyLogged) Warn(m_strLogText);
    m_bBusyLogged = true;
    return FALSE;
  }
  const std::string logCopy = IsPacketLogOn() ? LogCopy(parser) : std::string();
  // Building the log copy reused the parser's packet: build the request itself last.
  const BYTE* packet = parser->BuildRequest(this);
  // Last data that is no longer live stays on screen (greyed) until fresh data replaces it: its
  // fields are emptied when the reply comes, not before. So does the answer to this very request
  // asked again (a board refreshed on a timer): a refresh neither blanks the screen for its round
  // trip nor leaves a click on it with nothing under it. Another request empties them at once.
  const bool clear = GetAutoClear() && direction == 0;
  const std::string asking = RequestBody(packet, parser->GetPacketLength());
  m_bClearOnReply = clear && (IsStale() || (!asking.empty() && asking == m_strShownRequest));
  if (clear && !m_bClearOnReply) {
    ClearOutputRecord(1);
    m_strShownRequest.clear();
  }
  m_strOutRequest = asking;
  Open();
  if (!packet) m_strLogText = "Validation Error";
  if (packet) {
    m_asked = ReadInputs();
    m_bAsked = true;
    m_bAskedByUpdate = CScriptBudget::InUpdate();
  }
  if (!packet || !SendPacket(packet, parser->GetPacketLength(), logCopy)) {
    Fail(m_strLogText);
    return FALSE;
  }
  return TRUE;
}

void CFeedwellChannelSource::OnReceived() {
  m_bBusyLogged = false;
  Answer(false);
}

void CFeedwellChannelSource::OnError() { Answer(true); }

void CFeedwellChannelSource::Answer(bool failed) {
  // Answers nest when a handler waits for a synchronous request of its own.
  const bool outerAnswering = m_bAnswering;
  const unsigned outerAnswered = m_nAnswered;
  m_bAnswering = false;
  Close();
  m_bAnswering = true;
  m_nAnswered = m_nRequest;
  // The answer to what a push or a timer asked is part of that update: a screen refreshed on a
  // timer would otherwise hold the thread for the whole time limit at every refresh.
  std::optional<CScriptBudget::CPass> update;
  if (m_bAskedByUpdate) update.emplace(CScriptBudget::Update);
  if (failed)
    CFeedwellImpl::OnError();
  else
    CFeedwellImpl::OnReceived();
  m_bAnswering = outerAnswering;
  m_nAnswered = outerAnswered;
}

int CFeedwellChannelSource::AskAgainIfStale() {
  // The request out brings fresh data itself.
  if (m_bBusy) return 0;
  // A source that never asked shows nothing of the server's: nothing of it is out of date.
  if (!m_bAsked) {
    SetStale(0);
    return 0;
  }
  const InputValues current = ReadInputs();
  const InputValues asked = m_asked;
  WriteInputs(asked);
  const int sent = CFeedwellImpl::AskAgainIfStale();
  // Inputs the screen set since its last request stay for its next one, unless the answer's
  // handlers (a synchronous request's) set inputs of their own meanwhile.
  if (ReadInputs() == asked) WriteInputs(current);
  return sent;
}

// Fields are named, not held: a definition loaded since the request replaces them.
CFeedwellChannelSource::InputValues CFeedwellChannelSource::ReadInputs() {
  InputValues values;
  const auto& input = GetParseInfo()->GetInput();
  for (INT_PTR r = 0; r < input.GetSize(); ++r)
    for (int f = 0; f < input[r]->GetFieldCount(); ++f) {
      IField* field = input[r]->GetField(f);
      std::vector<CString> texts;
      for (int i = 0; i < field->GetCount(); ++i) texts.emplace_back(field->GetAtStr(i));
      values.emplace_back(input[r]->GetName() + "." + field->GetFieldName(), std::move(texts));
    }
  return values;
}

void CFeedwellChannelSource::WriteInputs(const InputValues& values) {
  for (const auto& [name, texts] : values) {
    IField* field = GetField(name);
    if (!field) continue;
    field->RemoveAll();
    for (const CString& text : texts) field->Add(text);
  }
}

BOOL CFeedwellChannelSource::SendPacket(const BYTE* packet, int length, const std::string& logCopy) {
  HWND manager = feedwell::FindChannelManager();
  DumpPacket(TRUE, logCopy.data(), static_cast<int>(logCopy.size()));
  if (!manager) {
    m_strLogText = "No Channel Manager";
    ::MessageBox(m_hWnd, "No Channel Manager", "", MB_OK);
    m_bBusy = 0;
    return FALSE;
  }
  m_bBusy = 1;
  ++m_nRequest;
  ResetEvent(m_hReplyEvent);
  m_managerProcess = 0;
  GetWindowThreadProcessId(manager, &m_managerProcess);
  if (!feedwell::SendToManager(manager, m_hWnd, packet, length)) {
    // No reply will come: the manager has no such channel, or is closing.
    m_strLogText = "The channel manager did not take the request";
    m_bBusy = 0;
    return FALSE;
  }
  OnSent();
  if (m_nAsync) {
    // A reply that never comes must not keep the source busy for good.
    if (m_hWnd) SetTimer(kReplyTimer, m_dwWaitMs, nullptr);
    return TRUE;
  }
  orvex::ReplyWait wait;
  wait.event = m_hReplyEvent;
  wait.timeoutMs = m_dwWaitMs;
  wait.blocked = m_pFormCtrl ? m_pFormCtrl->GetFormHwnd() : nullptr;
  if (orvex::WaitForReply(wait)) return TRUE;
  m_strLogText = "Wait Time Out";
  m_bLateReplyOwed = true;
  return FALSE;
}

void CFeedwellChannelSource::OnTimer(UINT_PTR id) {
  if (id != kReplyTimer) return CStatic::OnTimer(id);
  KillTimer(kReplyTimer);
  if (!m_bBusy) return;
  m_strLogText = "Wait Time Out";
  m_bLateReplyOwed = true;
  Fail(m_strLogText);
}

void CFeedwellChannelSource::OnDestroy() {
  KillTimer(kReplyTimer);
  CStatic::OnDestroy();
}

bool CFeedwellChannelSource::TakesReply() {
  if (m_bBusy || m_bLateReplyOwed) return true;
  ORVEX_LOG(CLog::Warning, "%s : reply without a request dropped", m_strName.c_str());
  return false;
}

bool CFeedwellChannelSource::IsFromManager() {
  const DWORD sender = orvex::GetMessageSender().processId;
  // Before any request there is no manager to compare with: the busy check drops the block.
  if (!m_managerProcess || sender == m_managerProcess) return true;
  ORVEX_LOG(CLog::Warning, "%s : reply from process %lu dropped: the request went to the channel manager (process %lu)",
            m_strName.c_str(), static_cast<unsigned long>(sender), static_cast<unsigned long>(m_managerProcess));
  return false;
}

void CFeedwellChannelSource::TakeReply(const BYTE* block, int length) {
  if (!block || length < static_cast<int>(sizeof(ChannelPacketHeader))) {
    ORVEX_LOG(CLog::Warning, "%s : reply of %d bytes dropped", m_strName.c_str(), length);
    return;
  }
  if (!TakesReply()) return;
  // The reply of a request that timed out is still handled: the screen gets the data after all.
  if (!m_bBusy) m_bLateReplyOwed = false;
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
  // What the output shows from now on answers the request that was out.
  m_strShownRequest = m_strOutRequest;
  HandleReply(header, body, bodyLength);
}

BOOL CFeedwellChannelSource::IsPacketLogOn() {
  return CMemoryImpl::GetValue("Application", "LogPacket").CompareNoCase("Yes") == 0;
}

void CFeedwellChannelSource::DumpPacket(BOOL in, const void* bytes, int length) {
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

std::string CFeedwellChannelSource::LogCopy(IParser* parser) {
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
  const int skip = LogsChannelHeader() ? 0 : static_cast<int>(sizeof(ChannelPacketHeader));
  std::string copy;
  if (packet && length > skip)
    copy.assign(reinterpret_cast<const char*>(packet) + skip, static_cast<std::size_t>(length - skip));
  for (auto& [field, values] : saved)
    for (std::size_t i = 0; i < values.size(); ++i) field->SetAt(static_cast<int>(i), values[i]);
  return copy;
}
