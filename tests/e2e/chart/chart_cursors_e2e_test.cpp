// The chart's own cursors on a real X display: the chart host under openbox on Xvfb, the pointer
// moved and pressed by XTEST, and the cursor the X server shows read back through XFixes and
// compared pixel for pixel, with its hot spot, against the chart library's cursor resource, over
// a graph's legend, a drawing tool, the bar between two panes and a graph being dragged.
// Xlib stays in this file: its names clash with the window system's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"
#include "xscreen.h"

// Last: Xlib's macros (Bool, None, Status) would change the names of everything above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "xwindow.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

struct CursorImage {
  int width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<std::uint32_t> argb;
  bool operator==(const CursorImage&) const = default;
};

// The chart library's cursor resource as its file draws it: '.' transparent, 'X' black, 'o'
// white (read here on its own, as the oracle of what the X server must show).
CursorImage Resource(int id) {
  CursorImage image;
  std::ifstream in(std::string(ORVEX_BIN_DIR) + "/res/Vantrel/" + std::to_string(id) + ".cursor");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("hotspot ", 0) == 0) {
      std::sscanf(line.c_str() + 8, "%d %d", &image.xhot, &image.yhot);
      continue;
    }
    image.width = static_cast<int>(line.size());
    ++image.height;
    for (char c : line) image.argb.push_back(c == 'X' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0u);
  }
  return image;
}

// The chart cursor an image is, or its size and hot spot when it is none of them.
std::string Describe(const CursorImage& image) {
  for (int id : {8011, 8012, 8013, 8014, 8016, 8017, 8018, 8019, 8020, 8021, 8022, 8023})
    if (Resource(id) == image) return "cursor " + std::to_string(id);
  return "a cursor of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " with its hot spot at " +
         std::to_string(image.xhot) + "," + std::to_string(image.yhot);
}

// The test's own connection: XTEST input at root coordinates, and the cursor the server shows.
class XTestPointer {
 public:
  XTestPointer() : m_display(XOpenDisplay(nullptr)) {
    int error = 0;
    if (m_display && XFixesQueryExtension(m_display, &m_fixesEvent, &error))
      XFixesSelectCursorInput(m_display, DefaultRootWindow(m_display), XFixesDisplayCursorNotifyMask);
  }
  ~XTestPointer() {
    if (m_display) XCloseDisplay(m_display);
  }
  XTestPointer(const XTestPointer&) = delete;
  XTestPointer& operator=(const XTestPointer&) = delete;

  bool Ready() const { return m_display != nullptr; }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
    XFlush(m_display);
  }
  CursorImage Shown() {
    CursorImage image;
    XFixesCursorImage* shown = XFixesGetCursorImage(m_display);
    if (!shown) return image;
    image.width = shown->width;
    image.height = shown->height;
    image.xhot = shown->xhot;
    image.yhot = shown->yhot;
    for (int i = 0; i < shown->width * shown->height; ++i)
      image.argb.push_back(static_cast<std::uint32_t>(shown->pixels[i] & 0xFFFFFFFFu));
    XFree(shown);
    return image;
  }
  // Waits for the server to show `want`, taking its cursor change notices as they come; the
  // last cursor seen when it does not come within the (generous) deadline.
  bool WaitFor(const CursorImage& want, CursorImage* last) {
    return xwindow::AwaitDisplay(m_display, [&] {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
      }
      *last = Shown();
      return *last == want;
    });
  }


 private:
  ::Display* m_display;
  int m_fixesEvent = 0;
};

// With ORVEX_TEST_SHOTS set, the cursor as the server showed it, four times its size on grey,
// for a person to look at.
void SaveForPerson(const CursorImage& image, int id) {
  const char* folder = std::getenv("ORVEX_TEST_SHOTS");
  if (!folder || image.width <= 0) return;
  constexpr int kZoom = 4;
  CSurface picture(image.width * kZoom, image.height * kZoom);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t p = image.argb[static_cast<std::size_t>((y / kZoom) * image.width + x / kZoom)];
      picture.Row(y)[x] = (p >> 24) ? (0xFF000000u | p) : 0xFF808080u;
    }
  picture.SavePng((std::string(folder) + "/xcursor-" + std::to_string(id) + ".png").c_str());
}

