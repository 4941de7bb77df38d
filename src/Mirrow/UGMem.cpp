#include "UGMem.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "UGCell.h"
#include "UGCtrl.h"

namespace {

enum Kind : int { kNoText, kNumber, kHeapText, kInlineText, kWhole };
constexpr std::size_t kInlineMax = 7;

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
// slots that point at it keep their text.
struct CUGMem::Style {
  CUGCell proto;
  std::string key;
  long refs = 0;
  int kind = kWhole;
};

struct CUGMem::Slot {
  const Style* style = nullptr;  // none: the record holds no cell
  union {
    double number;
    char* text;
    CUGCell* cell;
    char inlined[8];
  } u{};
};

struct CUGMem::Row {
  int firstCol = 0;  // index of slots[0]; at most 0 once the row has a column record
  std::vector<Slot> slots;
  bool Reaches(int col) const { return !slots.empty() && col >= firstCol && col < firstCol + static_cast<int>(slots.size()); }
  Slot& At(int col) { return slots[col - firstCol]; }
};

CUGMem::CUGMem() = default;

CUGMem::~CUGMem() { Empty(); }

// ---- storage -----------------------------------------------------------------------------------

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
    m_rows.insert(m_rows.begin(), static_cast<std::size_t>(m_firstRow - row), Row{});
    m_firstRow = row;
  } else if (row >= m_firstRow + static_cast<long>(m_rows.size())) {
    m_rows.resize(static_cast<std::size_t>(row - m_firstRow + 1));
  }
  return m_rows[row - m_firstRow];
}

CUGMem::Slot& CUGMem::MakeSlot(Row& record, int col) {
  const int low = std::min({0, col, record.slots.empty() ? 0 : record.firstCol});
  const int high = std::max({0, col, record.slots.empty() ? 0 : record.firstCol + static_cast<int>(record.slots.size()) - 1});
  const std::size_t size = static_cast<std::size_t>(high - low + 1);
  if (record.slots.empty()) {
    // Rows are filled left to right: room for the grid's columns at once spares a copy per cell.
    record.slots.reserve(std::max<std::size_t>(size, static_cast<std::size_t>(std::max(0, GridCols() - low))));
    record.slots.resize(size);
    record.firstCol = low;
  } else if (low < record.firstCol) {
    record.slots.insert(record.slots.begin(), static_cast<std::size_t>(record.firstCol - low), Slot{});
    record.firstCol = low;
  } else if (size > record.slots.size()) {
    if (size > record.slots.capacity()) record.slots.reserve(std::max(size, static_cast<std::size_t>(GridCols() - low)));
    record.slots.resize(size);
  }
  return record.At(col);
}

const CUGMem::Style* CUGMem::Intern(CUGCell* cell, int kind) {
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
    it = m_styles.emplace(std::move(key), std::move(style)).first;
  }
  ++it->second->refs;
  return it->second.get();
}

void CUGMem::Unref(const Style* style) {
  if (!style || style->kind == kWhole) return;
  auto* shared = const_cast<Style*>(style);
  if (--shared->refs > 0) return;
  m_styles.erase(shared->key);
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
    static Style wholeStyle;  // the marker of cells kept whole; never shared or counted
    fresh.style = &wholeStyle;
    fresh.u.cell = whole;
  } else {
    fresh.style = Intern(cell, kind);
    if (kind == kNumber) {
      fresh.u.number = cell->m_number;
    } else if (kind == kInlineText) {
      std::memcpy(fresh.u.inlined, cell->m_string.c_str(), static_cast<std::size_t>(cell->m_string.GetLength()) + 1);
    } else if (kind == kHeapText) {
      const std::size_t length = static_cast<std::size_t>(cell->m_string.GetLength());
      fresh.u.text = new char[length + 1];
      std::memcpy(fresh.u.text, cell->m_string.c_str(), length + 1);
    }
  }
  Release(slot);
  slot = fresh;
}

void CUGMem::Load(const Slot& slot, CUGCell* cell) const {
  if (slot.style->kind == kWhole) {
    CUGCell::AddCellInfo(slot.u.cell, cell);
    return;
  }
  CUGCell::AddCellInfo(const_cast<CUGCell*>(&slot.style->proto), cell);
  switch (slot.style->kind) {
    case kNumber:
      cell->m_number = slot.u.number;
      break;
    case kInlineText:
      cell->m_string = slot.u.inlined;
      break;
    case kHeapText:
      cell->m_string = slot.u.text;
      break;
  }
}

void CUGMem::Release(Slot& slot) {
  if (!slot.style) return;
  if (slot.style->kind == kWhole) {
    slot.u.cell->ClearMemory();
    delete slot.u.cell;
  } else if (slot.style->kind == kHeapText) {
    delete[] slot.u.text;
  }
  Unref(slot.style);
  slot = Slot{};
}

void CUGMem::ReleaseRow(Row& record) {
  for (Slot& slot : record.slots) Release(slot);
  record.slots.clear();
  record.slots.shrink_to_fit();
  record.firstCol = 0;
}

int CUGMem::TextLength(const Slot& slot) const {
  switch (slot.style->kind) {
    case kWhole:
      return slot.u.cell->GetTextLength();
    case kInlineText:
      return static_cast<int>(std::strlen(slot.u.inlined));
    case kHeapText:
      return static_cast<int>(std::strlen(slot.u.text));
    default:
      return 0;
  }
}

