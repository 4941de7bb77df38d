// Cells bound to data-source fields: "col;row;Name" keys or a whole record, the full update that
// passes each binding down its run of rows with the next value index, the real-time update that
// repaints only the changed cells, and the change marks that the timer clears three ticks later.
#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BoundCells.h"
#include "Field.h"
#include "IScript.h"
#include "MirrowCtrl.h"
#include "RecordInfo.h"
#include "UGGrid.h"
#include "UtilFunc.h"
#include "api/FormCtrl.h"

namespace {

// The most changes of one field an update looks up one by one; more, and every cell is asked.
constexpr int kListedChanges = 4096;

// The items a cell binds, in the order of the keys; each sets one field of the cell and its flag.
struct BindItem {
  const char* name;
  long flag;
  int (CUGCell::*set)(IField*);
  IField* (CUGCell::*get)() const;
};
constexpr BindItem kText{"Text", UGCELLEX_FIELDTEXT_SET, &CUGCell::SetFieldText, &CUGCell::GetFieldText};
constexpr BindItem kForeColor{"ForeColor", UGCELLEX_FIELDFORECOLOR_SET, &CUGCell::SetFieldForeColor,
                              &CUGCell::GetFieldForeColor};
constexpr BindItem kBackColor{"BackColor", UGCELLEX_FIELDBACKCOLOR_SET, &CUGCell::SetFieldBackColor,
                              &CUGCell::GetFieldBackColor};
constexpr BindItem kDrawInfo{"DrawInfo", UGCELLEX_FIELDDRAWINFO_SET, &CUGCell::SetFieldDrawInfo,
                             &CUGCell::GetFieldDrawInfo};
constexpr BindItem kDragDrop{"DragDrop", UGCELLEX_FIELDDRAGDROP_SET, &CUGCell::SetFieldDragDrop,
                             &CUGCell::GetFieldDragDrop};
constexpr BindItem kBindItems[] = {kText, kForeColor, kBackColor, kDrawInfo, kDragDrop};

// The field bound to the item; a read that found no stored cell leaves the pointers of the cell
// read before, so only the cell's flags tell.
IField* Bound(const CUGCell& cell, const BindItem& item) {
  return cell.IsPropertySetEx(item.flag) ? (cell.*item.get)() : nullptr;
}

bool AnyBound(const CUGCell& cell) {
  return std::any_of(std::begin(kBindItems), std::end(kBindItems),
                     [&](const BindItem& item) { return Bound(cell, item) != nullptr; });
}

void CopyBindings(const CUGCell& from, CUGCell& to) {
  for (const BindItem& item : kBindItems) (to.*item.set)(Bound(from, item));
}

// A step below 1 would divide by zero or stand still; such a cell steps one row.
int IndexStep(const CUGCell& cell) { return std::max(1, cell.GetIncIndex()); }

bool Changed(IField* field, int index) { return field && field->IsRealTimeChanged(index); }

// A cell a real-time update found changed: a changed text is marked, a changed colour repainted.
struct Hit {
  int col;
  long row;
  bool text;
  IField* field;
  int index;
};

// In the order the grid reads its cells (column by column, text before colour), once each.
void Order(std::vector<Hit>& hits) {
  const auto key = [](const Hit& hit) { return std::make_tuple(hit.col, hit.row, !hit.text); };
  std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return key(a) < key(b); });
  hits.erase(std::unique(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return key(a) == key(b); }),
             hits.end());
}

// A bound cell's text and colour values, as the grid shows them, into the runs being made.
void AddToRuns(CBoundCells& runs, CUGCell& cell, int col, long row) {
  const int index = cell.BoundIndex();
  if (IField* text = Bound(cell, kText)) runs.AddText(text, index, col, row, cell.GetStartIndex(), IndexStep(cell));
  if (IField* fore = Bound(cell, kForeColor)) runs.AddColor(fore, index, col, row, false);
  if (IField* back = Bound(cell, kBackColor)) runs.AddColor(back, index, col, row, true);
}

