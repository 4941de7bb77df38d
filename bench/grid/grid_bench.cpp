// The grid engine as a quote board, measured the way the Qt peer (../shared/peers/qt-grid) measures
// its QTableView, on the same data: 20 columns, rows from the same generator, a 1600x900 view of
// 40 rows, numbers with thousands separators, prices red or blue by the sign of the change.
//   - open: a grid made, its columns and data source set up, and painted the first time;
//   - scroll: the view moved one page down and painted;
//   - batch: 100 distinct visible number cells given new values, each hinted, the hinted cells
//     painted in one pass and presented (a change of the change column's sign repaints the row's
//     price columns, as the peer's model asks of its view);
//   - largest batch: the largest count of changed cells with every batch under one 60 Hz frame;
//   - peak RSS of the process at the end (VmHWM), with everything above done;
//   - typing: a character typed into a cell until it is painted, as the edit opens (first key),
//     while it runs (next keys) and as Enter stores it and opens the edit below;
//   - column sizing: one step of a column edge dragged in the top heading until painted, with the
//     heading following the drag (sizing mode 1) or the whole grid (mode 2).
// Each benchmark runs for 10,000 and 100,000 rows (the first argument), the first three also for
// 10,000 rows with Korean names (second argument 1). A process should run one data set only
// (--benchmark_filter='/10000/0(/|$)'), so that its peak RSS is that data set's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "FeedwellImpl.h"
#include "HostGrid.h"
#include "MirrowCtrl.h"
#include "MirrowPlugIn.h"
#include "QuoteBoard.h"
#include "RecordInfo.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "platform/display.h"
#include "XMLParser.h"
#include "platform/mfc.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;
using gridhost::CQuoteGrid;
constexpr int kWidth = 1600, kHeight = 900;
constexpr double kFrameUs = 1e6 / 60;
constexpr int kPeerChangeColumns[2] = {2, 13};  // a sign flip of Change repaints Last..Low

double MiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
  return 0;
}

// The quotes of one data set, made once per process and shared by every grid.
CUGMem& Quotes(long rows, bool korean) {
  static std::map<std::pair<long, bool>, std::unique_ptr<CUGMem>> made;
  auto& source = made[{rows, korean}];
  if (!source) {
    source = std::make_unique<CUGMem>();
    std::mt19937 rng(12345);
    gridhost::FillQuotes(*source, rows, korean, rng);
  }
  return *source;
}

HWND Host() {
  static HWND host = [] {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    HWND wnd = ::CreateWindowEx(0, cls, "grid bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
    orvex::display::PumpUntilIdle();
    return wnd;
  }();
  return host;
}

std::unique_ptr<CQuoteGrid> MakeGrid(long rows, bool korean, long topRow = 0) {
  auto grid = std::make_unique<CQuoteGrid>();
  grid->SetQuotes(&Quotes(rows, korean), rows, topRow);
  grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(Host()), 1);
  // Laying the grid out when it is made puts it back at the first row.
  if (topRow) grid->SetTopRow(topRow);
  return grid;
}

// Runs the message loop until every pending paint is done and presented.
void Paint() { orvex::display::PumpUntilIdle(); }

struct Change {
  int col;
  long row;
  double value;
};

// `count` distinct number cells of the visible rows with their next values, as the peer's batches.
std::vector<Change> MakeBatch(CQuoteGrid& grid, int count, std::mt19937& rng, bool allRows = false) {
  const long first = allRows ? 0 : grid.GetTopRow();
  const long rows = allRows ? grid.GetNumberRows() : grid.GetBottomRow() - first + 1;
  constexpr int numbers = gridhost::kQuoteCols - gridhost::kQuoteFirstNumber;
  const int pool = static_cast<int>(rows) * numbers;
  count = std::min(count, pool);
  std::vector<bool> seen(static_cast<std::size_t>(pool), false);
  std::uniform_int_distribution<int> pick(0, pool - 1);
  std::vector<Change> batch;
  batch.reserve(static_cast<std::size_t>(count));
  CUGFeedwell& source = *grid.m_GI->m_defDataSource;
  while (static_cast<int>(batch.size()) < count) {
    const int k = pick(rng);
    if (seen[k]) continue;
    seen[k] = true;
    const long row = first + k / numbers;
    const int col = gridhost::kQuoteFirstNumber + k % numbers;
    batch.push_back({col, row, gridhost::NextQuoteValue(gridhost::QuoteValue(source, col, row), col, rng)});
  }
  return batch;
}

