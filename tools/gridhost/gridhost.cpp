// gridhost: a grid engine in a window of its own, filled from a CSV file or with generated quote
// rows, for looking at the grid, driving it and watching what it tells its owner.
//
//   gridhost [--csv FILE | --rows N] [--korean] [--size WxH] [--events FILE] [--png FILE]
//            [--double-buffer] [--multi-select] [--lock-cols N] [--quiet]
//
//   --csv FILE       the grid shows the file: its first line as the column titles, the rest as rows
//   --rows N         N rows of generated quotes (default 10000), Korean names with --korean
//   --size WxH       the window's client size (default 1600x900)
//   --events FILE    input played into the grid once it shows (format: GridReplay.h)
//   --png FILE       a picture of the grid after the input; the run is then headless
//   --double-buffer  the cell area draws through an off-screen bitmap
//   --multi-select   cells (several blocks with Ctrl and Shift) can be selected
//   --lock-cols N    the first N columns never scroll
//   --quiet          the notifications are not printed
//
// Every notification the grid raises is printed on a line of its own ("OnCellChange ...").
// Without --png the window stays until it is closed; that needs a display. Exit codes: 0 done,
// 1 a step failed, 2 bad arguments, an unreadable file or no display.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "GridCsv.h"
#include "GridReplay.h"
#include "QuoteBoard.h"
#include "UGGrid.h"
#include "platform/display.h"
#include "platform/mfc.h"

namespace {

using gridhost::CQuoteGrid;

struct Options {
  const char* csv = nullptr;
  const char* events = nullptr;
  const char* png = nullptr;
  long rows = 10000;
  int width = 1600, height = 900;
  int lockCols = 0;
  bool korean = false, doubleBuffer = false, multiSelect = false, quiet = false;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "gridhost: %s\nusage: gridhost [--csv FILE | --rows N] [--korean] [--size WxH] [--events FILE]\n"
               "                [--png FILE] [--double-buffer] [--multi-select] [--lock-cols N] [--quiet]\n",
               why);
  return 2;
}

std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool more = i + 1 < argc;
    auto value = [&]() { return more ? argv[++i] : nullptr; };
    if (flag == "--csv" || flag == "--events" || flag == "--png") {
      const char* v = value();
      if (!v) return flag + " needs a value";
      (flag == "--csv" ? o.csv : flag == "--events" ? o.events : o.png) = v;
    } else if (flag == "--rows") {
      const char* v = value();
      if (!v || std::sscanf(v, "%ld", &o.rows) != 1 || o.rows < 0 || o.rows > 10000000)
        return "--rows takes a count from 0 to 10000000";
    } else if (flag == "--size") {
      const char* v = value();
      char x = 0;
      if (!v || std::sscanf(v, "%d%c%d", &o.width, &x, &o.height) != 3 || x != 'x' || o.width <= 0 || o.height <= 0)
        return "--size takes WIDTHxHEIGHT, e.g. 800x600";
    } else if (flag == "--lock-cols") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d", &o.lockCols) != 1 || o.lockCols < 0) return "--lock-cols takes a count";
    } else if (flag == "--korean") {
      o.korean = true;
    } else if (flag == "--double-buffer") {
      o.doubleBuffer = true;
    } else if (flag == "--multi-select") {
      o.multiSelect = true;
    } else if (flag == "--quiet") {
      o.quiet = true;
    } else {
      return "unknown option " + flag;
    }
  }
  return "";
}

void Print(bool quiet, const char* format, ...) ORVEX_PRINTF(2, 3);
void Print(bool quiet, const char* format, ...) {
  if (quiet) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  std::fflush(stdout);
}

// The quote board that reports every notification it gets.
class CHostGrid : public CQuoteGrid {
 public:
  bool m_quiet = false;

  void OnColChange(int oldCol, int newCol) override { Print(m_quiet, "OnColChange %d %d", oldCol, newCol); }
  void OnRowChange(long oldRow, long newRow) override { Print(m_quiet, "OnRowChange %ld %ld", oldRow, newRow); }
  void OnCellChange(int oldCol, int newCol, long oldRow, long newRow) override {
    Print(m_quiet, "OnCellChange %d %d %ld %ld", oldCol, newCol, oldRow, newRow);
  }
  void OnLeftColChange(int oldCol, int newCol) override { Print(m_quiet, "OnLeftColChange %d %d", oldCol, newCol); }
  void OnTopRowChange(long oldRow, long newRow) override { Print(m_quiet, "OnTopRowChange %ld %ld", oldRow, newRow); }
  void OnViewMoved(int section, long oldValue, long newValue) override {
    Print(m_quiet, "OnViewMoved %d %ld %ld", section, oldValue, newValue);
  }
  void OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blocks) override {
    Print(m_quiet, "OnSelectionChanged %d %ld %d %ld %d", startCol, startRow, endCol, endRow, blocks);
  }
  void OnLClicked(int col, long row, int updn, RECT*, POINT*, int processed) override {
    Print(m_quiet, "OnLClicked %d %ld %d %d", col, row, updn, processed);
  }
  void OnRClicked(int col, long row, int updn, RECT*, POINT*, int processed) override {
    Print(m_quiet, "OnRClicked %d %ld %d %d", col, row, updn, processed);
  }
  void OnDClicked(int col, long row, RECT*, POINT*, int processed) override {
    Print(m_quiet, "OnDClicked %d %ld %d", col, row, processed);
  }
  void OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) override {
    Print(m_quiet, "OnTH_LClicked %d %ld %d %d", col, row, updn, processed);
  }
  void OnSH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) override {
    Print(m_quiet, "OnSH_LClicked %d %ld %d %d", col, row, updn, processed);
  }
  void OnCB_LClicked(int updn, RECT*, POINT*, int processed) override { Print(m_quiet, "OnCB_LClicked %d", updn); }
  void OnKeyDown(UINT* key, int processed) override { Print(m_quiet, "OnKeyDown %u %d", *key, processed); }
  void OnKeyUp(UINT* key, int processed) override { Print(m_quiet, "OnKeyUp %u %d", *key, processed); }
  void OnCharDown(UINT* key, int processed) override { Print(m_quiet, "OnCharDown %u %d", *key, processed); }
  void OnHitBottom(long rows, long past, long found) override { Print(m_quiet, "OnHitBottom %ld %ld %ld", rows, past, found); }
  void OnSetFocus(int section) override { Print(m_quiet, "OnSetFocus %d", section); }
  void OnKillFocus(int section) override { Print(m_quiet, "OnKillFocus %d", section); }
};