// The full update's pass over rows [from, rows) of every column: each bound cell hands its
// binding on to the cell IncIndex rows down with the next value; a cell's CurIndex counts the
// steps below its template row, and it shows the value that many places past its StartIndex.
// A column's count of bound cells in a row starts from walk.lastRun (nothing above the first
// row) and is left there for the last row. Each bound cell from `addFrom` on, as the pass leaves
// it (no later row writes it) and as its reads see it, goes into `runs` when given.
void WalkBindings(CMirrowCtrl& grid, long from, long rows, CBoundCells::Walk& walk, CBoundCells* runs, long addFrom) {
  const int cols = grid.GetNumberCols();
  walk.lastRun.resize(static_cast<std::size_t>(std::max(cols, 0)));
  walk.carried.resize(walk.lastRun.size());
  if (from == 0) walk.stepsOne = true;
  CUGCell cell, next;
  for (int col = 0; col < cols; ++col) {
    int& last = walk.lastRun[static_cast<std::size_t>(col)];
    int run = from > 0 ? last : 0;
    last = 0;
    // A read keeps the indexes the cell it finds does not set from the cell read before it (an
    // IncIndex runs on down the rows written from a template that sets it): the pass going on
    // starts from what the whole pass held before its last row.
    std::array<int, 4>& carried = walk.carried[static_cast<std::size_t>(col)];
    if (from > 0) {
      cell.SetStartIndex(carried[0]);
      cell.SetEndIndex(carried[1]);
      cell.SetIncIndex(carried[2]);
      cell.SetCurIndex(carried[3]);
    }
    for (long row = from; row < rows; ++row) {
      if (row == rows - 1) carried = {cell.GetStartIndex(), cell.GetEndIndex(), cell.GetIncIndex(), cell.GetCurIndex()};
      grid.GetCell(col, row, &cell);
      if (!AnyBound(cell)) {
        run = 0;
        continue;
      }
      const int step = IndexStep(cell);
      if (step > 1) walk.stepsOne = false;
      if (run == 0) {
        cell.SetCurIndex(0);
        grid.SetCell(col, row, &cell);
      }
      const long target = row + step;
      if ((target < cell.GetEndIndex() || cell.GetEndIndex() < 0) && target < rows) {
        grid.GetCell(col, target, &next);
        next.SetCurIndex(run / step + 1);
        next.SetStartIndex(cell.GetStartIndex());
        next.SetEndIndex(cell.GetEndIndex());
        CopyBindings(cell, next);
        grid.SetCell(col, target, &next);
      }
      if (runs && row >= addFrom) AddToRuns(*runs, cell, col, row);
      if (row == rows - 1) last = run;
      ++run;
    }
  }
}

// The values of `field` real-time writes changed since the grid's last update, the first
// `count` of `changes`; false when the field cannot list them. Called for every bound field at
// every update, so that each mark stays at the update before.
bool ListChanges(CBoundCells& bound, IField* field, std::vector<int>& changes, int& count) {
  if (changes.size() < static_cast<std::size_t>(kListedChanges)) changes.resize(kListedChanges);
  count = field->GetRealChanges(&bound.Mark(field), changes.data(), kListedChanges);
  return count >= 0;
}

}  // namespace

CString CMirrowCtrl::BoundFieldName(IField* field) {
  if (!field) return CString();
  CRecordInfo* record = field->GetRecordInfo();
  CString name;
  name.Format("%s.%s", record ? record->GetName().c_str() : "", field->GetFieldName());
  return name;
}

void CMirrowCtrl::FindBindables() {
  // Every stored key is an item of its own: the grid has no fixed list.
  for (INT_PTR i = 0; i < m_arrBindKeys.GetSize(); ++i) {
    AddBindable(m_arrBindKeys[i], 0);
    m_mapItems.SetAt(m_arrBindKeys[i], nullptr);
  }
  CCtrlBindableBase::FindBindables();
}

