// The splitter window on its own: how the grid grows, the three resize modes and the anchoring,
// the saved state (against Python's struct), and the user's side through injected input:
// dragging bars with a tracking bar or live, within the minimum sizes, by mouse and by keys,
// cancelling, halving by a double click, and bars that cannot be hit.
#include "SplitterCtrl.h"
#include "holdane_test_util.h"
#include "platform/archive.h"

using namespace holdane_test;
namespace display = orvex::display;

namespace {

class Splitter : public ::testing::Test {
 protected:
  void SetUp() override {
    Environment::Get();
    host = MakeHostWindow();
  }
  void TearDown() override {
    for (HWND cell : cells) ::DestroyWindow(cell);
    splitter.reset();
    ::DestroyWindow(host);
    Pump();
  }

  // A splitter of the given client size (its 1-pixel border around it) with a window per cell.
  SplitterCtrl& Make(int rows, int columns, int width, int height) {
    splitter = std::make_unique<SplitterCtrl>();
    EXPECT_TRUE(splitter->Create(CWnd::FromHandle(host), WS_CHILD | WS_VISIBLE, CRect(0, 0, width + 2, height + 2), 1));
    for (int r = 0; r < rows; ++r) splitter->AddRow();
    for (int c = 0; c < columns; ++c) splitter->AddColumn();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        HWND cell = ::CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1,
                                     splitter->GetSafeHwnd(), nullptr, nullptr, nullptr);
        cells.push_back(cell);
        splitter->SetWindow(r, c, cell);
      }
    return *splitter;
  }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int c = 0; c < splitter->GetCountColumn(); ++c) {
      CRect r;
      splitter->GetWindowRect(0, c, &r);
      widths.push_back(r.Width());
    }
    return widths;
  }
  std::vector<int> Heights() {
    std::vector<int> heights;
    for (int r = 0; r < splitter->GetCountRow(); ++r) {
      CRect cell;
      splitter->GetWindowRect(r, 0, &cell);
      heights.push_back(cell.Height());
    }
    return heights;
  }
  // The cell's window where the user sees it, in the splitter's client coordinates.
  CRect WindowOfCell(int row, int column) {
    CRect r;
    ::GetWindowRect(splitter->GetWindow(row, column), &r);
    splitter->ScreenToClient(&r);
    return r;
  }
  // Mouse input at the splitter's client coordinates (its border is 1 pixel).
  void Down(int x, int y, int button = 1) {
    display::MouseButton(splitter->GetSafeHwnd(), x, y, button, true);
    Pump();
  }
  void Up(int x, int y, int button = 1) {
    display::MouseButton(splitter->GetSafeHwnd(), x, y, button, false);
    Pump();
  }
  // A click away from the splitter, so that the next press on a bar is no double click.
  void ClickElsewhere() {
    display::Click(host, 600, 400);
    Pump();
  }
  void Move(int x, int y) {
    display::MouseMove(splitter->GetSafeHwnd(), x, y);
    Pump();
  }
  bool Dragging() {
    bool rows = false;
    bool columns = false;
    bool both = false;
    splitter->IsDraggingState(&rows, &columns, &both);
    return rows || columns || both;
  }

  HWND host = nullptr;
  std::unique_ptr<SplitterCtrl> splitter;
  std::vector<HWND> cells;
};

}  // namespace

