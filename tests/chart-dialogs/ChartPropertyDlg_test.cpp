// The indicator property dialog: what it shows of a definition, argument checks, the line and
// base-line panels, and the whole road on a chart: a graph's properties changed, shown, kept.
#include "ChartPropertyDlg.h"

#include "chart_dialog_fixture.h"
#include "graphs/GraphBase.h"
#include "indicators/VantrelData.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/listbox.h"
#include "platform/surface.h"
#include "platform/windowdc.h"

using namespace chartdlg_test;

namespace {

// Ids of the controls the tests reach for. They follow no order that helps: kColor1 is 21119 and
// kColor2 21118, so derive none from another. Controls used in one or two places keep their bare
// number there.
constexpr int kArgEdit1 = 21102, kArgEdit2 = 21105, kArgEdit3 = 21106;
constexpr int kMaType = 21109, kLines = 21110, kLineTitle = 21114, kDrawType = 21117, kColor1 = 21119,
              kColor2 = 21118, kBaseLines = 21104, kBaseTitle = 21120, kBaseValue = 21124, kBaseColor = 21123,
              kBaseDel = 21146, kBaseAdd = 21147, kFormula = 21212, kFillGroup = 21155;

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
// IsWindowVisible also asks that the parents are visible, so this answers true just while the
// dialog itself is on screen. Call it from inside the function that drives the dialog.
bool Shown(HWND dialog, int id) { return ::IsWindowVisible(Item(dialog, id)) != FALSE; }
// What a user's choice in a list sends to the dialog.
void Pick(HWND dialog, int id, int index, bool combo = true) {
  ::SendMessage(Item(dialog, id), combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(Item(dialog, id)));
}
// Reads the rows from top to bottom, so a comparison checks their order as well as their texts. An
// empty list gives an empty vector. The id must belong to a list box, as the cast does not check
// it.
std::vector<CString> Entries(HWND dialog, int id) {
  std::vector<CString> out;
  CListBox* list = static_cast<CListBox*>(CWnd::FromHandle(Item(dialog, id)));
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    out.push_back(text);
  }
  return out;
}
// LB_GETCURSEL answers -1 (LB_ERR) when no row is selected.
int Selected(HWND dialog, int id) { return static_cast<int>(::SendMessage(Item(dialog, id), LB_GETCURSEL, 0, 0)); }
// Unlike Pick, this goes through the mouse: a click in the middle of the button, then the message
// queue is run dry so that the handler's effects can be checked on return. The button must
// therefore be on screen.
void ClickButton(HWND dialog, int id) {
  CRect r;
  ::GetClientRect(Item(dialog, id), &r);
  orvex::display::Click(Item(dialog, id), r.Width() / 2, r.Height() / 2);
  orvex::display::PumpUntilIdle();
}
CString ColourOf(HWND dialog, int id) {
  // FromHandlePermanent finds just windows with a lasting C++ object attached. If there is none,
  // or it is of another class, "?" comes back, which matches no expected colour and so fails the
  // comparison without a crash.
  auto* combo = dynamic_cast<CComboBoxColor*>(CWnd::FromHandlePermanent(Item(dialog, id)));
  return combo ? combo->GetSelectedColor() : CString("?");
}

// The pane of the preview chart inside the dialog's group box.
CSubFrame* PreviewFrame(HWND dialog) {
  // The chart is looked up as the first child window of box 21285. A missing chart, sheet or frame
  // ends in null, which the caller has to check.
  auto* chart = dynamic_cast<CShChart*>(CWnd::FromHandlePermanent(::GetWindow(Item(dialog, 21285), GW_CHILD)));
  CSheet* sheet = chart ? chart->GetSheet(0) : nullptr;
  return sheet && sheet->GetFrameCnt() > 0 ? sheet->GetFrame(0) : nullptr;
}

