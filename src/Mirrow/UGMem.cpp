#include "UGMem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "UGCell.h"
#include "UGCtrl.h"
#include "api/Field.h"

namespace {

enum Kind : int { kNoText, kNumber, kHeapText, kInlineText, kWhole };
constexpr std::size_t kInlineMax = 7;
constexpr std::uint32_t kNoCell = 0;
constexpr std::uint32_t kWholeCell = 0xFFFFFFFFu;
constexpr std::size_t kMaxRowSpan = 0xFFFF;  // columns a row record can reach

template <typename T>
void Append(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendText(std::string& key, const CString& text) {
  Append(key, text.GetLength());
  key.append(text.str());
}

}  // namespace

// The properties a group of cells shares apart from its text or number; `kind` says how the
// slots that refer to it keep their text.
struct CUGMem::Style {
  CUGCell proto;
  std::string key;
  long refs = 0;
  int kind = kNoText;
};

// One column record: 12 bytes. `style` names the cell's shared properties (1 + their index),
// or says there is no cell, or that the payload points at a cell kept whole. The payload holds
// the number, the text (up to 7 bytes in place, else a pointer to it) or that cell.
struct CUGMem::Slot {
  std::uint32_t style = kNoCell;
  unsigned char payload[8] = {};

  bool Holds() const { return style != kNoCell; }
  template <typename T>
  T Get() const {
    T value;
    std::memcpy(&value, payload, sizeof value);
    return value;
  }
  template <typename T>
  void Put(T value) {
    std::memcpy(payload, &value, sizeof value);
  }
  const char* Inline() const { return reinterpret_cast<const char*>(payload); }
};
static_assert(sizeof(CUGMem::Slot) == 12, "a quote board of 100,000 rows keeps 2 million of them");

// One row record: its column records from firstCol on, in one block of its own.
struct CUGMem::Row {
  Slot* slots = nullptr;
  std::int32_t firstCol = 0;  // at most 0 once the row holds a column record
  std::uint16_t size = 0;
  std::uint16_t capacity = 0;

  Row() = default;
  Row(Row&& other) noexcept { *this = std::move(other); }
  Row& operator=(Row&& other) noexcept {
    if (this != &other) {
      delete[] slots;
      slots = std::exchange(other.slots, nullptr);
      firstCol = std::exchange(other.firstCol, 0);
      size = std::exchange(other.size, 0);
      capacity = std::exchange(other.capacity, 0);
    }
    return *this;
  }
  ~Row() { delete[] slots; }

