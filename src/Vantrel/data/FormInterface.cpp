/*
 * Feeds a chart's data set from fields that other controls on the form own, and also from files
 * and a local SQLite database. Bind turns a dotted field name into a field pointer, which the
 * update methods then read. UpdateFromFields refills whole series, while UpdateRealTime compares
 * counts and writes only the newest values where it can. Both finish by telling the data set how
 * many of its newest bars changed, with -1 standing for all of them. Init must supply the form
 * before a name can be resolved, and ReleaseSource must be called before a source goes away.
 */
#include "data/FormInterface.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

#include "ChartMath.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "platform/messagebox.h"
#include "platform/path.h"

namespace {

// Indexed by Binding, so the names must stay in the order of that enum.
const char* const kVarNames[CFormInterface::BINDING_COUNT] = {"CODEVAR", "DATEVAR", "TIMEVAR",  "OPENVAR",
                                                              "HIGHVAR", "LOWVAR",  "CLOSEVAR", "VOLVAR",
                                                              "MONEYVAR", "PREVCLOSEVAR"};

// The series a real-time push and a full reload fill, in their order.
constexpr CFormInterface::Binding kFilled[] = {CFormInterface::DATE,  CFormInterface::TIME, CFormInterface::OPEN,
                                               CFormInterface::HIGH,  CFormInterface::LOW,  CFormInterface::CLOSE,
                                               CFormInterface::VOL,   CFormInterface::MONEY};

}  // namespace

// The data set is owned here and is never null, which is why the other methods use it unchecked.
CFormInterface::CFormInterface() : m_pDataSet(new CDataSet) {
  SetName("REQUEST");
  InitProperty();
}

CFormInterface::~CFormInterface() {
  // Not emptied first: the data set hands its series to the store for the next chart's load.
  delete m_pDataSet;
  CloseDB();
}

void CFormInterface::InitProperty() {
  AppendProperty(PROP_TEXT, "DEFDATA", &CFormInterface::GetPropDefData, &CFormInterface::SetPropDefData);
  AppendProperty(PROP_TEXT, "LOGDATA", &CFormInterface::GetPropLogData, &CFormInterface::SetPropLogData);
  AppendProperty(PROP_INT, "TERMTYPE", &CFormInterface::GetPropTermType, &CFormInterface::SetPropTermType);
  AppendProperty(PROP_INT, "TICK", &CFormInterface::GetPropTick, &CFormInterface::SetPropTick);
  AppendProperty(PROP_FIELD, "CODEVAR", "", &CFormInterface::SetPropCodeVar);
  AppendProperty(PROP_FIELD, "DATEVAR", "", &CFormInterface::SetPropDateVar);
  AppendProperty(PROP_FIELD, "TIMEVAR", "", &CFormInterface::SetPropTimeVar);
  AppendProperty(PROP_FIELD, "OPENVAR", "", &CFormInterface::SetPropOpenVar);
  AppendProperty(PROP_FIELD, "HIGHVAR", "", &CFormInterface::SetPropHighVar);
  AppendProperty(PROP_FIELD, "LOWVAR", "", &CFormInterface::SetPropLowVar);
  AppendProperty(PROP_FIELD, "CLOSEVAR", "", &CFormInterface::SetPropCloseVar);
  AppendProperty(PROP_FIELD, "VOLVAR", "", &CFormInterface::SetPropVolVar);
  AppendProperty(PROP_FIELD, "MONEYVAR", "", &CFormInterface::SetPropMoneyVar);
  AppendProperty(PROP_FIELD, "PREVCLOSEVAR", "", &CFormInterface::SetPropPrevCloseVar);
  AppendProperty(PROP_REAL, "PRICEMULTIPLIER", &CFormInterface::GetPropPriceMultiplier,
                 &CFormInterface::SetPropPriceMultiplier);
  AppendProperty(PROP_REAL, "PRICEUNIT", &CFormInterface::GetPropPriceUnit, &CFormInterface::SetPropPriceUnit);
  AppendProperty(PROP_COMMAND, "UPDATEFORMVAR", "", &CFormInterface::SetPropUpdateFormVar);
  AppendProperty(PROP_COMMAND, "LOADFROMCSV", "", &CFormInterface::SetPropLoadFromCSV);
  AppendProperty(PROP_COMMAND, "LOADFROMDAT", "", &CFormInterface::SetPropLoadFromDAT);
}