TEST_F(Splitter, NewColumnsHalveTheShareOfTheColumnBeforeThem) {
  SplitterCtrl& s = Make(1, 3, 300, 100);
  EXPECT_DOUBLE_EQ(s.GetCell(0, 0)->dynamicWidth, 0.5);
  EXPECT_DOUBLE_EQ(s.GetCell(0, 1)->dynamicWidth, 0.25);
  EXPECT_DOUBLE_EQ(s.GetCell(0, 2)->dynamicWidth, 0.25);
  EXPECT_EQ(s.GetCell(0, 2)->staticWidth, 100);
  // Inserted between two columns: both keep two thirds and the new one takes the rest.
  ASSERT_TRUE(s.InsertColumn(1));
  EXPECT_DOUBLE_EQ(s.GetCell(0, 0)->dynamicWidth, 0.5 * 0.6666666666666666);
  EXPECT_NEAR(s.GetCell(0, 1)->dynamicWidth, 0.75 / 3, 1e-12);
  // Equal shares of the content width of the last layout (300 less three 4-pixel bars).
  s.Update();
  s.SetEqualWidthColumns();
  EXPECT_DOUBLE_EQ(s.GetCell(0, 3)->dynamicWidth, 0.25);
  EXPECT_EQ(s.GetCell(0, 0)->staticWidth, 72);
  EXPECT_EQ(s.GetCell(0, 3)->staticWidth, 72);
  EXPECT_FALSE(s.InsertColumn(4));
  EXPECT_FALSE(s.InsertRow(-1));
  s.DeleteColumn(9);  // outside the grid: nothing happens
  EXPECT_EQ(s.GetCountColumn(), 4);
  EXPECT_EQ(s.GetWindow(3, 0), nullptr);
}

TEST_F(Splitter, ResizeModesLayOutColumnsFromTheirAnchor) {
  struct Case {
    const char* name;
    SPLITTERCTRL_RESIZE mode;
    SPLITTERCTRL_SNAP snap;
    int minimum;
    std::vector<int> widths;  // static widths (or shares in percent for the dynamic mode)
    int client;
    std::vector<int> expected;
  };
  const Case cases[] = {
      // Too narrow: earlier columns give way so that later ones keep the minimum.
      {"static squeezed", SPLITTERCTRL_RESIZE_STATIC, SPLITTERCTRL_SNAP_LEFT_TOP, 20, {100, 100, 100}, 150, {100, 22, 20}},
      {"static roomy", SPLITTERCTRL_RESIZE_STATIC, SPLITTERCTRL_SNAP_LEFT_TOP, 0, {100, 50, 100}, 400, {100, 50, 242}},
      {"static full", SPLITTERCTRL_RESIZE_STATICFULL, SPLITTERCTRL_SNAP_LEFT_TOP, 20, {100, 100, 100}, 150, {100, 100, 20}},
      // Shares 90 and 10 of 300: the small column is raised to 50 at the big one's cost.
      {"dynamic", SPLITTERCTRL_RESIZE_DYNAMIC, SPLITTERCTRL_SNAP_LEFT_TOP, 50, {90, 10}, 304, {250, 50}},
      {"from the right", SPLITTERCTRL_RESIZE_STATIC, SPLITTERCTRL_SNAP_RIGHT_TOP, 0, {60, 80}, 200, {60, 136}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitterCtrl& s = Make(1, static_cast<int>(c.widths.size()), c.client, 50);
    s.SetResizeMode(c.mode);
    s.SetSnapMode(c.snap);
    s.SetMinWidth(c.minimum);
    if (c.mode == SPLITTERCTRL_RESIZE_DYNAMIC) {
      s.SetWidthsForDynamic(c.widths.data());
    } else {
      for (std::size_t i = 0; i < c.widths.size(); ++i) s.SetWidthForStatic(static_cast<int>(i), c.widths[i]);
    }
    s.Update();
    EXPECT_EQ(Widths(), c.expected);
    // Every cell's window sits on its cell.
    for (int col = 0; col < s.GetCountColumn(); ++col) EXPECT_EQ(WindowOfCell(0, col), CRect(s.GetCell(0, col)->rc));
    if (c.snap == SPLITTERCTRL_SNAP_RIGHT_TOP) {
      EXPECT_EQ(s.GetCell(0, 0)->rc.right, c.client);  // column 0 against the right edge
      CRect bar;
      s.GetSplitterRect(false, 0, &bar);
      EXPECT_EQ(bar, CRect(c.client - 64, 0, c.client - 60, 50));
    }
    splitter.reset();
    cells.clear();
  }
}

TEST_F(Splitter, SavedStateIsReadByPythonAndLoadsOnlyIntoCellsThatExist) {
  SplitterCtrl& s = Make(4, 1, 200, 400);
  s.SetHeightForStatic(2, 77);
  const std::string path = Environment::Get().root + "/state.bin";
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive archive(&file, CArchive::store);
    s.SaveState(&archive);
    archive.Close();
  }
  EXPECT_EQ(ReadBytes(path).size(), 68u);
  const std::string decoded = RunOutput(
      "/usr/bin/python3 -c \"import struct,sys;d=open(sys.argv[1],'rb').read();"
      "print(struct.unpack('<ii'+'id'*5,d))\" '" + path + "'");
  EXPECT_EQ(decoded, "(4, 1, 100, 1.0, 100, 0.5, 100, 0.25, 77, 0.125, 100, 0.125)\n");

  // A state of three columns loads into this one-column grid: the first column only.
  const std::string bigger = Environment::Get().root + "/bigger.bin";
  ASSERT_EQ(holdane_test::Run("/usr/bin/python3 -c \"import struct,sys;open(sys.argv[1],'wb').write(struct.pack('<ii'+'id'*5,"
                "2,3,11,0.1,12,0.2,13,0.3,21,0.4,22,0.5))\" '" + bigger + "'"),
            0);
  {
    CFile file;
    ASSERT_TRUE(file.Open(bigger.c_str(), CFile::modeRead));
    CArchive archive(&file, CArchive::load);
    EXPECT_TRUE(s.LoadState(&archive));
  }
  EXPECT_EQ(s.GetCell(0, 0)->staticWidth, 11);
  EXPECT_EQ(s.GetCell(1, 0)->staticWidth, 11);
  EXPECT_EQ(s.GetCell(2, 0)->staticWidth, 100);  // beyond the stored row count
  EXPECT_EQ(s.GetCell(0, 0)->staticHeight, 21);
  EXPECT_EQ(s.GetCell(1, 0)->staticHeight, 22);
  EXPECT_EQ(s.GetCell(2, 0)->staticHeight, 77);

  // Cut short: what was read stays, the rest is untouched, and the load says it failed.
  WriteBytes(bigger, ReadBytes(bigger).substr(0, 30));
  CFile file;
  ASSERT_TRUE(file.Open(bigger.c_str(), CFile::modeRead));
  CArchive archive(&file, CArchive::load);
  EXPECT_FALSE(s.LoadState(&archive));
}