  int EndCol() const { return firstCol + size; }
  bool Reaches(int col) const { return size > 0 && col >= firstCol && col < EndCol(); }
  Slot& At(int col) { return slots[col - firstCol]; }
  const Slot& At(int col) const { return slots[col - firstCol]; }
  Slot* begin() const { return slots; }
  Slot* end() const { return slots + size; }
  void Reserve(std::size_t wanted) {
    wanted = std::min(wanted, kMaxRowSpan);
    if (wanted <= capacity) return;
    auto* grown = new Slot[wanted];
    std::copy(slots, slots + size, grown);
    delete[] slots;
    slots = grown;
    capacity = static_cast<std::uint16_t>(wanted);
  }
  // `count` records without cells at `at` (shifting the later ones).
  void Insert(std::size_t at, std::size_t count) {
    Reserve(std::max<std::size_t>(size + count, capacity));
    std::copy_backward(slots + at, slots + size, slots + size + count);
    std::fill(slots + at, slots + at + count, Slot{});
    size = static_cast<std::uint16_t>(size + count);
  }
  void Erase(std::size_t at) {
    std::copy(slots + at + 1, slots + size, slots + at);
    --size;
  }
  void Free() {
    delete[] slots;
    slots = nullptr;
    firstCol = 0;
    size = capacity = 0;
  }
};

// A row of a one-column sort whose cells all compare alike: the number as an ordered key, or
// the text's first eight bytes and, for a text of eight bytes or more, where the rest of it was
// put for the sort.
struct CUGMem::SortEntry {
  std::uint64_t key;
  std::size_t tail;
  std::uint32_t row;
};

CUGMem::CUGMem() = default;

CUGMem::~CUGMem() { Empty(); }

// ---- storage -----------------------------------------------------------------------------------

int CUGMem::KindOf(const Slot& slot) const {
  return slot.style == kWholeCell ? kWhole : m_styleTable[slot.style - 1]->kind;
}

CUGMem::Row* CUGMem::FindRow(long row) {
  if (m_rows.empty() || row < m_firstRow || row >= m_firstRow + static_cast<long>(m_rows.size())) return nullptr;
  return &m_rows[row - m_firstRow];
}

CUGMem::Slot* CUGMem::FindSlot(int col, long row) {
  Row* record = FindRow(row);
  return record && record->Reaches(col) ? &record->At(col) : nullptr;
}

CUGMem::Row& CUGMem::MakeRow(long row) {
  if (m_rows.empty()) {
    // The first record of an empty source is row 0; the run grows from there.
    m_firstRow = std::min(0L, row);
    m_rows.resize(std::max(0L, row) - m_firstRow + 1);
  } else if (row < m_firstRow) {
    std::vector<Row> before(static_cast<std::size_t>(m_firstRow - row));
    m_rows.insert(m_rows.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
    m_firstRow = row;
  } else if (row >= m_firstRow + static_cast<long>(m_rows.size())) {
    m_rows.resize(static_cast<std::size_t>(row - m_firstRow + 1));
  }
  return m_rows[row - m_firstRow];
}

CUGMem::Slot* CUGMem::MakeSlot(Row& record, int col) {
  const int low = std::min({0, col, record.size ? record.firstCol : 0});
  const int high = std::max({0, col, record.size ? record.EndCol() - 1 : 0});
  const std::size_t span = static_cast<std::size_t>(high - low + 1);
  if (span > kMaxRowSpan) return nullptr;
  // Rows are filled left to right: room for the grid's columns at once spares a copy per cell.
  const std::size_t room = std::max<std::size_t>(span, static_cast<std::size_t>(std::max(0, GridCols() - low)));
  if (record.size == 0) {
    record.Reserve(room);
    record.firstCol = low;
    record.Insert(0, span);
  } else {
    if (span > record.capacity) record.Reserve(room);
    if (low < record.firstCol) {
      record.Insert(0, static_cast<std::size_t>(record.firstCol - low));
      record.firstCol = low;
    }
    if (high >= record.EndCol()) record.Insert(record.size, static_cast<std::size_t>(high - record.EndCol() + 1));
  }
  m_widest = std::max(m_widest, record.EndCol());
  return &record.At(col);
}

// The cell's properties are those of the style (a value written over a value of the same look
// keeps its style without a look-up).
bool CUGMem::SameStyle(const Style& style, CUGCell* cell, int kind) const {
  const CUGCell& p = style.proto;
  const DWORD f = cell->m_propertyFlags;
  if (style.kind != kind || p.m_propertyFlags != f || p.m_useThemes != cell->m_useThemes) return false;
  return (!(f & UGCELL_MASK_SET) || p.m_mask == cell->m_mask) && (!(f & UGCELL_LABEL_SET) || p.m_label == cell->m_label) &&
         (!(f & UGCELL_FORMAT_SET) || p.m_format == cell->m_format) &&
         (!(f & UGCELL_STYLE_SET) || p.m_cellStyle == cell->m_cellStyle) &&
         (!(f & UGCELL_DATATYPE_SET) || p.m_dataType == cell->m_dataType) &&
         (!(f & UGCELL_PARAM_SET) || p.m_param == cell->m_param) &&
         (!(f & UGCELL_CELLTYPE_SET) || p.m_cellType == cell->m_cellType) &&
         (!(f & UGCELL_CELLTYPEEX_SET) || p.m_cellTypeEx == cell->m_cellTypeEx) &&
         (!(f & UGCELL_TEXTCOLOR_SET) || p.m_textColor == cell->m_textColor) &&
         (!(f & UGCELL_BACKCOLOR_SET) || p.m_backColor == cell->m_backColor) &&
         (!(f & UGCELL_HTEXTCOLOR_SET) || p.m_hTextColor == cell->m_hTextColor) &&
         (!(f & UGCELL_HBACKCOLOR_SET) || p.m_hBackColor == cell->m_hBackColor) &&
         (!(f & UGCELL_BORDER_SET) || p.m_borderStyle == cell->m_borderStyle) &&
         (!(f & UGCELL_BORDERPEN_SET) || p.m_borderPen == cell->m_borderPen) &&
         (!(f & UGCELL_FONT_SET) || p.m_font == cell->m_font) && (!(f & UGCELL_BITMAP_SET) || p.m_bitmap == cell->m_bitmap) &&
         (!(f & UGCELL_ALIGNMENT_SET) || p.m_alignment == cell->m_alignment) &&
         (!(f & UGCELL_XPSTYLE_SET) || p.m_xpStyle == cell->m_xpStyle) &&
         (!(f & UGCELL_NUMBERDEC_SET) || p.m_numDecimals == cell->m_numDecimals) &&
         (!(f & UGCELL_READONLY_SET) || p.m_readOnly == cell->m_readOnly);
}

std::uint32_t CUGMem::Intern(CUGCell* cell, int kind) {
  const DWORD f = cell->m_propertyFlags;
  std::string key;
  key.reserve(64);
  Append(key, f);
  Append(key, cell->m_useThemes);
  Append(key, kind);
  if (f & UGCELL_MASK_SET) AppendText(key, cell->m_mask);
  if (f & UGCELL_LABEL_SET) AppendText(key, cell->m_label);
  if (f & UGCELL_FORMAT_SET) Append(key, cell->m_format);
  if (f & UGCELL_STYLE_SET) Append(key, cell->m_cellStyle);
  if (f & UGCELL_DATATYPE_SET) Append(key, cell->m_dataType);
  if (f & UGCELL_PARAM_SET) Append(key, cell->m_param);
  if (f & UGCELL_CELLTYPE_SET) Append(key, cell->m_cellType);
  if (f & UGCELL_CELLTYPEEX_SET) Append(key, cell->m_cellTypeEx);
  if (f & UGCELL_TEXTCOLOR_SET) Append(key, cell->m_textColor);
  if (f & UGCELL_BACKCOLOR_SET) Append(key, cell->m_backColor);
  if (f & UGCELL_HTEXTCOLOR_SET) Append(key, cell->m_hTextColor);
  if (f & UGCELL_HBACKCOLOR_SET) Append(key, cell->m_hBackColor);
  if (f & UGCELL_BORDER_SET) Append(key, cell->m_borderStyle);
  if (f & UGCELL_BORDERPEN_SET) Append(key, cell->m_borderPen);
  if (f & UGCELL_FONT_SET) Append(key, cell->m_font);
  if (f & UGCELL_BITMAP_SET) Append(key, cell->m_bitmap);
  if (f & UGCELL_ALIGNMENT_SET) Append(key, cell->m_alignment);
  if (f & UGCELL_XPSTYLE_SET) Append(key, cell->m_xpStyle);
  if (f & UGCELL_NUMBERDEC_SET) Append(key, cell->m_numDecimals);
  if (f & UGCELL_READONLY_SET) Append(key, cell->m_readOnly);
  auto it = m_styles.find(key);
  if (it == m_styles.end()) {
    auto style = std::make_unique<Style>();
    CUGCell::CopyCellInfo(cell, &style->proto);
    style->proto.m_string.Empty();
    style->proto.m_number = 0;
    style->key = key;
    style->kind = kind;
    std::uint32_t id;
    if (!m_freeStyles.empty()) {
      id = m_freeStyles.back();
      m_freeStyles.pop_back();
      m_styleTable[id - 1] = std::move(style);
    } else {
      m_styleTable.push_back(std::move(style));
      id = static_cast<std::uint32_t>(m_styleTable.size());
    }
    it = m_styles.emplace(std::move(key), id).first;
  }
  ++m_styleTable[it->second - 1]->refs;
  return it->second;
}

void CUGMem::Unref(std::uint32_t id) {
  Style& style = *m_styleTable[id - 1];
  if (--style.refs > 0) return;
  m_styles.erase(style.key);
  m_styleTable[id - 1].reset();
  m_freeStyles.push_back(id);
}

void CUGMem::Store(Slot& slot, CUGCell* cell) {
  const DWORD f = cell->m_propertyFlags;
  int kind = kWhole;
  const bool plain = cell->m_propertyFlagsEx == 0 && !cell->m_initialState &&
                     !(f & (UGCELL_EXTRAMEMORY_SET | UGCELL_JOIN_SET));
  const bool typed = (f & UGCELL_DATATYPE_SET) != 0;
  if (plain && !(f & UGCELL_TEXT_SET))
    kind = kNoText;
  else if (plain && typed && cell->m_dataType == UGCELLDATA_NUMBER && cell->m_string.IsEmpty())
    kind = kNumber;
  else if (plain && typed && (cell->m_dataType == UGCELLDATA_STRING || cell->m_dataType == UGCELLDATA_BOOL))
    kind = static_cast<std::size_t>(cell->m_string.GetLength()) <= kInlineMax ? kInlineText : kHeapText;

  Slot fresh;
  if (kind == kWhole) {
    auto* whole = new CUGCell;
    CUGCell::CopyCellInfo(cell, whole);
    fresh.style = kWholeCell;
    fresh.Put(whole);
  } else {
    const bool same = slot.Holds() && slot.style != kWholeCell && SameStyle(*m_styleTable[slot.style - 1], cell, kind);
    if (same) ++m_styleTable[slot.style - 1]->refs;
    fresh.style = same ? slot.style : Intern(cell, kind);
    const std::size_t length = static_cast<std::size_t>(cell->m_string.GetLength());
    if (kind == kNumber) {
      fresh.Put(cell->m_number);
    } else if (kind == kInlineText) {
      std::memcpy(fresh.payload, cell->m_string.c_str(), length + 1);
    } else if (kind == kHeapText) {
      char* text = new char[length + 1];
      std::memcpy(text, cell->m_string.c_str(), length + 1);
      fresh.Put(text);
    }
  }
  Release(slot);
  slot = fresh;
}

void CUGMem::Load(const Slot& slot, CUGCell* cell) const {
  if (slot.style == kWholeCell) {
    CUGCell::AddCellInfo(slot.Get<CUGCell*>(), cell);
    return;
  }
  CUGCell::AddCellInfo(const_cast<CUGCell*>(&m_styleTable[slot.style - 1]->proto), cell);
  LoadValue(slot, cell);
}

void CUGMem::LoadValue(const Slot& slot, CUGCell* cell) const {
  switch (m_styleTable[slot.style - 1]->kind) {
    case kNumber:
      cell->m_number = slot.Get<double>();
      break;
    case kInlineText:
      cell->m_string = slot.Inline();
      break;
    case kHeapText:
      cell->m_string = slot.Get<const char*>();
      break;
  }
}

void CUGMem::Release(Slot& slot) {
  if (!slot.Holds()) return;
  if (slot.style == kWholeCell) {
    auto* whole = slot.Get<CUGCell*>();
    whole->ClearMemory();
    delete whole;
  } else {
    if (KindOf(slot) == kHeapText) delete[] slot.Get<char*>();
    Unref(slot.style);
  }
  slot = Slot{};
}

void CUGMem::ReleaseRow(Row& record) {
  for (Slot& slot : record) Release(slot);
  record.Free();
}

int CUGMem::TextLength(const Slot& slot) const {
  switch (KindOf(slot)) {
    case kWhole:
      return slot.Get<CUGCell*>()->GetTextLength();
    case kInlineText:
      return static_cast<int>(std::strlen(slot.Inline()));
    case kHeapText:
      return static_cast<int>(std::strlen(slot.Get<const char*>()));
    default:
      return 0;
  }
}

long CUGMem::CountWholeCells() const {
  long count = 0;
  for (const Row& record : m_rows)
    for (const Slot& slot : record)
      if (slot.style == kWholeCell) ++count;
  return count;
}

long CUGMem::GridRows() { return m_ctrl ? m_ctrl->GetNumberRows() : GetNumRows(); }

int CUGMem::GridCols() { return m_ctrl ? m_ctrl->GetNumberCols() : m_widest; }

// ---- the interface --------------------------------------------------------------------------------

long CUGMem::GetNumRows() {
  if (m_rows.empty()) return 0;
  return std::max(0L, m_firstRow + static_cast<long>(m_rows.size()));
}

int CUGMem::InsertRow(long row) {
  ++m_version;
  if (!FindRow(row)) return 1;
  m_rows.insert(m_rows.begin() + (row - m_firstRow), Row());
  return 0;
}

// A row that holds no record is already gone: the grid's row goes without the source's help.
int CUGMem::DeleteRow(long row) {
  ++m_version;
  Row* record = FindRow(row);
  if (!record) return 0;
  ReleaseRow(*record);
  m_rows.erase(m_rows.begin() + (row - m_firstRow));
  if (m_rows.empty()) m_firstRow = 0;
  return 0;
}

int CUGMem::InsertCol(int col) {
  if (m_rows.empty()) return 1;
  int position = col;
  const int gridCols = m_ctrl ? m_ctrl->GetNumberCols() : 0;
  for (int c = 0; c < gridCols; ++c)
    if (m_ctrl->GetColTranslation(c) == col) {
      position = c;
      break;
    }
  ShiftColsRight(position);
  for (int c = 0; c < gridCols; ++c) {
    int translation = m_ctrl->GetColTranslation(c);
    if (translation >= position) m_ctrl->SetColTranslation(c, translation + 1);
  }
  return 0;
}

int CUGMem::DeleteCol(int col) {
  if (m_rows.empty()) return 1;
  RemoveCol(col);
  const int gridCols = m_ctrl ? m_ctrl->GetNumberCols() : 0;
  for (int c = 0; c < gridCols; ++c) {
    int translation = m_ctrl->GetColTranslation(c);
    if (translation >= col) m_ctrl->SetColTranslation(c, translation - 1);
  }
  return 0;
}

void CUGMem::ShiftColsRight(int col) {
  ++m_version;
  for (Row& record : m_rows) {
    if (!record.Reaches(col) || record.size >= kMaxRowSpan) continue;
    record.Insert(static_cast<std::size_t>(col - record.firstCol), 1);
  }
}

void CUGMem::RemoveCol(int col) {
  ++m_version;
  for (Row& record : m_rows) {
    if (!record.Reaches(col)) continue;
    Release(record.At(col));
    if (col != record.EndCol() - 1) record.Erase(static_cast<std::size_t>(col - record.firstCol));
  }
}

int CUGMem::DeleteCell(int col, long row) {
  ++m_version;
  Slot* slot = FindSlot(col, row);
  if (!slot) return 1;
  Release(*slot);
  return 0;
}

int CUGMem::Empty() {
  ++m_version;
  for (Row& record : m_rows) ReleaseRow(record);
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_firstRow = 0;
  m_findCol = 0;
  m_findRow = 0;
  m_widest = 0;
  return 0;
}

int CUGMem::GetCell(int col, long row, CUGCell* cell) {
  const Slot* slot = FindSlot(col, row);
  if (!slot || !slot->Holds() || !cell) return 1;
  Load(*slot, cell);
  return 0;
}

int CUGMem::SetCell(int col, long row, CUGCell* cell) {
  ++m_version;
  if (!cell) return 1;
  Slot* slot = MakeSlot(MakeRow(row), col);
  if (!slot) return 1;
  Store(*slot, cell);
  return 0;
}

int CUGMem::GetPrevNonBlankCol(int* col, long row) {
  Row* record = FindRow(row);
  if (!col || !record) return 1;
  const int given = *col;
  int start = given;
  if (!record->Reaches(given)) {
    if (record->size == 0 || given < record->firstCol) return 1;
    start = record->EndCol() - 1;
    if (!record->At(start).Holds()) return 1;
  }
  for (int c = start; c >= 0; --c) {
    if (c == given || !record->Reaches(c)) continue;
    const Slot& slot = record->At(c);
    if (slot.Holds() && TextLength(slot) > 0) {
      *col = c;
      return 0;
    }
  }
  return 1;
}

// ---- find -------------------------------------------------------------------------------------------

int CUGMem::FindFirst(CString* text, int* col, long* row, long flags) {
  if (!text || !col || !row) return 1;
  if (flags & UG_FIND_ALLCOLUMNS) {
    *col = -1;
    *row = 0;
  } else {
    *row = -1;
  }
  return FindNext(text, col, row, static_cast<int>(flags));
}

bool CUGMem::Matches(const Slot& slot, const CString& text, int flags, CUGCell& scratch) const {
  CString value;
  const int kind = KindOf(slot);
  if (kind == kInlineText || kind == kHeapText) {
    value = kind == kInlineText ? slot.Inline() : slot.Get<const char*>();
  } else {
    scratch.ClearAll();
    scratch.SetPropertyFlags(0);
    Load(slot, &scratch);
    const char* shown = scratch.GetText();
    value = shown ? shown : "";
  }
  if (flags & UG_FIND_PARTIAL) {
    if (flags & UG_FIND_CASEINSENSITIVE) value.MakeUpper();
    return value.Find(text) >= 0;
  }
  if (value.IsEmpty()) return false;
  return (flags & UG_FIND_CASEINSENSITIVE) ? value.CompareNoCase(text) == 0 : value == text;
}

// The caller's text is left as it is: matching without case compares an upper-cased copy.
int CUGMem::FindNext(CString* text, int* col, long* row, int flags) {
  if (!text || !col || !row) return 1;
  CString wanted = *text;
  if (flags & UG_FIND_CASEINSENSITIVE) wanted.MakeUpper();
  const long rows = GridRows();
  const int cols = GridCols();
  if (rows <= 0 || cols <= 0) return 1;
  const bool up = flags & UG_FIND_UP;
  const bool allColumns = flags & UG_FIND_ALLCOLUMNS;
  CUGCell scratch;
  int c = *col;
  long r = *row;
  auto wrapRow = [&](long value) { return value >= rows ? 0 : (value < 0 ? rows - 1 : value); };
  if (allColumns) {
    c += up ? -1 : 1;
    if (c >= cols) {
      c = 0;
      ++r;
    } else if (c < 0) {
      c = cols - 1;
      --r;
    }
  } else {
    r += up ? -1 : 1;
  }
  r = wrapRow(r);
  for (long visited = 0; visited <= rows; ++visited) {
    if (Row* record = FindRow(r)) {
      const int first = allColumns ? c : *col;
      const int last = allColumns ? (up ? 0 : cols - 1) : *col;
      const int step = up ? -1 : 1;
      for (int at = first;; at += step) {
        if (record->Reaches(at)) {
          const Slot& slot = record->At(at);
          if (slot.Holds() && Matches(slot, wanted, flags, scratch)) {
            *col = m_findCol = at;
            *row = m_findRow = r;
            return 0;
          }
        }
        if (at == last) break;
      }
    }
    r = wrapRow(r + (up ? -1 : 1));
    c = up ? cols - 1 : 0;
  }
  return 1;
}

// ---- sort ---------------------------------------------------------------------------------------------

int CUGMem::SortBy(int* cols, int count, int flags) {
  return SortBy(0, std::numeric_limits<long>::max(), cols, count, flags);
}

int CUGMem::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }

namespace {

// A number's bits as an unsigned key in the order of the numbers (zeros of either sign alike).
std::uint64_t NumberKey(double number) {
  if (number == 0) number = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// A text's first eight bytes, in the order strcmp gives them (bytes past its end as zeros).
std::uint64_t Prefix(const char* text) {
  std::uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) {
    prefix = prefix << 8 | static_cast<unsigned char>(*text);
    if (*text) ++text;
  }
  return prefix;
}

bool IsNumericType(short type) {
  return type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY;
}

}  // namespace

// CompareCells on cells that all compare alike orders numbers by value and texts by strcmp with
// empty texts last; descending reverses that order. Ties keep the rows' order, so the sort is
// stable. Each cell is read where the source keeps it (a plain text or number from its record, a
// cell kept whole in place), without a copy of the cell; the part of a text past its first eight
// bytes goes into one run of texts, where the comparisons find it, instead of into a string each.
bool CUGMem::SortAlike(long first, int col, int flags, std::vector<std::size_t>& order) {
  constexpr std::size_t kNoTail = static_cast<std::size_t>(-1);
  const std::size_t n = order.size();
  if (n > std::numeric_limits<std::uint32_t>::max()) return false;
  m_sortEntries.resize(n);
  m_sortTexts.clear();
  enum { kUnknown, kNumbers, kTexts } column = kUnknown;
  CUGCell scratch;
  auto putNumber = [&](SortEntry& e, double number) {
    if (column == kTexts || std::isnan(number)) return false;
    column = kNumbers;
    e.key = NumberKey(number);
    e.tail = kNoTail;
    return true;
  };
  auto putText = [&](SortEntry& e, const char* text) {
    if (column == kNumbers) return false;
    column = kTexts;
    e.tail = kNoTail;
    // An empty text sorts after every other: the highest key and no tail.
    if (!text || !*text) {
      e.key = ~std::uint64_t{0};
      return true;
    }
    e.key = Prefix(text);
    const std::size_t length = std::strlen(text);
    if (length >= 8) {
      e.tail = m_sortTexts.size();
      m_sortTexts.append(text + 8, length - 8 + 1);
    }
    return true;
  };
  // A cell as CompareCells reads it: false when it does not sort alike with the others.
  auto readCell = [&](SortEntry& e, CUGCell& cell) {
    IField* field = cell.IsPropertySetEx(UGCELLEX_FIELDTEXT_SET) ? cell.GetFieldText() : nullptr;
    if (field && cell.GetCurIndex() >= field->GetCount()) return false;  // sorts last
    return IsNumericType(cell.GetDataType()) ? putNumber(e, cell.GetNumber()) : putText(e, cell.GetText());
  };
  // The records of rows a little ahead are asked for before they are read: each row's cell lies
  // in a block of its own, and waiting for each in turn was most of the time of a sort.
  const std::size_t base = static_cast<std::size_t>(first - m_firstRow);
  auto slotOf = [&](std::size_t i) -> const Slot* {
    const Row& record = m_rows[base + i];
    return record.Reaches(col) ? &record.At(col) : nullptr;
  };
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < std::min(n, 2 * kAhead); ++i)
    if (const Slot* slot = slotOf(i)) __builtin_prefetch(slot);
  std::uint32_t lastStyle = kNoCell;
  const Style* style = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n)
      if (const Slot* slot = slotOf(i + 2 * kAhead)) __builtin_prefetch(slot);
    if (i + kAhead < n)
      if (const Slot* slot = slotOf(i + kAhead); slot && slot->Holds()) {
        if (slot->style == kWholeCell) {
          const char* whole = reinterpret_cast<const char*>(slot->Get<CUGCell*>());
          for (std::size_t line = 0; line < sizeof(CUGCell); line += 64) __builtin_prefetch(whole + line);
        } else if (m_styleTable[slot->style - 1]->kind == kHeapText) {
          __builtin_prefetch(slot->Get<const char*>());
        }
      }
    SortEntry& e = m_sortEntries[i];
    e.row = static_cast<std::uint32_t>(i);
    const Slot* slot = slotOf(i);
    if (!slot || !slot->Holds()) {
      // No cell compares as an empty text.
      if (!putText(e, nullptr)) return false;
      continue;
    }
    if (slot->style == kWholeCell) {
      CUGCell* whole = slot->Get<CUGCell*>();
      // A number cell's text is formatted into the cell that is asked: such a cell is read
      // from a copy, so that the stored one stays as it is.
      const bool formats = (whole->m_propertyFlags & UGCELL_TEXT_SET) && whole->m_dataType == UGCELLDATA_NUMBER &&
                           !whole->TextBinding(true);
      if (formats) {
        scratch.ClearAll();
        scratch.SetPropertyFlags(0);
        Load(*slot, &scratch);
        whole = &scratch;
      }
      if (!readCell(e, *whole)) return false;
      continue;
    }
    if (slot->style != lastStyle) {
      lastStyle = slot->style;
      style = m_styleTable[lastStyle - 1].get();
    }
    const CUGCell& proto = style->proto;
    const bool typed = proto.m_propertyFlags & UGCELL_DATATYPE_SET;
    bool alike = true;
    if (style->kind == kNumber) {
      alike = putNumber(e, slot->Get<double>());
    } else if (style->kind == kNoText) {
      alike = typed && IsNumericType(proto.m_dataType) ? putNumber(e, 0) : putText(e, nullptr);
    } else if (proto.m_dataType == UGCELLDATA_STRING) {
      alike = putText(e, style->kind == kInlineText ? slot->Inline() : slot->Get<const char*>());
    } else {
      // A yes/no cell's number is read from its text, as the cell reads it.
      scratch.ClearAll();
      scratch.SetPropertyFlags(0);
      Load(*slot, &scratch);
      alike = readCell(e, scratch);
    }
    if (!alike) return false;
  }
  const char* texts = m_sortTexts.data();
  const bool descending = flags & UG_SORT_DESCENDING;
  auto compare = [&](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    // Equal first eight bytes: texts shorter than eight bytes are then equal (neither has a
    // tail); a text of eight 0xFF bytes or more comes before an empty one (which has none).
    if (a.tail == b.tail) return 0;
    if (a.tail == kNoTail || b.tail == kNoTail) return a.tail == kNoTail ? 1 : -1;
    return std::strcmp(texts + a.tail, texts + b.tail);
  };
  std::sort(m_sortEntries.begin(), m_sortEntries.end(), [&](const SortEntry& a, const SortEntry& b) {
    const int result = compare(a, b);
    if (result != 0) return descending ? result > 0 : result < 0;
    return a.row < b.row;
  });
  for (std::size_t i = 0; i < n; ++i) order[i] = m_sortEntries[i].row;
  return true;
}

