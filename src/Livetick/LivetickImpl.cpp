/*
 * Implements the controls that write pushed real-time values into the bound fields of a form: a
 * base control that updates rows by key, and variants that insert rows, fill a ring of rows or
 * build chart bars. SetRealType loads a push definition and offers its fields as bindable items,
 * FindBindables resolves the bindings, and RegisterKeys subscribes the key values at the shared
 * manager. The manager then calls HandleRealData, which lets ProcessRealData write the values and,
 * if that succeeds, raises the script events. With the timer on, the final update and event wait
 * for TimerFlush.
 */
#include "LivetickImpl.h"

#include <cstring>
#include <set>
#include <vector>

#include "Field.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Parser.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "api/FormCtrl.h"
#include "platform/windowdc.h"
#include "platform/winapp.h"

namespace {

// Empty parts are kept, so "a,,b" gives three parts and an empty text gives one. Callers depend on
// this, since one index addresses the same entry in several lists.
std::vector<CString> SplitConfig(const char* section, const char* key) {
  std::vector<CString> parts;
  const std::string text = CMemoryImpl::GetValue(section, key).GetString();
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str());
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool HasValues(IField* field) { return field && field->GetCount() > 0; }

// The market filter of the insert and chart controls.
bool OtherMarket(IField* marketField, const char* market) {
  // A market missing on either side does not filter: the answer is true only when both are present
  // and differ. Only row 0 of the form's field is compared.
  return HasValues(marketField) && market && *market && std::strcmp(marketField->GetAtStr(0), market) != 0;
}

}  // namespace

// One manager shared by the controls, built at the first call, so that controls with the same key
// share one server registration.
CLivetickManager& TheLivetickManager() {
  static CLivetickManager manager;
  return manager;
}

CLivetickImpl::CLivetickImpl() : m_pManager(&TheLivetickManager()) {
  DefineClass("{D914A0F1-4F5D-4a4d-A103-17362FF2759A}", "Livetick.Update.1");
}

// Both the data source and the manager keep a plain pointer to this control, so it must leave both
// before it goes.
CLivetickImpl::~CLivetickImpl() {
  if (m_pHookedSource) m_pHookedSource->RemoveLivetick(this);
  if (m_pManager) m_pManager->UnregisterControl(this);
}

void CLivetickImpl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  CString choices = CMemoryImpl::GetValue("Livetick", "Values");
  // The configuration separates the choices by commas, the list editor by line breaks. The chosen
  // position is the index that SetRealType looks up in Files and Keys.
  choices.Replace(",", "\n");
  AddProperty("RealType", "Livetick", "i", EDITOR_LIST, choices, "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||",
              &CLivetickImpl::getRealType, &CLivetickImpl::setRealType, "data definition filename");
  AddProperty("RealTimer", "Livetick", "i", EDITOR_CHECK, "", "", &CLivetickImpl::getRealTimer,
              &CLivetickImpl::setRealTimer, "RealTimer Interval");
  AddEvent("OnBeforeLivetick", "(self, strType, strkey)", "Invoked before livetick");
  AddEvent("OnRealUpdating", "(self, strType, strkey)", "Invoked doing livetick");
  AddEvent("OnAfterLivetick", "(self, strType, strkey)", "Invoked after livetick");
  AddMethod("RegRealTime", "(strType, strKey)", "ss", &CLivetickImpl::fnRegRealTime,
            "Call this function when you want to reg register to server withoout query");
  AddMethod("UnRegRealTime", "(strType, strKey)", "ss", &CLivetickImpl::fnUnRegRealTime,
            "Call this function when you want to un-register realtime to server withoout query");
}

int CLivetickImpl::getRealType(std::u16string& out) { return ReturnInt(out, m_nRealType); }
int CLivetickImpl::setRealType(const std::u16string& text) { return SetRealType(ToInt(text)); }
int CLivetickImpl::getRealTimer(std::u16string& out) { return ReturnInt(out, m_bRealTimer); }
int CLivetickImpl::setRealTimer(const std::u16string& text) {
  m_bRealTimer = ToInt(text);
  return 1;
}

