// The window-side helpers: memory DC, DIB section, context menu and drag and drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContextMenu.h"
#include "DIBSectionLite.h"
#include "DragDrop.h"
#include "MemDC.h"
#include "platform/dc.h"
#include "platform/display.h"
#include "platform/gdiobject.h"
#include "platform/messagebox.h"
#include "platform/win.h"

namespace {

// A white 32-bit surface to draw on and read back.
class Canvas {
 public:
  Canvas(int width, int height) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    // The bitmap must be in the DC before the fill, since a new memory DC has only a 1x1
    // monochrome one.
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  // m_bitmap is destroyed before m_dc, so it is taken out of the DC here first.
  ~Canvas() { m_dc.SelectObject(m_old); }
  CDC* dc() { return &m_dc; }
  COLORREF At(int x, int y) { return ::GetPixel(m_dc, x, y); }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
};

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

HWND MakeWindow(int x, int y, int w, int h, HWND parent = nullptr) {
  // A window class can be registered under one name only once per process, while this helper runs
  // for several windows and tests.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "TrevanceTestWnd";
    RegisterClass(&wc);
    registered = true;
  }
  // With a parent the position is relative to its client area; without one the window is a popup
  // in screen coordinates.
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return CreateWindowEx(0, "TrevanceTestWnd", "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(MemDC, DrawingReachesTheTargetOnlyWhenTheBufferGoes) {
  Canvas canvas(20, 20);
  {
    // The area starts at (5, 5), away from the origin, so drawing that ignored the offset would
    // land in the wrong place.
    const CRect area(5, 5, 15, 15);
    CMemDC memory(canvas.dc(), &area);
    ASSERT_TRUE(memory.IsBuffered());
    memory.FillSolidRect(6, 6, 2, 2, RGB(255, 0, 0));  // target coordinates
    // The target is still white while the buffer lives; the copy happens when memory is destroyed
    // at the closing brace.
    EXPECT_EQ(canvas.At(6, 6), RGB(255, 255, 255));
  }
  // The 2x2 square covers 6 and 7 in both directions, so (7, 7) is its last pixel and (8, 8) lies
  // outside it.
  EXPECT_EQ(canvas.At(6, 6), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(7, 7), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(8, 8), RGB(255, 255, 255));   // what was not drawn comes back as it was
  EXPECT_EQ(canvas.At(16, 16), RGB(255, 255, 255));  // outside the area
}

TEST(DIBSectionLite, CopiesABitmapAndDrawsItWithTheMagentaKey) {
  CBitmap picture;
  picture.CreateBitmap(3, 1, 1, 32, nullptr);
  {
    CDC paint;
    paint.CreateCompatibleDC(nullptr);
    CBitmap* old = paint.SelectObject(&picture);
    // The bitmap was created without initial data, so all three pixels are set before two of them
    // are recoloured.
    paint.FillSolidRect(0, 0, 3, 1, RGB(255, 255, 255));
    ::SetPixel(paint, 0, 0, RGB(255, 0, 255));
    ::SetPixel(paint, 1, 0, RGB(0, 128, 0));
    // A bitmap can be selected into only one DC at a time, so it is released before the DIB
    // section reads it.
    paint.SelectObject(old);
  }
  CDIBSectionLite dib;
  ASSERT_TRUE(dib.SetBitmap(&picture));
  EXPECT_EQ(dib.GetSize(), CSize(3, 1));
  ASSERT_NE(dib.GetDIBits(), nullptr);
  const auto* bgra = static_cast<const BYTE*>(dib.GetDIBits());
  // Each pixel takes four bytes in the order blue, green, red, unused, so the second pixel starts
  // at byte 4 and its green is byte 5.
  EXPECT_EQ(bgra[4 + 1], 128);  // second pixel's green

  Canvas target(5, 2);
  // The three pixels land on x = 1 to 3; the magenta one at x = 1 is skipped and leaves the white
  // showing.
  EXPECT_TRUE(dib.Draw(target.dc(), CPoint(1, 1), 0, TRUE));
  EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(target.At(2, 1), RGB(0, 128, 0));
  // Stretch is called without a key, so magenta is copied like any other colour.
  EXPECT_TRUE(dib.Stretch(target.dc(), CPoint(0, 0), CSize(3, 1)));
  EXPECT_EQ(target.At(0, 0), RGB(255, 0, 255));
  // A null bitmap is refused and the picture held before is dropped as well.
  EXPECT_FALSE(dib.SetBitmap(static_cast<HBITMAP>(nullptr)));
  EXPECT_TRUE(dib.IsEmpty());
}

namespace {

// Records which handler calls a menu makes. The two handlers cover the two accepted signatures: an
// int id with a result, and a pointer-sized id without one.
class CMenuOwner : public CTypeImpl {
 public:
  std::vector<std::pair<INT_PTR, std::string>> picked;
  CPoint lastPoint;
  int OnPick(int id, const char* text, CPoint& point) {
    picked.emplace_back(id, text);
    lastPoint = point;
    return 1;
  }
  void OnObject(INT_PTR id, const char* text, CPoint&) { picked.emplace_back(id, text); }
};

// Turns the item tree into lines that can be compared: two spaces per level, "----" for a
// separator and "#n" for an item with a command number. Deep, two levels down with command 2,
// becomes "    Deep#2".
std::vector<std::string> Shape(const CContextMenu& menu, const std::vector<CContextMenu::Item>& items,
                               const std::string& indent = "") {
  std::vector<std::string> lines;
  for (const CContextMenu::Item& item : items) {
    const CContextMenu::Entry& entry = menu.GetEntry(item.entry);
    lines.push_back(indent + (entry.IsSeparator() ? std::string("----") : std::string(entry.text.c_str())) +
                    (item.command ? "#" + std::to_string(item.command) : ""));
    for (const std::string& line : Shape(menu, item.children, indent + "  ")) lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(ContextMenu, EntriesNestByDepthAndFollowTheMode) {
  CMenuOwner owner;
  CContextMenu menu;
  menu.AddRMenu("Delete Binding...", 10, CContextMenu::kDesign, &owner, &CMenuOwner::OnPick);
  menu.AddRMenu("", -1, CContextMenu::kBoth, &owner);
  menu.AddRMenu("Linked Screen", 0, CContextMenu::kBoth, &owner);
  // Leading dashes give the depth: this goes under "Linked Screen", and "--Deep" goes under
  // "-Sub". A lone "-" with id -1 is a separator one level down.
  menu.AddRMenu("-Screen A", 200, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick);
  menu.AddRMenu("-", -1, CContextMenu::kBoth, &owner);
  menu.AddRMenu("-Sub", 0, CContextMenu::kBoth, &owner);
  menu.AddRMenu("--Deep", 300, CContextMenu::kRun, &owner, &CMenuOwner::OnPick);
  menu.AddRMenu("Design Only", 0, CContextMenu::kDesign, &owner);
  menu.AddRMenu("-Hidden at run time", 20, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick);
  menu.AddRMenu("Select Control", 0, CContextMenu::kBoth, &owner);
  menu.AddRMenu("-Edit1", reinterpret_cast<INT_PTR>(&owner), CContextMenu::kBoth, &owner, &CMenuOwner::OnObject);
  menu.AddRMenu("Grayed", 30, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick, CContextMenu::kGrayed);
  menu.AddRMenu("", -1, CContextMenu::kBoth, &owner);
  // Counts only entries added for exactly that mode, "Delete Binding..." and "Design Only"; those
  // for both modes are not included.
  EXPECT_EQ(menu.GetSize(CContextMenu::kDesign), 2);
  EXPECT_EQ(menu.GetSize(), 13);

  // At run time "Delete Binding..." is hidden, so the separator after it would come first and is
  // dropped, as is the one at the end. "Design Only" takes its child with it, although the child
  // is marked for both modes.
  const std::vector<CContextMenu::Item> run = menu.GetShownItems(TRUE);
  EXPECT_EQ(Shape(menu, run), (std::vector<std::string>{"Linked Screen", "  Screen A#1", "  ----", "  Sub",
                                                        "    Deep#2", "Select Control", "  Edit1#3", "Grayed#4"}));
  // In design mode "Deep" is hidden, which leaves "Sub" empty, so "Sub" goes and so does the
  // separator before it. Commands are numbered from 1 among the shown entries: "Screen A" is 2
  // here but 1 at run time, so Execute needs the same list the number came from.
  const std::vector<CContextMenu::Item> design = menu.GetShownItems(FALSE);
  EXPECT_EQ(Shape(menu, design),
            (std::vector<std::string>{"Delete Binding...#1", "----", "Linked Screen", "  Screen A#2", "Design Only",
                                      "  Hidden at run time#3", "Select Control", "  Edit1#4", "Grayed#5"}));

  // Command 2 in the run list is "Deep", so the handler gets its id 300, its text without dashes
  // and the point.
  EXPECT_EQ(menu.Execute(run, 2, POINT{7, 8}), 1);
  EXPECT_EQ(menu.Execute(run, 3, POINT{0, 0}), 1);  // the id carries the object
  EXPECT_EQ(menu.Execute(run, 4, POINT{0, 0}), 0);  // grayed
  // No item has the number 9, so nothing runs.
  EXPECT_EQ(menu.Execute(run, 9, POINT{0, 0}), 0);
  ASSERT_EQ(owner.picked.size(), 2u);
  EXPECT_EQ(owner.picked[0], (std::pair<INT_PTR, std::string>{300, "Deep"}));
  EXPECT_EQ(owner.lastPoint, CPoint(7, 8));
  EXPECT_EQ(owner.picked[1].first, reinterpret_cast<INT_PTR>(&owner));
}

TEST(ContextMenu, TrackRunsThePickedEntry) {
  CMenuOwner owner;
  CContextMenu menu;
  menu.AddRMenu("Copy", 5, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick);
  menu.GetEntry(0).text = "복사";  // a translation put in before showing
  HWND window = CreateWindowEx(0, "STATIC", "menu owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // The answers are kept outside the test, so any left by an earlier one are cleared first.
  orvex::test::ClearAnswers();
  orvex::test::PushAnswer(CString("cancel"));
  EXPECT_EQ(menu.Track(POINT{1, 2}, window, TRUE), 0);  // the user closed the menu
  // The queued answer was used up, so the 0 came from a menu that was really shown and closed.
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u);
  DestroyWindow(window);
  // The hook stands in for showing the menu and returns the first item's command, so Track can run
  // without a window.
  CContextMenu::SetTrackHook([](const CContextMenu&, const std::vector<CContextMenu::Item>& items) {
    return items.empty() ? 0 : items.front().command;
  });
  EXPECT_EQ(menu.Track(POINT{1, 2}, nullptr, TRUE), 1);
  // The hook is static and would otherwise also answer menus in later tests.
  CContextMenu::SetTrackHook(nullptr);
  ASSERT_EQ(owner.picked.size(), 1u);
  // The handler gets the text as it stands when picked, here the translated one.
  EXPECT_EQ(owner.picked[0], (std::pair<INT_PTR, std::string>{5, "복사"}));
}

TEST(ContextMenu, TrackShowsNestedEntriesAsAPopupMenu) {
  CMenuOwner owner;
  CContextMenu menu;
  menu.AddRMenu("Copy", 5, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick);
  menu.AddRMenu("Linked Screen", 0, CContextMenu::kBoth, nullptr);
  menu.AddRMenu("-Screen A", 7, CContextMenu::kBoth, &owner, &CMenuOwner::OnPick);
  orvex::test::ClearAnswers();
  // Throws away questions recorded earlier, so the single one counted below belongs to this Track
  // call.
  orvex::test::TakeQuestions();
  // The answer names the path through the submenus, with ">" between levels and no depth dashes.
  orvex::test::PushAnswer(CString("Linked Screen>Screen A"));
  HWND window = CreateWindowEx(0, "STATIC", "menu owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(menu.Track(POINT{10, 20}, window, TRUE), 1);
  DestroyWindow(window);
  ASSERT_EQ(owner.picked.size(), 1u);
  EXPECT_EQ(owner.picked[0], (std::pair<INT_PTR, std::string>{7, "Screen A"}));
  const std::vector<orvex::ModalQuestion> asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, "Menu");
}

namespace {

// Notes the order of the drag callbacks and replies to enter and over with answer, so a test
// decides whether a drop is accepted.
class RecordingSupport : public IDragSupport {
 public:
  std::vector<std::string> calls;
  CString dropped;
  CPoint dropPoint;
  DROPEFFECT answer = DROPEFFECT_COPY;
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
    calls.push_back("enter");
    return answer;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
    calls.push_back("over");
    return answer;
  }
  void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    calls.push_back("drop");
    // The text is fetched during the callback, while the data object is at hand.
    data->GetText(CF_DRAGTEXT, dropped);
    dropPoint = point;
    return TRUE;
  }
};

// The calls with repeats folded (how many moves the display reports is its own business); a
// lone "enter" gets an "over" so that the shape compares the same either way.
std::vector<std::string> Collapsed(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    if (!out.empty() && out.back() == call) continue;
    // {"enter", "drop"} becomes enter, over, drop, and {"enter", "over", "over", "leave"} becomes
    // enter, over, leave.
    if (!out.empty() && out.back() == "enter" && call != "over") out.push_back("over");
    out.push_back(call);
  }
  return out;
}

// Gives each test a source window and, beside it, a target window with a child inside. They are
// made afresh each time, so no registration on a window carries over.
class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_source = MakeWindow(0, 0, 100, 100);
    m_target = MakeWindow(200, 0, 100, 100);
    m_child = MakeWindow(10, 10, 50, 50, m_target);
    // Handles the messages from creating the windows before a test starts sending mouse input.
    orvex::display::PumpUntilIdle();
  }
  void TearDown() override {
    DestroyWindow(m_source);
    // Destroying the target also destroys its child, so m_child needs no call of its own.
    DestroyWindow(m_target);
    orvex::display::PumpUntilIdle();
  }
  HWND m_source = nullptr;
  HWND m_target = nullptr;
  HWND m_child = nullptr;
};

}  // namespace