// The values set and hinted, and the hinted cells painted and presented; microseconds.
double Apply(CQuoteGrid& grid, const std::vector<Change>& batch) {
  CUGFeedwell& source = *grid.m_GI->m_defDataSource;
  CUGDrawHint& hints = grid.m_CUGGrid->m_drawHint;
  static CUGCell cell, old;
  const auto t0 = Clock::now();
  for (const Change& change : batch) {
    bool flip = false;
    if (change.col == gridhost::kQuoteChange) {
      old.SetPropertyFlags(0);
      const double before = source.GetCell(change.col, change.row, &old) == 0 ? old.GetNumber() : 0;
      flip = (before > 0) - (before < 0) != (change.value > 0) - (change.value < 0);
    }
    cell.SetPropertyFlags(0);
    cell._SetNumber(change.value);
    source.SetCell(change.col, change.row, &cell);
    if (flip)
      hints.AddHint(kPeerChangeColumns[0], change.row, kPeerChangeColumns[1], change.row);
    else
      hints.AddHint(change.col, change.row);
  }
  grid.m_CUGGrid->PaintDrawHintsNow(nullptr);
  Paint();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The checks read the pixels where the window system keeps them, in place, and keep a hash of
// each pixel row or cell: a copy of the 1600x900 view per check (5.5 MiB, two of them held at a
// time) would count in the process's peak memory, which is set beside the peer's, and the peer
// keeps no pictures.
std::uint64_t Hash(std::uint64_t h, const std::uint32_t* from, const std::uint32_t* to) {
  for (; from != to; ++from) h = (h ^ *from) * 0x100000001B3ull;
  return h;
}

// The client area of `hwnd` as its top-level window's surface holds it: calls `row(y, pixels,
// width)` for each pixel row from `top` to `bottom` (the client's height when negative). False
// when the window has no pixels to read.
template <class Row>
bool ReadRows(HWND hwnd, const Row& row, int left = 0, int top = 0, int right = -1, int bottom = -1) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  HDC dc = ::GetDC(hwnd);
  CSurface* surface = dc ? GetDCSurface(dc) : nullptr;
  POINT origin{};
  const bool ok = surface && ::GetDCOrgEx(dc, &origin);
  if (ok) {
    right = std::min(right < 0 ? static_cast<int>(client.right) : right, surface->Width() - static_cast<int>(origin.x));
    bottom = std::min(bottom < 0 ? static_cast<int>(client.bottom) : bottom, surface->Height() - static_cast<int>(origin.y));
    left = std::max(left, -static_cast<int>(origin.x));
    top = std::max(top, -static_cast<int>(origin.y));
    for (int y = top; y < bottom; ++y)
      row(y, surface->Row(origin.y + y) + origin.x + left, std::max(0, right - left));
  }
  if (dc) ::ReleaseDC(hwnd, dc);
  return ok;
}

// A hash of each pixel row of the host window as the timed work left it. Empty when `painted` has
// an update region left, which means the work's painting was not done in its time.
std::vector<std::uint64_t> Shown(HWND painted) {
  std::vector<std::uint64_t> rows;
  if (::GetUpdateRect(painted, nullptr, FALSE)) return rows;
  ReadRows(Host(), [&rows](int, const std::uint32_t* pixels, int width) {
    rows.push_back(Hash(0xCBF29CE484222325ull, pixels, pixels + width));
  });
  return rows;
}

