/*
 * Holds one grid cell's properties and records in two flag words which of them are set, so that
 * cells can be layered: a merge takes over what the source has set, and many getters give a
 * default while the bit is clear. Text, numbers and colours can also come from bound fields,
 * addressed by an index; GetText, SetText and the number methods try the field first and otherwise
 * use the cell's own value. A number is kept as a double and turned into text on reading. A
 * snapshot of the cell can be saved and loaded back later.
 */
#include "UGCell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ColorRes.h"
#include "Field.h"
#include "FontRes.h"
#include "UGLocale.h"
#include "UtilFunc.h"
#include "platform/gdi.h"
#include "platform/oledatetime.h"

IMPLEMENT_DYNAMIC(CUGCell, CObject)

namespace {

// Theme colours a bound colour field picks by its value: 1 or 2, 3, 4 or 5.
constexpr int kForeColorIds[3] = {19, 1, 20};
constexpr int kBackColorIds[3] = {21, 0, 22};
// The back colour of a value a real-time update just changed.
constexpr int kRealTimeChangedColorId = 49;

// Gives the destination its own copy instead of sharing the pointer, since a cell owns its
// resources through a unique_ptr. A null source empties the destination too.
template <typename T>
void CopyResource(std::unique_ptr<T>& dest, const std::unique_ptr<T>& src) {
  if (!src) {
    dest.reset();
    return;
  }
  if (!dest) dest = std::make_unique<T>();
  *dest = *src;
}

}  // namespace

// The theme switch is set here and not in ClearAll, so clearing a cell for reuse keeps whatever
// value it had.
CUGCell::CUGCell() {
  m_useThemes = true;
  ClearAll();
}

CUGCell::~CUGCell() = default;

// ---- lifecycle and bulk ----------------------------------------------------------------------

void CUGCell::ClearAll() {
  SetDefaultInfo();
  m_fontRes.reset();
  m_backColorRes.reset();
  m_textColorRes.reset();
  m_borderStyle = 0;
  m_borderPen = nullptr;
  m_font = nullptr;
  m_bitmap = nullptr;
  m_cellType = -1;
  m_cellTypeEx = -1;
  m_joinStart = 0;
  m_joinRow = -1;
  m_joinCol = -1;
  for (IField*& field : m_fields) field = nullptr;
  m_startIndex = 0;
  m_endIndex = -1;
  m_incIndex = 1;
  m_curIndex = 0;
  for (int i = kText; i <= kDrawInfo; ++i) m_fieldNames[i].Empty();
}

// Resets the flags together with the basic values and drops the saved state. Font, bitmap, cell
// type, join data and bound fields keep their stored values here; ClearAll resets those.
void CUGCell::SetDefaultInfo() {
  m_propertyFlags = UGCELL_DEFAULT_FLAGS;
  m_propertyFlagsEx = 0;
  m_string.Empty();
  m_mask.Empty();
  m_label.Empty();
  m_number = 0;
  m_numDecimals = 0;
  m_readOnly = 0;
  m_format = nullptr;
  m_cellStyle = nullptr;
  m_initialState.reset();
  m_dataType = UGCELLDATA_STRING;
  m_param = -1;
  m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
  m_backColor = ::GetSysColor(COLOR_WINDOW);
  m_hTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_hBackColor = ::GetSysColor(COLOR_HIGHLIGHT);
  m_alignment = UG_ALIGNLEFT;
  m_xpStyle = XPCellTypeData;
}

int CUGCell::CopyInfoTo(CUGCell* dest) { return CopyCellInfo(this, dest); }
int CUGCell::CopyInfoFrom(CUGCell* src) { return CopyCellInfo(src, this); }

// Overwrites the destination's flags first, so the merge that follows ends with exactly the
// source's flags. A value the source has not set stays in the destination's member, but its bit is
// now clear and getters such as GetMask no longer return it.
int CUGCell::CopyCellInfo(CUGCell* src, CUGCell* dest) {
  if (!src || !dest || src == dest) return UG_SUCCESS;
  dest->m_propertyFlags = src->m_propertyFlags;
  dest->m_propertyFlagsEx = src->m_propertyFlagsEx;
  return AddCellInfo(src, dest);
}

int CUGCell::AddInfoTo(CUGCell* dest) { return AddCellInfo(this, dest); }
int CUGCell::AddInfoFrom(CUGCell* src) { return AddCellInfo(src, this); }

