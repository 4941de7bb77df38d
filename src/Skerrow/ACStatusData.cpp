// The aircraft status control's data: its bindable items, the loading of aircraft rows and
// flights from the bound fields, the cancel list, the script surface and the date conversions.
#include <cstdio>
#include <ctime>

#include "ACStatusControl.h"
#include "ArraySort.h"
#include "ControlSupport.h"
#include "Field.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {

// The constructor hands this id and the name below to DefineClass; the name alone is used again
// for RegisterControlClass.
const char kClassId[] = "{4A313A4D-FF0D-4079-8155-D9E144D2CAC6}";
const char kClassName[] = "ZozUdira.ACStatus.1";

// One bindable item of a flight: the member it fills, read as text, number or colour.
struct FlightField {
  // Each row of the table sets exactly one of the three member pointers. LoadData tests text, then
  // number, and takes colour without a test, so a row with none set would write through a null
  // member pointer.
  const char* name;
  CString CFlightItem::*text = nullptr;
  int CFlightItem::*number = nullptr;
  COLORREF CFlightItem::*colour = nullptr;
};

using F = CFlightItem;
// The order is a contract: LoadData reads these by position, 0 for AcNo up to 4 for YCapacity.
constexpr const char* kAircraftItems[] = {"AcNo", "AcType", "FCapacity", "CCapacity", "YCapacity"};
// A null pointer in a row skips a kind, so a number has one nullptr before its member and a colour
// has two. FlightDate must stay first, because LoadData takes the number of flights from that
// field.
const FlightField kFlightItems[] = {
    {"FlightDate", nullptr, &F::FlightDate},
    {"FlightNo", &F::FlightNo},
    {"Suffix", &F::Suffix},
    {"FlightAcNo", &F::FlightAcNo},
    {"DepAirport", &F::DepAirport},
    {"ArrAirport", &F::ArrAirport},
    {"GmtStartDate", nullptr, &F::GmtStartDate},
    {"GmtStart", nullptr, &F::GmtStart},
    {"GmtEndDate", nullptr, &F::GmtEndDate},
    {"GmtEnd", nullptr, &F::GmtEnd},
    {"ColorBar", nullptr, nullptr, &F::ColorBar},
    {"ColorDup", nullptr, nullptr, &F::ColorDup},
    {"ColorArr", nullptr, nullptr, &F::ColorArr},
    {"ColorGround", nullptr, nullptr, &F::ColorGround},
    {"STDDate", nullptr, &F::STDDate},
    {"STD", nullptr, &F::STD},
    {"ETDDate", nullptr, &F::ETDDate},
    {"ETD", nullptr, &F::ETD},
    {"GmtRampOutDate", nullptr, &F::GmtRampOutDate},
    {"GmtRampOut", nullptr, &F::GmtRampOut},
    {"GmtEADate", nullptr, &F::GmtEADate},
    {"GmtEA", nullptr, &F::GmtEA},
    {"GmtSTADate", nullptr, &F::GmtSTADate},
    {"GmtSTA", nullptr, &F::GmtSTA},
    {"STA", nullptr, &F::STA},
    {"GmtETADate", nullptr, &F::GmtETADate},
    {"GmtETA", nullptr, &F::GmtETA},
    {"ETADate", nullptr, &F::ETADate},
    {"ETA", nullptr, &F::ETA},
    {"GmtRampInDate", nullptr, &F::GmtRampInDate},
    {"GmtRampIn", nullptr, &F::GmtRampIn},
    {"DepSpotNo", nullptr, &F::DepSpotNo},
    {"ArrSpotNo", nullptr, &F::ArrSpotNo},
    {"IrrInd", &F::IrrInd},
    {"MinGroundTime", nullptr, &F::MinGroundTime},
    {"ArrFlag", &F::ArrFlag},
    {"SimulationFlag", &F::SimulationFlag},
    {"MaintFlag", &F::MaintFlag},
    {"Remark", &F::Remark},
    {"GmpDepDate", nullptr, &F::GmpDepDate},
    {"GmpDepTime", nullptr, &F::GmpDepTime},
    {"GmtEstDepDate", nullptr, &F::GmtEstDepDate},
    {"GmtEstDepTime", nullptr, &F::GmtEstDepTime},
};
constexpr int kAircraftCount = static_cast<int>(std::size(kAircraftItems));
// Stops the build when an item is added to either table without adjusting kItems, which bounds the
// loops that register and look up the items.
static_assert(kAircraftCount + std::size(kFlightItems) == CACStatusControl::kItems);

// Aircraft items come first and flight items follow, so with five aircraft items index 4 is
// YCapacity, 5 is FlightDate and 6 is FlightNo. The index must lie in 0 to kItems - 1.
const char* ItemName(int index) {
  return index < kAircraftCount ? kAircraftItems[index] : kFlightItems[index - kAircraftCount].name;
}