int CFormInterface::Init(IFormCtrl* form, orvex::XmlNode, CShChart* chart) {
  // Names bound before this point found no form: their text was kept, but their field stayed null.
  m_pForm = form;
  m_pChart = chart;
  IScript* script = form ? form->GetScript() : nullptr;
  // The designer shows sample prices; they are not the request's own and are never saved.
  if (script && !script->IsInitialized()) m_strSampleData = "table.csv";
  return TRUE;
}

CString CFormInterface::GetDefaultDataFile() const { return m_strDefData.IsEmpty() ? m_strSampleData : m_strDefData; }

// ---- bindings ----

IField* CFormInterface::ResolveField(const CString& text) {
  const int dot = text.Find('.');
  // Requires a control name before the first dot, as in "REQ1.close". The test refuses both text
  // without a dot (-1) and text that starts with one (0).
  if (!m_pForm || text.IsEmpty() || dot <= 0) return nullptr;
  CCtrlBase* control = m_pForm->FindControl(text.Left(dot));
  IFeedwell* source = control ? control->AsFeedwell() : nullptr;
  IField* field = source ? source->GetField(text) : nullptr;
  // Marks the field as modified so that the next update copies the values it already holds, even
  // if nothing new has arrived since.
  if (field) field->SetModified(1);
  return field;
}

void CFormInterface::Bind(Binding which, const CString& text) {
  m_strVar[which] = text;
  // A name that cannot be resolved clears the earlier binding, while its text stays in m_strVar.
  m_pField[which] = ResolveField(text);
  if (m_pField[which] && m_pChart) m_pChart->FollowRequestSources();
}

// The field pointers are borrowed. This call asks each field for its source, so it has to come
// while those fields still exist; afterwards the updates skip the cleared bindings.
void CFormInterface::ReleaseSource(IFeedwell* source) {
  for (IField*& field : m_pField)
    if (field && field->GetFeedwell() == source) field = nullptr;
}

// CODE and PREVCLOSE have no series and give null. The update loops dereference the result
// unchecked, which holds because they go through kFilled only.
CSeries* CFormInterface::Series(Binding which) const {
  switch (which) {
    case DATE: return &m_pDataSet->m_arrDate;
    case TIME: return &m_pDataSet->m_arrTime;
    case OPEN: return &m_pDataSet->m_arrOpen;
    case HIGH: return &m_pDataSet->m_arrHigh;
    case LOW: return &m_pDataSet->m_arrLow;
    case CLOSE: return &m_pDataSet->m_arrClose;
    case VOL: return &m_pDataSet->m_arrVolume;
    case MONEY: return &m_pDataSet->m_arrMoney;
    default: return nullptr;
  }
}

double CFormInterface::Multiplier(Binding which) const {
  return which == OPEN || which == HIGH || which == LOW || which == CLOSE || which == MONEY ? m_dPriceMultiplier : 1.0;
}

// ---- updates ----

int CFormInterface::UpdateFromFields() {
  int changed = FALSE;
  for (Binding which : kFilled) {
    IField* field = m_pField[which];
    // A series whose field is unbound or unmodified keeps its present values.
    if (!field || !field->IsModified()) continue;
    CSeries& series = *Series(which);
    const double multiplier = Multiplier(which);
    const long count = field->GetCount();
    vantrel::SizeForWrite(series, count);
    double* v = series.GetData();
    for (long i = 0; i < count; ++i) v[i] = vantrel::ChartValue(field->GetAtDouble(static_cast<int>(i)) * multiplier);
    changed = TRUE;
  }
  // Whole series were rewritten, so no count of newest bars would describe the change.
  if (changed) m_pDataSet->SetChangedNewest(-1);
  WriteLog();
  return changed;
}

// Saves the data set as CSV below the Chart folder of the data directory, under the name in
// LOGDATA. UpdateFromFields calls this each time, even when no field had changed.
void CFormInterface::WriteLog() {
  if (m_strLogData.IsEmpty()) return;
  // Nothing to write is no reason to interrupt the user at every update.
  if (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()) return;
  CString name = m_strLogData;
  while (!name.IsEmpty() && (name[0] == '/' || name[0] == '\\')) name = name.Mid(1);
  CString path;
  // Leading slashes are gone by now, so "/day.csv" is joined as "day.csv". A name that
  // ConfinedJoin refuses ends the call without a message.
  if (!orvex::path::ConfinedJoin(orvex::path::Join(CMemoryImpl::GetDataDir(), "Chart"), name,
                                 orvex::path::NameRule::RelativePath, path))
    return;
  SavePriceCSV(m_pDataSet, path);
}

