// The pane dialogs on a chart screen, driven by real input: the chart setting dialog's margins
// and colours, the X axis dialog's grid lines and right margin, the Y axis dialog's apply matrix
// and range; what OK writes into the chart and that Cancel leaves it as it was.
#include <functional>
#include <set>

#include "MiscSetChartDlg.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XScalePropNode.h"
#include "YAxis.h"
#include "chart_dialog_fixture.h"
#include "platform/button.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "screen_helpers.h"

using namespace chartdlg_test;
namespace display = orvex::display;

namespace {

constexpr const char* kSettingId = "Vantrel.MiscSetChartDlg.1";
constexpr const char* kXAxisId = "Vantrel.XAxisPropertyDlg.1";
constexpr const char* kYAxisId = "Vantrel.YAxisPropertyDlg.1";

// Input is queued and focus moves at once: each step below sends one kind of input.

// Replaces an edit's text as typed: the edit gets the focus, all is selected, the text typed.
void TypeInto(HWND dialog, int id, const char* text) {
  HWND edit = ::GetDlgItem(dialog, id);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  // The focus and the selection change at once but the text waits in the queue. Two calls in one
  // step would therefore send both texts to the second edit, which is why the tests give each call
  // its own OnceShown step.
  display::Text(text);
}

CString ItemText(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }

// Selects a list entry of a drop-down list by keys, as the user does: Home, then Down.
void PickEntry(HWND dialog, int id, int downs) {
  ::SetFocus(::GetDlgItem(dialog, id));
  // Home makes the result independent of the entry selected before, so the number of Downs equals
  // the index reached: 4 Downs end on entry 4.
  display::KeyPress(VK_HOME);
  for (int i = 0; i < downs; ++i) display::KeyPress(VK_DOWN);
}

class PaneDialogTest : public DialogTest {
 protected:
  // Frees whatever dialog the test left open, while the chart screen it points to still exists. A
  // test that frees its last dialog itself must set m_dialog to null, or it would be freed twice.
  void TearDown() override {
    if (m_dialog) Free(m_id, m_dialog);
    DialogTest::TearDown();
  }
  // Makes the dialog and hands it the pane and the chart before it runs. The pane dialogs answer 1
  // for "SUBFRAME" and 0 for "CHART". The ID is kept because Free needs it again. An earlier
  // dialog is not freed here, so a test that opens a second one has to call Free first.
  IComDialog* Open(const char* id, CSubFrame* frame) {
    m_id = id;
    m_dialog = Make(id);
    EXPECT_EQ(m_dialog->SetValuePtr("SUBFRAME", frame), 1);
    EXPECT_EQ(m_dialog->SetValuePtr("CHART", screen.chart), 0);
    return m_dialog;
  }
  // Blocks until the dialog closes. The OnceShown steps run inside this call, so they must be
  // registered before it and one of them has to close the dialog; results in the chart are checked
  // after it.
  int Run() { return m_dialog->DoModalDlg(); }
  template <class Dialog>
  Dialog& As() {
    // The requested type has to be the class of the open dialog or one of its bases, such as
    // CPaneDialog for the axis dialogs, because the cast gives null for others.
    return *dynamic_cast<Dialog*>(m_dialog->AsCDialog());
  }

