// gridhost: a grid engine in a window of its own, filled from a CSV file, with generated quote
// rows or with a showcase of every cell type, for looking at the grid, driving it and watching
// what it tells its owner.
//
//   gridhost [--csv FILE | --rows N | --showcase | --gallery] [--korean] [--size WxH] [--events FILE]
//            [--png FILE] [--double-buffer] [--multi-select] [--lock-cols N] [--zoom PERCENT]
//            [--swap] [--sheets N] [--scroll-tips] [--cell-tips] [--drop] [--refuse TEXT] [--quiet]
//            [--pdf FILE [--print-scale PERCENT]]
//
//   --csv FILE       the grid shows the file: its first line as the column titles, the rest as rows
//   --rows N         N rows of generated quotes (default 10000), Korean names with --korean
//   --showcase       ten rows of check boxes, drop lists, buttons, dates, stock arrows, order-book
//                    bars, a marquee and side arrows
//   --gallery        a row for each of the further cell types of the grid library (pie, progress,
//                    radio, slider, spin, drop-down grid, mail list and the rest), each registered
//                    with AddCellType
//   --size WxH       the window's client size (default 1600x900)
//   --events FILE    input played into the grid once it shows (format: GridReplay.h)
//   --png FILE       a picture of the grid after the input; the run is then headless
//   --double-buffer  the cell area draws through an off-screen bitmap
//   --multi-select   cells (several blocks with Ctrl and Shift) can be selected
//   --lock-cols N    the first N columns never scroll
//   --zoom PERCENT   widths and heights shown at this size (default 100)
//   --swap           columns can be dragged to new places by their headings
//   --sheets N       N sheets with a tab each
//   --scroll-tips    a tip names the row or column while a scroll bar's thumb is dragged
//   --cell-tips      a tip names the cell the pointer rests on
//   --drop           text dropped on the cells is taken in
//   --refuse TEXT    an edit ending with TEXT is refused: the editor stays
//   --quiet          the notifications are not printed
//   --pdf FILE       the whole grid printed into FILE after the input, headings on every page;
//                    the run is then headless
//   --print-scale P  the printing scale in percent (default 100); 0 fits the width to the paper
//
// Every notification the grid raises is printed on a line of its own ("OnCellChange ..."). The
// grid behaves as the form grid: typing edits a cell, a heading click sorts by its column.
// Without --png the window stays until it is closed; that needs a display. Exit codes: 0 done,
// 1 a step failed, 2 bad arguments, an unreadable file or no display.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "Gallery.h"
#include "GridCsv.h"
#include "GridPrint.h"
#include "GridReplay.h"
#include "HostGrid.h"
#include "QuoteBoard.h"
#include "Scene.h"
#include "UGGrid.h"
#include "platform/display.h"
#include "platform/mfc.h"
#include "platform/usage.h"

namespace {

using gridhost::CHostGrid;

struct Options {
  const char* csv = nullptr;
  const char* events = nullptr;
  const char* png = nullptr;
  const char* refuse = nullptr;
  const char* pdf = nullptr;
  int printScale = 100;
  long rows = 10000;
  int width = 1600, height = 900;
  int lockCols = 0, zoom = 100, sheets = 0;
  bool korean = false, doubleBuffer = false, multiSelect = false, quiet = false, showcase = false, gallery = false;
  bool swap = false, scrollTips = false, cellTips = false, drop = false;
};

const char kUsage[] =
    "usage: gridhost [--csv FILE | --rows N | --showcase | --gallery] [--korean] [--size WxH]\n"
    "                [--events FILE] [--png FILE] [--double-buffer] [--multi-select] [--lock-cols N]\n"
    "                [--zoom PERCENT] [--swap] [--sheets N] [--scroll-tips] [--cell-tips] [--drop]\n"
    "                [--refuse TEXT] [--quiet] [--pdf FILE [--print-scale PERCENT]]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "gridhost: %s\n%s", why, kUsage);
  return 2;
}

std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool more = i + 1 < argc;
    auto value = [&]() { return more ? argv[++i] : nullptr; };
    if (flag == "--csv" || flag == "--events" || flag == "--png" || flag == "--refuse" || flag == "--pdf") {
      const char* v = value();
      if (!v) return flag + " needs a value";
      (flag == "--csv"      ? o.csv
       : flag == "--events" ? o.events
       : flag == "--png"    ? o.png
       : flag == "--pdf"    ? o.pdf
                            : o.refuse) = v;
    } else if (flag == "--print-scale") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d", &o.printScale) != 1 || o.printScale < 0 || o.printScale > 400)
        return "--print-scale takes 0 to 400";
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
    } else if (flag == "--zoom") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d", &o.zoom) != 1 || o.zoom < 25 || o.zoom > 400) return "--zoom takes 25 to 400";
    } else if (flag == "--sheets") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d", &o.sheets) != 1 || o.sheets < 1 || o.sheets > 64) return "--sheets takes 1 to 64";
    } else if (flag == "--showcase") {
      o.showcase = true;
    } else if (flag == "--gallery") {
      o.gallery = true;
    } else if (flag == "--swap") {
      o.swap = true;
    } else if (flag == "--scroll-tips") {
      o.scrollTips = true;
    } else if (flag == "--cell-tips") {
      o.cellTips = true;
    } else if (flag == "--drop") {
      o.drop = true;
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
  orvex::AnswerHelp(argc, argv, kUsage);
  Options o;
  if (std::string why = Parse(argc, argv, o); !why.empty()) return Usage(why.c_str());
  const bool headless = o.png || o.pdf;
  if (headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!headless && !HasDisplay()) return Usage("no display: give --png FILE to run headless");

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
  grid.m_acceptDrops = o.drop;
  if (o.refuse) grid.m_refusedText = o.refuse;
  grid.m_zoom = o.zoom;
  CRect client;
  host.GetClientRect(&client);
  if (!o.showcase && !o.gallery) grid.SetQuotes(source.get(), rows);
  grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, &host, 1);
  grid.RegisterTradingTypes();
  if (o.showcase) grid.SetUpShowcase();
  gridhost::CTypeGallery gallery;
  if (o.gallery) gallery.SetUp(grid);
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
  if (o.swap) grid.EnableColSwapping(1);
  if (o.scrollTips) {
    grid.UseVScrollHints(1);
    grid.UseHScrollHints(1);
  }
  if (o.cellTips) grid.UseHints(1);
  if (o.drop) grid.DragDropTarget(1);
  if (o.sheets > 1) grid.SetUpSheets(o.sheets);
  grid.AdjustComponentSizes();
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();
  grid.m_CUGGrid->SetFocus();
  orvex::display::PumpUntilIdle();

  if (o.events && !replay.Play(grid.m_hWnd, error)) {
    std::fprintf(stderr, "gridhost: %s: %s\n", o.events, error.c_str());
    return 1;
  }
  if (o.pdf) {
    const int pages = gridhost::PrintGrid(grid, host.m_hWnd, o.pdf, o.printScale);
    if (pages < 0) {
      std::fprintf(stderr, "gridhost: cannot print to %s\n", o.pdf);
      return 1;
    }
    std::printf("gridhost: printed %d pages to %s\n", pages, o.pdf);
  }
  if (o.png) {
    orvex::display::PumpUntilIdle();
    if (!gridhost::CaptureScene(host.m_hWnd, o.png)) {
      std::fprintf(stderr, "gridhost: cannot write %s\n", o.png);
      return 1;
    }
    std::printf("gridhost: wrote %s\n", o.png);
    host.DestroyWindow();
    return 0;
  }
  if (o.pdf) {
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