// Pixel rows of the view where two pictures differ.
int ChangedRows(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  if (a.size() != b.size()) return static_cast<int>(b.size());
  int rows = 0;
  for (std::size_t y = 0; y < a.size(); ++y) rows += a[y] != b[y];
  return rows;
}

// Fails the run unless the view was painted in the timed work and changed in at least `rows`
// pixel rows from `before` (a view of other rows: most of its rows differ); the new picture
// becomes `before`.
bool CheckRepainted(benchmark::State& state, HWND painted, std::vector<std::uint64_t>& before, int rows) {
  std::vector<std::uint64_t> now = Shown(painted);
  if (now.empty()) {
    state.SkipWithError("the view was left to paint after the timed work");
    return false;
  }
  if (const int changed = ChangedRows(before, now); changed < rows) {
    static std::string fault;
    fault = "the view does not show the new rows: " + std::to_string(changed) + " of " + std::to_string(now.size()) +
            " pixel rows changed";
    state.SkipWithError(fault.c_str());
    return false;
  }
  before = std::move(now);
  return true;
}

// The median of the timed steps in ms, as the peer gives its figures: on a shared machine the mean
// carries the steps that lost the processor midway.
void MedianCounter(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
}

// Each grid opens on rows the ones before did not show, so that no text drawn earlier is reused;
// checked: each shows rows the one before did not.
void BM_OpenAndFirstPaint(benchmark::State& state) {
  const long rows = state.range(0);
  const bool korean = state.range(1) != 0;
  Quotes(rows, korean);
  // Kept across runs of the case: each run's first grid shows rows the last run's last did not.
  static long top = 0;
  Paint();
  std::vector<std::uint64_t> before = Shown(Host());
  std::vector<double> opens;
  for (auto _ : state) {
    top = top + 40 < rows - 40 ? top + 40 : 0;
    const auto start = Clock::now();
    auto grid = MakeGrid(rows, korean, top);
    Paint();
    opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.PauseTiming();
    if (!CheckRepainted(state, grid->m_CUGGrid->m_hWnd, before, kHeight / 2)) break;
    grid->DestroyWindow();
    grid.reset();
    Paint();
    state.ResumeTiming();
  }
  MedianCounter(state, opens);
}