// The grid compares with CompareCells: each row's sort cells are read once into keys, and the
// sort compares the keys (a text is read only for a column some of whose cells compare as text).
void CUGMem::SortByKeys(long first, const int* cols, int count, int flags, std::vector<std::size_t>& order) {
  const std::size_t n = order.size();
  std::vector<CUGCtrl::SortKey> keys(n * static_cast<std::size_t>(count));
  CUGCell cell;
  // Cells of one style differ in their text or number only: a row of the style read last
  // takes just its own value into the cell.
  std::uint32_t loaded = kNoCell;
  auto read = [&](std::size_t i, int k, bool withText) {
    const Slot* slot = FindSlot(cols[k], first + static_cast<long>(i));
    const std::uint32_t style = slot && slot->Holds() ? slot->style : kNoCell;
    if (style != loaded || style == kNoCell || style == kWholeCell) {
      cell.ClearAll();
      cell.SetPropertyFlags(0);
      if (style != kNoCell) Load(*slot, &cell);
      loaded = style;
    } else {
      LoadValue(*slot, &cell);
    }
    CUGCtrl::ReadSortKey(&cell, &keys[i * count + k], withText);
  };
  for (int k = 0; k < count; ++k) {
    std::size_t texts = 0;
    for (std::size_t i = 0; i < n; ++i) {
      read(i, k, false);
      texts += keys[i * count + k].numeric ? 0 : 1;
    }
    if (texts == 0 || texts == n) continue;
    for (std::size_t i = 0; i < n; ++i)
      if (!keys[i * count + k].hasText) read(i, k, true);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    for (int k = 0; k < count; ++k) {
      const int result = CUGCtrl::CompareSortKeys(keys[a * count + k], keys[b * count + k], flags);
      if (result != 0) return result < 0;
    }
    return false;
  });
}