// Index 0 means no definition and leaves the existing bindings alone. For other indexes, a failure
// leaves the former index, bindings and push type in place, because these change only after the
// definition has proved usable.
BOOL CLivetickImpl::SetRealType(int index) {
  if (index == 0) {
    m_nRealType = 0;
    m_definition.setDefFile(u"");
    return TRUE;
  }
  const std::vector<CString> files = SplitConfig("Livetick", "Files");
  if (index < 0 || index >= static_cast<int>(files.size())) {
    ORVEX_LOG(CLog::Error, "No realtime file information. check config.xml Livetick::Files");
    return FALSE;
  }
  const std::string file = files[index].GetString();
  const int loaded = m_definition.setDefFile(std::u16string(file.begin(), file.end()));
  // A definition with neither input nor output records counts as not loaded, whatever setDefFile
  // returned.
  if (m_definition.GetParseInfo()->GetOutput().GetSize() == 0 && m_definition.GetParseInfo()->GetInput().GetSize() == 0)
    return FALSE;
  m_nRealType = index;
  // The item names come from the definition, so the old bindings and names must go before
  // AddTypeBindables adds the new ones.
  ClearAllBinding();
  m_arrItemNames.RemoveAll();
  m_mapItems.RemoveAll();
  AddTypeBindables();
  // Keys register under the configured push key of the definition, the key its pushes come
  // back with; the data source's own Type is a number that says nothing about pushes.
  const std::vector<CString> keys = SplitConfig("Livetick", "Keys");
  if (index < static_cast<int>(keys.size())) {
    m_strType = keys[index];
  } else {
    std::u16string type;
    m_definition.getType(type);
    m_strType = CString(std::string(type.begin(), type.end()).c_str());
  }
  return loaded;
}

// Offers each output field under its binding name. ProcessRealData later looks up the pushed field
// by that same name, which is how a pushed value finds its place on the form.
void CLivetickImpl::AddTypeBindables() {
  CArray<CRecordInfo*, CRecordInfo*>& output = m_definition.GetParseInfo()->GetOutput();
  for (INT_PTR r = 0; r < output.GetSize(); ++r)
    for (int f = 0; f < output[r]->GetFieldCount(); ++f) AddBindable(output[r]->GetField(f)->GetBindingName(), 0);
  AddBindable("KeyField", 0);
  AddBindable("KeyMarket", 0);
}

// Does nothing beyond the base class until the script is initialized, so the key field, and with
// it IsLive, waits for that moment. It may run again after a rebinding; losing the key binding
// also unhooks the old source.
void CLivetickImpl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  IScript* script = m_pFormCtrl ? m_pFormCtrl->GetScript() : nullptr;
  if (!script || !script->IsInitialized()) return;
  m_pKeyField = GetBind("KeyField");
  IFeedwell* source = m_pKeyField ? m_pKeyField->GetFeedwell() : nullptr;
  // Bound again elsewhere: the old source stops asking this control.
  if (m_pHookedSource && m_pHookedSource != source) m_pHookedSource->RemoveLivetick(this);
  m_pHookedSource = source;
  if (source) {
    source->SetLivetick(this);
    // The manager keeps the first parser it is given, so later calls from other controls change
    // nothing.
    if (m_pManager) m_pManager->SetParser(source->GetRealtimeParser());
  }
  m_pMarketField = GetBind("KeyMarket");
}