  // Members are built in this order and destroyed in reverse, so the files are there before the
  // chart screen and outlast it.
  ShippedFiles files;
  ChartScreen screen;
  const char* m_id = nullptr;
  IComDialog* m_dialog = nullptr;
};

// ---- chart setting ----

class ChartSettingTest : public PaneDialogTest {
 protected:
  // A pane 160 pixels higher than its minimum height (as one of 200 with a minimum of 40), with
  // margins of 13 at the top and 5 at the bottom.
  void ShapeFrame() {
    screen.frame->SetPropA("AXISVISIBLITY", "1,0,1,0");
    screen.frame->SetPropA("RECT", "0,0,600,200");
    // The minimum is read after the axes are chosen and then added to 160, so the room for the
    // margins is the same whatever the minimum turns out to be.
    const int minimum = screen.frame->GetMinHeight();
    screen.frame->SetPropA("RECT", CRect(0, 0, 600, 160 + minimum));
    screen.frame->SetPropA("TOPGAP", 13);
    screen.frame->SetPropA("BOTTOMGAP", 5);
    ASSERT_EQ(screen.frame->GetRect().Height() - screen.frame->GetMinHeight(), 160);
  }
};

TEST_F(ChartSettingTest, TopMarginIsHeldWithinThePaneAndCancelKeepsIt) {
  ShapeFrame();
  const std::string before = SaveChart(screen.chart);
  Open(kSettingId, screen.frame);
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(ItemText(hwnd, 21163), "13");
    EXPECT_EQ(ItemText(hwnd, 21164), "5");
    // Each upper limit is the free height less the other margin: 160 - 5 = 155 for the top and 160
    // - 13 = 147 for the bottom.
    EXPECT_EQ(ItemText(hwnd, 21363), "( 0 ~ 155 )");
    EXPECT_EQ(ItemText(hwnd, 21364), "( 0 ~ 147 )");
    TypeInto(hwnd, 21163, "170");
  });
  OnceShown([&](HWND hwnd) {
    // The typed 170 is cut to the limit of 155. That leaves 160 - 155 = 5 for the bottom, so its
    // range shrinks to 5 and its present value just fits.
    EXPECT_EQ(ItemText(hwnd, 21163), "155");
    EXPECT_EQ(ItemText(hwnd, 21363), "( 0 ~ 155 )");
    EXPECT_EQ(ItemText(hwnd, 21364), "( 0 ~ 5 )");
    CSubFrame* preview = As<CMiscSetChartDlg>().GetPreview().GetFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPropA("TOPGAP"), "155");
    // The preview shows the bottom axis, whatever the pane shows.
    EXPECT_EQ(preview->GetAxisVisiblity().bottom, 1);
    SavePng(hwnd, "chart_setting_margin");
    ClickControl(hwnd, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  // The saved text of the whole chart is compared, so a change to some property other than the
  // margins would show up as well.
  EXPECT_EQ(SaveChart(screen.chart), before);
}

TEST_F(ChartSettingTest, OkGivesThePaneItsMarginsAlsoWithoutApplyAll) {
  ShapeFrame();
  // The second pane is the witness: with "Apply all" off its top margin has to stay as it was.
  CSubFrame* other = screen.chart->AppendEmptyFrame(screen.sheet);
  ASSERT_NE(other, nullptr);
  const CString otherTop = other->GetPropA("TOPGAP");
  Open(kSettingId, screen.frame);
  OnceShown([&](HWND hwnd) {
    ClickControl(hwnd, 21368);  // "Apply all" off
  });
  // Both values lie within their limits: 20 is below 155, and after it the bottom may go up to 160
  // - 20 = 140, so 9 is taken as typed.
  OnceShown([&](HWND hwnd) { TypeInto(hwnd, 21163, "20"); });
  OnceShown([&](HWND hwnd) { TypeInto(hwnd, 21164, "9"); });
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, IDOK); });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(screen.frame->GetPropA("TOPGAP"), "20");
  EXPECT_EQ(screen.frame->GetPropA("BOTTOMGAP"), "9");
  EXPECT_EQ(other->GetPropA("TOPGAP"), otherTop);
}

TEST_F(ChartSettingTest, ColoursAreTriedOnThePreviewAndOkWritesThemToEveryPane) {
  CSubFrame* other = screen.chart->AppendEmptyFrame(screen.sheet);
  ASSERT_NE(other, nullptr);
  const std::string before = SaveChart(screen.chart);
  CString chosen;
  // First run: a background picked, then Cancel.
  Open(kSettingId, screen.frame);
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21360, 4); });
  OnceShown([&](HWND hwnd) {
    // The colour has to be read while the dialog is open, since the preview belongs to it. The
    // chart itself is compared only after the dialog has closed.
    chosen = As<CMiscSetChartDlg>().GetPreview().GetFrame()->GetPropA("GRAPHBGCOLOR");
    EXPECT_EQ(chosen, "res:4");
    SavePng(hwnd, "chart_setting_colour");
    ExpectCombosShowTheirNames(hwnd);
    ClickControl(hwnd, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(SaveChart(screen.chart), before);
  // The first dialog goes back before Open overwrites the pointer to it.
  Free(m_id, m_dialog);

  // Second run: the same with OK and "Apply all" (checked at the start).
  Open(kSettingId, screen.frame);
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(::SendMessage(::GetDlgItem(hwnd, 21368), BM_GETCHECK, 0, 0), BST_CHECKED);
    PickEntry(hwnd, 21360, 4);
  });
  // This second colour ends up in the sheet, not in the panes, so one value covers the whole
  // chart. A different entry, 3 instead of 4, would reveal a mix-up of the two.
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21121, 3); });
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, IDOK); });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(screen.frame->GetPropA("GRAPHBGCOLOR"), "res:4");
  EXPECT_EQ(other->GetPropA("GRAPHBGCOLOR"), "res:4");
  EXPECT_EQ(screen.sheet->GetPropA("BACKCOLOR"), "res:3");
}