// The grid's own OnSortEvaluate compares: it is given each row's sort cells, read once.
void CUGMem::SortByNotification(long first, const int* cols, int count, int flags, std::vector<std::size_t>& order) {
  const std::size_t n = order.size();
  std::vector<std::unique_ptr<CUGCell[]>> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = std::make_unique<CUGCell[]>(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      CUGCell& key = keys[i][k];
      key.SetPropertyFlags(0);
      if (const Slot* slot = FindSlot(cols[k], first + static_cast<long>(i)); slot && slot->Holds()) Load(*slot, &key);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    for (int k = 0; k < count; ++k) {
      const int result = m_ctrl->OnSortEvaluate(&keys[a][k], &keys[b][k], flags);
      if (result != 0) return result < 0;
    }
    return false;
  });
}

// A stable sort of the rows in range by the cells of the sort columns, compared by the grid's
// sort notification; a row without a cell in a sort column compares as an empty cell.
int CUGMem::SortBy(long startRow, long endRow, int* cols, int count, int flags, std::vector<std::pair<long, long>>* moves) {
  ++m_version;
  if (m_rows.empty() || startRow >= endRow || !cols || count <= 0) return 1;
  const long first = std::max(startRow, m_firstRow);
  const long last = std::min(endRow, m_firstRow + static_cast<long>(m_rows.size()) - 1);
  if (first >= last) return 0;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  std::vector<std::size_t>& order = m_sortOrder;
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  if (!m_ctrl || m_ctrl->SortsWithCompareCells()) {
    if (count != 1 || !SortAlike(first, cols[0], flags, order)) {
      for (std::size_t i = 0; i < n; ++i) order[i] = i;
      SortByKeys(first, cols, count, flags, order);
    }
  } else {
    SortByNotification(first, cols, count, flags, order);
  }
  // The rows move once each, their cells with them.
  const std::size_t base = static_cast<std::size_t>(first - m_firstRow);
  m_sortRows.clear();
  m_sortRows.reserve(n);
  for (std::size_t i : order) m_sortRows.push_back(std::move(m_rows[base + i]));
  std::move(m_sortRows.begin(), m_sortRows.end(), m_rows.begin() + static_cast<std::ptrdiff_t>(base));
  m_sortRows.clear();
  if (moves) {
    moves->clear();
    for (std::size_t i = 0; i < n; ++i)
      if (order[i] != i) moves->emplace_back(first + static_cast<long>(i), first + static_cast<long>(order[i]));
  }
  return 0;
}