class ChartCursors : public ProgramTest {};

}  // namespace

TEST_F(ChartCursors, TheXServerShowsTheChartsOwnCursorsWhereTheChartSetsThem) {
  XTestPointer pointer;
  if (!pointer.Ready()) GTEST_SKIP() << "no X display (run_under_xvfb.sh gives one)";
  // The sample chart (candles above, volume below, the bar between them at y 260) with a
  // horizontal line placed at y 80 by a click with that tool; the save tells the test the chart
  // is ready.
  // The sample's chart lets its graphs be dragged (its default disable flag does not).
  std::string xml = ReadFileBytes(fs::path(ORVEX_SOURCE_DIR) / "tools" / "charthost" / "samples" / "chart.xml");
  const std::string tag = "<Chart Name=\"Chart1\" Width=\"640\" Height=\"400\"";
  ASSERT_NE(xml.find(tag), std::string::npos);
  xml.replace(xml.find(tag), tag.size(), tag + " DisableFlag=\"0x8000\"");
  const fs::path chart = Temp("chart.xml"), events = Temp("line.events"), placed = Temp("placed.xml");
  std::ofstream(chart, std::ios::binary) << xml;
  std::ofstream(events) << "tool 701\nclick 200 80\nidle\nsave " << placed.string() << "\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/charthost", chart.string(), "--config",
                          InstallationConfig().string(), "--csv",
                          (fs::path(ORVEX_SOURCE_DIR) / "dist" / "Data" / "Chart" / "table.csv").string(), "--events",
                          events.string(), "--log", Temp("charthost.log").string()}));
  xscreen::Box box;
  const std::string title = "charthost - " + chart.string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(placed) && xscreen::Find(title, &box)) && host.Running() && std::chrono::steady_clock::now() < deadline)
    poll(nullptr, 0, 50);
  ASSERT_TRUE(fs::exists(placed)) << "the chart host did not place the line\n" << ReadFileBytes(Temp("charthost.log"));
  ASSERT_TRUE(xscreen::Find(title, &box)) << "no window titled " << title;

  struct Step {
    const char* what;
    int x, y;  // in the chart; x -1 is right of the window
    int button;  // 1 press, -1 release, 0 none, before the move
    int cursor;
  };
  const Step steps[] = {
      {"the candles' legend", 20, 10, 0, 8022},
      {"the horizontal line", 420, 80, 0, 8021},
      {"a click on an empty spot", 320, 230, 0, 0},
      {"", 320, 230, 1, 0},
      {"", 320, 230, -1, 0},
      {"the bar between the panes", 320, 260, 0, 8017},
      {"the volume's legend", 20, 270, 0, 8022},
      {"the volume dragged into the price pane", 60, 230, 1, 8014},
      {"", 300, 150, 0, 8014},
      {"the volume dragged off the chart", -1, 150, 0, 8016},
      {"the volume brought back", 300, 330, 0, 8014},
      {"", 300, 330, -1, 0},
  };
  for (const Step& step : steps) {
    if (step.button > 0) pointer.Button(true);
    if (step.button < 0) pointer.Button(false);
    pointer.MoveTo(step.x < 0 ? box.right + 40 : box.left + step.x, box.top + step.y);
    if (!step.cursor) continue;
    SCOPED_TRACE(step.what);
    const CursorImage want = Resource(step.cursor);
    ASSERT_EQ(want.width, 32) << "the cursor resource " << step.cursor;
    CursorImage shown;
    EXPECT_TRUE(pointer.WaitFor(want, &shown)) << "cursor " << step.cursor << " not shown; the server shows " << Describe(shown);
    SaveForPerson(shown, step.cursor);
  }
  host.Stop();
}