CString CMirrowCtrl::FindBindablesByPoint(CPoint& point) {
  if (!m_hWnd || !m_CUGGrid->GetSafeHwnd()) return CString();
  CPoint inGrid = point;
  ::MapWindowPoints(m_hWnd, m_CUGGrid->GetSafeHwnd(), &inGrid, 1);
  int col = 0;
  long row = 0;
  if (GetCellFromPoint(inGrid.x, inGrid.y, &col, &row) != 0) return CString();
  CString items;
  for (const BindItem& item : kBindItems) {
    CString key;
    key.Format("%s%d;%ld;%s", items.IsEmpty() ? "" : ",", col, row, item.name);
    items += key;
  }
  return items;
}

int CMirrowCtrl::SetBind(const char* key, IField* field) {
  CStringArray parts;
  if (!key || CUtilFunc::GetArgs(key, parts, ';') != 3 || parts.GetSize() != 3) return 0;
  const int col = std::atoi(parts[0].c_str());
  const long row = std::atol(parts[1].c_str());
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= m_nRows) return 0;
  const CString& name = parts[2];
  if (InRunMode()) {
    CUGCell cell;
    GetBoundCell(col, row, &cell);
    for (const BindItem& item : kBindItems)
      if (name == item.name) (cell.*item.set)(field);
    cell.SetCurIndex(0);
    SetBoundCell(col, row, &cell);
  } else if (name == "Text" && field) {
    CString heading;
    QuickGetText(col, -1, &heading);
    if (heading.IsEmpty()) QuickSetText(col, -1, field->GetBindingName());
  }
  AddBindable(key, 0);
  CCtrlBindableBase::SetBind(key, field);
  if (InRunMode())
    Update();
  else
    ReDraw();
  return 1;
}

int CMirrowCtrl::SetBind(IFeedwell* source) {
  if (!source) return 0;
  CRecordInfo* record = GetRecord(source);
  if (!record) return 0;
  m_nCols = record->GetFieldCount();
  SetNumberCols(m_nCols, 1);
  for (int i = 0; i < m_nCols; ++i) {
    IField* field = record->GetField(i);
    if (!field) continue;
    if (!IsLoading()) QuickSetText(i, -1, field->GetBindingName());
    if (!InRunMode()) continue;
    CUGCell cell;
    GetBoundCell(i, 0, &cell);
    cell.SetFieldText(field);
    cell.SetCurIndex(0);
    SetBoundCell(i, 0, &cell);
  }
  if (InRunMode()) Update();
  return 1;
}

int CMirrowCtrl::DeleteBind(IFeedwell* source) { return CCtrlBindableBase::DeleteBind(source); }

void CMirrowCtrl::BeforeUpdate() { EnableUpdate(0); }

int CMirrowCtrl::GetMaxRows() {
  long most = m_nRowsAtLoad;
  CUGCell cell;
  for (int col = 0; col < GetNumberCols(); ++col) {
    for (long row = 0; row < (m_virtualMode ? 1 : m_nRows); ++row) {
      GetBoundCell(col, row, &cell);
      if (IField* field = Bound(cell, kText))
        most = std::max(most, (field->GetCount() - cell.GetStartIndex()) * static_cast<long>(IndexStep(cell)));
    }
  }
  return static_cast<int>(most);
}