// Holds what the tests share: the indicator definitions and one complete run of the dialog, from
// creation to release.
class PropertyDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The definitions come from the shipped XML, so the titles, periods, colours and formulas
    // expected below change with that file.
    CVantrelData::InitFrom(ORVEX_SOURCE_DIR "/dist/I18N/ChartAnal.xml");
  }
  // Returns a copy, so a test can hide a line or set a limit without touching the shared
  // definitions. An unknown name fails the test and gives an empty definition to go on with.
  static CChartPropData Definition(const char* name) {
    const CChartPropData* def = CVantrelData::GetPropData(name);
    EXPECT_NE(def, nullptr) << name;
    return def ? *def : CChartPropData();
  }
  // Runs the dialog on `def` over the screen's chart; `drive` plays the user and closes it.
  int Run(ChartScreen& screen, CChartPropData& def, long remark, std::function<void(HWND)> drive,
          CChartPropData* result = nullptr) {
    IComDialog* dialog = Make("Vantrel.ChartProperty.1");
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    // The inputs have to be in place before DoModalDlg. The definition is handed over by address,
    // so `def` must outlive the run.
    EXPECT_EQ(dialog->SetValuePtr("CHARTPROPDATA", &def), 1);
    EXPECT_EQ(dialog->SetValuePtr("DATASET", screen.Data()), 1);
    EXPECT_EQ(dialog->SetValuePtr("SHEET", screen.sheet), 1);
    // This key is expected to answer 0 where the others answer 1.
    EXPECT_EQ(dialog->SetValuePtr("APPLICATION", &screen.app), 0);
    // Counts rows of the line list, not lines of the definition. In the MACD test the first line
    // is hidden, so 1 selects "Oscillator", which is the definition's third line.
    EXPECT_EQ(dialog->SetValueLong("SELECTEDREMARK", remark), 1);
    // Registered before the modal call, because DoModalDlg comes back after the dialog has closed.
    // `drive` must end with OK or Cancel, or the run does not return.
    OnceShown(std::move(drive));
    const int answer = dialog->DoModalDlg();
    if (result) {
      // The result is written into the caller's object, and it has to be fetched before Free gives
      // the dialog up.
      void* out = result;
      EXPECT_EQ(dialog->GetValuePtr("CHARTPROPDATA", out), 1);
    }
    Free("Vantrel.ChartProperty.1", dialog);
    return answer;
  }
};