// Brings the server registrations in line with the key rows. With old keys A and B and new keys B
// and C, A is released, B is held and C is added. With on at 0 the wanted list stays empty, so the
// keys taken here earlier are released.
int CLivetickImpl::RegisterKeys(int on) {
  m_nIndexedCount = -1;  // the source's rows came or went
  if (!m_pManager) return 1;
  std::vector<KeyRegistration> wanted;
  for (long i = 0; on && m_pKeyField && i < m_pKeyField->GetCount(); ++i) {
    const char* value = m_pKeyField->GetAtStr(static_cast<int>(i));
    // The first empty key ends the list; rows below it are not registered.
    if (!value || !*value) break;
    wanted.emplace_back(m_strType.GetString(), value);
  }
  const std::set<KeyRegistration> kept(wanted.begin(), wanted.end());
  // Keys of rows that went are released before those of rows that came are added, each kind
  // in one request; a key both in the old and the new rows stays registered at the server.
  std::set<KeyRegistration> held;
  for (const KeyRegistration& key : m_keyRegistrations) {
    if (kept.count(key))
      held.insert(key);
    else
      m_pManager->Register(key.first.c_str(), key.second.c_str(), this, 0);
  }
  // The manager's queue does not record whether a pair is to be added or released, so the releases
  // must be sent before the additions are queued.
  m_pManager->Flush(0);
  // A key standing in several rows is wanted several times; once registered it is in held, so the
  // repeats are skipped.
  for (const KeyRegistration& key : wanted) {
    // A key the script registered itself stays the script's.
    if (held.count(key) || m_pManager->IsRegistered(key.first.c_str(), key.second.c_str(), this)) continue;
    if (m_pManager->Register(key.first.c_str(), key.second.c_str(), this, 1)) held.insert(key);
  }
  m_pManager->Flush(1);
  // Holds the keys registered by this method and not those the script registered, so a later call
  // does not release the script's.
  m_keyRegistrations = std::move(held);
  return 1;
}

// Sends its request at once, unlike RegisterKeys, which gathers a batch. The result tells whether
// the arguments could be read, not whether the manager accepted the registration.
int CLivetickImpl::Registration(void* args, int on) {
  IScript* script = GetScript();
  // The script engines fill "s" arguments into CStrings.
  CString type, key;
  if (!script || !script->ParseArgs(args, "ss", &type, &key)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return FALSE;
  }
  if (m_pManager) {
    m_pManager->Register(type, key, this, on);
    m_pManager->Flush(on);
  }
  return TRUE;
}

int CLivetickImpl::fnRegRealTime(void* args, const char*, void*&) { return Registration(args, 1); }
int CLivetickImpl::fnUnRegRealTime(void* args, const char*, void*&) { return Registration(args, 0); }

// A true answer guarantees that m_pKeyField is not null; the ProcessRealData methods rely on this
// when they use it without a test of their own.
bool CLivetickImpl::IsLive() const {
  if (!m_pFormCtrl || !m_pFormCtrl->GetFormHwnd()) return false;
  IScript* script = m_pFormCtrl->GetScript();
  return script && script->IsInitialized() && m_pKeyField;
}

// The values are already in the fields when OnBeforeLivetick fires, because ProcessRealData runs
// first and its result decides whether there are events at all. A push that matches no row
// therefore raises none.
int CLivetickImpl::HandleRealData(const char* type, const char* key, const char* market,
                                  CArray<CRecordInfo*, CRecordInfo*>& records) {
  if (!ProcessRealData(type, key, market, records)) return 0;
  CString t(type), k(key);
  EventCall("OnBeforeLivetick", nullptr, "ss", &t, &k);
  // A set, because many items may be bound to fields of one source, which needs its flag switched
  // only once.
  std::set<IFeedwell*> sources;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i)
    if (IField* field = GetBind(m_arrItemNames[i]))
      if (field->GetFeedwell()) sources.insert(field->GetFeedwell());
  // The flag is up just while OnRealUpdating runs, so the sources can tell changes made by that
  // handler from others.
  for (IFeedwell* source : sources) source->SetIsLivetick(1);
  EventCall("OnRealUpdating", nullptr, "ss", &t, &k);
  for (IFeedwell* source : sources) source->SetIsLivetick(0);
  // Pushes between two ticks share one update. After three of them, OnBeforeLivetick and
  // OnRealUpdating have run three times, while OnAfterLivetick runs once, with the type and key of
  // the third.
  if (m_bRealTimer) {
    m_pending = true;
    m_pendingType = t;
    m_pendingKey = k;
  } else {
    if (m_pKeyField && m_pKeyField->GetFeedwell()) m_pKeyField->GetFeedwell()->UpdateFieldReal(0);
    EventCall("OnAfterLivetick", nullptr, "ss", &t, &k);
  }
  return 1;
}