int CMirrowCtrl::Update() {
  if (!m_hWnd) return 1;
  // New data keeps the order the user chose with a heading click, and its arrow: the values
  // change, the rule that orders them stays.
  const bool keepSort = KeepsUserSort();
  if (m_bAllowSort && m_nSortCol != m_nCheckBoxColumn && !keepSort) QuickSetCellType(m_nSortCol, -1, 0);
  // The cells as they are before the rows change, to tell whether the last pass left them so.
  CBoundCellsStamp before;
  const bool stamped = !m_bTableMode && !m_virtualMode && BoundCellsStamp(before);
  const bool runsCurrent = stamped && m_pBoundCells->IsCurrent(before);
  if (!m_bTableMode) {
    // The runs know the rows the bindings need without reading the cells.
    const int rows = runsCurrent && m_nRows == GetNumberRows() ? static_cast<int>(m_pBoundCells->MostRows(m_nRowsAtLoad))
                                                               : GetMaxRows();
    SetNumberRows(rows, 1);
    m_nRows = rows;
  }
  if (m_bTableMode || m_virtualMode) {
    if (keepSort && !m_bResorting) SortBySortColumn();
    EnableUpdate(1);
    CUGCtrl::Update();
    return 1;
  }
  const long rows = GetNumberRows();
  CBoundCells::Walk& walk = m_pBoundCells->LastWalk();
  // Cells the last pass wrote, untouched since, come out of another pass the same: only rows
  // added below the last one take bindings (new values inserted or appended, a reply with more
  // rows). Otherwise every cell is passed over, and the runs are made on the way.
  const long oldRows = before.gridRows;
  const bool goOn = stamped && walk.valid && walk.stepsOne && walk.stamp == before && oldRows >= 1 && rows >= oldRows;
  walk.valid = false;
  CBoundCellsStamp after;
  if (goOn) {
    // The runs follow: the rows added are read on the way, as a pass over every cell reads them.
    CBoundCells* runs = runsCurrent && m_pBoundCells->BeginRows(oldRows, rows) ? m_pBoundCells.get() : nullptr;
    WalkBindings(*this, oldRows - 1, rows, walk, runs, oldRows);
    if (runs) {
      if (BoundCellsStamp(after))
        runs->FinishRows(after);
      else
        runs->Invalidate();
    }
  } else {
    CBoundCells* runs = stamped ? m_pBoundCells.get() : nullptr;
    if (runs) runs->Begin(rows);
    WalkBindings(*this, 0, rows, walk, runs, 0);
    if (runs) {
      if (BoundCellsStamp(after))
        runs->Finish(after);
      else
        runs->Invalidate();
    }
  }
  if (stamped && BoundCellsStamp(walk.stamp)) walk.valid = true;
  if (keepSort) SortBySortColumn();
  EnableUpdate(1);
  AdjustComponentSizes();
  return 1;
}

bool CMirrowCtrl::BoundCellsStamp(CBoundCellsStamp& out) {
  const int cols = GetNumberCols();
  out.translations.resize(static_cast<std::size_t>(std::max(cols, 0)));
  for (int col = 0; col < cols; ++col) {
    const CUGFeedwell* source = m_GI->m_colInfo[static_cast<std::size_t>(col)].dataSource;
    if ((source ? source : m_GI->m_defDataSource) != &m_CellStore) return false;
    out.translations[static_cast<std::size_t>(col)] = GetColTranslation(col);
  }
  out.version = m_CellStore.Version();
  out.storeRows = m_CellStore.GetNumRows();
  out.gridRows = GetNumberRows();
  return true;
}

void CMirrowCtrl::AddBoundCells(long fromRow, long toRow) {
  CUGCell cell;
  for (int col = 0; col < GetNumberCols(); ++col) {
    for (long row = fromRow; row < toRow; ++row) {
      GetCell(col, row, &cell);
      AddToRuns(*m_pBoundCells, cell, col, row);
    }
  }
}

CBoundCells* CMirrowCtrl::CurrentBoundCells() {
  CBoundCellsStamp stamp;
  if (!BoundCellsStamp(stamp)) return nullptr;
  if (m_pBoundCells->IsCurrent(stamp)) return m_pBoundCells.get();
  m_pBoundCells->Begin(GetNumberRows());
  AddBoundCells(0, GetNumberRows());
  m_pBoundCells->Finish(std::move(stamp));
  return m_pBoundCells.get();
}