// Brings one series up to date by comparing the field's count n with the series' size s. It
// returns TRUE when the field was modified and records through Touched how far the change reaches.
int CFormInterface::UpdateSeries(IField* field, CSeries& series, double multiplier) {
  if (!field || !field->IsModified()) return FALSE;
  const long n = field->GetCount();
  const INT_PTR s = series.GetSize();
  // A modified but empty field leaves the series as it is, yet still counts as a change.
  if (n <= 0) return TRUE;
  // The same count means the newest bar is still moving, so only index 0 is read again.
  if (n == s) {
    series[0] = vantrel::ChartValue(field->GetAtDouble(0) * multiplier);
    Touched(1);
  } else if (n < s) {
    // Fewer values than before means the indexes no longer match the old bars, so everything is
    // read again.
    series.SetSize(n);
    double* v = series.GetData();
    for (long i = 0; i < n; ++i) v[i] = vantrel::ChartValue(field->GetAtDouble(static_cast<int>(i)) * multiplier);
    Touched(-1);
  } else {
    const long added = n - static_cast<long>(s);
    // New bars belong at the front. With 100 values held and 102 in the field, two zeros are
    // inserted, the old newest value moves to index 2, and the loop fills indexes 1 and 0.
    series.InsertAt(0, 0.0, added);
    double* v = series.GetData();
    for (long i = added - 1; i >= 0; --i) v[i] = vantrel::ChartValue(field->GetAtDouble(static_cast<int>(i)) * multiplier);
    Touched(static_cast<int>(added));
  }
  return TRUE;
}

void CFormInterface::Touched(int newest) {
  // Once one series was rebuilt, -1 stays for the rest of the push. Otherwise the largest count
  // wins, so calls with 1, 3 and 1 leave 3, enough to cover every series.
  if (m_nPushChanged < 0) return;
  m_nPushChanged = newest < 0 ? -1 : std::max(m_nPushChanged, newest);
}

int CFormInterface::UpdateRealTime(int) {
  // Touched accumulates into this field, so it has to start from zero for each push.
  m_nPushChanged = 0;
  int changed = FALSE;
  // The |= operator does not short-circuit, so each series is updated even after an earlier one
  // has changed.
  for (Binding which : kFilled) changed |= UpdateSeries(m_pField[which], *Series(which), Multiplier(which));
  if (!changed) return FALSE;
  IField* date = m_pField[DATE];
  IField* time = m_pField[TIME];
  if ((m_nTermType == 4 || m_nTermType == 5) && date && time) {
    // Intraday pushes may bring times before their dates: the dates are padded to match.
    int padded = 0;
    // Five times against three dates add two zeros. They go into the field and the series alike,
    // so that the next push, which compares the two counts, does not take the padding for new
    // bars.
    while (time->GetCount() > date->GetCount()) {
      date->InsertAt(0, "0");
      m_pDataSet->m_arrDate.InsertAt(0, 0.0);
      ++padded;
    }
    if (padded) Touched(padded);
  }
  m_pDataSet->SetChangedNewest(m_nPushChanged);
  return TRUE;
}

void CFormInterface::SetPropUpdateFormVar(const CString& text) {
  for (Binding which : kFilled) {
    IField* field = m_pField[which];
    // Empty text refreshes every bound series, and a name such as "CLOSEVAR" just that one. Unlike
    // the regular updates, this does not ask whether the field was modified.
    if (!field || !(text.IsEmpty() || text == kVarNames[which])) continue;
    CSeries& series = *Series(which);
    const double multiplier = which == OPEN || which == HIGH || which == LOW || which == CLOSE ? m_dPriceMultiplier : 1.0;
    const long count = field->GetCount();
    vantrel::SizeForWrite(series, count);
    // Read as numbers with their decimals: prices are not whole numbers.
    double* v = series.GetData();
    for (long i = 0; i < count; ++i) v[i] = vantrel::ChartValue(field->GetAtDouble(static_cast<int>(i)) * multiplier);
    m_pDataSet->SetChangedNewest(-1);
  }
}

// ---- code, copy ----

CString CFormInterface::GetCode() {
  IField* code = m_pField[CODE];
  // The last code read is remembered and is still returned once the field is empty or no longer
  // bound.
  if (code && code->GetCount() > 0) m_strCode = code->GetAtStr(0);
  return m_strCode;
}

CString CFormInterface::GetReqCode() {
  IField* code = m_pField[CODE];
  if (!code) return CString();
  const CString full = code->GetFieldFullName();
  // Keeps the part before the dot, so "REQ1.code" gives "REQ1". The search starts at index 1 and
  // therefore passes over a dot in first place.
  const int dot = full.Find('.', 1);
  return dot < 0 ? CString() : full.Left(dot);
}