TEST_F(DragDropTest, TextDraggedOntoARegisteredWindowIsDropped) {
  RecordingSupport support;
  CDropTarget target;
  ASSERT_TRUE(target.Initialize(m_target, &support));
  CDropTarget second;
  EXPECT_FALSE(second.Initialize(m_target, &support));  // one target per window
  EXPECT_EQ(CDropTarget::FindTarget(m_child), &target);  // children drop on their registered parent

  // DoDragDrop returns only when the drag has ended, so the mouse input is queued before the call.
  orvex::display::MouseButton(m_source, 10, 10, 1, true);
  orvex::display::PumpUntilIdle();
  orvex::display::MouseMove(m_source, 12, 11);       // still inside the start rectangle
  // The child covers 10 to 60 in the target's coordinates, so (30, 30) is over it and (80, 40)
  // over the target itself.
  orvex::display::MouseMove(m_target, 30, 30);       // over the child of the target
  orvex::display::MouseMove(m_target, 80, 40);
  orvex::display::MouseButton(m_target, 80, 40, 1, false);
  const RECT start{5, 5, 15, 15};
  CDropSource source;
  // The source gets back the effect that the target's support answered with.
  EXPECT_EQ(source.DoDragDrop("FIELD=1234", &start, POINT{10, 10}), static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  EXPECT_EQ(Collapsed(support.calls), (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(support.dropped, "FIELD=1234");
  // The point is relative to the target window, although that window stands at x = 200 on the
  // screen.
  EXPECT_EQ(support.dropPoint, CPoint(80, 40));
  // The mouse capture must be given up when the drag ends, or other windows would get no mouse
  // input.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragDropTest, RefusedOrCancelledDragsDropNothing) {
  RecordingSupport support;
  // The target refuses, so letting go of the button must end in a leave and not a drop.
  support.answer = DROPEFFECT_NONE;
  CDropTarget target;
  ASSERT_TRUE(target.Initialize(m_target, &support));
  CDropSource source;

  orvex::display::MouseButton(m_source, 10, 10, 1, true);
  orvex::display::MouseMove(m_target, 50, 50);
  orvex::display::MouseButton(m_target, 50, 50, 1, false);
  EXPECT_EQ(source.DoDragDrop("x", nullptr, POINT{10, 10}), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  EXPECT_EQ(Collapsed(support.calls), (std::vector<std::string>{"enter", "over", "leave"}));

  support.calls.clear();
  // This time the target would accept, so only the Escape key can be what prevents the drop.
  support.answer = DROPEFFECT_MOVE;
  orvex::display::MouseButton(m_source, 10, 10, 1, true);
  orvex::display::MouseMove(m_target, 50, 50);
  orvex::display::KeyPress(VK_ESCAPE);
  EXPECT_EQ(source.DoDragDrop("x", nullptr, POINT{10, 10}), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  EXPECT_EQ(Collapsed(support.calls), (std::vector<std::string>{"enter", "over", "leave"}));
  // Escape ended the drag with the button still down; releasing it keeps that state out of later
  // tests.
  orvex::display::MouseButton(m_target, 50, 50, 1, false);

  // After Revoke the window must no longer be found as a target, even though target itself still
  // exists.
  target.Revoke();
  EXPECT_EQ(CDropTarget::FindTarget(m_target), nullptr);
}