int CMirrowCtrl::Livetick(int full) {
  if (full) return Update();
  if (!m_hWnd) return 1;
  // Which cells show which value, known from the cells once and kept while they stay: an update
  // then asks only the values that changed and reads no cell.
  CBoundCells* bound = m_virtualMode ? nullptr : CurrentBoundCells();
  long rows = 0;
  if (m_bTableMode)
    rows = GetNumberRows();
  else if (bound && m_nRows == GetNumberRows())
    rows = bound->MostRows(m_nRowsAtLoad);
  else
    rows = GetMaxRows();
  const bool visible = IsWindowVisible() != FALSE;
  CUGDrawHint& hints = m_CUGGrid->m_drawHint;
  bool changed = false;
  // A changed text is marked for three ticks, or cleared at once where no mark can be seen.
  const auto markText = [&](IField* field, int col, long row, int index) {
    hints.AddHint(col, row);
    if (m_bUseLivetickColor && visible)
      AddToAutoUpdateCell(col, row, field, index);
    else
      field->ClearRealChangeFlag(index);
    changed = true;
  };
  CUGCell cell;
  if (rows == GetNumberRows()) {
    // The list of hits keeps its room from one update to the next (taken out while in use, so an
    // update that paints into another grid's update starts its own; each thread of windows its own).
    static thread_local std::vector<Hit> kept;
    std::vector<Hit> hits = std::exchange(kept, {});
    hits.clear();
    struct GiveBack {
      std::vector<Hit>& hits;
      ~GiveBack() {
        if (hits.capacity() > kept.capacity() && hits.capacity() <= 65536) kept = std::move(hits);
      }
    } giveBack{hits};
    std::vector<int>& changes = m_pBoundCells->ChangeBuffer();
    bool listed = true;
    if (bound) {
      // Runs made again may show values marked before that the grid has no mark of: every bound
      // value is asked once, as every cell was before.
      listed = !bound->TakeMoved();
      for (IField* field : bound->Fields()) {
        int count = 0;
        if (!ListChanges(*bound, field, changes, count)) listed = false;
        if (!listed) continue;
        for (int i = 0; i < count; ++i) {
          const int index = changes[static_cast<std::size_t>(i)];
          bound->ForEachCell(field, index, [&](int col, long row, bool text) {
            if (row < rows && field->IsRealTimeChanged(index)) hits.push_back(Hit{col, row, text, field, index});
          });
        }
      }
      if (!listed) {
        hits.clear();
        bound->ForEachBound([&](IField* field, int index, int col, long row, bool text) {
          if (row < rows && field->IsRealTimeChanged(index)) hits.push_back(Hit{col, row, text, field, index});
        });
      }
    } else if (m_virtualMode) {
      // Every row shows the column default's fields, the value of the row's own index past the
      // start: a changed index names its row.
      auto& columns = m_pBoundCells->VirtualColumns();
      std::vector<std::tuple<IField*, IField*, IField*, int>> now;
      for (int col = 0; col < GetNumberCols(); ++col) {
        GetColDefault(col, &cell);
        now.emplace_back(Bound(cell, kText), Bound(cell, kForeColor), Bound(cell, kBackColor), cell.GetStartIndex());
      }
      listed = now == columns;
      columns = now;
      std::unordered_map<IField*, std::vector<int>> listedChanges;
      for (const auto& column : now) {
        for (IField* field : {std::get<0>(column), std::get<1>(column), std::get<2>(column)}) {
          if (!field || listedChanges.count(field)) continue;
          int count = 0;
          if (!ListChanges(*m_pBoundCells, field, changes, count)) listed = false;
          listedChanges[field].assign(changes.begin(), changes.begin() + std::max(count, 0));
        }
      }
      for (int col = 0; listed && col < GetNumberCols(); ++col) {
        const auto& [text, fore, back, start] = now[static_cast<std::size_t>(col)];
        const auto add = [&](IField* field, bool isText) {
          if (!field) return;
          for (const int index : listedChanges[field]) {
            const long row = static_cast<long>(index) - start;
            if (row < 0 || row >= rows) continue;
            if (isText ? Changed(text, index) : Changed(fore, index) || Changed(back, index))
              hits.push_back(Hit{col, row, isText, text, index});
          }
        };
        add(text, true);
        add(fore, false);
        add(back, false);
      }
    } else {
      listed = false;
    }
    if (!listed) {
      hits.clear();
      for (int col = 0; col < GetNumberCols(); ++col) {
        // In VirtualMode every row shows the column default's fields: it is read once.
        if (m_virtualMode) GetColDefault(col, &cell);
        for (long row = 0; row < rows; ++row) {
          if (!m_virtualMode) GetCell(col, row, &cell);
          const int index = FieldIndex(cell, row);
          if (Changed(Bound(cell, kText), index)) hits.push_back(Hit{col, row, true, Bound(cell, kText), index});
          if (Changed(Bound(cell, kForeColor), index) || Changed(Bound(cell, kBackColor), index))
            hits.push_back(Hit{col, row, false, nullptr, index});
        }
      }
    }
    Order(hits);
    for (const Hit& hit : hits) {
      if (hit.text) {
        markText(hit.field, hit.col, hit.row, hit.index);
      } else {
        hints.AddHint(hit.col, hit.row);
        changed = true;
      }
    }
    if (changed) {
      if (visible)
        m_CUGGrid->PaintDrawHintsNow(nullptr);
      else
        hints.ClearHints();
    }
    return 1;
  }

  EnableUpdate(0);
  const long oldRows = GetNumberRows();
  SetNumberRows(rows, 1);
  m_nRows = static_cast<int>(rows);
  if (m_virtualMode) {
    for (int col = 0; col < GetNumberCols(); ++col) {
      GetColDefault(col, &cell);
      IField* text = Bound(cell, kText);
      if (!text) continue;
      for (long row = oldRows; row < rows; ++row) {
        if (Changed(text, static_cast<int>(row))) markText(text, col, row, static_cast<int>(row));
        changed = true;
      }
    }
  } else {
    CUGCell next;
    for (int col = 0; col < GetNumberCols(); ++col) {
      for (long row = std::max(0L, oldRows - 1); row < rows;) {
        GetCell(col, row, &cell);
        if (!Bound(cell, kText) && !Bound(cell, kForeColor) && !Bound(cell, kBackColor) && !Bound(cell, kDrawInfo)) {
          ++row;
          continue;
        }
        const int step = IndexStep(cell);
        cell.SetCurIndex(cell.GetCurIndex() + 1);
        const long target = row + step;
        if ((target < cell.GetEndIndex() || cell.GetEndIndex() < 0) && target < rows) {
          SetCell(col, target, &cell);
          hints.AddHint(col, target);
        }
        row = target;
        if (row >= rows) break;
        GetCell(col, row, &next);
        const int index = next.BoundIndex();
        if (Changed(Bound(next, kText), index)) markText(Bound(next, kText), col, row, index);
        if (Changed(Bound(next, kForeColor), index) || Changed(Bound(next, kBackColor), index) ||
            Changed(Bound(next, kDrawInfo), index)) {
          hints.AddHint(col, row);
          changed = true;
        }
      }
    }
    // The rows the grid added (or gave up) are the only ones whose cells changed: the others'
    // entries stay.
    CBoundCellsStamp stamp;
    if (bound && BoundCellsStamp(stamp)) {
      const long from = std::min(oldRows, rows);
      if (bound->BeginRows(from, rows)) {
        AddBoundCells(from, rows);
        bound->FinishRows(std::move(stamp));
      }
    } else if (bound) {
      bound->Invalidate();
    }
  }
  if (changed) {
    Moved();
    if (!visible) hints.ClearHints();
  }
  return 1;
}

