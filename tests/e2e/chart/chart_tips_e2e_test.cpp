// The chart's tips on a real X display: the chart host under openbox on Xvfb, the pointer moved
// by XTEST and never pressed. Resting on a candle, on a moving average and on a candle-pattern
// arrow brings the graph's tip: the X server maps the tip's window below the pointer, and the
// chart host tells the tip's text as it shows it.
// Xlib stays in this file: its names clash with the window system's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"
#include "xscreen.h"

// Last: Xlib's macros (Bool, None, Status) would change the names of everything above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "xwindow.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Candles, a moving average in a green of its own and the candle patterns, wide enough to point
// at one bar.
constexpr char kChart[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Chart Name="Tips" Width="800" Height="460">
	<LAYOUTMGR IDX='0'><RECT>0,0,800,440</RECT></LAYOUTMGR>
	<SHEET IDX='0'>
		<NAME>Tips</NAME>
		<RECT>0,0,800,440</RECT>
		<REQUEST IDX='0'>
			<TERMTYPE>2</TERMTYPE>
			<CODEVAR>Prices.OutRec.Code</CODEVAR>
			<DATEVAR>Prices.OutRec.Date</DATEVAR>
			<OPENVAR>Prices.OutRec.Open</OPENVAR>
			<HIGHVAR>Prices.OutRec.High</HIGHVAR>
			<LOWVAR>Prices.OutRec.Low</LOWVAR>
			<CLOSEVAR>Prices.OutRec.Close</CLOSEVAR>
			<VOLVAR>Prices.OutRec.Volume</VOLVAR>
			<PRICEUNIT>1</PRICEUNIT>
		</REQUEST>
		<XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS>
		<YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS>
		<SUBFRAME IDX='0'>
			<RECT>0,0,800,440</RECT>
			<AXISVISIBLITY>0,0,1,1</AXISVISIBLITY>
			<GRAPH IDX='0' DATATYPE="Candle" XAXIS='0' YAXIS='0'></GRAPH>
			<GRAPH IDX='1' DATATYPE="MA" XAXIS='0' YAXIS='0'>
				<CHARTDATA>
					<FORMULAR TEXT='Moving average'><ARG TEXT='Period'>5</ARG></FORMULAR>
					<CHARTPROPERTY TEXT='Lines'>
						<SUBGRAPH>
							<VISIBLE>TRUE</VISIBLE>
							<PYTHON><![CDATA[MA(c, __nArg1)]]></PYTHON>
							<TITLE TEXT='Title'>MA __nArg1</TITLE>
							<LINETYPE TEXT='Style'>0</LINETYPE>
							<LINEWIDTH TEXT='Width'>2</LINEWIDTH>
							<DRAWTYPE TEXT='Draw as'>0</DRAWTYPE>
							<COLOR1 VISIBLE='1' TEXT='Colour'>#009650</COLOR1>
						</SUBGRAPH>
					</CHARTPROPERTY>
				</CHARTDATA>
			</GRAPH>
			<GRAPH IDX='2' DATATYPE="CandlePattern" XAXIS='0' YAXIS='0'></GRAPH>
		</SUBFRAME>
	</SHEET>
</Chart>
)";

constexpr std::uint32_t kUp = 0xD80000, kDown = 0x0040C8, kAverage = 0x009650;
// The arrows of the reversal patterns (the trend patterns share the candles' colours).
constexpr std::uint32_t kUpReversal = 0xE67800, kDownReversal = 0x00A040;

// The test's own connection: XTEST motion at root coordinates, and the windows the server maps.
class XDisplay {
 public:
  XDisplay() : m_display(XOpenDisplay(nullptr)) {
    if (m_display) XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
  }
  ~XDisplay() {
    if (m_display) XCloseDisplay(m_display);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool Ready() const { return m_display != nullptr; }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
  }
  // Waits for the server to map a window whose top left corner satisfies `where`, taking the map
  // notices as they come; false when none comes within the (generous) deadline.
  bool WaitForMap(const std::function<bool(int x, int y)>& where, int* x, int* y) {
    return Wait([&](const XEvent& event) {
      if (event.type != MapNotify) return false;
      XWindowAttributes attributes{};
      ::Window child = 0;
      if (!XGetWindowAttributes(m_display, event.xmap.window, &attributes) ||
          !XTranslateCoordinates(m_display, event.xmap.window, DefaultRootWindow(m_display), 0, 0, x, y, &child))
        return false;
      return where(*x, *y);
    });
  }
  // Waits for the server to unmap the window at (x, y).
  bool WaitForUnmapAt(int x, int y) {
    return Wait([&](const XEvent& event) {
      if (event.type != UnmapNotify) return false;
      int at[2] = {0, 0};
      ::Window child = 0;
      return XTranslateCoordinates(m_display, event.xunmap.window, DefaultRootWindow(m_display), 0, 0, &at[0], &at[1],
                                   &child) &&
             at[0] == x && at[1] == y;
    });
  }

 private:
  bool Wait(const std::function<bool(const XEvent&)>& wanted) {
    return xwindow::AwaitDisplay(m_display, [&] {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (wanted(event)) return true;
      }
      return false;
    });
  }

  ::Display* m_display;
};