void CLivetickImpl::TimerFlush() {
  if (!m_bRealTimer || !m_pending) return;
  if (m_pKeyField && m_pKeyField->GetFeedwell()) m_pKeyField->GetFeedwell()->UpdateFieldReal(0);
  // The values are copied and the flag cleared before the event, so a push that arrives while the
  // handler runs can mark itself pending again without being lost.
  CString t = m_pendingType, k = m_pendingKey;
  m_pending = false;
  EventCall("OnAfterLivetick", nullptr, "ss", &t, &k);
}

int CLivetickImpl::UpdateBinded() {
  // No row count equals -1, so the next RowsOf builds its index anew, even if the new data has as
  // many rows as the old.
  m_nIndexedCount = -1;
  return CCtrlBindableBase::UpdateBinded();
}

// Maps each key value to its rows in rising order: a column A, B, A gives rows 0 and 2 for A and
// row 1 for B.
void CLivetickImpl::IndexRows() {
  m_rowIndex.clear();
  m_pIndexedField = m_pKeyField;
  m_nIndexedCount = m_pKeyField ? m_pKeyField->GetCount() : 0;
  for (long i = 0; i < m_nIndexedCount; ++i)
    m_rowIndex[m_pKeyField->GetAtStr(static_cast<int>(i))].push_back(static_cast<int>(i));
}

// Needs a key field that is not null, which ProcessRealData checks first. The returned list lives
// in the index, so it holds only until the next IndexRows.
const std::vector<int>& CLivetickImpl::RowsOf(const char* key) {
  static const std::vector<int> none;
  bool fresh = false;
  if (m_pIndexedField != m_pKeyField || m_nIndexedCount != m_pKeyField->GetCount()) {
    IndexRows();
    fresh = true;
  }
  for (;;) {
    auto it = m_rowIndex.find(key);
    // A key that is not found also counts as invalid and causes one rebuild, as it may have been
    // written since the last one. After that, fresh ends the loop, so there are at most two
    // passes.
    bool valid = it != m_rowIndex.end();
    for (size_t i = 0; valid && i < it->second.size(); ++i)
      valid = std::strcmp(m_pKeyField->GetAtStr(it->second[i]), key) == 0;
    // A script may have changed key values without a reply: look again over every row.
    if (valid || fresh) return valid ? it->second : none;
    IndexRows();
    fresh = true;
  }
}

// Writes one push into the rows that carry its key, so a key shown in rows 0 and 2 updates both.
// Matching rows are gathered before any value is written, so writing to the key or market field
// cannot change the choice halfway.
int CLivetickImpl::ProcessRealData(const char*, const char* key, const char* market,
                                   CArray<CRecordInfo*, CRecordInfo*>& records) {
  if (!IsLive() || !HasValues(m_pKeyField)) return 0;
  // Kept from push to push: thousands of pushes a second make no allocation of their own here.
  std::vector<int>& rows = m_pushRows;
  rows.clear();
  for (int row : RowsOf(key)) {
    // A row is skipped only if its market is known and differs; a push without a market, or a row
    // beyond the end of the market field, passes.
    if (m_pMarketField && row < m_pMarketField->GetCount() && market && *market &&
        std::strcmp(m_pMarketField->GetAtStr(row), market) != 0)
      continue;
    rows.push_back(row);
  }
  // Returning 0 keeps HandleRealData from raising events for a key that no row shows.
  if (rows.empty()) return 0;
  for (INT_PTR r = 0; r < records.GetSize(); ++r) {
    for (int f = 0; f < records[r]->GetFieldCount(); ++f) {
      IField* pushed = records[r]->GetField(f);
      IField* bound = pushed->GetBindingName() ? GetBind(pushed->GetBindingName()) : nullptr;
      if (!bound || !HasValues(pushed)) continue;
      // Just the first value of a pushed field is used, in its formatted text, and it goes to the
      // chosen rows alike.
      const CString value = pushed->GetFmtAt(0);
      for (int row : rows) bound->SetAtReal(row, value);
    }
  }
  return 1;
}