long CUGMem::CountWholeCells() const {
  long count = 0;
  for (const Row& record : m_rows)
    for (const Slot& slot : record.slots)
      if (slot.style && slot.style->kind == kWhole) ++count;
  return count;
}

long CUGMem::GridRows() { return m_ctrl ? m_ctrl->GetNumberRows() : GetNumRows(); }

int CUGMem::GridCols() {
  if (m_ctrl) return m_ctrl->GetNumberCols();
  int cols = 0;
  for (const Row& record : m_rows) cols = std::max(cols, record.firstCol + static_cast<int>(record.slots.size()));
  return cols;
}

// ---- the interface --------------------------------------------------------------------------------

long CUGMem::GetNumRows() {
  if (m_rows.empty()) return 0;
  return std::max(0L, m_firstRow + static_cast<long>(m_rows.size()));
}

int CUGMem::InsertRow(long row) {
  if (!FindRow(row)) return 1;
  m_rows.insert(m_rows.begin() + (row - m_firstRow), Row{});
  return 0;
}

// A row that holds no record is already gone: the grid's row goes without the source's help.
int CUGMem::DeleteRow(long row) {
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
  for (Row& record : m_rows) {
    if (!record.Reaches(position)) continue;
    record.slots.insert(record.slots.begin() + (position - record.firstCol), Slot{});
  }
  for (int c = 0; c < gridCols; ++c) {
    int translation = m_ctrl->GetColTranslation(c);
    if (translation >= position) m_ctrl->SetColTranslation(c, translation + 1);
  }
  return 0;
}

int CUGMem::DeleteCol(int col) {
  if (m_rows.empty()) return 1;
  for (Row& record : m_rows) {
    if (!record.Reaches(col)) continue;
    if (col == record.firstCol + static_cast<int>(record.slots.size()) - 1) {
      Release(record.At(col));
      continue;
    }
    Release(record.At(col));
    record.slots.erase(record.slots.begin() + (col - record.firstCol));
  }
  const int gridCols = m_ctrl ? m_ctrl->GetNumberCols() : 0;
  for (int c = 0; c < gridCols; ++c) {
    int translation = m_ctrl->GetColTranslation(c);
    if (translation >= col) m_ctrl->SetColTranslation(c, translation - 1);
  }
  return 0;
}

int CUGMem::DeleteCell(int col, long row) {
  Slot* slot = FindSlot(col, row);
  if (!slot) return 1;
  Release(*slot);
  return 0;
}

int CUGMem::Empty() {
  for (Row& record : m_rows) ReleaseRow(record);
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_firstRow = 0;
  m_findCol = 0;
  m_findRow = 0;
  return 0;
}

int CUGMem::GetCell(int col, long row, CUGCell* cell) {
  const Slot* slot = FindSlot(col, row);
  if (!slot || !slot->style || !cell) return 1;
  Load(*slot, cell);
  return 0;
}

int CUGMem::SetCell(int col, long row, CUGCell* cell) {
  if (!cell) return 1;
  Store(MakeSlot(MakeRow(row), col), cell);
  return 0;
}

int CUGMem::GetPrevNonBlankCol(int* col, long row) {
  Row* record = FindRow(row);
  if (!col || !record) return 1;
  const int given = *col;
  int start = given;
  if (!record->Reaches(given)) {
    if (record->slots.empty() || given < record->firstCol) return 1;
    start = record->firstCol + static_cast<int>(record->slots.size()) - 1;
    if (!record->At(start).style) return 1;
  }
  for (int c = start; c >= 0; --c) {
    if (c == given || !record->Reaches(c)) continue;
    const Slot& slot = record->At(c);
    if (slot.style && TextLength(slot) > 0) {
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
  if (slot.style->kind == kInlineText || slot.style->kind == kHeapText) {
    value = slot.style->kind == kInlineText ? slot.u.inlined : slot.u.text;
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
          if (slot.style && Matches(slot, wanted, flags, scratch)) {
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

// A stable sort of the rows in range by the cells of the sort columns, compared by the grid's
// sort notification; a row without a cell in a sort column compares as an empty cell.
int CUGMem::SortBy(long startRow, long endRow, int* cols, int count, int flags) {
  if (m_rows.empty() || startRow >= endRow || !cols || count <= 0) return 1;
  const long first = std::max(startRow, m_firstRow);
  const long last = std::min(endRow, m_firstRow + static_cast<long>(m_rows.size()) - 1);
  if (first >= last) return 0;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  std::vector<std::unique_ptr<CUGCell[]>> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = std::make_unique<CUGCell[]>(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      CUGCell& key = keys[i][k];
      key.SetPropertyFlags(0);
      if (const Slot* slot = FindSlot(cols[k], first + static_cast<long>(i)); slot && slot->style) Load(*slot, &key);
    }
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  auto compare = [&](std::size_t a, std::size_t b) {
    for (int k = 0; k < count; ++k) {
      CUGCell* left = &keys[a][k];
      CUGCell* right = &keys[b][k];
      int result = m_ctrl ? m_ctrl->OnSortEvaluate(left, right, flags) : CUGCtrl::CompareCells(left, right, flags);
      if (result != 0) return result < 0;
    }
    return false;
  };
  std::stable_sort(order.begin(), order.end(), compare);
  std::vector<Row> sorted;
  sorted.reserve(n);
  const std::size_t base = static_cast<std::size_t>(first - m_firstRow);
  for (std::size_t i : order) sorted.push_back(std::move(m_rows[base + i]));
  for (std::size_t i = 0; i < n; ++i) m_rows[base + i] = std::move(sorted[i]);
  return 0;
}