// Merges the source on top of the destination: flags are joined, and a flagged value is
// overwritten where the source has its bit set. If the source has just a mask and the destination
// a label, the result has both. Null pointers and copying a cell onto itself count as success and
// change nothing.
int CUGCell::AddCellInfo(CUGCell* src, CUGCell* dest) {
  if (!src || !dest || src == dest) return UG_SUCCESS;
  const DWORD f = src->m_propertyFlags;
  const DWORD fx = src->m_propertyFlagsEx;
  dest->m_useThemes = src->m_useThemes;
  dest->m_propertyFlags |= f;
  dest->m_propertyFlagsEx |= fx;
  if (f & UGCELL_TEXT_SET) {
    dest->m_string = src->m_string;
    dest->m_number = src->m_number;
  }
  if (f & UGCELL_MASK_SET) dest->m_mask = src->m_mask;
  if (f & UGCELL_LABEL_SET) dest->m_label = src->m_label;
  if (f & UGCELL_FORMAT_SET) dest->m_format = src->m_format;
  if (f & UGCELL_STYLE_SET) dest->m_cellStyle = src->m_cellStyle;
  if (f & UGCELL_DATATYPE_SET) dest->m_dataType = src->m_dataType;
  if (f & UGCELL_PARAM_SET) dest->m_param = src->m_param;
  if (f & UGCELL_CELLTYPE_SET) dest->m_cellType = src->m_cellType;
  if (f & UGCELL_CELLTYPEEX_SET) dest->m_cellTypeEx = src->m_cellTypeEx;
  if (f & UGCELL_TEXTCOLOR_SET) dest->m_textColor = src->m_textColor;
  if (f & UGCELL_BACKCOLOR_SET) dest->m_backColor = src->m_backColor;
  if (f & UGCELL_HTEXTCOLOR_SET) dest->m_hTextColor = src->m_hTextColor;
  if (f & UGCELL_HBACKCOLOR_SET) dest->m_hBackColor = src->m_hBackColor;
  if (f & UGCELL_BORDER_SET) dest->m_borderStyle = src->m_borderStyle;
  if (f & UGCELL_BORDERPEN_SET) dest->m_borderPen = src->m_borderPen;
  if (f & UGCELL_FONT_SET) dest->m_font = src->m_font;
  if (f & UGCELL_BITMAP_SET) dest->m_bitmap = src->m_bitmap;
  if (f & UGCELL_ALIGNMENT_SET) dest->m_alignment = src->m_alignment;
  if (f & UGCELL_XPSTYLE_SET) dest->m_xpStyle = src->m_xpStyle;
  if (f & UGCELL_JOIN_SET) {
    dest->m_joinStart = src->m_joinStart;
    dest->m_joinRow = src->m_joinRow;
    dest->m_joinCol = src->m_joinCol;
  }
  if (f & UGCELL_NUMBERDEC_SET) dest->m_numDecimals = src->m_numDecimals;
  if (f & UGCELL_READONLY_SET) dest->m_readOnly = src->m_readOnly;
  // Both cells then share one buffer, so a write through either is seen by the other; the memory
  // lives until the last holder lets go.
  if (f & UGCELL_EXTRAMEMORY_SET) {
    dest->m_extraMem = src->m_extraMem;
    dest->m_extraMemSize = src->m_extraMem ? src->m_extraMemSize : 0;
  }
  // Has no flag bit, so it is taken even when null, and a merge replaces the destination's own
  // snapshot. The snapshot is shared, not cloned.
  dest->m_initialState = src->m_initialState;
  if (fx & UGCELLEX_FONTRES_SET) CopyResource(dest->m_fontRes, src->m_fontRes);
  if (fx & UGCELLEX_TEXTCOLORRES_SET) CopyResource(dest->m_textColorRes, src->m_textColorRes);
  if (fx & UGCELLEX_BACKCOLORRES_SET) CopyResource(dest->m_backColorRes, src->m_backColorRes);
  if (fx & UGCELLEX_FIELDTEXT_SET) dest->m_fields[kText] = src->m_fields[kText];
  if (fx & UGCELLEX_FIELDFORECOLOR_SET) dest->m_fields[kFore] = src->m_fields[kFore];
  if (fx & UGCELLEX_FIELDBACKCOLOR_SET) dest->m_fields[kBack] = src->m_fields[kBack];
  if (fx & UGCELLEX_FIELDDRAWINFO_SET) dest->m_fields[kDrawInfo] = src->m_fields[kDrawInfo];
  if (fx & UGCELLEX_FIELDDRAGDROP_SET) dest->m_fields[kDragDrop] = src->m_fields[kDragDrop];
  if (fx & UGCELLEX_STARTINDEX_SET) dest->m_startIndex = src->m_startIndex;
  if (fx & UGCELLEX_ENDINDEX_SET) dest->m_endIndex = src->m_endIndex;
  if (fx & UGCELLEX_INCINDEX_SET) dest->m_incIndex = src->m_incIndex;
  if (fx & UGCELLEX_CURINDEX_SET) dest->m_curIndex = src->m_curIndex;
  if (fx & UGCELLEX_SIGNMARK_SET) dest->m_signMark = src->m_signMark;
  // Tests the destination's cell type, which may have just been taken from the source above, so
  // this has to come after that assignment.
  if ((fx & UGCELLEX_COMBOKEYS_SET) && dest->m_cellType == UGCT_DROPLIST) dest->m_comboKeys = src->m_comboKeys;
  return UG_SUCCESS;
}

// Saves a snapshot of the cell as it is now. The old snapshot is dropped first, because
// CopyInfoFrom also copies the saved-state pointer and would otherwise chain the earlier snapshots
// behind the new one.
int CUGCell::SetInitialState() {
  m_initialState.reset();
  auto saved = std::make_shared<CUGCell>();
  saved->CopyInfoFrom(this);
  m_initialState = std::move(saved);
  return UG_SUCCESS;
}

int CUGCell::LoadInitialState() {
  // Copying the saved state in would also take its (empty) saved-state pointer; the cell keeps
  // its own, so that it can be reset again.
  std::shared_ptr<CUGCell> saved = m_initialState;
  if (!saved) return UG_SUCCESS;
  CopyInfoFrom(saved.get());
  m_initialState = std::move(saved);
  return UG_SUCCESS;
}