void BM_ScrollOnePage(benchmark::State& state) {
  const long rows = state.range(0);
  auto grid = MakeGrid(rows, state.range(1) != 0);
  Paint();
  std::vector<std::uint64_t> before = Shown(Host());
  std::vector<double> pages;
  for (auto _ : state) {
    if (grid->GetTopRow() >= grid->m_GI->m_maxTopRow) {
      state.PauseTiming();
      grid->SetTopRow(0);
      Paint();
      before = Shown(Host());
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    grid->MoveTopRow(UG_PAGEDOWN);
    Paint();
    pages.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.PauseTiming();
    if (!CheckRepainted(state, grid->m_CUGGrid->m_hWnd, before, kHeight / 2)) break;
    state.ResumeTiming();
  }
  MedianCounter(state, pages);
  grid->DestroyWindow();
}

// A hash of the pixels of the cell (col, row) as the grid's cell area shows it.
std::uint64_t CellHash(CQuoteGrid& grid, HWND cells, int col, long row) {
  RECT cell{};
  grid.GetCellRect(col, row, &cell);
  std::uint64_t h = 0xCBF29CE484222325ull;
  ReadRows(
      cells, [&h](int, const std::uint32_t* pixels, int width) { h = Hash(h, pixels, pixels + width); }, cell.left,
      cell.top, cell.right, cell.bottom);
  return h;
}

// Checked after each batch: it was painted in its time, and most of its cells show something else
// than before (a new value may round to the text it had).
void BM_Batch100VisibleCells(benchmark::State& state) {
  const long rows = state.range(0);
  auto grid = MakeGrid(rows, state.range(1) != 0);
  Paint();
  std::mt19937 rng(99);
  for (int i = 0; i < 20; ++i) Apply(*grid, MakeBatch(*grid, 100, rng));
  HWND cells = grid->m_CUGGrid->m_hWnd;
  std::vector<std::uint64_t> before;
  for (auto _ : state) {
    state.PauseTiming();
    const auto batch = MakeBatch(*grid, 100, rng);
    before.clear();
    for (const Change& change : batch) before.push_back(CellHash(*grid, cells, change.col, change.row));
    state.ResumeTiming();
    state.SetIterationTime(Apply(*grid, batch) / 1e6);
    if (::GetUpdateRect(cells, nullptr, FALSE)) {
      state.SkipWithError("the batch was left to paint after the timed work");
      break;
    }
    int changed = 0;
    for (std::size_t k = 0; k < batch.size(); ++k)
      changed += before[k] != CellHash(*grid, cells, batch[k].col, batch[k].row);
    if (changed < 90) {
      state.SkipWithError("the batch's cells do not show their new values");
      break;
    }
  }
  grid->DestroyWindow();
}

// The largest batch whose every one of 100 batches stays under a frame: a ladder up to the first
// size over it, then halving the gap to within 5 %, as the peer searches. Cells from the visible
// rows (every change painted) or, with the third argument 1, from all rows (a watchlist).
void BM_LargestBatchUnderAFrame(benchmark::State& state) {
  const long rows = state.range(0);
  const bool allRows = state.range(2) != 0;
  auto grid = MakeGrid(rows, state.range(1) != 0);
  Paint();
  std::mt19937 rng(77);
  auto fits = [&](int count) {
    for (int i = 0; i < 10; ++i) Apply(*grid, MakeBatch(*grid, count, rng, allRows));
    double worst = 0;
    for (int i = 0; i < 100; ++i) worst = std::max(worst, Apply(*grid, MakeBatch(*grid, count, rng, allRows)));
    return worst < kFrameUs;
  };
  const long poolRows = allRows ? rows : grid->GetBottomRow() - grid->GetTopRow() + 1;
  const int pool = static_cast<int>(poolRows) * (gridhost::kQuoteCols - gridhost::kQuoteFirstNumber);
  int good = 0, bad = 0;
  for (auto _ : state) {
    for (int count : {100, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 5000, 7000, 10000, 15000, 20000, 30000, 50000,
                      70000, 100000, 150000, 200000}) {
      const int n = std::min(count, pool);
      if (!fits(n)) {
        bad = n;
        break;
      }
      good = n;
      if (n == pool) break;
    }
    while (bad && bad - good > std::max(10, good / 20)) {
      const int mid = (good + bad) / 2;
      (fits(mid) ? good : bad) = mid;
    }
  }
  state.counters["cells_per_batch"] = good;
  state.counters["cells_per_second"] = good * 60.0;
  state.counters["pool_cells"] = pool;
  grid->DestroyWindow();
}

// The quote board as a form shows it: typing starts an edit, Enter stores it and goes on below.
std::unique_ptr<gridhost::CHostGrid> MakeEditingGrid(long rows) {
  auto grid = std::make_unique<gridhost::CHostGrid>();
  grid->m_quiet = true;
  grid->SetQuotes(&Quotes(rows, false), rows);
  grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(Host()), 1);
  Paint();
  grid->m_CUGGrid->SetFocus();
  grid->GotoCell(gridhost::kQuoteName, 5);
  Paint();
  return grid;
}