void CFormInterface::CopyFrom(CFormInterface* other) {
  if (!other || other == this) return;
  // The form has to be set before the properties below, because field names are looked up through
  // it.
  m_pForm = other->m_pForm;
  m_pDataSet->Clear();
  // The values are copied, so each object keeps a data set of its own and can delete it
  // independently.
  m_pDataSet->Copy(*other->m_pDataSet);
  m_strCode = other->GetCode();
  for (const char* name : {"TERMTYPE", "TICK", "CODEVAR", "DATEVAR", "TIMEVAR", "OPENVAR", "HIGHVAR", "LOWVAR",
                           "CLOSEVAR", "VOLVAR", "MONEYVAR", "PRICEMULTIPLIER", "PREVCLOSEVAR"})
    SetPropA(name, other->GetPropA(name));
}

// Takes ownership of a set allocated with new and deletes the old one, so pointers to the old
// series become invalid. Passing the current set must do nothing, or it would be deleted while in
// use; null puts an empty set in its place.
void CFormInterface::SetDataSet(CDataSet* data) {
  if (data == m_pDataSet) return;
  delete m_pDataSet;
  m_pDataSet = data ? data : new CDataSet;
}

// ---- files and the database ----

BOOL CFormInterface::LoadDataFromCSV(const char* path) { return LoadPriceCSV(m_pDataSet, path); }
BOOL CFormInterface::LoadDataFromDAT(const char* path) { return LoadPriceDAT(m_pDataSet, path); }
BOOL CFormInterface::SaveDataToCSV(const char* path) { return SavePriceCSV(m_pDataSet, path); }

BOOL CFormInterface::OpenDB() {
  // The connection is opened once and then reused until CloseDB.
  if (m_pDB) return TRUE;
  const CString path = orvex::path::Join(CMemoryImpl::GetDataDir(), "ChartData.db3");
  sqlite3* db = nullptr;
  // An existing file only: a missing database is reported, not made.
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ::MessageBox(nullptr, CString::Formatted("Can't open database: %s\n", db ? sqlite3_errmsg(db) : "out of memory"),
                 nullptr, MB_OK);
    // SQLite usually hands back a handle even when opening fails, and it has to be closed. The
    // message above reads its error text first; closing a null handle does nothing.
    sqlite3_close(db);
    return FALSE;
  }
  m_pDB = db;
  return TRUE;
}

void CFormInterface::CloseDB() {
  if (m_pDB) sqlite3_close(m_pDB);
  // Cleared so that a later load opens the database again instead of using a closed handle.
  m_pDB = nullptr;
}

// Opens the database on first use and loads the newest bars dated up to lastDate, at most limit of
// them; SQLite takes a negative limit as no limit. The multiplier is the caller's, not the
// PRICEMULTIPLIER property. When the query fails, the bars already held stay in place.
void CFormInterface::LoadDataFromDB(const char* table, const char* code, int lastDate, int limit, double multiplier) {
  if (!m_pDB && !OpenDB()) return;
  LoadPriceDB(m_pDB, m_pDataSet, table, code, lastDate, limit, multiplier);
}

// ---- properties ----

CString CFormInterface::GetPropDefData() { return m_strDefData; }
void CFormInterface::SetPropDefData(const CString& text) { m_strDefData = text; }
CString CFormInterface::GetPropLogData() { return m_strLogData; }
void CFormInterface::SetPropLogData(const CString& text) { m_strLogData = text; }
CString CFormInterface::GetPropTermType() { return CString::Formatted("%d", m_nTermType); }
void CFormInterface::SetPropTermType(const CString& text) { m_nTermType = vantrel::ToInt(text); }
CString CFormInterface::GetPropTick() { return CString::Formatted("%d", m_nTick); }
void CFormInterface::SetPropTick(const CString& text) { m_nTick = vantrel::ToInt(text); }
CString CFormInterface::GetPropPriceMultiplier() { return CString::Formatted("%f", m_dPriceMultiplier); }
// Applies from the next read of the fields; values already in the series are not rescaled. Text
// that does not start with a number gives 0.
void CFormInterface::SetPropPriceMultiplier(const CString& text) { m_dPriceMultiplier = std::strtod(text, nullptr); }
CString CFormInterface::GetPropPriceUnit() { return CString::Formatted("%f", m_dPriceUnit); }
void CFormInterface::SetPropPriceUnit(const CString& text) { m_dPriceUnit = std::strtod(text, nullptr); }