void CUGCell::ClearMemory() {
  m_initialState.reset();
  m_extraMem.reset();
  m_extraMemSize = 0;
}

// ---- binding helpers ---------------------------------------------------------------------------

IField* CUGCell::TextBinding(bool needValue) const {
  IField* field = m_fields[kText];
  if (!field || !(m_propertyFlagsEx & UGCELLEX_FIELDTEXT_SET) || !InsideBinding()) return nullptr;
  if (needValue && (BoundIndex() < 0 || BoundIndex() >= field->GetCount())) return nullptr;
  return field;
}

// Translates the field's stored code into the text of the drop list. Null means no translation
// applies, and callers then use the field's own value. The result points into m_comboKeys, so it
// must not be kept across SetComboKeys.
const CString* CUGCell::ComboText(IField* field) const {
  if (m_cellType != UGCT_DROPLIST || m_comboKeys.empty()) return nullptr;
  const char* raw = field->GetAtStr(BoundIndex());
  auto it = m_comboKeys.find(CString(raw ? raw : ""));
  return it == m_comboKeys.end() ? nullptr : &it->second;
}

// ---- text and value ------------------------------------------------------------------------------

int CUGCell::SetText(const char* text) {
  if (IField* field = TextBinding(false)) {
    // The list shows texts but the field stores codes, so the shown text is looked up backwards:
    // with 1=Open and 2=Closed, setting Closed writes 2. A text that matches no entry writes
    // nothing.
    if (m_cellType == UGCT_DROPLIST && !m_comboKeys.empty()) {
      for (const auto& [code, shown] : m_comboKeys)
        if (shown == (text ? text : "")) field->SetAtValid(BoundIndex(), code);
    } else {
      field->SetAtValid(BoundIndex(), text ? text : "");
    }
    m_propertyFlags |= UGCELL_DATATYPE_SET;
    return UG_SUCCESS;
  }
  return _SetText(text);
}

