/*
 * Keeps the records and fields of a data source, finds them by dotted name and tells the bound
 * controls when their contents change. Records and fields are owned here, while the parse info and
 * the controls hold plain pointers to them, so controls are unbound before anything is freed. A
 * finished request ends in OnReceived or OnError, which register the live keys, run the callbacks,
 * fire the script event and close; only OnReceived also lifts the stale state and updates the
 * controls. Controls and callbacks may change the lists they are called from, so such loops run
 * over a copy.
 */
#include "FeedwellImpl.h"

#include <algorithm>

#include "DragPayload.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "api/BindInfo.h"
#include "api/Bindable.h"
#include "api/FormCtrl.h"
#include "platform/array.h"
#include "platform/greying.h"

CFeedwellImpl::CFeedwellImpl() { m_nControlType |= TYPE_DATASOURCE; }

// The controls are told to let go while the fields still exist.
CFeedwellImpl::~CFeedwellImpl() { RemoveAllRecords(); }

// ---- records and fields ----

CRecordInfo* CFeedwellImpl::AddRecord(const char* name, int single, BOOL output) {
  // The source owns the record, and the parse info gets a plain pointer. That pointer stays valid
  // when the vector grows, since only the unique_ptr moves.
  m_records.push_back(std::make_unique<CRecordInfo>(name, single, this));
  CRecordInfo* record = m_records.back().get();
  (output ? m_parseInfo.GetOutput() : m_parseInfo.GetInput()).Add(record);
  return record;
}

// A null record gives null and creates nothing. Names are not checked for duplicates here;
// CheckFieldItem does that.
CField* CFeedwellImpl::AddField(CRecordInfo* record, const char* name, int type) {
  if (!record) return nullptr;
  m_fields.push_back(std::make_unique<CField>());
  CField* field = m_fields.back().get();
  field->SetFieldName(name);
  field->SetType(type);
  field->SetFeedwell(this);
  // LoadDefinition reads the source and record back from the field when it notes which bindings to
  // keep.
  field->SetRecordInfo(record);
  record->AddField(field);
  return field;
}

// The order matters: controls and drag payloads drop their pointers first, then the parse info
// lists are emptied, and the objects are freed last.
void CFeedwellImpl::RemoveAllRecords() {
  // A copy, because a control may unsubscribe while it drops its binding, which would upset a loop
  // over the member.
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers) bindable->DeleteBind(static_cast<IFeedwell*>(this));
  for (const auto& field : m_fields) CDragPayload::Revoke(static_cast<IField*>(field.get()));
  for (const auto& record : m_records) CDragPayload::Revoke(record.get());
  m_parseInfo.GetInput().RemoveAll();
  m_parseInfo.GetOutput().RemoveAll();
  m_fields.clear();
  m_records.clear();
}

// Input is searched before output, so a name used on both sides finds the input record.
CRecordInfo* CFeedwellImpl::FindRecord(const char* name) {
  for (const auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()})
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if ((*list)[i]->GetName() == name) return (*list)[i];
  return nullptr;
}

// A null record name matches any record. If Query in the input and Reply in the output both have a
// Code, FindField(nullptr, "Code") returns the one in Query.
IField* CFeedwellImpl::FindField(const char* record, const char* field) {
  for (const auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()}) {
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      CRecordInfo* info = (*list)[i];
      if (record && info->GetName() != record) continue;
      for (int f = 0; f < info->GetFieldCount(); ++f)
        if (info->GetField(f) && CString(info->GetField(f)->GetFieldName()) == field) return info->GetField(f);
    }
  }
  return nullptr;
}

// Accepts "field", "record.field" or "source.record.field"; null, or a name with more than three
// parts, gives null. For "Query.Code" the dot is at 5, so "Query" is added to the parts, "Code" is
// left over and added after the loop, and the two parts go to FindField.
IField* CFeedwellImpl::GetField(const char* name) {
  if (!name) return nullptr;
  CStringArray parts;
  CString rest(name);
  for (int dot = rest.Find('.'); dot >= 0; dot = rest.Find('.')) {
    parts.Add(rest.Left(dot));
    rest = rest.Mid(dot + 1);
  }
  parts.Add(rest);
  switch (parts.GetSize()) {
    case 1: return FindField(nullptr, parts[0]);
    case 2: return FindField(parts[0], parts[1]);
    // The first part must be the name of this source; the search does not go on to other sources.
    case 3: return parts[0] == m_strName ? FindField(parts[1], parts[2]) : nullptr;
    default: return nullptr;
  }
}