double Timed(const std::function<void()>& input) {
  const auto t0 = Clock::now();
  input();
  Paint();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Argument: 0 the first key (the editor opens over the cell with it), 1 a key in a running edit,
// 2 Enter (the text stored, the cell painted, the edit below opened).
void BM_TypeIntoCell(benchmark::State& state) {
  const int phase = static_cast<int>(state.range(0));
  auto grid = MakeEditingGrid(10000);
  namespace display = orvex::display;
  int typed = 0;
  for (auto _ : state) {
    if (phase == 0) {
      grid->EditCancel();
      grid->GotoCell(gridhost::kQuoteName, 5 + typed++ % 20);
      Paint();
      state.SetIterationTime(Timed([] { display::Text("k"); }) / 1e6);
    } else if (phase == 1) {
      if (!grid->m_editInProgress || typed++ % 30 == 0) {
        grid->EditCancel();
        grid->StartEdit();
        Paint();
      }
      state.SetIterationTime(Timed([] { display::Text("k"); }) / 1e6);
    } else {
      if (!grid->m_editInProgress || grid->GetCurrentRow() > 30) {
        grid->EditCancel();
        grid->GotoCell(gridhost::kQuoteName, 5);
        grid->StartEdit();
      }
      display::Text("Kumho");
      Paint();
      state.SetIterationTime(Timed([] { display::KeyPress(VK_RETURN); }) / 1e6);
    }
  }
  grid->EditCancel();
  grid->DestroyWindow();
}

// Argument: the sizing mode. Each iteration moves the held edge of the "Name" column 3 pixels,
// back and forth between 60 pixels narrower and 150 wider.
void BM_ColumnSizingDrag(benchmark::State& state) {
  auto grid = MakeGrid(10000, false);
  Paint();
  grid->SetUserSizingMode(static_cast<int>(state.range(0)));
  HWND heading = grid->m_CUGTopHdg->m_hWnd;
  namespace display = orvex::display;
  const int edge = gridhost::kQuoteColumns[0].width + gridhost::kQuoteColumns[1].width;
  display::MouseMove(heading, edge, 10);
  display::MouseButton(heading, edge, 10, 1, true);
  Paint();
  int dx = 0, step = 3;
  for (auto _ : state) {
    if (dx + step > 150 || dx + step < -60) step = -step;
    dx += step;
    state.SetIterationTime(Timed([&] { display::MouseMove(heading, edge + dx, 10); }) / 1e6);
  }
  display::MouseButton(heading, edge + dx, 10, 1, false);
  Paint();
  grid->DestroyWindow();
}

// A heading click on the quote board of 100,000 rows until the sorted grid is painted: the grid
// host's form-grid behaviour (a click sorts by the column, the next click reverses it). Argument:
// the column clicked (the name, a text column with many equal names, or Last, a number column).
// The rows are checked after every click to be in order with equal keys kept in their earlier
// order, and the painted view to show the first rows of the source; else the bench fails.
void BM_HeadingClickSort(benchmark::State& state) {
  constexpr long kRows = 100000;
  namespace display = orvex::display;
  const int col = static_cast<int>(state.range(0));
  CUGMem source;
  std::mt19937 rng(12345);
  gridhost::FillQuotes(source, kRows, false, rng);
  auto grid = std::make_unique<gridhost::CHostGrid>();
  grid->m_quiet = true;
  grid->SetQuotes(&source, kRows);
  grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(Host()), 1);
  Paint();
  HWND heading = grid->m_CUGTopHdg->m_hWnd;
  int x = 0;
  for (int c = 0; c < col; ++c) x += gridhost::kQuoteColumns[c].width;
  x += gridhost::kQuoteColumns[col].width / 2;
  // Each row's place before the click, to check that equal keys kept their order.
  CUGCell cell;
  auto key = [&](long row) {
    cell.SetPropertyFlags(0);
    source.GetCell(col, row, &cell);
    return std::string(cell.GetText());
  };
  auto number = [&](long row) {
    cell.SetPropertyFlags(0);
    source.GetCell(col, row, &cell);
    return cell.GetNumber();
  };
  auto code = [&](long row) {
    cell.SetPropertyFlags(0);
    source.GetCell(gridhost::kQuoteCode, row, &cell);
    return std::string(cell.GetText());
  };
  std::map<std::string, long> before;
  bool ascending = false;
  for (auto _ : state) {
    state.PauseTiming();
    before.clear();
    for (long r = 0; r < kRows; ++r) before[code(r)] = r;
    grid->SetTopRow(0);
    Paint();
    state.ResumeTiming();
    // Clicks fall 30 px apart in turn, so that no click makes a double click with the last.
    display::Click(heading, x + (ascending ? 15 : -15), 10);
    Paint();
    state.PauseTiming();
    ascending = !ascending;
    const char* fault = nullptr;
    for (long r = 1; r < kRows && !fault; ++r) {
      const bool text = col == gridhost::kQuoteName;
      const int order = text ? key(r - 1).compare(key(r)) : (number(r - 1) < number(r) ? -1 : number(r - 1) > number(r));
      const int wanted = ascending ? order : -order;
      if (wanted > 0 || (order == 0 && before[code(r - 1)] > before[code(r)])) fault = "the rows are not in order after the click";
    }
    CUGCell shown;
    grid->GetCell(gridhost::kQuoteCode, grid->GetTopRow(), &shown);
    if (grid->GetTopRow() != 0 || code(0) != shown.GetText()) fault = "the view does not show the first rows";
    if (fault) {
      state.SkipWithError(fault);
      break;
    }
    state.ResumeTiming();
  }
  grid->DestroyWindow();
}