BOOL CLivetickImpl::Create(HWND parent, IFormCtrl* form, UINT id) {
  CCtrlBindableBase::Create(parent, form, id);
  // The script knows the control by name, for RegRealTime and the push events.
  if (form) SetScript(form->GetScript());
  // Create may be called again on a control that has a window; the old one goes first.
  if (m_hWnd) DestroyWindow();
  LPCSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  if (!windowClass || !*windowClass) {
    AfxMessageBox("AfxRegisterWndClass( class )");
    return FALSE;
  }
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
  // The window is shown in the designer only; in a running form it exists without being visible.
  if (IsDesignMode()) style |= WS_VISIBLE;
  // A copy is zoomed, so m_rcRect keeps the unzoomed position and repeated creation does not scale
  // it twice.
  CRealRect rect = m_rcRect;
  if (form) form->AdjustZoom(rect);
  const CRect r = rect.GetRect();
  if (!CreateEx(0, windowClass, "RTUpdate", style, r.left, r.top, r.Width(), r.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", GetClassName().c_str());
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

// Reports the background as erased without touching it. OnPaint covers the whole client area, and
// clearing it beforehand would cause flicker.
BOOL CLivetickImpl::OnEraseBkgnd(CDC*) { return TRUE; }

void CLivetickImpl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Drawn off screen first so that the name never flickers over a cleared window.
  CDC buffer;
  CBitmap bitmap;
  if (!buffer.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height()))
    return;
  CBitmap* oldBitmap = buffer.SelectObject(&bitmap);
  buffer.FillSolidRect(&client, RGB(255, 255, 255));
  CFont* oldFont = buffer.SelectObject(m_ZoomFont.GetFont());
  buffer.SetBkMode(TRANSPARENT);
  buffer.SetTextColor(RGB(0, 0, 0));
  buffer.DrawText(m_strName, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &buffer, 0, 0, SRCCOPY);
  // The original objects go back into the device context before the bitmap is destroyed, since GDI
  // does not delete a bitmap that is still selected.
  if (oldFont) buffer.SelectObject(oldFont);
  buffer.SelectObject(oldBitmap);
}

// ---- insert ----

CLivetickInsertCtrl::CLivetickInsertCtrl() {
  DefineClass("{5605CED0-E482-4f13-9FD5-5A150C7E731A}", "Livetick.Insert.1");
}

void CLivetickInsertCtrl::AddTypeBindables() {
  CLivetickImpl::AddTypeBindables();
  AddBindable("BaseRecordField", 0);
}

// Puts each accepted push into a new row 0, whatever its key. The base field serves to find the
// record whose columns must grow together.
int CLivetickInsertCtrl::ProcessRealData(const char*, const char*, const char* market,
                                         CArray<CRecordInfo*, CRecordInfo*>& records) {
  if (!IsLive() || OtherMarket(m_pMarketField, market)) return 0;
  IField* base = GetBind("BaseRecordField");
  if (!base || !base->GetRecordInfo()) {
    ORVEX_LOG(CLog::Warning, "No size filed for insert update");
    return 0;
  }
  CRecordInfo* record = base->GetRecordInfo();
  // Each field of the record grows by one row, including those the push does not fill, so that the
  // columns stay equally long. The pushed values then overwrite the empty cells.
  for (int f = 0; f < record->GetFieldCount(); ++f) record->GetField(f)->InsertAt(0, "");
  for (INT_PTR r = 0; r < records.GetSize(); ++r) {
    for (int f = 0; f < records[r]->GetFieldCount(); ++f) {
      IField* pushed = records[r]->GetField(f);
      IField* bound = pushed->GetBindingName() ? GetBind(pushed->GetBindingName()) : nullptr;
      if (bound && HasValues(pushed)) bound->SetAt(0, pushed->GetAtStr(0));
    }
  }
  // The insertion moved the existing rows down by one, so updating single cells would not be
  // enough.
  if (m_pKeyField->GetFeedwell()) m_pKeyField->GetFeedwell()->SetIsNeedFullUpdate(1);
  return 1;
}

// ---- rolling ----

CLivetickRollingCtrl::CLivetickRollingCtrl() {
  DefineClass("{5188BF22-DE0F-4cda-BB72-5833CF24AC0A}", "Livetick.Rolling.1");
}

void CLivetickRollingCtrl::InitTypeLibrary() {
  CLivetickImpl::InitTypeLibrary();
  AddProperty("RollingCount", "Livetick", "i", EDITOR_TEXT, "", "", &CLivetickRollingCtrl::getRollingCount,
              &CLivetickRollingCtrl::setRollingCount, "Rolling Count");
  AddEvent("OnFilter", "(self, Filter, Value)", "Invoked for checking filtering data");
}

int CLivetickRollingCtrl::getRollingCount(std::u16string& out) { return ReturnInt(out, m_nRollingCount); }
int CLivetickRollingCtrl::setRollingCount(const std::u16string& text) {
  m_nRollingCount = ToInt(text);
  return 1;
}

// Writes pushes into a ring of rows without looking at key or market. With a rolling count of 3,
// accepted pushes of one record each go to rows 0, 1, 2 and then 0 again. The row is chosen before
// the records are walked, so it stays the same for the whole push.
int CLivetickRollingCtrl::ProcessRealData(const char*, const char*, const char*,
                                          CArray<CRecordInfo*, CRecordInfo*>& records) {
  if (!IsLive()) return 0;
  // A ring of no rows has no place for a push.
  if (m_nRollingCount <= 0) return 0;
  const int row = m_nCounter % m_nRollingCount;
  for (INT_PTR r = 0; r < records.GetSize(); ++r) {
    CRecordInfo* record = records[r];
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      if (!HasValues(field)) continue;
      CString name = field->GetBindingName(), value = field->GetAtStr(0), answer;
      const int ran = EventCall("OnFilter", &answer, "ss", &name, &value);
      // An event that did not run or gave an empty answer lets the field pass. A refusal only
      // moves on to the next field: one passing field is enough to have the whole record written.
      if (ran && !answer.IsEmpty() && answer != "1" && answer != "True") continue;
      ++m_nCounter;
      for (int g = 0; g < record->GetFieldCount(); ++g) {
        IField* pushed = record->GetField(g);
        IField* bound = pushed->GetBindingName() ? GetBind(pushed->GetBindingName()) : nullptr;
        if (!bound || !HasValues(pushed)) continue;
        bound->SetAtReal(row, "");
        bound->SetAtReal(row, pushed->GetAtStr(0));
      }
      // The record has been written in full; going on would write and count it again for each
      // further field that passes.
      break;
    }
  }
  return 1;
}