CParseInfo* CFeedwellImpl::GetParseInfo() { return &m_parseInfo; }
CString CFeedwellImpl::GetFeedwellName() { return m_strName; }
int CFeedwellImpl::IsLivetick() { return m_bIsLivetick; }
void CFeedwellImpl::SetIsLivetick(int livetick) { m_bIsLivetick = livetick; }
// Holds for one update: the next UpdateField or UpdateFieldReal takes the flag and resets it.
void CFeedwellImpl::SetIsNeedFullUpdate(int full) { m_bNeedFullUpdate = full; }
// Null removes all of them. One that is already listed is not added again, so it registers its
// keys once per round.
void CFeedwellImpl::SetLivetick(ILivetick* livetick) {
  if (!livetick)
    m_liveticks.clear();
  else if (std::find(m_liveticks.begin(), m_liveticks.end(), livetick) == m_liveticks.end())
    m_liveticks.push_back(livetick);
}

void CFeedwellImpl::RemoveLivetick(ILivetick* livetick) { std::erase(m_liveticks, livetick); }
void CFeedwellImpl::SetNextKey(const char* key) { m_strNextKey = key ? key : ""; }
void CFeedwellImpl::SetPrevKey(const char* key) { m_strPrevKey = key ? key : ""; }
IFeedwell* CFeedwellImpl::AsFeedwell() { return this; }

// The window and the id are ignored, as the source creates no window. The form may be null; the
// code that uses the form or the script tests for that.
BOOL CFeedwellImpl::Create(HWND, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  return TRUE;
}

void CFeedwellImpl::AfterCallOnLoad() {
  CCtrlBase::AfterCallOnLoad();
  // Restricted to run time, so that opening the form in the designer sends nothing.
  if (m_bAutoSubmit && IsRunTime()) SendAndReceive(0, 0);
}

void CFeedwellImpl::ClearOutput() { ClearOutputRecord(0); }

// Empties the output fields and leaves the input alone. The modified marks stay set until an
// UpdateField, which runs at once if notify is set and otherwise whenever it is next called.
void CFeedwellImpl::ClearOutputRecord(int notify) {
  const auto& output = m_parseInfo.GetOutput();
  for (INT_PTR i = 0; i < output.GetSize(); ++i)
    for (int f = 0; f < output[i]->GetFieldCount(); ++f)
      if (IField* field = output[i]->GetField(f)) {
        field->RemoveAll();
        field->SetModified(1);
      }
  if (notify) UpdateField();
}

// ---- the request road ----

BOOL CFeedwellImpl::Open() {
  m_bOpen = TRUE;
  return TRUE;
}

BOOL CFeedwellImpl::Close() {
  m_bOpen = FALSE;
  return TRUE;
}

BOOL CFeedwellImpl::SendAndReceive(int, int) { return FALSE; }

void CFeedwellImpl::SetError(DWORD code, const char* text) {
  m_dwErrorCode = code;
  m_strErrorText = text ? text : "";
}

// Records and logs the error but does not call OnError, so neither callbacks nor the script event
// run from here.
void CFeedwellImpl::ValidError(IField* field, const char* value) {
  const CString name = field ? field->GetFieldFullName() : CString();
  // The value itself stays out of the log: it may be a secret the user typed.
  ORVEX_LOG(CLog::Warning, "Invalid value for %s", name.c_str());
  SetError(static_cast<DWORD>(-1), "Invalid value for " + name);
}

void CFeedwellImpl::AddOnReceiveCallBack(FEEDWELL_CALLBACK callback, void* data) {
  if (callback) m_onReceive.emplace_back(callback, data);
}

void CFeedwellImpl::AddOnErrorCallBack(FEEDWELL_CALLBACK callback, void* data) {
  if (callback) m_onError.emplace_back(callback, data);
}