// The form grid bound to a data source of 100,000 rows (code, name, price, volume; the values
// arrive as text, as replies bring them), shown and painted. VirtualMode 0: each row a cell bound
// to the field's value of its index; 1: rows shown straight from the fields.
struct FormGridRig {
  static constexpr long kRows = 100000;
  FakeApplication app;
  FakeFormCtrl form{kWidth, kHeight};
  CFeedwellImpl source;
  CField* fields[4] = {};
  CMirrowCtrl* grid = nullptr;

  explicit FormGridRig(bool virtualMode) {
    form.SetScriptEngine(app.GetScript("Python"));
    form.SetApplication(&app);
    CRecordInfo* record = source.AddRecord("Quotes", 0, TRUE);
    const char* names[] = {"Code", "Name", "Price", "Volume"};
    const int types[] = {FIELD_STRING, FIELD_STRING, FIELD_LONG, FIELD_LONG};
    for (int f = 0; f < 4; ++f) fields[f] = source.AddField(record, names[f], types[f]);
    source.SetName("DS");
    form.Place(&source, 1001);
    std::string binds;
    for (int f = 0; f < 4; ++f)
      binds += "<bind key=\"" + std::to_string(f) + ";0;Text\" value=\"DS.Quotes." + names[f] + "\" />";
    const std::string xml = std::string("<Grid Name=\"Grid1\" Left=\"0\" Top=\"0\" Width=\"1600\" Height=\"900\" Cols=\"4\" "
                                        "AllowSort=\"1\" VirtualMode=\"") +
                            (virtualMode ? "1" : "0") + "\"><binds>" + binds + "</binds></Grid>";
    grid = dynamic_cast<CMirrowCtrl*>(CreateFormControl(CMirrowCtrl::kProgId));
    CXMLParser parser;
    parser.loadXML(xml.c_str());
    grid->SetTag("Grid");
    grid->LoadXML(parser.GetRoot());
    form.SetLoading(1);
    form.Place(grid);
    grid->LoadXMLChild(parser.GetRoot());
    grid->FindBindables();
    form.SetLoading(0);
    grid->AfterLoad();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> syllable(0, 15), price(1000, 500000);
    static const char* parts[] = {"Han", "Dae", "Sam", "Kum", "Hyun", "Shin", "Seo", "Dong",
                                  "Il",  "Jin", "Won", "Kyung", "Nam", "Tae", "Young", "Sung"};
    for (long r = 0; r < kRows; ++r) {
      fields[0]->Add(std::to_string(100000 + r).c_str());
      fields[1]->Add((std::string(parts[syllable(rng)]) + parts[syllable(rng)] + " Corp").c_str());
      fields[2]->Add(std::to_string(price(rng) * 10).c_str());
      fields[3]->Add(std::to_string(price(rng)).c_str());
    }
    grid->ShowWindow(SW_SHOW);
    source.SetIsNeedFullUpdate(1);
    source.UpdateField();
    Paint();
  }
  ~FormGridRig() {
    form.RemoveControl(grid);
    DestroyFormControl(CMirrowCtrl::kProgId, static_cast<CCtrlBindableBase*>(grid));
    form.RemoveControl(&source);
  }
  std::string Shown(long row, int col) {
    CString text;
    grid->QuickGetText(col, row, &text);
    return std::string(text.str());
  }
};

