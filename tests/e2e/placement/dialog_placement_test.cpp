// The form designer's dialogs and a message box under a window manager (openbox on Xvfb,
// run_under_xvfb.sh), each opened from a small owner window standing at a corner of the screen:
// centred on the owner they would hang off the screen, so they are moved into the work area.
// What counts is the frame the window manager draws (title bar and borders), read from the X
// server: all of it lies inside the work area the manager announces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FieldSelectDlg.h"
#include "InsertItemDlg.h"
#include "api/ComDialog.h"
#include "platform/display.h"
#include "platform/dynlib.h"
#include "platform/messagebox.h"
#include "platform/mfc.h"
#include "placement_rig.h"
#include "window_frames.h"

namespace {

using placement_test::Box;
using placement_test::TitleOf;
using placement_test::WindowFrames;

struct Library {
  PFN_CreateComDialog create = nullptr;
  PFN_DestroyComDialog destroy = nullptr;
};

const Library& Dialogs() {
  static const Library library = [] {
    Library lib;
    const HMODULE module = ::LoadLibrary("PemberthDialog.dll");
    lib.create = reinterpret_cast<PFN_CreateComDialog>(::GetProcAddress(module, "CreateComDialog"));
    lib.destroy = reinterpret_cast<PFN_DestroyComDialog>(::GetProcAddress(module, "DestroyComDialog"));
    return lib;
  }();
  return library;
}

// Runs a dialog modally with `owner` as its owner.
using Run = std::function<void(CWnd* owner)>;

Run ByIdentifier(const char* id) {
  return [id](CWnd* owner) {
    IComDialog* dialog = Dialogs().create(id, owner);
    ASSERT_NE(dialog, nullptr) << id;
    dialog->DoModalDlg();
    Dialogs().destroy(id, dialog);
  };
}

struct Opened {
  const char* name;
  Run run;
};
void PrintTo(const Opened& opened, std::ostream* out) { *out << opened.name; }

const std::vector<Opened>& DesignerDialogs() {
  static const std::vector<Opened> all = {
      {"Binding", ByIdentifier("Pemberth.Binding.1")},
      {"SelectColor", ByIdentifier("Pemberth.SelectColor.1")},
      {"GridConfiguration", ByIdentifier("Pemberth.GridConfiguration.1")},
      {"ListBoxSel", ByIdentifier("Pemberth.ListBoxSelDlg.1")},
      {"MenuRights", ByIdentifier("Pemberth.MenuRightsManagementDlg.1")},
      {"RecordInform", ByIdentifier("Pemberth.RecordInform.1")},
      {"RequestGen", ByIdentifier("Pemberth.RequestGenDlg.1")},
      {"StrFormat", ByIdentifier("Pemberth.StrFormat.1")},
      {"TemplateSelect", ByIdentifier("Pemberth.TemplateSelectDialog.1")},
      {"FieldSelect", [](CWnd* owner) { CFieldSelectDlg(owner).DoModalDlg(); }},
      {"InsertItem", [](CWnd* owner) { CInsertItemDlg(owner).DoModal(); }},
      {"MessageBox", [](CWnd* owner) { ::MessageBox(owner->m_hWnd, "Save the changes?", "Confirm", MB_OKCANCEL); }},
  };
  return all;
}

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
const char* const kCornerNames[] = {"top left", "top right", "bottom left", "bottom right"};

class DialogPlacement : public ::testing::TestWithParam<Opened> {
 protected:
  static void SetUpTestSuite() {
    static CWinApp app("test_e2e_dialog_placement");
    (void)app;
  }
  void SetUp() override {
    ASSERT_TRUE(m_frames.Connected()) << "no X display";
    ASSERT_NE(Dialogs().create, nullptr) << "PemberthDialog's entry points are missing";
    const std::optional<Box> work = placement_test::AnnouncedWorkArea(m_frames);
    ASSERT_TRUE(work) << "the window manager announces no work area";
    m_work = *work;
  }
  void TearDown() override { orvex::test::ClearAnswers(); }

  // A small captioned window whose own rect stands in `corner` of the work area.
  void MakeOwner(Corner corner) {
    constexpr int kWidth = 160, kHeight = 90;
    const bool right = corner == kTopRight || corner == kBottomRight;
    const bool bottom = corner == kBottomLeft || corner == kBottomRight;
    const int x = right ? static_cast<int>(m_work.right) - kWidth : static_cast<int>(m_work.left);
    const int y = bottom ? static_cast<int>(m_work.bottom) - kHeight : static_cast<int>(m_work.top);
    ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x, y,
                                 kWidth, kHeight, nullptr, nullptr));
    m_owner.ShowWindow(SW_SHOW);
    orvex::display::PumpUntilIdle();
  }

  // Where the dialog's frame is once the window manager has framed it and the window stands
  // where the window layer placed it; nothing when that never comes.
  std::optional<Box> SettledFrame(HWND dialog) {
    const std::string title = TitleOf(dialog).str();
    std::optional<Box> frame;
    const bool settled = orvex::display::PumpUntil(
        [&] {
          const unsigned long window = m_frames.Find(title);
          const auto client = m_frames.Client(window);
          frame = m_frames.Frame(window);
          RECT placed{};
          ::GetWindowRect(dialog, &placed);
          return frame && client && client->left == placed.left && client->top == placed.top;
        },
        30000);
    if (!settled) return std::nullopt;
    return frame;
  }

  WindowFrames m_frames;
  Box m_work;
  CWnd m_owner;
};

TEST_P(DialogPlacement, OpensWithItsWholeFrameInsideTheWorkAreaFromAnOwnerAtEachCorner) {
  for (Corner corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) {
    SCOPED_TRACE(kCornerNames[corner]);
    MakeOwner(corner);
    bool shown = false;
    std::optional<Box> frame;
    orvex::test::PushAnswer(orvex::ModalAction([&](HWND dialog) {
      shown = true;
      frame = SettledFrame(dialog);
      ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    GetParam().run(&m_owner);
    m_owner.DestroyWindow();
    ASSERT_TRUE(shown) << "the dialog did not open";
    ASSERT_TRUE(frame) << "the dialog was never framed where it was placed";
    EXPECT_TRUE(frame->Inside(m_work)) << "frame " << *frame << ", work area " << m_work;
  }
}

INSTANTIATE_TEST_SUITE_P(Designer, DialogPlacement, ::testing::ValuesIn(DesignerDialogs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