// The clock in GMT, whatever zone the machine runs in.
COleDateTime GmtNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 2 becomes March 2024.
  return COleDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Turns a null string from the field into an empty one, so callers can assign and compare the
// result without a null test.
CString Text(IField* field, int index) {
  const char* text = field->GetAtStr(index);
  return text ? CString(text) : CString();
}

}  // namespace

CString CAircraftItem::Label() const {
  CString label;
  // The line breaks split the label into three lines: number, type, and the capacities in the
  // order F, C, Y, for example (8/42/200).
  label.Format("%s\n%s\n(%d/%d/%d)", AcNo.c_str(), AcType.c_str(), FCapacity, CCapacity, YCapacity);
  return label;
}

CACStatusControl::CACStatusControl() {
  // Registers the items under the same names that FindBindables later passes to GetBind.
  for (int i = 0; i < kItems; ++i) AddBindable(ItemName(i), 0);
  m_bEnable = 0;
  m_now = GmtNow();
  int time = 0;
  // Only the date part is kept, so the chart starts on the current GMT day; the time of day is
  // discarded.
  FromDateTime(m_now, m_nGmtStartDate, time);
  DefineClass(kClassId, kClassName);
  RegisterControlClass(kClassName);
}

CACStatusControl::~CACStatusControl() {
  // The selection and the tooltip are released while the window still exists. DestroyWindow runs
  // in this body because virtual calls made from it still reach this class, which they no longer
  // would from a base destructor.
  m_selection.reset();
  m_tip.reset();
  if (m_hWnd) DestroyWindow();
}