// A heading click on the form grid until the sorted grid is painted. Arguments: the column
// clicked (1 the name, 2 the price) and the grid's VirtualMode. Each click is checked to leave
// the column in order, names with their prices.
void BM_FormGridHeadingClickSort(benchmark::State& state) {
  namespace display = orvex::display;
  constexpr long kRows = FormGridRig::kRows;
  const int col = static_cast<int>(state.range(0));
  FormGridRig rig(state.range(1) == 1);
  CMirrowCtrl* grid = rig.grid;
  if (grid->GetNumberRows() != kRows) state.SkipWithError("the grid did not take the rows");
  RECT rect{};
  grid->m_CUGTopHdg->GetCellRect(col, -1, &rect);
  auto shown = [&](long row, int c) { return rig.Shown(row, c); };
  // Each row's code and the key it had before the click, to check the rows moved whole.
  std::map<std::string, std::string> keyOf;
  for (long r = 0; r < kRows; ++r) keyOf[shown(r, 0)] = shown(r, col);
  bool ascending = false;
  for (auto _ : state) {
    display::Click(grid->m_CUGTopHdg->GetSafeHwnd(), (rect.left + rect.right) / 2 + (ascending ? 15 : -15),
                   (rect.top + rect.bottom) / 2);
    Paint();
    state.PauseTiming();
    ascending = !ascending;
    const char* fault = nullptr;
    for (long r = 0; r < kRows && !fault; ++r) {
      const std::string key = shown(r, col);
      if (keyOf[shown(r, 0)] != key) fault = "a row lost its cells";
      if (r == 0) continue;
      const std::string before = shown(r - 1, col);
      const int order = col == 1 ? before.compare(key) : (std::stod(before) < std::stod(key) ? -1 : std::stod(before) > std::stod(key));
      if ((ascending ? order : -order) > 0) fault = "the rows are not in order after the click";
    }
    if (fault) {
      state.SkipWithError(fault);
      break;
    }
    state.ResumeTiming();
  }
}

// One price pushed into a row in view and the grid painted, timed; then, untimed, the check that
// the row's cell shows it, and its change flag cleared. False, with the run failed, when it does not.
bool PushOnePrice(benchmark::State& state, FormGridRig& rig, long row, long& pushes) {
  const std::string price = std::to_string(1000000 + 10 * pushes++);
  rig.fields[2]->SetAtReal(static_cast<int>(row), price.c_str());
  rig.source.UpdateFieldReal(0);
  Paint();
  state.PauseTiming();
  if (rig.Shown(row, 2) != rig.fields[2]->GetFmtAt(static_cast<int>(row))) {
    state.SkipWithError("the grid does not show the pushed price");
    return false;
  }
  rig.fields[2]->ClearRealChangeFlag(static_cast<int>(row));
  state.ResumeTiming();
  return true;
}