// Callbacks run in the order they were added, and a pair added twice runs twice. One added during
// the run waits for the next.
void CFeedwellImpl::RunCallbacks(const std::vector<std::pair<FEEDWELL_CALLBACK, void*>>& callbacks) {
  const auto copy = callbacks;  // a callback may add another
  for (const auto& [callback, data] : copy) callback(this, data);
}

// Expects the output records to be filled already. The controls are updated before the callbacks
// and the script event, so those see a screen that shows the new rows.
void CFeedwellImpl::OnReceived() {
  // Forgetting the last failure lets the same error be logged again if it comes back after this
  // success.
  m_strLastFailure.Empty();
  SetStale(0);
  // The rows' keys are registered for pushes before anyone sees the rows.
  SendRegRealPacket(1);
  UpdateField();
  RunCallbacks(m_onReceive);
  EventCall("OnReceived", nullptr, "");
  Close();
}

// The code and text must have been set before the call, through SetError. The stale state is left
// as it is.
void CFeedwellImpl::OnError() {
  CString line;
  // The code is unsigned, so the cast brings the sign back: the -1 stored by ValidError is
  // 4294967295 as a DWORD and is printed as -1.
  line.Format("%s : %ld %s", m_strName.c_str(), static_cast<long>(static_cast<LONG>(m_dwErrorCode)),
              m_strErrorText.c_str());
  // A failure that repeats (a screen asking on a timer while the server is away) is logged once,
  // until a request succeeds; the screen is told every time.
  if (line != m_strLastFailure) ORVEX_LOG(CLog::Warning, "%s", line.c_str());
  m_strLastFailure = line;
  if (m_bShowLogMessage && m_pFormCtrl) m_pFormCtrl->AddLogMessage(m_strErrorText);
  SendRegRealPacket(1);  // a failed reply may have cleared the rows
  RunCallbacks(m_onError);
  // "is" describes the two values that follow, an int and a string, in the order in which the
  // event is declared in InitTypeLibrary.
  EventCall("OnError", nullptr, "is", static_cast<int>(m_dwErrorCode), &m_strErrorText);
  Close();
}

void CFeedwellImpl::SendRegRealPacket(int on) {
  // The copy keeps the loop valid, and the search in the live list skips an entry that was removed
  // since the copy was made and may no longer exist.
  const auto hooked = m_liveticks;  // a control may unhook while it registers
  for (ILivetick* livetick : hooked)
    if (std::find(m_liveticks.begin(), m_liveticks.end(), livetick) != m_liveticks.end()) livetick->RegisterKeys(on);
}

// ---- subscriptions ----

void CFeedwellImpl::Subscribe(IBindable* bindable, int on) {
  if (!bindable) return;
  auto at = std::find(m_subscribers.begin(), m_subscribers.end(), bindable);
  if (on && at == m_subscribers.end()) m_subscribers.push_back(bindable);
  if (!on && at != m_subscribers.end()) m_subscribers.erase(at);
  // A control that joins a stale source is greyed at once, and one that leaves is restored, since
  // no later SetStale would reach it.
  if (m_bStale) GreySubscriber(bindable, on);
}

void CFeedwellImpl::SetStale(int stale) {
  // Reduced to 0 or 1 so that the comparison works: after SetStale(2), a call with 1 counts as no
  // change and the windows are not touched again.
  stale = stale ? 1 : 0;
  if (m_bStale == stale) return;
  m_bStale = stale;
  for (IBindable* bindable : m_subscribers) GreySubscriber(bindable, stale);
}

// Sends at most one request, as soon as one subscriber with an output window is found. If no
// subscriber has one, nothing is sent and the result is 0.
int CFeedwellImpl::AskAgainIfStale() {
  if (!m_bStale) return 0;
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers)
    if (OutputWindow(bindable)) return SendAndReceive(0, 0) ? 1 : 0;
  return 0;
}

void CFeedwellImpl::GreySubscriber(IBindable* bindable, int grey) {
  if (const HWND window = OutputWindow(bindable)) orvex::SetWindowGreyed(window, grey);
}

