// Where dialogs and message boxes come on screen: centred on their owner, and inside the work
// area however small the owner is and at whichever corner of the screen it stands, also when
// the dialog places itself off the screen before it is shown.
#include <gtest/gtest.h>

#include "owner_fixture.h"
#include "platform/colordialog.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"

using namespace ownertest;

namespace {

void PrintRect(const RECT& r, std::ostream* os) { *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")"; }

// A dialog that puts itself where a caller asked (a form's Top and Left, say), off the screen.
class PlacedDialog : public CDialog {
 public:
  PlacedDialog(CWnd* parent, POINT at) : CDialog(5001u, parent), m_at(at) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, m_at.x, m_at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }

 private:
  POINT m_at;
};

struct Kind {
  const char* name;
  // Opens the modal thing with `owner`; it is closed by the queued action.
  std::function<void(HWND owner)> open;
};

class DialogPlacement : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  }
  // The window rectangle of the modal thing `open` shows.
  RECT Shown(const Kind& kind, HWND owner) {
    RECT shown{};
    orvex::test::PushAnswer(orvex::ModalAction([&shown](HWND window) {
      GetWindowRect(window, &shown);
      PostMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }));
    kind.open(owner);
    return shown;
  }
};

TEST_F(DialogPlacement, ASmallOwnerAtAnyCornerLeavesDialogsAndMessageBoxesInsideTheWorkArea) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  const int w = 120, h = 80;
  const struct {
    const char* name;
    POINT at;
  } corners[] = {
      {"top left", {work.left, work.top}},
      {"top right", {work.right - w, work.top}},
      {"bottom left", {work.left, work.bottom - h}},
      {"bottom right", {work.right - w, work.bottom - h}},
      {"half off the top left", {work.left - w / 2, work.top - h / 2}},
      {"half off the bottom right", {work.right - w / 2, work.bottom - h / 2}},
  };
  const Kind kinds[] = {
      {"dialog", [](HWND owner) { CDialog(5001u, CWnd::FromHandle(owner)).DoModal(); }},
      {"message box",
       [](HWND owner) {
         MessageBox(owner, "The request generator cannot save this definition: a field is counted by a record "
                           "that does not exist.",
                    "Request Generator", MB_OKCANCEL | MB_ICONERROR);
       }},
      {"colour dialog", [](HWND owner) { CColorDialog(RGB(10, 20, 30), 0, CWnd::FromHandle(owner)).DoModal(); }},
      {"dialog placed off the screen",
       [](HWND owner) {
         RECT r{};
         GetWindowRect(owner, &r);
         PlacedDialog(CWnd::FromHandle(owner), POINT{r.left - 400, r.bottom + 300}).DoModal();
       }},
  };
  for (const auto& corner : corners) {
    HWND owner = CreateWindowEx(0, OwnerClass(), "small", WS_POPUP | WS_CAPTION | WS_VISIBLE, corner.at.x, corner.at.y,
                                w, h, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    for (const Kind& kind : kinds) {
      const RECT shown = Shown(kind, owner);
      std::ostringstream where;
      PrintRect(shown, &where);
      EXPECT_GT(shown.right - shown.left, w) << kind.name << " was not shown";
      EXPECT_TRUE(shown.left >= work.left && shown.top >= work.top && shown.right <= work.right &&
                  shown.bottom <= work.bottom)
          << kind.name << " from an owner at the " << corner.name << " lies at " << where.str();
    }
    DestroyWindow(owner);
  }
}

TEST_F(DialogPlacement, AnOwnerInTheMiddleStillCentresItsDialog) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  const int cx = (work.left + work.right) / 2, cy = (work.top + work.bottom) / 2;
  HWND owner = CreateWindowEx(0, OwnerClass(), "middle", WS_POPUP | WS_VISIBLE, cx - 60, cy - 40, 120, 80, nullptr,
                              nullptr, nullptr, nullptr);
  const RECT shown = Shown({"dialog", [](HWND o) { CDialog(5001u, CWnd::FromHandle(o)).DoModal(); }}, owner);
  EXPECT_NEAR((shown.left + shown.right) / 2, cx, 1);
  EXPECT_NEAR((shown.top + shown.bottom) / 2, cy, 1);
  DestroyWindow(owner);
}

}  // namespace