// The first point of the picture, from the top and the left of the price area, whose colour is
// `colour` and whose neighbourhood holds none of `away` within `distance` pixels; {-1, -1} when
// there is none.
struct Spot {
  int x = -1, y = -1;
};
Spot Find(const xscreen::Image& shot, const xscreen::Box& area, std::uint32_t colour,
          std::initializer_list<std::uint32_t> away, int distance, int inside = 0) {
  const auto near = [&](int x, int y, std::uint32_t other, int d) {
    for (int dy = -d; dy <= d; ++dy)
      for (int dx = -d; dx <= d; ++dx)
        if (shot.Contains(x + dx, y + dy) && shot.At(x + dx, y + dy) == other) return true;
    return false;
  };
  // Every pixel within `inside` of the spot is of the colour (the inside of a candle's body).
  const auto solid = [&](int x, int y) {
    for (int dy = -inside; dy <= inside; ++dy)
      for (int dx = -inside; dx <= inside; ++dx)
        if (!shot.Contains(x + dx, y + dy) || shot.At(x + dx, y + dy) != colour) return false;
    return true;
  };
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (shot.At(x, y) != colour || !solid(x, y)) continue;
      bool clear = true;
      for (std::uint32_t other : away) clear = clear && !near(x, y, other, distance);
      if (clear) return Spot{x, y};
    }
  return Spot{};
}

class ChartTips : public ProgramTest {};

}  // namespace

TEST_F(ChartTips, RestingThePointerOnAGraphShowsItsTipWithoutAClick) {
  XDisplay display;
  if (!display.Ready()) GTEST_SKIP() << "no X display (run_under_xvfb.sh gives one)";
  const fs::path chart = Temp("tips.xml"), events = Temp("ready.events"), ready = Temp("ready.xml");
  std::ofstream(chart, std::ios::binary) << kChart;
  // The save tells the test that the chart has its bars and has drawn them.
  std::ofstream(events) << "idle\nsave " << ready.string() << "\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/charthost", chart.string(), "--config",
                          InstallationConfig().string(), "--csv",
                          (fs::path(ORVEX_SOURCE_DIR) / "dist" / "Data" / "Chart" / "table.csv").string(), "--view", "60",
                          "--events", events.string(), "--log", Temp("charthost.log").string()}));
  xscreen::Box box;
  const std::string title = "charthost - " + chart.string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(ready) && xscreen::Find(title, &box)) && host.Running() && std::chrono::steady_clock::now() < deadline)
    poll(nullptr, 0, 50);
  ASSERT_TRUE(fs::exists(ready)) << "the chart host did not show the chart\n" << ReadFileBytes(Temp("charthost.log"));
  ASSERT_TRUE(xscreen::Find(title, &box)) << "no window titled " << title;

  // The price area below the legend and left of the price scale.
  const xscreen::Image shot = xscreen::Grab(box);
  ASSERT_GT(shot.width, 0);
  const xscreen::Box prices{box.left + 10, box.top + 50, box.left + 700, box.top + 400};
  const Spot candle = [&] {
    const Spot up = Find(shot, prices, kUp, {kAverage, kUpReversal, kDownReversal}, 10, 2);
    return up.x >= 0 ? up : Find(shot, prices, kDown, {kAverage, kUpReversal, kDownReversal}, 10, 2);
  }();
  const Spot average = Find(shot, prices, kAverage, {kUp, kDown, kUpReversal, kDownReversal}, 8);
  const Spot arrow = [&] {
    const Spot up = Find(shot, prices, kUpReversal, {kAverage}, 6);
    return up.x >= 0 ? up : Find(shot, prices, kDownReversal, {kAverage}, 6);
  }();
  const struct {
    const char* what;
    Spot at;
    std::vector<std::string> says;  // what the tip's text holds
  } targets[] = {
      {"a candle", candle, {"O:", "H:", "L:", "C:"}},
      {"the moving average", average, {"MA(5)", "[20"}},
      {"a pattern arrow", arrow, {"reversal", "[20"}},
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target.what);
    ASSERT_GE(target.at.x, 0) << "not found on the chart's picture";
    // One motion onto the graph, no button, and the pointer rests.
    display.MoveTo(target.at.x, target.at.y);
    int x = 0, y = 0;
    EXPECT_TRUE(display.WaitForMap([&](int wx, int wy) { return wx >= target.at.x - 40 && wx <= target.at.x + 40 &&
                                                                 wy > target.at.y && wy <= target.at.y + 60; },
                                   &x, &y))
        << "no tip window below the pointer at " << target.at.x << "," << target.at.y;
    const std::string tip = host.WaitLine([](const std::string& line) { return line.rfind("tip ", 0) == 0; }, 30000);
    ASSERT_FALSE(tip.empty()) << "the chart host told of no tip";
    for (const std::string& part : target.says) EXPECT_NE(tip.find(part), std::string::npos) << tip;
    // Off the chart the tip goes away again.
    display.MoveTo(box.right + 60, box.top + 20);
    EXPECT_TRUE(display.WaitForUnmapAt(x, y)) << "the tip stayed after the pointer left";
  }
  host.Stop();
}