TEST_F(Splitter, TrackingDragStopsAtTheMinimumAndEscapeLeavesEveryCellAsBefore) {
  SplitterCtrl& s = Make(1, 2, 304, 100);
  s.SetMinWidth(40);
  s.Update();
  ASSERT_EQ(Widths(), (std::vector<int>{100, 200}));
  // The bar is x 100..103; its first pixel belongs to the cell on its left.
  Down(103, 50);
  ASSERT_TRUE(Dragging());
  Move(303, 50);
  EXPECT_EQ(Widths(), (std::vector<int>{100, 200}));  // a tracking bar only, until the release
  Up(303, 50);
  EXPECT_FALSE(Dragging());
  EXPECT_EQ(Widths(), (std::vector<int>{260, 40}));
  EXPECT_EQ(WindowOfCell(0, 1), CRect(264, 0, 304, 100));

  // Escape in the middle of a drag: nothing changes and the drag is over.
  ClickElsewhere();
  Down(263, 50);
  Move(120, 50);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Dragging());
  Up(120, 50);
  EXPECT_EQ(Widths(), (std::vector<int>{260, 40}));
  // Keys move a bar that a press took: Left by a pixel, Ctrl+Left by ten; Return commits.
  ClickElsewhere();
  Down(263, 50);
  Press(VK_LEFT);
  Press(VK_LEFT, display::kCtrl);
  Press(VK_RETURN);
  EXPECT_FALSE(Dragging());
  EXPECT_EQ(Widths(), (std::vector<int>{249, 51}));
  // The keyboard cannot push a cell below the minimum either.
  ClickElsewhere();
  Down(252, 50);
  for (int i = 0; i < 30; ++i) Press(VK_LEFT, display::kCtrl);
  Press(VK_RETURN);
  EXPECT_EQ(Widths(), (std::vector<int>{40, 260}));
  Up(1, 1);
}