// Works on the cell's own text, past any bound field. Empty or null text clears the text bit,
// after which _GetText returns null and not an empty string.
int CUGCell::_SetText(const char* text) {
  m_string = text ? text : "";
  m_dataType = UGCELLDATA_STRING;
  if (m_string.IsEmpty())
    m_propertyFlags &= ~static_cast<DWORD>(UGCELL_TEXT_SET);
  else
    m_propertyFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

int CUGCell::AppendText(const char* text) {
  if (!(m_propertyFlags & UGCELL_TEXT_SET)) return UG_ERROR;
  m_string += text;
  m_dataType = UGCELLDATA_STRING;
  m_propertyFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

// A bound value wins over the cell's own text. The pointer is borrowed: for the cell's own number
// it refers to m_string, which the next call formats again.
const char* CUGCell::GetText() {
  if (IField* field = TextBinding(true)) {
    if (const CString* shown = ComboText(field)) return *shown;
    return field->GetFmtAt(BoundIndex());
  }
  return _GetText();
}

int CUGCell::GetText(CString* text) {
  if (!text) return UG_ERROR;
  if (IField* field = TextBinding(true)) {
    if (const CString* shown = ComboText(field)) {
      *text = *shown;
    } else {
      const char* value = field->GetFmtAt(BoundIndex());
      *text = value ? value : "";
    }
    return UG_SUCCESS;
  }
  return _GetText(text);
}

const char* CUGCell::_GetText() {
  if (!(m_propertyFlags & UGCELL_TEXT_SET)) return nullptr;
  if (m_dataType == UGCELLDATA_NUMBER) return FormatNumber();
  return m_string;
}

int CUGCell::_GetText(CString* text) {
  if (!text || !(m_propertyFlags & UGCELL_TEXT_SET)) return UG_ERROR;
  const char* shown = _GetText();
  *text = shown ? shown : "";
  return UG_SUCCESS;
}

// Numbers show with the locale's separators. Without decimals the number shows with as many
// places as it needs, in the shortest form that reads back as the same value (a formatted
// "%.20f" would show binary noise such as 0.10000000000000000555).
const char* CUGCell::FormatNumber() {
  std::string plain;
  int digits = 0;
  if (m_propertyFlags & UGCELL_NUMBERDEC_SET) {
    // The limit of 100 places keeps the longest result inside the buffer: a double has at most 309
    // digits before the point, so sign, point and decimals bring it to 411 characters.
    digits = std::max(0, std::min(m_numDecimals, 100));
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%1.*f", digits, std::isfinite(m_number) ? m_number : 0.0);
    plain = buffer;
  } else {
    plain = mirrow::PlainNumber(m_number);
    std::size_t point = plain.find('.');
    // Counts the places behind the point and hands them to the locale formatting: 12.375 has 6
    // characters and its point at index 2, which gives 3.
    digits = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
  }
  if (!plain.empty() && plain.back() == '.') plain.pop_back();
  if (plain.empty()) plain = "0";
  // A value that rounds to zero at the places shown has no sign to show.
  mirrow::DropNegativeZero(plain);
  std::string shown;
  if ((m_propertyFlags & UGCELL_DONOT_LOCALIZE) || !mirrow::FormatLocaleNumber(plain, digits, shown)) shown = plain;
  m_string = std::move(shown);
  return m_string;
}

int CUGCell::GetTextLength() {
  if (IField* field = TextBinding(true)) {
    const char* value = field->GetFmtAt(BoundIndex());
    return value ? static_cast<int>(std::strlen(value)) : 0;
  }
  return _GetTextLength();
}

int CUGCell::_GetTextLength() const {
  return (m_propertyFlags & UGCELL_TEXT_SET) ? m_string.GetLength() : 0;
}

int CUGCell::SetNumber(double number) {
  if (IField* field = TextBinding(false)) {
    // Ten places carry any value a field shows; the text reads back as the same number.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.10f", std::isfinite(number) ? number : 0.0);
    field->SetAtValid(BoundIndex(), buffer);
    m_propertyFlags |= UGCELL_DATATYPE_SET;
    return UG_SUCCESS;
  }
  return _SetNumber(number);
}

// The text is emptied and rebuilt by FormatNumber on the next read, so the stored double keeps its
// full precision.
int CUGCell::_SetNumber(double number) {
  m_string.Empty();
  m_number = number;
  m_dataType = UGCELLDATA_NUMBER;
  m_propertyFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

// Reads the number from the first source that applies: the bound row, then the cell's own text if
// the binding has no value here, and for an unbound cell m_number or the parsed text. Nothing set
// gives 0.
double CUGCell::GetNumber() {
  if (m_fields[kText] && (m_propertyFlagsEx & UGCELLEX_FIELDTEXT_SET)) {
    if (IField* field = TextBinding(true)) {
      // For a translated drop list the number comes from the shown text, not from the stored code:
      // with 1=50, a stored 1 gives 50.
      if (const CString* shown = ComboText(field)) return std::strtod(*shown, nullptr);
      return field->GetAtDouble(BoundIndex());
    }
    const char* own = _GetText();
    return own ? std::strtod(own, nullptr) : 0;
  }
  if (!(m_propertyFlags & UGCELL_TEXT_SET)) return 0;
  if (m_dataType == UGCELLDATA_NUMBER || m_dataType == UGCELLDATA_TIME || m_dataType == UGCELLDATA_CURRENCY)
    return m_number;
  double value = 0;
  CString text = m_string;
  StringToNumber(&text, &value);
  return value;
}

namespace {
// Shared by the typed GetNumber overloads. With a null target or no value it returns UG_ERROR and
// leaves the target untouched.
template <typename T>
int StoreNumber(CUGCell& cell, bool hasValue, T* out) {
  if (!out || !hasValue) return UG_ERROR;
  double value = cell.GetNumber();
  if constexpr (std::is_integral_v<T>) {
    // Converting a double outside the target's range to an integer is undefined in C++, so the
    // value is made finite, cut towards zero and clamped first. For a 32-bit int, -2.7 gives -2
    // and 3e9 gives 2147483647.
    if (!std::isfinite(value)) value = 0;
    value = std::trunc(value);
    if (value < static_cast<double>(std::numeric_limits<T>::min())) value = static_cast<double>(std::numeric_limits<T>::min());
    if (value > static_cast<double>(std::numeric_limits<T>::max())) value = static_cast<double>(std::numeric_limits<T>::max());
  }
  *out = static_cast<T>(value);
  return UG_SUCCESS;
}
}  // namespace

int CUGCell::GetNumber(int* number) {
  return StoreNumber(*this, IsPropertySet(UGCELL_TEXT_SET) || IsPropertySetEx(UGCELLEX_FIELDTEXT_SET), number);
}
int CUGCell::GetNumber(long* number) {
  return StoreNumber(*this, IsPropertySet(UGCELL_TEXT_SET) || IsPropertySetEx(UGCELLEX_FIELDTEXT_SET), number);
}
int CUGCell::GetNumber(float* number) {
  return StoreNumber(*this, IsPropertySet(UGCELL_TEXT_SET) || IsPropertySetEx(UGCELLEX_FIELDTEXT_SET), number);
}
int CUGCell::GetNumber(double* number) {
  return StoreNumber(*this, IsPropertySet(UGCELL_TEXT_SET) || IsPropertySetEx(UGCELLEX_FIELDTEXT_SET), number);
}

int CUGCell::SetNumberDecimals(int decimals) { return Put(m_numDecimals, decimals, UGCELL_NUMBERDEC_SET); }

int CUGCell::GetNumberDecimals() const { return (m_propertyFlags & UGCELL_NUMBERDEC_SET) ? m_numDecimals : 0; }

int CUGCell::SetBool(int state) {
  m_string = state ? "1" : "0";
  m_dataType = UGCELLDATA_BOOL;
  m_propertyFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

// A number above zero is true; otherwise the first letter decides. So 5 and True give 1, while -1,
// yes and empty text give 0.
int CUGCell::GetBool() {
  if (GetNumber() > 0) return 1;
  const char* text = GetText();
  if (!text || !*text) return 0;
  return (text[0] == 'T' || text[0] == 't') ? 1 : 0;
}

int CUGCell::SetTime(int second, int minute, int hour, int day, int month, int year) {
  COleDateTime when(year, month, day, hour, minute, second);
  CString text;
  // An invalid date, such as 30 February, is refused before anything in the cell changes.
  if (when.GetStatus() != COleDateTime::valid || !mirrow::FormatLocaleDateTime(when.m_dt, text)) return UG_ERROR;
  // SetText goes first because for an unbound cell it marks the data as a string; the lines below
  // then turn that into a time. In the opposite order the type would end as string and GetTime
  // would have to parse the text.
  SetText(text);
  m_number = when.m_dt;
  m_dataType = UGCELLDATA_TIME;
  m_propertyFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

int CUGCell::GetTime(int* second, int* minute, int* hour, int* day, int* month, int* year) {
  if (m_dataType == UGCELLDATA_TIME && (m_propertyFlags & UGCELL_TEXT_SET)) {
    COleDateTime when(m_number);
    if (second) *second = when.GetSecond();
    if (minute) *minute = when.GetMinute();
    if (hour) *hour = when.GetHour();
    if (day) *day = when.GetDay();
    if (month) *month = when.GetMonth();
    if (year) *year = when.GetYear();
    return UG_SUCCESS;
  }
  CString text = GetText();
  StringToTime(&text, second, minute, hour, day, month, year);
  return UG_SUCCESS;
}

// Changes the type and tries to convert the cell's own value along with it, since the types keep
// their value in different members. Without text only the type changes.
int CUGCell::SetDataType(short type) {
  if (type == m_dataType && (m_propertyFlags & UGCELL_DATATYPE_SET)) return UG_SUCCESS;
  const bool hasText = (m_propertyFlags & UGCELL_TEXT_SET) != 0;
  if (hasText && type == UGCELLDATA_NUMBER) {
    // For a number the text is just a cache, so it is emptied once the value has been parsed;
    // FormatNumber rebuilds it.
    StringToNumber(&m_string, &m_number);
    m_string.Empty();
  } else if (hasText && type == UGCELLDATA_TIME) {
    double date = 0;
    if (mirrow::ParseLocaleDateTime(m_string, date)) m_number = date;
  } else if (hasText && type == UGCELLDATA_CURRENCY) {
    // A number's text may still be empty, as _SetNumber leaves it, and _GetText shows m_string for
    // currency, so it is written here: 12.5 becomes 12.50.
    if (m_dataType == UGCELLDATA_NUMBER) {
      std::string money = CString::Formatted("%.2f", m_number).str();
      mirrow::DropNegativeZero(money);
      m_string = money.c_str();
    }
    else
      m_number = std::trunc(mirrow::ParseLocaleNumber(m_string.view()));
  }
  // Set last, because the currency branch needs the old type to know whether the value is in
  // m_number or in the text.
  m_dataType = type;
  m_propertyFlags |= UGCELL_DATATYPE_SET;
  return UG_SUCCESS;
}

// An explicit type wins. Failing that, a bound field's type codes 2 to 7 and 11 to 14 count as
// numbers; code 8, for instance, is reported as a string.
short CUGCell::GetDataType() {
  if (m_propertyFlags & UGCELL_DATATYPE_SET) return m_dataType;
  if (IField* field = m_fields[kText]; field && (m_propertyFlagsEx & UGCELLEX_FIELDTEXT_SET)) {
    int type = field->GetType();
    if ((type >= 2 && type <= 7) || (type >= 11 && type <= 14)) return UGCELLDATA_NUMBER;
  }
  return UGCELLDATA_STRING;
}

int CUGCell::StringToNumber(CString* text, double* number) {
  if (!text || !number) return UG_ERROR;
  *number = mirrow::ParseLocaleNumber(text->view());
  return UG_SUCCESS;
}

int CUGCell::StringToBool(CString* text, int* state) {
  if (!text || !state) return UG_ERROR;
  // GetAt needs at least one character, so empty text is given a zero character instead. The first
  // character alone decides: False and 0 give 0, True and 1 give 1.
  char first = text->IsEmpty() ? '\0' : text->GetAt(0);
  *state = (first == '0' || first == 'F' || first == 'f') ? 0 : 1;
  return UG_SUCCESS;
}

int CUGCell::StringToTime(CString* text, int* second, int* minute, int* hour, int* day, int* month, int* year) {
  double date = 0;
  if (!text || !mirrow::ParseLocaleDateTime(*text, date)) return UG_ERROR;
  COleDateTime when(date);
  if (second) *second = when.GetSecond();
  if (minute) *minute = when.GetMinute();
  if (hour) *hour = when.GetHour();
  if (day) *day = when.GetDay();
  if (month) *month = when.GetMonth();
  if (year) *year = when.GetYear();
  return UG_SUCCESS;
}

// ---- appearance ----------------------------------------------------------------------------------

int CUGCell::SetMask(const char* mask) {
  m_mask = mask ? mask : "";
  m_propertyFlags |= UGCELL_MASK_SET;
  return UG_SUCCESS;
}

const char* CUGCell::GetMask() const { return (m_propertyFlags & UGCELL_MASK_SET) ? m_mask.c_str() : nullptr; }

int CUGCell::GetMask(CString* mask) const { return Copy(m_mask, mask, UGCELL_MASK_SET); }

int CUGCell::SetLabelText(const char* label) {
  m_label = label ? label : "";
  m_propertyFlags |= UGCELL_LABEL_SET;
  return UG_SUCCESS;
}

const char* CUGCell::GetLabelText() const { return (m_propertyFlags & UGCELL_LABEL_SET) ? m_label.c_str() : nullptr; }

int CUGCell::GetLabelText(CString* label) const { return Copy(m_label, label, UGCELL_LABEL_SET); }

int CUGCell::SetTextColor(COLORREF color) { return Put(m_textColor, color, UGCELL_TEXTCOLOR_SET); }

int CUGCell::SetBackColor(COLORREF color) { return Put(m_backColor, color, UGCELL_BACKCOLOR_SET); }

int CUGCell::SetHTextColor(COLORREF color) { return Put(m_hTextColor, color, UGCELL_HTEXTCOLOR_SET); }

int CUGCell::SetHBackColor(COLORREF color) { return Put(m_hBackColor, color, UGCELL_HBACKCOLOR_SET); }

int CUGCell::SetTextColor(const CColorRes& color) {
  if (!m_textColorRes) m_textColorRes = std::make_unique<CColorRes>();
  *m_textColorRes = color;
  m_propertyFlagsEx |= UGCELLEX_TEXTCOLORRES_SET;
  return UG_SUCCESS;
}

int CUGCell::SetBackColor(const CColorRes& color) {
  if (!m_backColorRes) m_backColorRes = std::make_unique<CColorRes>();
  *m_backColorRes = color;
  m_propertyFlagsEx |= UGCELLEX_BACKCOLORRES_SET;
  return UG_SUCCESS;
}

// Asks the system each time while no colour is set, so a change of the system colours shows up;
// the default in m_textColor dates from the last reset.
COLORREF CUGCell::_GetTextColor() const {
  return (m_propertyFlags & UGCELL_TEXTCOLOR_SET) ? m_textColor : ::GetSysColor(COLOR_WINDOWTEXT);
}
COLORREF CUGCell::_GetBackColor() const {
  return (m_propertyFlags & UGCELL_BACKCOLOR_SET) ? m_backColor : ::GetSysColor(COLOR_WINDOW);
}
COLORREF CUGCell::GetHTextColor() const {
  return (m_propertyFlags & UGCELL_HTEXTCOLOR_SET) ? m_hTextColor : ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}
COLORREF CUGCell::GetHBackColor() const {
  return (m_propertyFlags & UGCELL_HBACKCOLOR_SET) ? m_hBackColor : ::GetSysColor(COLOR_HIGHLIGHT);
}

// A colour field's value picks a theme colour (1-5) or names one ("#RRGGBB", "res:N").
COLORREF CUGCell::FieldColor(IField* field, const int ids[3], CColorRes* own, COLORREF plain) const {
  const int index = BoundIndex();
  if (!InsideBinding()) return own ? own->GetColor() : plain;
  // Without a usable row the colour resource applies if there is one, else the plain colour. A
  // value that names no colour ends the same way.
  if (index < 0 || index >= field->GetCount()) return own ? own->GetColor() : plain;
  long value = field->GetAtLong(index);
  CColorRes color;
  if (value == 1 || value == 2) return color.FromID(ids[0]).GetColor();
  if (value == 3) return color.FromID(ids[1]).GetColor();
  if (value == 4 || value == 5) return color.FromID(ids[2]).GetColor();
  const char* text = field->GetAtStr(index);
  const std::size_t length = text ? std::strlen(text) : 0;
  // The lengths reject stubs: #RRGGBB has 7 characters, so #12345 with 6 is passed over, and so is
  // res without its colon.
  if ((length > 6 && text[0] == '#') || (length > 3 && std::strncmp(text, "res:", 4) == 0)) {
    if (color.FromPropertyString(text)) return color.GetColor();
  }
  return own ? own->GetColor() : plain;
}

// The order of precedence is bound field, then colour resource, then plain colour. FieldColor gets
// the latter two as fallbacks, so a field without a usable value does not end the search.
COLORREF CUGCell::GetTextColor() {
  if (m_propertyFlagsEx & (UGCELLEX_TEXTCOLORRES_SET | UGCELLEX_FIELDFORECOLOR_SET)) {
    if (IField* field = m_fields[kFore]; field && (m_propertyFlagsEx & UGCELLEX_FIELDFORECOLOR_SET))
      return FieldColor(field, kForeColorIds, m_textColorRes.get(), _GetTextColor());
    if (m_textColorRes) return m_textColorRes->GetColor();
  }
  return _GetTextColor();
}

bool CUGCell::IsRealTimeMarked() const {
  IField* field = TextBinding(false);
  return field && field->IsRealTimeChanged(BoundIndex());
}

// The mark for a real-time change comes before the cell's other background colours, so a fresh
// update stays visible on cells with a colour of their own.
COLORREF CUGCell::GetBackColor() {
  if (IsRealTimeMarked()) return CColorRes().FromID(kRealTimeChangedColorId).GetColor();
  if (m_propertyFlagsEx & (UGCELLEX_BACKCOLORRES_SET | UGCELLEX_FIELDBACKCOLOR_SET)) {
    if (IField* field = m_fields[kBack]; field && (m_propertyFlagsEx & UGCELLEX_FIELDBACKCOLOR_SET))
      return FieldColor(field, kBackColorIds, m_backColorRes.get(), _GetBackColor());
    if (m_backColorRes) return m_backColorRes->GetColor();
  }
  return _GetBackColor();
}

int CUGCell::SetFont(CFont* font) { return Put(m_font, font, UGCELL_FONT_SET); }

// Null drops the resource and the font pointer, after which GetFont returns null. Otherwise the
// cell copies the resource and takes the font from its own copy, so that m_font depends on
// m_fontRes and not on the argument.
int CUGCell::SetFont(CFontRes* font) {
  if (!font) {
    m_fontRes.reset();
    m_font = nullptr;
    return UG_SUCCESS;
  }
  if (!m_fontRes) m_fontRes = std::make_unique<CFontRes>();
  *m_fontRes = *font;
  m_propertyFlagsEx |= UGCELLEX_FONTRES_SET;
  return SetFont(m_fontRes->GetFont());
}

CFont* CUGCell::GetFont() const { return (m_propertyFlags & UGCELL_FONT_SET) ? m_font : nullptr; }

// Null means no bitmap and clears the bit, so a later merge from this cell does not wipe a bitmap
// in the destination.
int CUGCell::SetBitmap(CBitmap* bitmap) {
  m_bitmap = bitmap;
  if (bitmap)
    m_propertyFlags |= UGCELL_BITMAP_SET;
  else
    m_propertyFlags &= ~static_cast<DWORD>(UGCELL_BITMAP_SET);
  return UG_SUCCESS;
}

CBitmap* CUGCell::GetBitmap() const { return (m_propertyFlags & UGCELL_BITMAP_SET) ? m_bitmap : nullptr; }

int CUGCell::SetAlignment(short alignment) { return Put(m_alignment, alignment, UGCELL_ALIGNMENT_SET); }

short CUGCell::GetAlignment() const { return (m_propertyFlags & UGCELL_ALIGNMENT_SET) ? m_alignment : 0; }

int CUGCell::SetBorder(short border) { return Put(m_borderStyle, border, UGCELL_BORDER_SET); }

short CUGCell::GetBorder() const { return (m_propertyFlags & UGCELL_BORDER_SET) ? m_borderStyle : 0; }

int CUGCell::SetBorderColor(CPen* pen) { return Put(m_borderPen, pen, UGCELL_BORDERPEN_SET); }

CPen* CUGCell::GetBorderColor() const { return (m_propertyFlags & UGCELL_BORDERPEN_SET) ? m_borderPen : nullptr; }

// ---- behaviour -------------------------------------------------------------------------------------

int CUGCell::SetReadOnly(int readOnly) {
  m_readOnly = readOnly ? 1 : 0;
  m_propertyFlags |= UGCELL_READONLY_SET;
  return UG_SUCCESS;
}

int CUGCell::GetReadOnly() const { return (m_propertyFlags & UGCELL_READONLY_SET) ? m_readOnly : 0; }

int CUGCell::SetCellType(int type) { return Put(m_cellType, type, UGCELL_CELLTYPE_SET); }

// Gives 0 while the type is unset, although the member itself holds -1 after ClearAll. ComboText
// reads the member directly.
int CUGCell::GetCellType() const { return (m_propertyFlags & UGCELL_CELLTYPE_SET) ? m_cellType : 0; }

int CUGCell::SetCellTypeEx(long style) { return Put(m_cellTypeEx, style, UGCELL_CELLTYPEEX_SET); }

long CUGCell::GetCellTypeEx() const { return (m_propertyFlags & UGCELL_CELLTYPEEX_SET) ? m_cellTypeEx : 0; }

int CUGCell::SetParam(long param) { return Put(m_param, param, UGCELL_PARAM_SET); }

long CUGCell::GetParam() const { return (m_propertyFlags & UGCELL_PARAM_SET) ? m_param : 0; }

// The three values share one bit and are set and copied together, so a merge cannot mix the joins
// of two cells.
int CUGCell::SetJoinInfo(int isStart, int colOffset, long rowOffset) {
  m_joinStart = isStart;
  m_joinCol = colOffset;
  m_joinRow = rowOffset;
  m_propertyFlags |= UGCELL_JOIN_SET;
  return UG_SUCCESS;
}

int CUGCell::GetJoinInfo(int* isStart, int* colOffset, long* rowOffset) const {
  if (!(m_propertyFlags & UGCELL_JOIN_SET)) return UG_ERROR;
  if (isStart) *isStart = m_joinStart;
  if (colOffset) *colOffset = m_joinCol;
  if (rowOffset) *rowOffset = m_joinRow;
  return UG_SUCCESS;
}

int CUGCell::SetFormatClass(CUGCellFormat* format) {
  m_format = format;
  if (format)
    m_propertyFlags |= UGCELL_FORMAT_SET;
  else
    m_propertyFlags &= ~static_cast<DWORD>(UGCELL_FORMAT_SET);
  return UG_SUCCESS;
}

CUGCellFormat* CUGCell::GetFormatClass() const { return (m_propertyFlags & UGCELL_FORMAT_SET) ? m_format : nullptr; }

int CUGCell::SetCellStyle(CUGCell* style) { return Put(m_cellStyle, style, UGCELL_STYLE_SET); }

CUGCell* CUGCell::GetCellStyle() const { return (m_propertyFlags & UGCELL_STYLE_SET) ? m_cellStyle : nullptr; }

// Replaces the extra memory with a zeroed block of the given size. The old block is let go first,
// so after a size of zero or less or a failed allocation the cell has none. Cells that share the
// old block keep it.
void* CUGCell::AllocExtraMem(long size) {
  ClearExtraMem();
  if (size <= 0) return nullptr;
  std::shared_ptr<char[]> memory(new (std::nothrow) char[static_cast<std::size_t>(size)]());
  if (!memory) return nullptr;
  m_extraMem = std::move(memory);
  m_extraMemSize = size;
  m_propertyFlags |= UGCELL_EXTRAMEMORY_SET;
  return m_extraMem.get();
}

// A cell cleared for reuse keeps its old buffer with the bit unset: the buffer is not its own.
void* CUGCell::GetExtraMemPtr() const {
  return (m_propertyFlags & UGCELL_EXTRAMEMORY_SET) ? m_extraMem.get() : nullptr;
}
long CUGCell::GetExtraMemSize() const {
  return (m_propertyFlags & UGCELL_EXTRAMEMORY_SET) && m_extraMem ? m_extraMemSize : 0;
}

int CUGCell::ClearExtraMem() {
  m_extraMem.reset();
  m_extraMemSize = 0;
  m_propertyFlags &= ~static_cast<DWORD>(UGCELL_EXTRAMEMORY_SET);
  return UG_SUCCESS;
}

// Empty or null clears the bit; GetSignMark then returns an empty string, where GetMask would
// return null.
int CUGCell::SetSignMark(const char* mark) {
  m_signMark = mark ? mark : "";
  if (m_signMark.IsEmpty())
    m_propertyFlagsEx &= ~static_cast<DWORD>(UGCELLEX_SIGNMARK_SET);
  else
    m_propertyFlagsEx |= UGCELLEX_SIGNMARK_SET;
  return UG_SUCCESS;
}

const char* CUGCell::GetSignMark() const { return (m_propertyFlagsEx & UGCELLEX_SIGNMARK_SET) ? m_signMark.c_str() : ""; }

// ---- binding -----------------------------------------------------------------------------------------

int CUGCell::SetField(FieldSlot slot, IField* field, DWORD bit) {
  m_fields[slot] = field;
  if (field) {
    m_propertyFlagsEx |= bit;
    m_fieldNames[slot] = field->GetFieldFullName();
  } else {
    m_propertyFlagsEx &= ~bit;
    m_fieldNames[slot].Empty();
  }
  return UG_SUCCESS;
}

int CUGCell::SetFieldText(IField* field) { return SetField(kText, field, UGCELLEX_FIELDTEXT_SET); }
int CUGCell::SetFieldForeColor(IField* field) { return SetField(kFore, field, UGCELLEX_FIELDFORECOLOR_SET); }
int CUGCell::SetFieldBackColor(IField* field) { return SetField(kBack, field, UGCELLEX_FIELDBACKCOLOR_SET); }
int CUGCell::SetFieldDrawInfo(IField* field) { return SetField(kDrawInfo, field, UGCELLEX_FIELDDRAWINFO_SET); }
int CUGCell::SetFieldDragDrop(IField* field) { return SetField(kDragDrop, field, UGCELLEX_FIELDDRAGDROP_SET); }

int CUGCell::SetStartIndex(int index) {
  m_startIndex = index;
  m_propertyFlagsEx |= UGCELLEX_STARTINDEX_SET;
  return UG_SUCCESS;
}

int CUGCell::SetEndIndex(int index) {
  m_endIndex = index;
  m_propertyFlagsEx |= UGCELLEX_ENDINDEX_SET;
  return UG_SUCCESS;
}

int CUGCell::SetIncIndex(int index) {
  m_incIndex = index;
  m_propertyFlagsEx |= UGCELLEX_INCINDEX_SET;
  return UG_SUCCESS;
}

int CUGCell::SetCurIndex(int index) {
  m_curIndex = index;
  m_propertyFlagsEx |= UGCELLEX_CURINDEX_SET;
  return UG_SUCCESS;
}

// Replaces the whole table of codes and shown texts. The bit is set even for an empty list, so a
// merge into a drop list cell then clears its keys as well.
int CUGCell::SetComboKeys(const CString& list) {
  m_propertyFlagsEx |= UGCELLEX_COMBOKEYS_SET;
  m_comboKeys.clear();
  CStringArray items;
  CUtilFunc::GetArgs(list, items, ',');
  for (int i = 0; i < items.GetSize(); ++i) {
    const CString& item = items[i];
    int equals = item.Find('=');
    // An item without an equals sign, or starting with one, stands for itself as code and text.
    // The list 1=Open,2=,Other gives 1 with Open and Other with Other; the 2 is skipped below.
    if (equals <= 0) {
      m_comboKeys[item] = item;
      continue;
    }
    if (equals == item.GetLength() - 1) continue;
    // The first equals sign splits the item, so A=B=C gives A with B=C. A repeated code keeps its
    // last text.
    m_comboKeys[item.Left(equals)] = item.Mid(equals + 1);
  }
  return UG_SUCCESS;
}

// ---- flags -------------------------------------------------------------------------------------------

// Clears the bits of the mask (a subtraction would borrow into other bits when only some of a
// several-bit mask are set).
int CUGCell::ClearProperty(long mask) {
  m_propertyFlags &= ~static_cast<DWORD>(mask);
  return UG_SUCCESS;
}

// Clears bits only; the values stay in their members and show again if the bit is set later.
int CUGCell::ClearPropertyEx(long mask) {
  m_propertyFlagsEx &= ~static_cast<DWORD>(mask);
  return UG_SUCCESS;
}