// ---- X axis ----

class XAxisDialogTest : public PaneDialogTest {
 protected:
  CXAxis* Axis() { return screen.frame->GetXAxis(); }
  // Works only while the dialog is open, so it is called from inside the steps; Axis() reads the
  // real chart and can be used at any time.
  CXAxis* PreviewAxis() { return As<CPaneDialog>().GetPreview().GetXAxis(); }
};

TEST_F(XAxisDialogTest, RightMarginIsClampedAndReachesTheChartOnlyWithOk) {
  ASSERT_NE(Axis(), nullptr);
  // Fixes the starting value that the edit must show and that Cancel must leave in place.
  ASSERT_EQ(Axis()->GetRightSpan(), 2);
  Open(kXAxisId, screen.frame);
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(ItemText(hwnd, 21366), "2");
    TypeInto(hwnd, 21366, "1500");
  });
  OnceShown([&](HWND hwnd) {
    // 1500 is cut to the upper limit of 1000 in the edit and in the preview, while the chart's own
    // axis still has 2.
    EXPECT_EQ(ItemText(hwnd, 21366), "1000");
    EXPECT_EQ(PreviewAxis()->GetRightSpan(), 1000);
    EXPECT_EQ(Axis()->GetRightSpan(), 2);
    ::SetDlgItemText(hwnd, 21366, "-5");
  });
  OnceShown([&](HWND hwnd) {
    // The -5 was set straight into the edit rather than typed, and it is raised to the lower limit
    // of 0 all the same.
    EXPECT_EQ(ItemText(hwnd, 21366), "0");
    // A valid value that differs from 2 gives Cancel something real to throw away.
    TypeInto(hwnd, 21366, "30");
  });
  OnceShown([&](HWND hwnd) {
    SavePng(hwnd, "xaxis_margin");
    ClickControl(hwnd, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(Axis()->GetRightSpan(), 2) << "Cancel keeps the margin";
  Free(m_id, m_dialog);

  Open(kXAxisId, screen.frame);
  OnceShown([&](HWND hwnd) { TypeInto(hwnd, 21366, "30"); });
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, IDOK); });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(Axis()->GetRightSpan(), 30);
}

TEST_F(XAxisDialogTest, UpDownStaysWithinTheMarginRange) {
  Open(kXAxisId, screen.frame);
  auto arrow = [](HWND hwnd, bool up) {
    HWND spin = ::GetDlgItem(hwnd, 21367);
    RECT rect;
    ::GetClientRect(spin, &rect);
    // The upper half of the control counts up and the lower half down, so the click goes to a
    // quarter or three quarters of the height: in a control 24 pixels high, to y = 6 or y = 18.
    display::Click(spin, rect.right / 2, up ? rect.bottom / 4 : rect.bottom * 3 / 4);
  };
  // Starting one below the limit, the first click gives 999 + 1 = 1000 and the second has to leave
  // it there. The lower end is tried in the same way from 0.
  OnceShown([&](HWND hwnd) { ::SetDlgItemText(hwnd, 21366, "999"); });
  OnceShown([&](HWND hwnd) { arrow(hwnd, true); });
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(ItemText(hwnd, 21366), "1000");
    arrow(hwnd, true);
  });
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(ItemText(hwnd, 21366), "1000");
    ::SetDlgItemText(hwnd, 21366, "0");
  });
  OnceShown([&](HWND hwnd) { arrow(hwnd, false); });
  OnceShown([&](HWND hwnd) {
    EXPECT_EQ(ItemText(hwnd, 21366), "0");
    ClickControl(hwnd, IDCANCEL);
  });
  Run();
}

