/*
 * Shares real-time registrations between controls and hands incoming pushes to them. Register and
 * UnregisterControl keep a list of receivers under "type.key" and queue a server request when a
 * list gets its first receiver or loses its last; Flush sends the queue through the parser. OnPush
 * finds the source for the packet's push key, parses the body into it and passes its records to
 * Dispatch. OnTimer lets the registered receivers finish updates they put off.
 */
#include "LivetickManager.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Field.h"
#include "Parser.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "api/Channel.h"

namespace {

std::vector<std::string> SplitComma(const char* text) {
  std::vector<std::string> parts;
  std::string s = text ? text : "";
  size_t start = 0;
  for (;;) {
    size_t comma = s.find(',', start);
    parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Trailing spaces would keep a padded value from matching a registered key. A value of spaces
// alone becomes empty, because npos + 1 is 0.
std::string FirstTrimmed(IField* field) {
  if (!field || field->GetCount() <= 0) return {};
  std::string value = field->GetAtStr(0);
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

}  // namespace

// The pointers belong to the parsed definition, so this must run after the definition file is
// loaded. A name the definition lacks leaves its pointer null.
void CLivetickSource::FindKeyFields() {
  m_pKeyField = m_pMarketField = nullptr;
  CArray<CRecordInfo*, CRecordInfo*>& output = GetParseInfo()->GetOutput();
  for (INT_PTR r = 0; r < output.GetSize(); ++r) {
    for (int f = 0; f < output[r]->GetFieldCount(); ++f) {
      IField* field = output[r]->GetField(f);
      const char* name = field->GetBindingName();
      if (!name) continue;
      if (!std::strcmp(name, "KeyField")) m_pKeyField = field;
      if (!std::strcmp(name, "MarketField")) m_pMarketField = field;
    }
  }
}

CLivetickManager::CLivetickManager() = default;
CLivetickManager::~CLivetickManager() = default;

void CLivetickManager::LoadConfiguration(const char* keys, const char* values, const char* files) {
  const std::vector<std::string> k = SplitComma(keys), v = SplitComma(values), f = SplitComma(files);
  // The three lists are read in step, so the shortest sets the limit: with 4 keys, 4 values and 3
  // files, entries 1 and 2 are used.
  const size_t count = std::min({k.size(), v.size(), f.size()});
  if (count != k.size() || count != v.size() || count != f.size())
    ORVEX_LOG(CLog::Warning, "Livetick Keys, Values and Files differ in length; %zu used", count);
  // Entry 0 stands for no definition, as index 0 does in CLivetickImpl::SetRealType.
  for (size_t i = 1; i < count; ++i) {
    if (k[i].empty() || m_sources.count(k[i])) continue;
    auto source = std::make_unique<CLivetickSource>();
    source->SetName(v[i].c_str());
    std::u16string file(f[i].begin(), f[i].end());
    source->setDefFile(file);
    source->FindKeyFields();
    m_sources[k[i]] = std::move(source);
  }
}

CLivetickSource* CLivetickManager::FindSource(const char* pushKey) {
  auto it = m_sources.find(pushKey ? pushKey : "");
  return it == m_sources.end() ? nullptr : it->second.get();
}

// Takes ownership in either case: a source whose key is already present is destroyed on return,
// and the existing one stays.
void CLivetickManager::AddSource(const char* pushKey, std::unique_ptr<CLivetickSource> source) {
  if (!pushKey || !source || m_sources.count(pushKey)) return;
  source->FindKeyFields();
  m_sources[pushKey] = std::move(source);
}

// The two arrays run in parallel and do not say whether a pair is to be added or released. Callers
// must flush one kind before queuing the other.
void CLivetickManager::AddPending(const std::string& type, const std::string& key) {
  m_pendingTypes.Add(CString(type.c_str()));
  m_pendingKeys.Add(CString(key.c_str()));
}

// Returns TRUE when the receiver list changed. Two controls on one key cause one server request
// when the first registers and one when the last leaves. Nothing is sent until Flush.
BOOL CLivetickManager::Register(const char* type, const char* key, CLivetickReceiver* control,
                                int on) {
  const std::string t = type ? type : "", k = key ? key : "";
  ORVEX_LOG(CLog::Info, "%s.%s : %d", t.c_str(), k.c_str(), on);
  const std::string entry = t + "." + k;
  auto it = m_subscriptions.find(entry);
  if (on) {
    if (it == m_subscriptions.end()) it = m_subscriptions.emplace(entry, Subscribers()).first;
    std::vector<CLivetickReceiver*>& list = it->second;
    if (std::find(list.begin(), list.end(), control) != list.end()) {
      ORVEX_LOG(CLog::Warning, "Already registred realtime");
      return FALSE;
    }
    list.push_back(control);
    if (list.size() == 1) AddPending(t, k);
    return TRUE;
  }
  if (it == m_subscriptions.end()) return FALSE;
  std::vector<CLivetickReceiver*>& list = it->second;
  auto pos = std::find(list.begin(), list.end(), control);
  if (pos == list.end()) return FALSE;
  list.erase(pos);
  // The emptied list stays in the map, because Dispatch may be walking this very entry while a
  // handler releases its key.
  if (list.empty()) AddPending(t, k);
  return TRUE;
}

bool CLivetickManager::IsRegistered(const char* type, const char* key, const CLivetickReceiver* control) const {
  auto it = m_subscriptions.find(std::string(type ? type : "") + "." + (key ? key : ""));
  return it != m_subscriptions.end() && std::find(it->second.begin(), it->second.end(), control) != it->second.end();
}

void CLivetickManager::Flush(int on) {
  // Without a parser the pairs stay queued for a later Flush.
  if (m_pendingTypes.GetSize() == 0 || !m_pParser) return;
  m_pParser->RegisterReal(m_hWnd, m_pendingTypes, m_pendingKeys, on);
  m_pendingTypes.RemoveAll();
  m_pendingKeys.RemoveAll();
}

// Removes a control from each list it is in, so that Dispatch no longer finds it, and releases the
// keys nobody else wants in one request.
void CLivetickManager::UnregisterControl(CLivetickReceiver* control) {
  for (auto& [entry, list] : m_subscriptions) {
    auto pos = std::find(list.begin(), list.end(), control);
    if (pos == list.end()) continue;
    list.erase(pos);
    if (!list.empty()) continue;
    // Split at the first dot, so a key may contain dots but a type may not: "21.A.B" gives type 21
    // and key A.B.
    const size_t dot = entry.find('.');
    AddPending(entry.substr(0, dot), dot == std::string::npos ? "" : entry.substr(dot + 1));
  }
  Flush(0);
}

void CLivetickManager::SetParser(IParser* parser) {
  // The first parser stays for the manager's lifetime; later ones are ignored.
  if (!m_pParser) m_pParser = parser;
}

size_t CLivetickManager::SubscriberCount(const char* type, const char* key) const {
  auto it = m_subscriptions.find(std::string(type ? type : "") + "." + (key ? key : ""));
  return it == m_subscriptions.end() ? 0 : it->second.size();
}

// A negative kind means the key is the text in the header, otherwise the number itself is the key,
// so kind 21 gives "21". The text may fill its array without a terminating zero, hence the bounded
// length. A packet shorter than the header gives an empty key.
std::string CLivetickManager::PushKeyOf(const BYTE* data, size_t length) {
  if (!data || length < sizeof(ChannelPacketHeader)) return {};
  ChannelPacketHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.kind < 0) return std::string(header.pushKey, strnlen(header.pushKey, sizeof header.pushKey));
  return std::to_string(header.kind);
}

int CLivetickManager::OnPush(const BYTE* data, size_t length) {
  const std::string pushKey = PushKeyOf(data, length);
  CLivetickSource* source = pushKey.empty() ? nullptr : FindSource(pushKey.c_str());
  // Also stops packets shorter than the header, whose push key is empty, so the length subtracted
  // below cannot wrap around.
  if (!source || !m_pParser) return 0;
  // The source is reused for each push of its kind, so the previous values must go before parsing.
  source->ClearOutputRecord(1);
  const char* body = reinterpret_cast<const char*>(data) + sizeof(ChannelPacketHeader);
  if (!m_pParser->ParseReply(source, body, static_cast<int>(length - sizeof(ChannelPacketHeader))))
    return 0;
  const std::string market = FirstTrimmed(source->GetMarketField());
  IField* keyField = source->GetKeyField();
  // A definition that has a key field needs a value in it. One without such a field goes on with
  // an empty key, which still reaches the "*" receivers.
  if (keyField && keyField->GetCount() <= 0) return 0;
  const std::string key = FirstTrimmed(keyField);
  return Dispatch(pushKey.c_str(), key.c_str(), market.c_str(), source->GetParseInfo()->GetOutput());
}

// Serves the receivers of the exact key first, then those registered for "*", who are still told
// the real key. A control in both lists is called and counted twice.
int CLivetickManager::Dispatch(const char* pushKey, const char* key, const char* market,
                               CArray<CRecordInfo*, CRecordInfo*>& records) {
  int reached = 0;
  for (const char* k : {key, "*"}) {
    auto it = m_subscriptions.find(std::string(pushKey) + "." + k);
    if (it == m_subscriptions.end()) continue;
    // A handler may register or release keys: walk a copy.
    const std::vector<CLivetickReceiver*> list = it->second;
    for (CLivetickReceiver* control : list) {
      // One destroyed by an earlier handler has left the live list and is not called.
      const std::vector<CLivetickReceiver*>& live = it->second;
      if (std::find(live.begin(), live.end(), control) == live.end()) continue;
      control->HandleRealData(pushKey, key, market, records);
      ++reached;
    }
  }
  return reached;
}

void CLivetickManager::OnTimer() {
  // A control may register or release keys while it flushes: the calls are listed first, in a
  // list that keeps its room from one tick to the next (a tick from within a tick lists its own).
  std::vector<CLivetickReceiver*> calls = std::exchange(m_timerCalls, {});
  calls.clear();
  for (const auto& [entry, list] : m_subscriptions) calls.insert(calls.end(), list.begin(), list.end());
  // A control with several keys is listed several times; its TimerFlush clears the pending mark,
  // so the repeats normally do nothing.
  for (CLivetickReceiver* control : calls) control->TimerFlush();
  // Keeps the larger buffer, as a nested tick may have stored its own. The old pointers in it are
  // cleared before the next use.
  if (calls.capacity() > m_timerCalls.capacity()) m_timerCalls = std::move(calls);
}