// ---- chart ----

namespace {
// The order must match the fields array in CLivetickChartCtrl::FindBindables, which pairs the two
// by index.
const char* const kChartItems[] = {"ChartTime", "ChartOpen", "ChartHigh", "ChartLow",
                                   "ChartClose", "ChartVolume", "ChartMoney"};
}

CLivetickChartCtrl::CLivetickChartCtrl() {
  DefineClass("{002050C8-6F78-4085-A71F-EF426C528F2F}", "Livetick.Vantrel.1");
}

void CLivetickChartCtrl::AddTypeBindables() {
  CLivetickImpl::AddTypeBindables();
  for (const char* item : kChartItems) AddBindable(item, 0);
}

void CLivetickChartCtrl::FindBindables() {
  CLivetickImpl::FindBindables();
  // The base method returns nothing, so the script test is repeated here to know whether bindings
  // can be resolved yet.
  IScript* script = m_pFormCtrl ? m_pFormCtrl->GetScript() : nullptr;
  if (!script || !script->IsInitialized()) return;
  IField** fields[] = {&m_bars.chartTime, &m_bars.chartOpen, &m_bars.chartHigh, &m_bars.chartLow,
                       &m_bars.chartClose, &m_bars.chartVolume, &m_bars.chartMoney};
  // An item left unbound should give a null field here, which the bar builder skips when it
  // inserts or updates.
  for (size_t i = 0; i < std::size(kChartItems); ++i) *fields[i] = GetBind(kChartItems[i]);
}