// A CSV file in a memory source: the first line titles the columns, numbers stay text.
bool FillCsv(const char* path, CUGMem& source, int& cols, long& rows, std::string& error) {
  gridhost::CsvRows lines;
  if (!gridhost::ReadCsvFile(path, lines, error)) return false;
  cols = 0;
  for (const auto& line : lines) cols = std::max(cols, static_cast<int>(line.size()));
  rows = lines.empty() ? 0 : static_cast<long>(lines.size()) - 1;
  CUGCell cell;
  for (std::size_t r = 0; r < lines.size(); ++r)
    for (std::size_t c = 0; c < lines[r].size(); ++c) {
      cell.ClearAll();
      cell.SetPropertyFlags(0);
      cell._SetText(lines[r][c].c_str());
      source.SetCell(static_cast<int>(c), static_cast<long>(r) - 1, &cell);
    }
  return true;
}

bool HasDisplay() { return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

class CHostWindow : public CWnd {
 protected:
  void OnSize(UINT type, int cx, int cy) override {
    CWnd::OnSize(type, cx, cy);
    if (m_grid && m_grid->m_hWnd) m_grid->MoveWindow(0, 0, cx, cy);
  }
  void OnSetFocus(CWnd*) override {
    if (m_grid && m_grid->m_hWnd) m_grid->SetFocus();
  }
  void OnDestroy() override {
    CWnd::OnDestroy();
    ::PostQuitMessage(0);
  }

 public:
  CUGCtrl* m_grid = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::string why = Parse(argc, argv, o); !why.empty()) return Usage(why.c_str());
  if (o.png && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!o.png && !HasDisplay()) return Usage("no display: give --png FILE to run headless");

  gridhost::CGridReplay replay;
  std::string error;
  if (o.events && !replay.Load(o.events, error)) return Usage((std::string(o.events) + ": " + error).c_str());

  auto source = std::make_unique<CUGMem>();
  int cols = gridhost::kQuoteCols;
  long rows = o.rows;
  if (o.csv) {
    if (!FillCsv(o.csv, *source, cols, rows, error)) return Usage((std::string(o.csv) + ": " + error).c_str());
  } else {
    std::mt19937 rng(12345);
    gridhost::FillQuotes(*source, rows, o.korean, rng);
  }

  CHostWindow host;
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  RECT frame{0, 0, o.width, o.height};
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  if (!host.CreateEx(0, cls, "gridhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, frame.right - frame.left,
                     frame.bottom - frame.top, nullptr, nullptr))
    return Usage("cannot make a window");
  if (!*orvex::display::DriverName()) return Usage("no display could be opened");

  CHostGrid grid;
  grid.m_quiet = o.quiet;
  CRect client;
  host.GetClientRect(&client);
  grid.SetQuotes(source.get(), rows);
  grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, &host, 1);
  host.m_grid = &grid;
  if (o.csv) {
    grid.SetNumberCols(cols, 0);
    for (int c = 0; c < cols; ++c) {
      CUGCell cell;
      grid.GetColDefault(c, &cell);
      cell.SetAlignment(UG_ALIGNLEFT | UG_ALIGNVCENTER);
      cell.ClearProperty(UGCELL_NUMBERDEC_SET);
      grid.SetColDefault(c, &cell);
    }
    grid.BestFit(0, cols - 1, 200, 1);
  }
  if (o.doubleBuffer) grid.SetDoubleBufferMode(1);
  if (o.multiSelect) grid.SetMultiSelectMode(1);
  if (o.lockCols) grid.LockColumns(o.lockCols);
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();
  grid.m_CUGGrid->SetFocus();
  orvex::display::PumpUntilIdle();

  if (o.events && !replay.Play(grid.m_hWnd, error)) {
    std::fprintf(stderr, "gridhost: %s: %s\n", o.events, error.c_str());
    return 1;
  }
  if (o.png) {
    if (!orvex::display::CapturePng(host.m_hWnd, o.png, true)) {
      std::fprintf(stderr, "gridhost: cannot write %s\n", o.png);
      return 1;
    }
    std::printf("gridhost: wrote %s\n", o.png);
    host.DestroyWindow();
    return 0;
  }
  MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return 0;
}