// Only what shows data from the server is greyed: a control bound to input fields alone (the
// code the user types) is left as it is.
HWND CFeedwellImpl::OutputWindow(IBindable* bindable) {
  // Returns null if the control has no bindings to report, no control object or no window yet.
  CBindInfo info;
  if (!bindable || !bindable->GetBindables(info) || !info.m_pCtrl || !info.m_pCtrl->GetHwnd()) return nullptr;
  // A subscriber with no field of its own bound takes whole records: it shows output.
  bool anyBound = false, showsOutput = false;
  const auto& output = m_parseInfo.GetOutput();
  for (INT_PTR i = 0; i < info.m_arrFields.GetSize() && !showsOutput; ++i) {
    IField* field = info.m_arrFields[i];
    // Null entries are items that are not bound. A control with only null entries gets its window
    // back, one bound to Query.Code alone gets null, and one bound to Query.Code and an output
    // field gets its window.
    anyBound = anyBound || field;
    for (INT_PTR r = 0; field && r < output.GetSize() && !showsOutput; ++r)
      for (int f = 0; f < output[r]->GetFieldCount() && !showsOutput; ++f) showsOutput = output[r]->GetField(f) == field;
  }
  return showsOutput || !anyBound ? info.m_pCtrl->GetHwnd() : nullptr;
}

// Compares addresses and does not call the control, so the update loops can ask about one that may
// have gone away meanwhile.
BOOL CFeedwellImpl::IsSubscribed(IBindable* bindable) const {
  return std::find(m_subscribers.begin(), m_subscribers.end(), bindable) != m_subscribers.end();
}

void CFeedwellImpl::UpdateField() {
  // Taken and reset before the loop, so that a full update asked for by a control while it updates
  // is kept for the next round.
  const int full = m_bNeedFullUpdate;
  m_bNeedFullUpdate = 0;
  // A subscriber may unsubscribe (or subscribe others) while it updates.
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers) {
    // Without a full update, only controls that say they need it are updated. The first test drops
    // those that unsubscribed earlier in this loop.
    if (!IsSubscribed(bindable) || (!full && !bindable->IsNeedUpdate())) continue;
    bindable->BeforeUpdate();
    bindable->UpdateBinded();
  }
  // The marks are reset only after all controls have had their turn; any earlier, a later control
  // could miss the change. Input fields keep theirs.
  const auto& output = m_parseInfo.GetOutput();
  for (INT_PTR i = 0; i < output.GetSize(); ++i)
    for (int f = 0; f < output[i]->GetFieldCount(); ++f)
      if (IField* field = output[i]->GetField(f)) field->SetModified(0);
}

// The path for pushed data. Unlike UpdateField, it calls every subscriber without asking
// IsNeedUpdate and leaves the modified marks alone.
void CFeedwellImpl::UpdateFieldReal(int full) {
  SetStale(0);
  // A real-time control that changed the rows themselves (a row inserted on top) asked for it.
  if (m_bNeedFullUpdate) full = 1;
  m_bNeedFullUpdate = 0;
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers)
    if (IsSubscribed(bindable)) bindable->UpdateRealBinded(full);
}

// ---- script surface ----