void CLivetickChartCtrl::InitTypeLibrary() {
  CLivetickImpl::InitTypeLibrary();
  AddProperty("Term", "Chart", "i", EDITOR_TEXT, "", "", &CLivetickChartCtrl::getTerm, &CLivetickChartCtrl::setTerm,
              "Term Interval minute");
  AddProperty("StartTime", "Chart", "i", EDITOR_TEXT, "", "", &CLivetickChartCtrl::getStartTime,
              &CLivetickChartCtrl::setStartTime, "Market Start Time");
  AddProperty("Action", "Chart", "i", EDITOR_LIST, "Time\nTick", "", &CLivetickChartCtrl::getAction,
              &CLivetickChartCtrl::setAction, "Update Action Type");
  AddProperty("Remains", "Chart", "i", EDITOR_TEXT, "", "", &CLivetickChartCtrl::getRemains,
              &CLivetickChartCtrl::setRemains, "remains ticks");
  AddProperty("FillEmpty", "Chart", "b", EDITOR_CHECK, "", "", &CLivetickChartCtrl::getFillEmpty,
              &CLivetickChartCtrl::setFillEmpty, "fill empty minute record");
}

int CLivetickChartCtrl::getTerm(std::u16string& out) { return ReturnInt(out, static_cast<int>(m_bars.term)); }
int CLivetickChartCtrl::setTerm(const std::u16string& text) {
  m_bars.term = ToInt(text);
  return 1;
}
int CLivetickChartCtrl::getStartTime(std::u16string& out) { return ReturnInt(out, static_cast<int>(m_bars.startTime)); }
int CLivetickChartCtrl::setStartTime(const std::u16string& text) {
  m_bars.SetStartTime(ToInt(text));
  return 1;
}
int CLivetickChartCtrl::getAction(std::u16string& out) { return ReturnInt(out, m_bars.action); }
int CLivetickChartCtrl::setAction(const std::u16string& text) {
  m_bars.action = ToInt(text);
  return 1;
}
int CLivetickChartCtrl::getRemains(std::u16string& out) { return ReturnInt(out, static_cast<int>(m_bars.remains)); }
int CLivetickChartCtrl::setRemains(const std::u16string& text) {
  m_bars.remains = ToInt(text);
  return 1;
}
int CLivetickChartCtrl::getFillEmpty(std::u16string& out) { return ReturnBool(out, m_bars.fillEmpty); }
int CLivetickChartCtrl::setFillEmpty(const std::u16string& text) {
  m_bars.fillEmpty = ToBool(text);
  return 1;
}

// The key field must hold a value for the chart to count as in use, but the push's own key is not
// compared with it here.
int CLivetickChartCtrl::ProcessRealData(const char*, const char*, const char* market,
                                        CArray<CRecordInfo*, CRecordInfo*>& records) {
  if (!IsLive() || !HasValues(m_pKeyField) || OtherMarket(m_pMarketField, market)) return 0;
  // Must come before Apply, which reads price, time and volume through the pointers taken here.
  m_bars.TakePushFields(records.GetData(), static_cast<int>(records.GetSize()));
  // A form without a bound ChartTime cannot take time bars; said in the log, not in a message
  // box that every following push would raise again.
  if (m_bars.action == CLivetickBarBuilder::Time && !m_bars.chartTime) {
    ORVEX_LOG(CLog::Error, "Critical2 ProcessRealData");
    return 0;
  }
  // In time mode a push without a time gives 0, and HandleRealData then raises no events.
  return m_bars.Apply();
}