TEST_F(Splitter, LiveDragMovesWindowsAtOnceAndAnotherButtonPutsThemBack) {
  SplitterCtrl& s = Make(2, 1, 100, 304);
  s.SetDraggingMode(SPLITTERCTRL_DRAGGING_DYNAMIC);
  s.Update();
  ASSERT_EQ(Heights(), (std::vector<int>{100, 200}));
  Down(50, 102);
  Move(50, 152);
  EXPECT_EQ(Heights(), (std::vector<int>{150, 150}));
  EXPECT_EQ(WindowOfCell(1, 0), CRect(0, 154, 100, 304));
  Down(50, 152, 3);  // the right button cancels
  EXPECT_FALSE(Dragging());
  EXPECT_EQ(Heights(), (std::vector<int>{100, 200}));
  EXPECT_EQ(WindowOfCell(1, 0), CRect(0, 104, 100, 304));
  Up(50, 152, 3);
  Up(50, 152);
  // Dragged up as far as it goes: with a minimum of 0 a cell can reach height 0.
  ClickElsewhere();
  Down(50, 102);
  Move(50, 0);
  Up(50, 0);
  EXPECT_EQ(Heights(), (std::vector<int>{0, 300}));
}

TEST_F(Splitter, DoubleClickSharesTheNeighboursRoomEvenly) {
  SplitterCtrl& s = Make(1, 2, 305, 50);
  s.SetWidthForStatic(0, 100);
  s.Update();
  ASSERT_EQ(Widths(), (std::vector<int>{100, 201}));
  display::Click(s.GetSafeHwnd(), 103, 20);
  display::Click(s.GetSafeHwnd(), 103, 20);
  Pump();
  EXPECT_EQ(Widths(), (std::vector<int>{150, 151}));
  EXPECT_EQ(WindowOfCell(0, 1), CRect(154, 0, 305, 50));
}

TEST_F(Splitter, InactiveAndOnePixelBarsStartNoDrag) {
  SplitterCtrl& s = Make(1, 3, 304, 50);
  s.ActiveColumnSplitter(0, false);
  s.Update();
  const HWND window = s.GetSafeHwnd();
  CPoint onBar0(103, 20);
  ::ClientToScreen(window, &onBar0);
  EXPECT_EQ(::SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(onBar0.x, onBar0.y)), HTCLIENT);
  CPoint onBar1(207, 20);
  ::ClientToScreen(window, &onBar1);
  EXPECT_EQ(::SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(onBar1.x, onBar1.y)), HTSPLITTER_COLUMN);
  // The pixel of the bar next to the cell counts as the cell's.
  EXPECT_EQ(::SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(onBar1.x - 3, onBar1.y)), HTCLIENT);
  Down(103, 20);
  EXPECT_FALSE(Dragging());
  Up(103, 20);

  // With one-pixel bars there is nothing to hit.
  struct Thin : SplitterCtrl {
    int GetSplitterWidth(ISplitterCtrlRecalc*) override { return 1; }
  };
  splitter.reset();
  cells.clear();
  splitter = std::make_unique<Thin>();
  ASSERT_TRUE(splitter->Create(CWnd::FromHandle(host), WS_CHILD | WS_VISIBLE, CRect(0, 0, 102, 52), 1));
  splitter->AddRow();
  splitter->AddColumn();
  splitter->AddColumn();
  splitter->Update();
  for (int x = 98; x <= 103; ++x) {
    ClickElsewhere();
    Down(x, 20);
    EXPECT_FALSE(Dragging()) << x;
    Up(x, 20);
  }
}