TEST_F(XAxisDialogTest, GridLinesAreTriedOnThePreviewAndWrittenByOk) {
  // This reference is to the chart's own node, not the preview's. It shows that nothing is written
  // while the dialog is open and, after OK, that the values have arrived.
  CXScalePropNode& scale = Axis()->GetScaleProp();
  ASSERT_EQ(scale.GetPropA("GRIDMONTH"), "0");
  Open(kXAxisId, screen.frame);
  OnceShown([&](HWND hwnd) {
    // The line controls of the month group stay disabled until its "Use" box is checked, so the
    // click must come in a step before the combo is used.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, 21117)));
    ClickControl(hwnd, 21181);  // "Use" of the month group
  });
  OnceShown([&](HWND hwnd) {
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, 21117)));
    PickEntry(hwnd, 21117, 2);  // dotted
  });
  // Control IDs are unique only within one dialog: 21121 is the month line's colour here but the
  // sheet's background in the chart setting dialog.
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21121, 4); });  // line colour
  OnceShown([&](HWND hwnd) {
    CXScalePropNode& preview = PreviewAxis()->GetScaleProp();
    EXPECT_EQ(preview.GetPropA("GRIDMONTH"), "1");
    EXPECT_EQ(preview.GetPropA("LINETYPEMONTH"), "2");
    EXPECT_EQ(preview.GetPropA("LINECOLORMONTH"), "res:4");
    // The preview already has the grid line while the chart still has none; only OK carries it
    // over.
    EXPECT_EQ(scale.GetPropA("GRIDMONTH"), "0");
    SavePng(hwnd, "xaxis_grid");
    ExpectCombosShowTheirNames(hwnd);
    ClickControl(hwnd, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(scale.GetPropA("GRIDMONTH"), "1");
  EXPECT_EQ(scale.GetPropA("LINETYPEMONTH"), "2");
  EXPECT_EQ(scale.GetPropA("LINECOLORMONTH"), "res:4");
}

TEST_F(XAxisDialogTest, CancelChangesNothing) {
  const std::string before = SaveChart(screen.chart);
  Open(kXAxisId, screen.frame);
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, 21183); });
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21130, 2); });
  OnceShown([&](HWND hwnd) { TypeInto(hwnd, 21366, "15"); });
  // Escape has to act like the Cancel button, after a box, a combo and an edit have each been
  // changed.
  OnceShown([&](HWND hwnd) { display::KeyPress(VK_ESCAPE); });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(SaveChart(screen.chart), before);
}

// ---- Y axis ----

class YAxisDialogTest : public PaneDialogTest {
 protected:
  // Two panes of two Y axes each: the screen's pane and a new one below it.
  void TwoAxesInTwoPanes() {
    // A copy is taken, so the appending works on this test's own data and not on the shared entry.
    CChartPropData volume = *CVantrelData::GetPropData("Volume");
    ASSERT_TRUE(screen.frame->ProcessAppendGraphCurFrame(&volume, 2));
    ASSERT_TRUE(screen.frame->ProcessAppendGraphNewFrame(&volume));
    ASSERT_EQ(screen.sheet->GetFrameCnt(), 2);
    CSubFrame* second = screen.sheet->GetFrame(1);
    ASSERT_TRUE(second->ProcessAppendGraphCurFrame(&volume, 2));
    for (CSubFrame* frame : {screen.frame, second}) {
      // The tests name axes by pane and index, so both panes must really have two axes before they
      // go on.
      ASSERT_EQ(frame->GetYAxisCnt(), 2);
      // With each grid line switched off first, any "1" found later was written by the dialog.
      for (int i = 0; i < 2; ++i) frame->GetYAxis(i)->SetPropA("GRID", "0");
    }
  }
  // The Y axes whose grid line is on, as "pane.axis" names.
  std::set<std::string> Gridded() {
    // The whole set is compared, so an axis written by mistake fails the test just as a missing
    // one does. "1.0" is the first axis of the second pane.
    std::set<std::string> on;
    for (int f = 0; f < screen.sheet->GetFrameCnt(); ++f)
      for (int i = 0; i < screen.sheet->GetFrame(f)->GetYAxisCnt(); ++i)
        if (screen.sheet->GetFrame(f)->GetYAxis(i)->GetPropA("GRID") == "1")
          on.insert(std::to_string(f) + "." + std::to_string(i));
    return on;
  }
};

// The first flag stands for box 21368, which extends the change to every pane; the second for box
// 21369, which extends it to every axis of a pane. The set lists the axes that OK must then have
// written.
struct ApplyCase {
  bool all, current;
  std::set<std::string> gridded;
};

class YAxisApplyTest : public YAxisDialogTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(YAxisApplyTest, OkWritesTheAxesTheApplyBoxesName) {
  const ApplyCase& c = GetParam();
  TwoAxesInTwoPanes();
  Open(kYAxisId, screen.frame);
  OnceShown([&](HWND hwnd) {
    // Both boxes start checked; a click clears one.
    if (!c.all) ClickControl(hwnd, 21368);
    if (!c.current) ClickControl(hwnd, 21369);
    // The grid was switched off on all axes beforehand, so this one click turns "Use" on.
    ClickControl(hwnd, 21180);  // "Use" on
  });
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, IDOK); });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(Gridded(), c.gridded);
}