TEST_F(PropertyDialog, ShowsOnlyTheArgumentsAndChoicesTheIndicatorHas) {
  ChartScreen screen;
  CChartPropData bollinger = Definition("Bollinger");
  Run(screen, bollinger, 0, [](HWND dialog) {
    // The period is an integer argument and shows no decimals, unlike the real width below it.
    EXPECT_EQ(TextOf(Item(dialog, kArgEdit1)), "20");
    EXPECT_EQ(TextOf(Item(dialog, kArgEdit2)), "2.00") << "a real argument shows two decimals";
    EXPECT_TRUE(Shown(dialog, kArgEdit2));
    EXPECT_FALSE(Shown(dialog, kArgEdit3));
    EXPECT_FALSE(Shown(dialog, kMaType)) << "no moving-average choices";
    EXPECT_EQ(TextOf(Item(dialog, 21125)), "Period");
    EXPECT_EQ(Entries(dialog, kLines), (std::vector<CString>{"Upper", "Middle", "Lower"}));
    // The remark 0 passed to Run selects the first row, and the formula checked next belongs to
    // that row.
    EXPECT_EQ(Selected(dialog, kLines), 0);
    // The selected line's formula with the values of the edits.
    EXPECT_EQ(TextOf(Item(dialog, kFormula)), "BOLLUP(c, 20, 2.00)");
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CChartPropData candle = Definition("Candle");
  Run(screen, candle, 0, [](HWND dialog) {
    EXPECT_TRUE(Shown(dialog, kMaType));
    // The text is written straight into the string's buffer, at most 63 characters and the
    // terminator. ReleaseBuffer must follow before the string is used, since it sets the length
    // from what was written.
    CString choice;
    ::GetWindowText(Item(dialog, kMaType), choice.GetBuffer(64), 64);
    choice.ReleaseBuffer();
    EXPECT_EQ(choice, "Candles");
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

// Arguments too long for their kind are reported and keep their value: reals up to nine
// characters, integers up to five.
TEST_F(PropertyDialog, TooLongArgumentsAreReportedAndKeepTheirValue) {
  ChartScreen screen;
  // `period` and `width` are the values expected after OK. A refused text must leave both at the
  // definition's 20 and 2, and an accepted one changes just the argument it was typed for.
  struct Case {
    int edit;
    const char* text;
    bool refused;
    double period, width;
  };
  // Pairs on both sides of each limit, where the point counts as a character: "1234567.9" has nine
  // and is taken, "12345678.9" has ten and is refused; "12345" has five, "123456" six.
  const Case cases[] = {
      {kArgEdit2, "1234567.9", false, 20, 1234567.9},
      {kArgEdit2, "12345678.9", true, 20, 2},
      {kArgEdit1, "12345", false, 12345, 2},
      {kArgEdit1, "123456", true, 20, 2},
  };
  for (const Case& c : cases) {
    CChartPropData def = Definition("Bollinger");
    CChartPropData result;
    // Empties the record of message boxes, so that the count after the run belongs to this case
    // alone.
    orvex::test::TakeMessageBoxTexts();
    const int answer = Run(
        screen, def, 0,
        [&](HWND dialog) {
          // A refused text is reported when typed and again when the result is read.
          if (c.refused)
            for (int i = 0; i < 2; ++i) orvex::test::PushAnswer(CString("IDOK"));
          ::SetWindowText(Item(dialog, c.edit), c.text);
          ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        },
        &result);
    // A refused argument does not hold the dialog open: OK still closes it with 1, and the old
    // value goes into the result.
    EXPECT_EQ(answer, 1);
    // Both arrays are indexed by the argument's position: the integer first argument is in
    // m_nArg[0], the real second one in m_dArg[1].
    EXPECT_EQ(result.m_nArg[0], c.period) << c.text;
    EXPECT_DOUBLE_EQ(result.m_dArg[1], c.width) << c.text;
    const auto boxes = orvex::test::TakeMessageBoxTexts();
    EXPECT_EQ(boxes.size(), c.refused ? 2u : 0u) << c.text;
    // EXPECT_EQ does not stop the test, so the size is checked again before the first text is
    // read.
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0], CString("Invalid Number : ") + c.text);
    }
  }
}

TEST_F(PropertyDialog, ChoicesFillBandsAndLimitsGoIntoTheResult) {
  ChartScreen screen;
  CChartPropData candle = Definition("Candle");
  // Gives the candles an upper limit with caption and value. The lower limit stays as the
  // definition has it, which is why 21161 must be hidden.
  candle.m_strUpLimitText = "Upper";
  candle.m_nUpLimit = 70;
  CChartPropData result;
  Run(
      screen, candle, 0,
      [](HWND dialog) {
        // The check boxes of the three bands have consecutive ids, 21132 to 21134, so band 2 is
        // 21133 and ends up as m_arrFillColor[1].
        for (int band = 0; band < 3; ++band) {
          EXPECT_TRUE(Shown(dialog, 21132 + band));
          EXPECT_EQ(::SendMessage(Item(dialog, 21132 + band), BM_GETCHECK, 0, 0), BST_CHECKED);
        }
        EXPECT_EQ(TextOf(Item(dialog, 21133)), "Down");
        EXPECT_EQ(ColourOf(dialog, 21111), "#d80000");
        EXPECT_EQ(TextOf(Item(dialog, 21159)), "70");
        EXPECT_TRUE(Shown(dialog, 21158));
        EXPECT_FALSE(Shown(dialog, 21161)) << "no lower limit";
        EXPECT_TRUE(Shown(dialog, kFillGroup));
        ClickButton(dialog, 21133);  // band 2 off
        Pick(dialog, 21111, 2);      // band 1 in theme colour 2
        ::SetWindowText(Item(dialog, 21159), "80");
        Pick(dialog, kMaType, 1);    // "Bars"
        // Pressed after the edits and before OK, so a reset would show in the values checked after
        // the run.
        ClickButton(dialog, 21003);  // "Default" does nothing
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
      },
      &result);
  // ASSERT stops the test here, as the lines below index into the array.
  ASSERT_EQ(result.m_arrFillColor.GetSize(), 3);
  EXPECT_EQ(result.m_arrFillColor[0].m_nFill, 1);
  EXPECT_EQ(result.m_arrFillColor[1].m_nFill, 0);
  // A theme colour is kept as a reference and not as RGB: row 2 of the colour list becomes
  // "res:2".
  EXPECT_EQ(result.m_arrFillColor[0].m_clrColor.ToPropertyString(), "res:2");
  EXPECT_EQ(result.m_nUpLimit, 80);
  EXPECT_EQ(result.m_strMaType, "Bars");
  CString value;
  // The result stores the choice by its name; GetMaTypeValue turns that name into the value behind
  // it, here "Bars" into the text "1".
  EXPECT_TRUE(result.GetMaTypeValue(value));
  EXPECT_EQ(value, "1");
}

TEST_F(PropertyDialog, LinePanelFollowsTheSelectedVisibleLine) {
  ChartScreen screen;
  CChartPropData macd = Definition("MACD");
  // Hiding the first line shifts the list against the array: row 0 is m_arrSubGraph[1] and row 1
  // is m_arrSubGraph[2]. Edits made in the panel must still reach the right element.
  macd.m_arrSubGraph[0].m_bVisible = 0;  // "MACD" is not listed
  CChartPropData result;
  Run(
      screen, macd, 1,
      [](HWND dialog) {
        EXPECT_EQ(Entries(dialog, kLines), (std::vector<CString>{"Signal", "Oscillator"}));
        EXPECT_EQ(Selected(dialog, kLines), 1);
        EXPECT_EQ(TextOf(Item(dialog, kLineTitle)), "Oscillator");
        EXPECT_TRUE(Shown(dialog, kColor2)) << "ZeroBar draws with two colours";
        // The second colour depends on the draw type: it goes away with Dotted, and m_bColor2Used
        // must come back as 0.
        Pick(dialog, kDrawType, 1);  // Dotted
        EXPECT_FALSE(Shown(dialog, kColor2));
        ::SetWindowText(Item(dialog, kLineTitle), "Histogram");
        // Changing the row must first keep what was entered for the old one: "Histogram" is
        // expected in element 2 though the panel now shows "Signal".
        Pick(dialog, kLines, 0, false);
        EXPECT_EQ(TextOf(Item(dialog, kLineTitle)), "Signal");
        EXPECT_EQ(TextOf(Item(dialog, kFormula)), "MACDSIGNAL(c, 12, 26, 9)");
        Pick(dialog, kDrawType, 2);  // ZeroBar
        EXPECT_TRUE(Shown(dialog, kColor2));
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
      },
      &result);
  // The hidden line is returned too, so the result has three lines while the list showed two.
  ASSERT_EQ(result.m_arrSubGraph.GetSize(), 3);
  EXPECT_EQ(result.m_arrSubGraph[2].m_strTitle, "Histogram");
  EXPECT_EQ(result.m_arrSubGraph[2].m_nDrawType, 1);
  EXPECT_EQ(result.m_arrSubGraph[2].m_bColor2Used, 0);
  EXPECT_EQ(result.m_arrSubGraph[1].m_nDrawType, 2);
  EXPECT_EQ(result.m_arrSubGraph[1].m_bColor2Used, 1);
  // The hidden line keeps its title; a mix-up of rows and elements would have put an edit here.
  EXPECT_EQ(result.m_arrSubGraph[0].m_strTitle, "MACD");
}

TEST_F(PropertyDialog, AddAndDeleteBaseLines) {
  ChartScreen screen;
  CChartPropData macd = Definition("MACD");
  CChartPropData result;
  Run(
      screen, macd, 0,
      [](HWND dialog) {
        // The shipped MACD definition brings one base line, titled "0".
        EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"0"}));
        EXPECT_EQ(Selected(dialog, kBaseLines), 0);
        // With a base line selected, the new one goes before it and is selected, its title ready.
        ClickButton(dialog, kBaseAdd);
        EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"BaseLine", "0"}));
        EXPECT_EQ(Selected(dialog, kBaseLines), 0);
        // The focus matters for the next step, as typed characters go to the window that has it.
        EXPECT_EQ(::GetFocus(), Item(dialog, kBaseTitle));
        // The typing replaces the proposed "BaseLine" and does not add to it: the entry reads
        // "Upper" afterwards.
        orvex::display::Text("Upper");
        orvex::display::PumpUntilIdle();
        ::SetWindowText(Item(dialog, kBaseValue), "1.5");
        // Leaving the title renames the entry.
        ::SetFocus(Item(dialog, kBaseValue));
        orvex::display::PumpUntilIdle();
        EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"Upper", "0"}));
        // With none selected, the new one goes last, selected so that its typed title counts.
        Pick(dialog, kBaseLines, -1, false);
        // Selecting row -1 has cleared the selection, so there is no line for the new one to go
        // before.
        ClickButton(dialog, kBaseAdd);
        EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"Upper", "0", "BaseLine"}));
        EXPECT_EQ(Selected(dialog, kBaseLines), 2);
        // Deleting the last entry selects by the title two places before it.
        Pick(dialog, kBaseLines, 2, false);
        ClickButton(dialog, kBaseDel);
        EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"Upper", "0"}));
        // Row 2 was deleted and two places before it is row 0, so "Upper" is selected and not the
        // nearer "0".
        EXPECT_EQ(Selected(dialog, kBaseLines), 0);
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
      },
      &result);
  ASSERT_EQ(result.m_arrBaseLine.GetSize(), 2);
  EXPECT_EQ(result.m_arrBaseLine[0].m_strTitle, "Upper");
  // The value was set while the title was still being edited, and must survive the renaming of the
  // entry.
  EXPECT_DOUBLE_EQ(result.m_arrBaseLine[0].m_dValue, 1.5);
  EXPECT_EQ(result.m_arrBaseLine[0].m_strValueText, "Value") << "captions of the line it went before";
  EXPECT_EQ(result.m_arrBaseLine[1].m_strTitle, "0");
}