// Takes a date packed as yyyymmdd and a time packed as hhmm; 20240315 and 930 give 15 March 2024,
// 09:30. Values that don't form a date and time come back with the status set to invalid, so
// callers must be ready for that.
COleDateTime CACStatusControl::ToDateTime(int date, int time) {
  char dateText[32], timeText[32];
  // The zero padding fixes the digit positions: 930 becomes "0930" and 5 becomes "0005", that is
  // five minutes past midnight.
  std::snprintf(dateText, sizeof dateText, "%08d", date);
  std::snprintf(timeText, sizeof timeText, "%04d", time);
  auto part = [](const char* text, int from, int length) {
    int value = 0;
    for (int i = from; i < from + length; ++i) {
      // A minus sign from a negative number ends up here and yields -1, which the check below
      // turns into an invalid date.
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  COleDateTime value;
  const int year = part(dateText, 0, 4), month = part(dateText, 4, 2), day = part(dateText, 6, 2);
  const int hour = part(timeText, 0, 2), minute = part(timeText, 2, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 ||
      value.SetDateTime(year, month, day, hour, minute, 0) != 0)
    value.SetStatus(COleDateTime::invalid);
  return value;
}

// The reverse of ToDateTime: 15 March 2024, 09:30:45 gives 20240315 and 930. Seconds are dropped.
void CACStatusControl::FromDateTime(const COleDateTime& value, int& date, int& time) {
  date = value.GetYear() * 10000 + value.GetMonth() * 100 + value.GetDay();
  time = value.GetHour() * 100 + value.GetMinute();
}

// ---- script surface ----

void CACStatusControl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  CString rights = CMemoryImpl::GetValue("AccessRight", "Type");
  if (rights.IsEmpty()) rights = "Open,Inquiry,Replace,Delete,Excute,Confirm";
  // The choices arrive separated by commas, from the stored value or the default, and are passed
  // to the list editor one per line.
  rights.Replace(",", "\n");
  using C = CACStatusControl;
  AddProperty("RowHeight", "Appearance", "s", EDITOR_TEXT, "", "", &C::getRowHeight, &C::setRowHeight, "RowHeight");
  AddProperty("ACNameWidth", "Appearance", "s", EDITOR_TEXT, "", "", &C::getACNameWidth, &C::setACNameWidth,
              "ZozUdira Name Width");
  AddProperty("ScaleFactor", "Appearance", "s", EDITOR_TEXT, "", "", &C::getScaleFactor, &C::setScaleFactor,
              "Scale Factor");
  AddProperty("GmtStartDate", "Appearance", "s", EDITOR_TEXT, "", "", &C::getGmtStartDate, &C::setGmtStartDate,
              "start date");
  AddProperty("GmtStartTime", "Appearance", "s", EDITOR_TEXT, "", "", &C::getGmtStartTime, &C::setGmtStartTime,
              "start Time");
  AddProperty("Duration", "Appearance", "s", EDITOR_TEXT, "", "", &C::getDuration, &C::setDuration, "Duration");
  AddProperty("AcessRight", "Appearance", "i", EDITOR_LIST, rights.c_str(), "", &C::getAcessRight, &C::setAcessRight,
              "Text Alignment");

  // The "s" is the argument format that comes back to fnSetTooptip as its format parameter, so it
  // has to match the single CString parsed there.
  AddMethod("SetTooptip", "(strTooltip)", "s", &C::fnSetTooptip, "Call this function to set tooltip");
  AddMethod("UpdateData", "()", "", &C::fnUpdateData, "Call this function to update");

  AddEvent("OnPrepareTooltip", "(self, sFlightDate, strFlightNo, strSuffix, strDepAirport, strArrAirport)",
           "Invoked before tooltip is poped.");
  AddEvent("OnPosChanged", "(self, strChangedInfo)", "Invoked when the position of flight is changed.");
  AddEvent("OnMnuClicked", "(self, nID, sFlightDate, strFlightNo, strSuffix, strDepAirport, strArrAirport)",
           "Invoked when menu item clicked.");
  AddEvent("OnMnuClickedMulti", "(self, nID, sArg)", "Invoked when menu multiple selected items clicked.");
}

void CACStatusControl::AfterPropertyChange() {
  // Properties can be set before the window is created; the setter has then stored the value
  // already and there is nothing to lay out or draw yet.
  if (!m_hWnd) return;
  UpdateScrollBars();
  ReDraw();
}

int CACStatusControl::getRowHeight(std::u16string& out) { return ReturnInt(out, m_nRowHeight); }
int CACStatusControl::setRowHeight(const std::u16string& text) {
  m_nRowHeight = ToInt(text);
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getACNameWidth(std::u16string& out) { return ReturnInt(out, m_nACNameWidth); }
int CACStatusControl::setACNameWidth(const std::u16string& text) {
  m_nACNameWidth = ToInt(text);
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getScaleFactor(std::u16string& out) {
  // The script sees a whole percentage while the member holds a fraction. A product such as 0.29 *
  // 100 can land just below 29, and the cast would cut it to 28; the small addition prevents that.
  return ReturnInt(out, static_cast<int>(m_dScaleFactor * 100 + 0.001));
}
int CACStatusControl::setScaleFactor(const std::u16string& text) {
  m_dScaleFactor = ToInt(text) * 0.01;
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getGmtStartDate(std::u16string& out) { return ReturnInt(out, m_nGmtStartDate); }
int CACStatusControl::setGmtStartDate(const std::u16string& text) {
  m_nGmtStartDate = ToInt(text);
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getGmtStartTime(std::u16string& out) { return ReturnInt(out, m_nGmtStartTime); }
int CACStatusControl::setGmtStartTime(const std::u16string& text) {
  m_nGmtStartTime = ToInt(text);
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getDuration(std::u16string& out) { return ReturnInt(out, m_nDuration); }
int CACStatusControl::setDuration(const std::u16string& text) {
  m_nDuration = ToInt(text);
  AfterPropertyChange();
  return 1;
}
int CACStatusControl::getAcessRight(std::u16string& out) { return ReturnInt(out, m_nAcessRight); }
int CACStatusControl::setAcessRight(const std::u16string& text) {
  m_nAcessRight = ToInt(text);
  // Unlike the setters above, this one only stores the value and triggers no new layout or
  // drawing.
  return 1;
}

int CACStatusControl::getEnable(std::u16string& out) { return ReturnBool(out, m_bEnable); }
int CACStatusControl::setEnable(const std::u16string& text) {
  // Enable is the edit switch: the window itself stays enabled for the menu and the tooltip.
  m_bEnable = ToInt(text);
  // A selection made under the previous setting doesn't survive the switch, in either direction.
  if (m_selection) m_selection->Clear();
  return 1;
}

int CACStatusControl::fnSetTooptip(void* args, const char* format, void*&) {
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &text)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  if (m_tip) m_tip->SetText(text);
  return 1;
}

// Lets a script reload on demand; the result is that of LoadData, so 0 means there was no window.
int CACStatusControl::fnUpdateData(void*, const char*, void*&) { return LoadData(); }

// ---- creation and binding ----

void CACStatusControl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!m_pScript || !m_pScript->IsInitialized()) return;
  // Caches the bound fields under the indexes of ItemName. LoadData reads only this cache and
  // tolerates null entries, so an unbound item is simply skipped.
  for (int i = 0; i < kItems; ++i) m_fields[i] = GetBind(ItemName(i));
}

// ---- loading ----

int CACStatusControl::LoadData() {
  // The selection is cleared before the flights are destroyed below, and even when there is no
  // window to load for.
  if (m_selection) m_selection->Clear();
  if (!m_hWnd) return 0;
  m_now = GmtNow();

  m_rows.clear();
  // AcNo decides how many rows there are; without it the row list stays empty.
  if (IField* acNo = m_fields[0]) {
    for (int i = 0; i < static_cast<int>(acNo->GetCount()); ++i) {
      auto row = std::make_unique<CAircraftItem>();
      row->AcNo = Text(acNo, i);
      // The other fields may be unbound or shorter than AcNo; a value that is missing leaves the
      // member as the new item was constructed.
      auto has = [&](int item) { return m_fields[item] && i < static_cast<int>(m_fields[item]->GetCount()); };
      if (has(1)) row->AcType = Text(m_fields[1], i);
      if (has(2)) row->FCapacity = static_cast<int>(m_fields[2]->GetAtLong(i));
      if (has(3)) row->CCapacity = static_cast<int>(m_fields[3]->GetAtLong(i));
      if (has(4)) row->YCapacity = static_cast<int>(m_fields[4]->GetAtLong(i));
      m_rows.push_back(std::move(row));
    }
  }

  // Flights point to one another through previous, so the whole list is dropped at once before new
  // links are made.
  m_flights.clear();
  m_cancels.RemoveAll();
  if (IField* dates = m_fields[kAircraftCount]) {
    for (int i = 0; i < static_cast<int>(dates->GetCount()); ++i) {
      auto flight = std::make_unique<CFlightItem>();
      // All members are filled before the flight is filed, since InsertFlight needs its start and
      // aircraft number and AddCancel its date and numbers.
      for (std::size_t k = 0; k < std::size(kFlightItems); ++k) {
        IField* field = m_fields[kAircraftCount + static_cast<int>(k)];
        if (!field || i >= static_cast<int>(field->GetCount())) continue;
        const FlightField& item = kFlightItems[k];
        if (item.text) (*flight).*item.text = Text(field, i);
        else if (item.number) (*flight).*item.number = static_cast<int>(field->GetAtLong(i));
        else (*flight).*item.colour = static_cast<COLORREF>(field->GetAtLong(i));
      }
      // A flight marked "X" leaves only a text entry in the cancel list; its object is freed at
      // the end of this pass.
      if (flight->IrrInd == "X") AddCancel(*flight);
      else InsertFlight(std::move(flight));
    }
  }
  UpdateScrollBars();
  ReDraw();
  return 1;
}

// Keeps m_flights sorted by GMT start and each flight's previous pointing to the nearest earlier
// entry with the same FlightAcNo. With starts at 0800 and 1000, a flight at 0900 goes to position
// 1; if all three share an aircraft, it points to the 0800 one and the 1000 one now points to it.
void CACStatusControl::InsertFlight(std::unique_ptr<CFlightItem> flight) {
  const COleDateTime start = ToDateTime(flight->GmtStartDate, flight->GmtStart);
  std::size_t at = 0;
  // The scan passes entries with an equal start, so flights starting together keep the order in
  // which they were loaded.
  while (at < m_flights.size() &&
         !(start < ToDateTime(m_flights[at]->GmtStartDate, m_flights[at]->GmtStart)))
    ++at;
  // The raw pointer is taken before the move empties the unique_ptr. It stays valid when the
  // vector grows, because only the owning pointers move, not the flights.
  CFlightItem* added = flight.get();
  m_flights.insert(m_flights.begin() + static_cast<std::ptrdiff_t>(at), std::move(flight));
  for (std::size_t i = at; i-- > 0;)
    if (m_flights[i]->FlightAcNo == added->FlightAcNo) {
      added->previous = m_flights[i].get();
      break;
    }
  for (std::size_t i = at + 1; i < m_flights.size(); ++i)
    if (m_flights[i]->FlightAcNo == added->FlightAcNo) {
      // Only the next flight of the same aircraft needs a new link; those after it already point
      // to a nearer one.
      m_flights[i]->previous = added;
      break;
    }
}

void CACStatusControl::AddCancel(const CFlightItem& flight) {
  char date[32];
  std::snprintf(date, sizeof date, "%08d", flight.FlightDate);
  CString text(date);
  if (text.GetLength() >= 6) {
    // The later position goes first so that the earlier one doesn't shift: 20240315 becomes
    // 202403-15, then 2024-03-15.
    text.Insert(6, '-');
    text.Insert(4, '-');
  }
  CString entry;
  entry.Format("%s,%s,%s", text.c_str(), flight.FlightNo.c_str(), flight.FlightAcNo.c_str());
  m_cancels.Add(entry);
  // Sorting after each addition keeps the list in order throughout loading; a single entry needs
  // none.
  if (m_cancels.GetSize() > 1) SortStringArray(m_cancels.GetData(), static_cast<int>(m_cancels.GetSize()), 1);
}