void CFeedwellImpl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Type", "Feedwell", "i", EDITOR_TEXT, "", "", &CFeedwellImpl::getType, &CFeedwellImpl::setType,
              "Definition Type");
  AddProperty("DefFile", "Feedwell", "s", EDITOR_FILE, "", "XML Files (*.xml)|*.xml|", &CFeedwellImpl::getDefFile,
              &CFeedwellImpl::setDefFile, "Definition File");
  AddProperty("OpenMode", "Feedwell", "i", EDITOR_TEXT, "", "", &CFeedwellImpl::getOpenMode,
              &CFeedwellImpl::setOpenMode, "Open Mode");
  AddProperty("AutoSubmit", "Feedwell", "b", EDITOR_CHECK, "", "", &CFeedwellImpl::getAutoSubmit,
              &CFeedwellImpl::setAutoSubmit, "Send when the form opens");
  AddProperty("AutoClear", "Feedwell", "b", EDITOR_CHECK, "", "", &CFeedwellImpl::getAutoClear,
              &CFeedwellImpl::setAutoClear, "Clear output before a first request");
  AddProperty("ShowLogMessage", "Feedwell", "b", EDITOR_CHECK, "", "", &CFeedwellImpl::getShowLogMessage,
              &CFeedwellImpl::setShowLogMessage, "Show errors on the form");
  AddMethod("SendAndReceive", "(nDirection)", "i", &CFeedwellImpl::fnSendAndReceive, "Sends the input records");
  AddMethod("GetField", "(strName)", "s", &CFeedwellImpl::fnGetField, "A field by name");
  AddMethod("ClearOutput", "()", "", &CFeedwellImpl::fnClearOutput, "Empties the output records");
  // The names of this event and the next must match those passed to EventCall in OnReceived and
  // OnError.
  AddEvent("OnReceived", "(self)", "A reply filled the output records");
  AddEvent("OnError", "(self, nCode, strText)", "A request failed");
}

int CFeedwellImpl::getType(std::u16string& out) { return ReturnInt(out, m_nType); }
int CFeedwellImpl::setType(const std::u16string& text) {
  m_nType = ToInt(text);
  return 1;
}
int CFeedwellImpl::getDefFile(std::u16string& out) { return ReturnStr(out, m_strDefFile); }
// Loads the file at once. An empty path removes the records, and with them those of an inline
// definition. The path is kept even if loading fails, so reading the property still gives it back.
int CFeedwellImpl::setDefFile(const std::u16string& text) {
  m_strDefFile = CString::FromUtf16(text);
  if (m_strDefFile.IsEmpty()) {
    RemoveAllRecords();
    return 1;
  }
  return ProcessIODefinition(m_strDefFile) ? 1 : 0;
}
int CFeedwellImpl::getOpenMode(std::u16string& out) { return ReturnInt(out, m_nOpenMode); }
int CFeedwellImpl::setOpenMode(const std::u16string& text) {
  m_nOpenMode = ToInt(text);
  return 1;
}
int CFeedwellImpl::getAutoSubmit(std::u16string& out) { return ReturnBool(out, m_bAutoSubmit); }
// Read once, in AfterCallOnLoad, so setting it later sends nothing.
int CFeedwellImpl::setAutoSubmit(const std::u16string& text) {
  m_bAutoSubmit = ToBool(text);
  return 1;
}
int CFeedwellImpl::getAutoClear(std::u16string& out) { return ReturnBool(out, m_bAutoClear); }
int CFeedwellImpl::setAutoClear(const std::u16string& text) {
  m_bAutoClear = ToBool(text);
  return 1;
}
int CFeedwellImpl::getShowLogMessage(std::u16string& out) { return ReturnBool(out, m_bShowLogMessage); }
int CFeedwellImpl::setShowLogMessage(const std::u16string& text) {
  m_bShowLogMessage = ToBool(text);
  return 1;
}

int CFeedwellImpl::fnSendAndReceive(void* args, const char* format, void*& result) {
  int direction = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &direction)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  // A request that was not sent is no script error: the call succeeds and the script gets 0. Only
  // a missing script or bad arguments make the method itself return 0.
  m_pScript->IntToValue(SendAndReceive(0, direction) ? 1 : 0, &result);
  return 1;
}

int CFeedwellImpl::fnGetField(void* args, const char* format, void*& result) {
  CString name;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &name)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  IField* field = GetField(name);
  // An unknown name fails the call instead of handing the script an empty object.
  if (!field) {
    ORVEX_LOG(CLog::Error, "field not found : %s", name.c_str());
    return 0;
  }
  // The engine owns the wrapper; the field stays the source's.
  return m_pScript->WrapObject(CreateFieldScriptObject(field, m_pScript), 1, &result);
}

// Unlike ClearOutput, which leaves the screen alone, this updates the controls. The keys are
// registered again because the rows they came from are gone.
int CFeedwellImpl::fnClearOutput(void*, const char*, void*&) {
  ClearOutputRecord(1);
  SendRegRealPacket(1);
  return 1;
}