INSTANTIATE_TEST_SUITE_P(Matrix, YAxisApplyTest,
                         ::testing::Values(ApplyCase{true, true, {"0.0", "0.1", "1.0", "1.1"}},
                                           ApplyCase{true, false, {"0.0", "1.0"}},
                                           ApplyCase{false, true, {"0.0", "0.1"}}, ApplyCase{false, false, {"0.0"}}));

TEST_F(YAxisDialogTest, ManualRangeGoesToThePanesFirstAxis) {
  CYAxis* axis = screen.frame->GetYAxis();
  ASSERT_NE(axis, nullptr);
  Open(kYAxisId, screen.frame);
  OnceShown([&](HWND hwnd) {
    // The range edits can be used only after "Manual" is picked, so that choice needs its own step
    // before the typing.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, 21284)));
    PickEntry(hwnd, 21282, 1);  // "Manual"
  });
  OnceShown([&](HWND hwnd) {
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, 21284)));
    TypeInto(hwnd, 21284, "150.5");
  });
  // 21283 is the minimum and 21284 the maximum, as the checks after OK show. The fraction in 150.5
  // proves that the text is not read as a whole number.
  OnceShown([&](HWND hwnd) { TypeInto(hwnd, 21283, "90"); });
  OnceShown([&](HWND hwnd) {
    SavePng(hwnd, "yaxis_range");
    ClickControl(hwnd, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(axis->GetRangeType(), 1);
  EXPECT_DOUBLE_EQ(axis->GetMaxValue(), 150.5);
  EXPECT_DOUBLE_EQ(axis->GetMinValue(), 90);
}

TEST_F(YAxisDialogTest, RangeShowsTwoDecimalsOnlyForScaleTypeThree) {
  CYAxis* axis = screen.frame->GetYAxis();
  // The scale type and the range are set before Open, because the dialog is to show them as soon
  // as it appears.
  for (const char* type : {"3", "0"}) {
    axis->SetPropA("SCALETYPE", type);
    axis->SetMinMax(97.25, 125.75);
    Open(kYAxisId, screen.frame);
    OnceShown([&](HWND hwnd) {
      const bool decimals = CString(type) == "3";
      // Without decimals the values are rounded, not cut: 97.25 shows as 97 but 125.75 as 126.
      EXPECT_EQ(ItemText(hwnd, 21283), decimals ? "97.25" : "97") << type;
      EXPECT_EQ(ItemText(hwnd, 21284), decimals ? "125.75" : "126") << type;
      if (!decimals) SavePng(hwnd, "yaxis_automatic");
      display::KeyPress(VK_ESCAPE);
    });
    Run();
    Free(m_id, m_dialog);
    // The dialog of this round is already freed, so the pointer is cleared to keep TearDown from
    // freeing it again after the last round.
    m_dialog = nullptr;
  }
}

TEST_F(YAxisDialogTest, StylesAreTriedOnThePreviewAndCancelChangesNothing) {
  const std::string before = SaveChart(screen.chart);
  Open(kYAxisId, screen.frame);
  OnceShown([&](HWND hwnd) { ClickControl(hwnd, 21180); });
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21119, 4); });
  OnceShown([&](HWND hwnd) { PickEntry(hwnd, 21282, 1); });
  OnceShown([&](HWND hwnd) {
    // The preview has a pane and a Y axis of its own, which take the colour at once; the chart is
    // compared only after Cancel.
    CYAxis* preview = As<CPaneDialog>().GetPreview().GetFrame()->GetYAxis();
    EXPECT_EQ(preview->GetPropA("LINECOLOR"), "res:4");
    SavePng(hwnd, "yaxis_style");
    ExpectCombosShowTheirNames(hwnd);
    ClickControl(hwnd, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(SaveChart(screen.chart), before);
}

}  // namespace

namespace {

// The chart's own commands open the dialogs through its application and give them back.
TEST_F(PaneDialogTest, TheChartsCommandsOpenTheDialogsAndGiveThemBack) {
  screen.chart->setDisableFlag(u"0x1");
  struct Case {
    const char* caption;
    std::function<void()> open;
  } const cases[] = {
      {"X-Axis Setting", [&] { screen.frame->ProcessXAxisProp(); }},
      {"Y-AXIS PROPERTY", [&] { screen.frame->ProcessYAxisProp(); }},
      {"Chart Setting", [&] { screen.frame->ProcessColorAndBorder(); }},
      {"Chart Property - SHCAHRT", [&] { screen.chart->ModalChartSetDlg(screen.frame); }},
  };
  // The step is registered before the command runs, since the command returns only when its dialog
  // has closed. The caption starts out empty, so a dialog that never appears fails the comparison.
  for (const Case& c : cases) {
    CString shown;
    OnceShown([&](HWND hwnd) {
      shown = TextOf(hwnd);
      display::KeyPress(VK_ESCAPE);
    });
    c.open();
    EXPECT_EQ(shown, c.caption);
    // The application made these dialogs, not Open, so m_dialog stays null and the application's
    // count has to be back at zero after each command.
    EXPECT_EQ(screen.app.LiveChartDialogs(), 0) << c.caption;
  }
}

}  // namespace

namespace {

// Opened with nothing to work on (no pane, no chart), every dialog shows and closes quietly.
TEST_F(DialogTest, WithoutTheirObjectTheDialogsOpenAndClose) {
  for (const char* id : {kSettingId, kXAxisId, kYAxisId, "Vantrel.ChartSet.1"}) {
    IComDialog* dialog = Make(id);
    // The same three steps serve all four dialogs, whichever of them closes it, and so both
    // results are accepted below.
    OnceShown([](HWND hwnd) { ClickControl(hwnd, IDOK); });
    OnceShown([](HWND hwnd) { ClickControl(hwnd, 6211); });
    OnceShown([](HWND hwnd) { display::KeyPress(VK_ESCAPE); });
    const int result = dialog->DoModalDlg();
    EXPECT_TRUE(result == IDOK || result == IDCANCEL) << id;
    // Clears the queue between the dialogs, so that nothing left from one ID reaches the next.
    orvex::test::ClearAnswers();
    Free(id, dialog);
  }
  // Closing quietly also means that none of the dialogs put up a message box.
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

// The pane dialogs take their translated texts from the I18N folder under their class names.
TEST_F(DialogTest, PaneDialogsTakeTheirTranslatedTexts) {
  ShippedFiles files;
  ChartScreen screen;
  struct Case {
    const char* id;
    const char* className;
  } const cases[] = {
      {kSettingId, "CMiscSetChartDlg"}, {kXAxisId, "CXAxisPropertyDlg"}, {kYAxisId, "CYAxisPropertyDlg"}};
  for (const Case& c : cases) {
    // The file is named after the dialog's class, not its ID, and is written before the dialog is
    // made so that the dialog can find it.
    const std::string path = std::string(CMemoryImpl::GetI18NDir().c_str()) + "/" + c.className + ".xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The item with ID 0 is meant for the dialog window itself, so its text is expected as the
    // caption.
    std::fputs("<ITEMS><ITEM ID=\"0\" TEXT=\"Translated\" FUNCTION=\"SetWindowText\"/></ITEMS>", file);
    std::fclose(file);
    IComDialog* dialog = Make(c.id);
    dialog->SetValuePtr("SUBFRAME", screen.frame);
    CString caption;
    OnceShown([&](HWND hwnd) {
      caption = TextOf(hwnd);
      display::KeyPress(VK_ESCAPE);
    });
    dialog->DoModalDlg();
    Free(c.id, dialog);
    // The file is removed again, so that dialogs opened by later tests show their usual texts.
    std::remove(path.c_str());
    EXPECT_EQ(caption, "Translated") << c.className;
  }
}

}  // namespace

namespace {

// A fixed scale count leaves no right margin: its label goes, and at run time the edit too.
TEST_F(XAxisDialogTest, FixedScaleCountHidesTheRightMargin) {
  // Has to be set before Open, since the dialog decides by the axis's value what it shows.
  screen.frame->GetXAxis()->SetPropA("FIXEDSCALECNT", "5");
  Open(kXAxisId, screen.frame);
  OnceShown([&](HWND hwnd) {
    // All three parts are checked: the label 21365, the edit 21366 and its up-down control 21367.
    // IsWindowVisible is also false while a parent is hidden, so the answer means something only
    // in a step that runs with the dialog on screen.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, 21365)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, 21366)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, 21367)));
    display::KeyPress(VK_ESCAPE);
  });
  Run();
}

}  // namespace