// The road on a chart: an indicator added, its properties opened from the graph, a line colour
// changed and a base line added; OK shows them on the chart, reopening shows them again, and
// Cancel changes nothing.
TEST_F(PropertyDialog, GraphPropertiesChangeTheChart) {
  ChartScreen screen;
  // The screen lets its users open the chart's dialogs.
  screen.chart->setDisableFlag(u"0x8000");
  CChartPropData ma = Definition("MA");
  screen.chart->ProcessAppendIndex(&ma);
  CGraphBase* graph = nullptr;
  // The graph is found by its indicator name, whichever frame it was put in. The outer loop ends
  // after the first frame that has a match.
  for (int f = 0; f < screen.sheet->GetFrameCnt() && !graph; ++f)
    for (int g = 0; g < screen.sheet->GetFrame(f)->GetGraphCnt(); ++g)
      if (screen.sheet->GetFrame(f)->GetGraph(g)->GetPropData().m_strName == "MA") graph = screen.sheet->GetFrame(f)->GetGraph(g);
  ASSERT_NE(graph, nullptr);
  // The same colour as the "#00c800" chosen below: 200 is hexadecimal c8.
  const COLORREF green = RGB(0, 200, 0);

  OnceShown([&](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), "Chart Properties");
    // Has to be queued before the pick, because choosing "Others..." opens the chooser, which
    // takes this answer.
    orvex::test::PushAnswer(CString("#00c800"));  // the colour chooser of "Others..."
    auto* colour = static_cast<CComboBox*>(CWnd::FromHandle(Item(dialog, kColor1)));
    // "Others..." is the last row, so its index comes from the row count and not from a fixed
    // number of theme colours.
    Pick(dialog, kColor1, colour->GetCount() - 1);  // "Others..."
    EXPECT_EQ(ColourOf(dialog, kColor1), "#00c800");
    ClickButton(dialog, kBaseAdd);
    orvex::display::Text("Level");
    orvex::display::PumpUntilIdle();
    ::SetFocus(Item(dialog, kBaseValue));
    ::SetWindowText(Item(dialog, kBaseValue), "115");
    orvex::display::PumpUntilIdle();
    SavePng(dialog, "chart_property_edited");
    ExpectCombosShowTheirNames(dialog);
    EXPECT_FALSE(Shown(dialog, kFillGroup)) << "no bands or limits: no empty box for them";
    {
      // The preview chart leaves its box's caption whole.
      CWnd* box = CWnd::FromHandle(Item(dialog, 21285));
      // Both rectangles are in screen coordinates, so the difference of their tops is the room
      // left for the caption.
      CRect outer, chart;
      box->GetWindowRect(&outer);
      ::GetWindowRect(::GetWindow(box->m_hWnd, GW_CHILD), &chart);
      CClientDC dc(box);
      // GetTextExtent measures with the font selected in the DC, so the box's own font goes in
      // first, and the old one is put back before the DC is released.
      CFont* old = dc.SelectObject(box->GetFont());
      EXPECT_GE(chart.top - outer.top, dc.GetTextExtent("Preview").cy);
      dc.SelectObject(old);
    }
    ClickButton(dialog, IDOK);
  });
  // Answers 1 after Cancel as well, as the second call shows, so the graph's data and not this
  // answer tells whether the changes were taken.
  EXPECT_EQ(graph->ProcessGraphPropDlg(), 1);
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
  const CChartPropData& shown = graph->GetPropData();
  EXPECT_EQ(static_cast<COLORREF>(shown.m_arrSubGraph[0].m_clrColor1), green);
  ASSERT_EQ(shown.m_arrBaseLine.GetSize(), 1);
  EXPECT_EQ(shown.m_arrBaseLine[0].m_strTitle, "Level");
  EXPECT_DOUBLE_EQ(shown.m_arrBaseLine[0].m_dValue, 115);

  // The chart draws the line in its new colour.
  orvex::display::PumpUntilIdle();
  auto picture = orvex::display::Capture(screen.chart->GetSafeHwnd(), true);
  ASSERT_TRUE(picture);
  int greenPixels = 0;
  // Counts exact matches of the colour alone. The check below asks for more than 50 and for no
  // fixed number, which leaves the length and shape of the line open.
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) greenPixels += picture->GetPixel(x, y) == green;
  EXPECT_GT(greenPixels, 50);
  SavePng(screen.chart->GetSafeHwnd(), "chart_property_chart");

  // Reopened, the dialog shows what was chosen; Cancel keeps the graph as it is.
  OnceShown([&](HWND dialog) {
    EXPECT_EQ(ColourOf(dialog, kColor1), "#00c800");
    EXPECT_EQ(Entries(dialog, kBaseLines), (std::vector<CString>{"Level"}));
    // "115" was typed; a base line's value is shown with four decimals.
    EXPECT_EQ(TextOf(Item(dialog, kBaseValue)), "115.0000");
    // No colour was chosen for the new base line, so this is the one it was given when added.
    EXPECT_EQ(ColourOf(dialog, kBaseColor), "res:1");
    CSubFrame* preview = PreviewFrame(dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetGraphCnt(), 1);
    SavePng(dialog, "chart_property_reopened");
    // Changes both things that the first run set, so that Cancel has a colour and a base line to
    // leave alone.
    Pick(dialog, kColor1, 0);
    ClickButton(dialog, kBaseDel);
    ClickButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(graph->ProcessGraphPropDlg(), 1);
  EXPECT_EQ(static_cast<COLORREF>(graph->GetPropData().m_arrSubGraph[0].m_clrColor1), green);
  EXPECT_EQ(graph->GetPropData().m_arrBaseLine.GetSize(), 1);
}

}  // namespace