void CMirrowCtrl::AddToAutoUpdateCell(int col, long row, IField* field, int index) {
  for (AutoUpdateCell& record : m_arrAutoUpdate) {
    if (record.col == col && record.row == row) {
      record.field = field;
      record.index = index;
      return;
    }
  }
  AutoUpdateCell record;
  record.col = col;
  record.row = row;
  record.index = index;
  record.field = field;
  m_arrAutoUpdate.push_back(record);
}

void CMirrowCtrl::OnTimer(UINT_PTR id) {
  if (id == kOpenerTimer) {
    WatchWorkbookOpener();
    return;
  }
  bool expired = false;
  for (std::size_t i = m_arrAutoUpdate.size(); i-- > 0;) {
    AutoUpdateCell& record = m_arrAutoUpdate[i];
    if (record.col == -1) {
      m_arrAutoUpdate.erase(m_arrAutoUpdate.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (--record.countdown > 0) continue;
    if (record.field) record.field->ClearRealChangeFlag(record.index);
    m_CUGGrid->m_drawHint.AddHint(record.col, record.row);
    m_arrAutoUpdate.erase(m_arrAutoUpdate.begin() + static_cast<std::ptrdiff_t>(i));
    expired = true;
  }
  if (expired) m_CUGGrid->PaintDrawHintsNow(nullptr);
}