// One price pushed in real time into the form grid of 100,000 rows (argument: VirtualMode), from
// the field's new value through the grid's live update to the painted cell; the push goes to a
// row in view, a different one each time. Checked: the grid shows the pushed price.
void BM_FormGridLivePushOneRow(benchmark::State& state) {
  FormGridRig rig(state.range(0) == 1);
  if (rig.grid->GetNumberRows() != FormGridRig::kRows) state.SkipWithError("the grid did not take the rows");
  // The first update after the grid was filled learns which cells show which value: timed apart.
  {
    const auto start = std::chrono::steady_clock::now();
    rig.fields[2]->SetAtReal(35, "999990");
    rig.source.UpdateFieldReal(0);
    Paint();
    state.counters["first_update_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rig.fields[2]->ClearRealChangeFlag(35);
  }
  long pushes = 0;
  for (auto _ : state) {
    if (!PushOnePrice(state, rig, pushes % 30, pushes)) break;
  }
  // ORVEX_BENCH_PNG=prefix writes the rows in view after the same pushes whatever the count of
  // iterations and of mark timer ticks: the marks run out, every row in view is given a price,
  // then two pushes are left marked.
  if (const char* prefix = std::getenv("ORVEX_BENCH_PNG")) {
    for (int tick = 0; tick < CMirrowCtrl::kMarkTicks; ++tick)
      ::SendMessage(rig.grid->GetSafeHwnd(), WM_TIMER, CMirrowCtrl::kMarkTimer, 0);
    for (int row = 0; row < 40; ++row) {
      rig.fields[2]->SetAtReal(row, std::to_string(2000000 + 10 * row).c_str());
      rig.source.UpdateFieldReal(0);
      rig.fields[2]->ClearRealChangeFlag(row);
    }
    rig.fields[2]->SetAtReal(3, "3333330");
    rig.fields[2]->SetAtReal(8, "8888880");
    rig.source.UpdateFieldReal(0);
    Paint();
    orvex::display::CapturePng(rig.grid->GetSafeHwnd(),
                               (std::string(prefix) + "formgrid-live-" + std::to_string(state.range(0)) + ".png").c_str(),
                               true);
  }
}

// A row inserted at the top of the 100,000-row form grid's data source (a value put before the
// first of every field, as a real-time insert does, and the full update it asks for), then one
// price pushed into a row in view until its cell is painted (argument: VirtualMode). The timed
// part is the push, the first live update after the grid's rows changed; `insert_ms` is the
// insert's own update and paint. Checked: the grid grew by the row and shows the pushed price.
void BM_FormGridLivePushAfterInsert(benchmark::State& state) {
  FormGridRig rig(state.range(0) == 1);
  if (rig.grid->GetNumberRows() != FormGridRig::kRows) state.SkipWithError("the grid did not take the rows");
  // The grid learns its cells at a first push, as a screen does before anything is inserted.
  rig.fields[2]->SetAtReal(35, "999990");
  rig.source.UpdateFieldReal(0);
  Paint();
  rig.fields[2]->ClearRealChangeFlag(35);
  long pushes = 0;
  double insertMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    for (CField* field : rig.fields) field->InsertAt(0, std::to_string(900000 + pushes).c_str());
    rig.source.SetIsNeedFullUpdate(1);
    rig.source.UpdateFieldReal(0);
    Paint();
    insertMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (rig.grid->GetNumberRows() != FormGridRig::kRows + pushes + 1 || rig.Shown(0, 0) != std::to_string(900000 + pushes)) {
      state.SkipWithError("the grid did not take the inserted row");
      break;
    }
    state.ResumeTiming();
    if (!PushOnePrice(state, rig, 1 + pushes % 30, pushes)) break;
  }
  if (pushes) state.counters["insert_ms"] = insertMs / static_cast<double>(pushes);
}

void BM_PeakRss(benchmark::State& state) {
  Quotes(state.range(0), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(MiB("VmRSS:"));
  state.counters["rss_MiB"] = MiB("VmRSS:");
  state.counters["peak_rss_MiB"] = MiB("VmHWM:");
}

void DataSets(benchmark::internal::Benchmark* b) { b->Args({10000, 0})->Args({10000, 1})->Args({100000, 0}); }

BENCHMARK(BM_OpenAndFirstPaint)->Apply(DataSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Apply(DataSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch100VisibleCells)->Apply(DataSets)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestBatchUnderAFrame)
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadingClickSort)->Arg(gridhost::kQuoteName)->Arg(gridhost::kQuoteFirstNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormGridHeadingClickSort)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormGridLivePushOneRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormGridLivePushAfterInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRss)->Apply(DataSets)->Iterations(1);
BENCHMARK(BM_TypeIntoCell)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnSizingDrag)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
