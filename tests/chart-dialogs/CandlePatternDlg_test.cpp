// The candle pattern dialog: the tokens of the pattern text as list items with their group
// pictures, the description of the pattern of the chart's selected line, and the bars of the
// pattern in the preview.
#include "CandlePatternDlg.h"

#include <algorithm>
#include <filesystem>

#include "Memory/MemoryImpl.h"
#include "XAxis.h"
#include "YAxis.h"
#include "chart_dialog_fixture.h"
#include "data/DataSet.h"
#include "graphs/GraphCandlePattern.h"
#include "indicators/VantrelData.h"
#include "platform/listview.h"

using namespace chartdlg_test;

namespace {

constexpr int kPatterns = 21281, kDescription = 21369, kPreviewBox = 21285;

struct Item {
  CString text;
  int image;
  bool selected;
  bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << item.text.str() << "/" << item.image << (item.selected ? "*" : "");
}

std::vector<Item> Items(HWND dialog) {
  std::vector<Item> items;
  CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kPatterns)));
  for (int i = 0; i < list->GetItemCount(); ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = i;
    item.stateMask = LVIS_SELECTED;
    list->GetItem(&item);
    items.push_back(Item{list->GetItemText(i, 0), item.iImage, (item.state & LVIS_SELECTED) != 0});
  }
  return items;
}

// The X axis of the preview chart inside the dialog's group box.
CXAxis* PreviewAxis(HWND dialog) {
  HWND chart = ::GetWindow(::GetDlgItem(dialog, kPreviewBox), GW_CHILD);
  auto* preview = dynamic_cast<CShChart*>(CWnd::FromHandlePermanent(chart));
  CSheet* sheet = preview ? preview->GetSheet(0) : nullptr;
  return sheet && sheet->GetFrameCnt() > 0 ? sheet->GetFrame(0)->GetXAxis() : nullptr;
}

class CandlePatternTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");
    for (int g = 1; g <= 3; ++g) {  // group 4 has no description file
      const std::string name = "CandlePattern" + std::to_string(g) + ".xml";
      std::filesystem::copy_file(ORVEX_SOURCE_DIR "/dist/I18N/" + name, (CMemoryImpl::GetI18NDir() + "/" + name.c_str()).str(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  void TearDown() override {
    for (int g = 1; g <= 3; ++g)
      std::filesystem::remove((CMemoryImpl::GetI18NDir() + CString::Formatted("/CandlePattern%d.xml", g)).str());
    DialogTest::TearDown();
  }
  // Runs the dialog as the candle-pattern graph does; answers the modal result.
  int Run(ChartScreen& screen, const char* patterns, long arrow, long patternIdx, std::function<void(HWND)> drive) {
    IComDialog* dialog = Make("Vantrel.CandlePatternDlg.1");
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    CString text = patterns;
    EXPECT_EQ(dialog->SetValuePtr("SUBFRAME", screen.frame), 1);
    EXPECT_EQ(dialog->SetValueLong("ARROWIDX", arrow), 1);
    EXPECT_EQ(dialog->SetValueLong("PATTERNIDX", patternIdx), 1);
    EXPECT_EQ(dialog->SetValuePtr("PATTERNSTRING", &text), 1);
    EXPECT_EQ(dialog->SetValuePtr("SHEET", screen.sheet), 0);
    text = "changed after";  // the dialog keeps its own copy
    OnceShown(std::move(drive));
    const int answer = dialog->DoModalDlg();
    Free("Vantrel.CandlePatternDlg.1", dialog);
    return answer;
  }
};

TEST(CandlePatterns, TokensAndGroups) {
  struct Case {
    const char* text;
    std::vector<std::pair<const char*, int>> patterns;
  };
  const Case cases[] = {
      {"Doji1, WhiteCandle1, ", {{"Doji", 1}, {"WhiteCandle", 1}}},
      {"Hammer3\n\n\t ,ShootingStar4", {{"Hammer", 3}, {"ShootingStar", 4}}},
      {"x,7", {{"", 0}, {"", 7}}},
      {" , ", {}},
  };
  for (const Case& c : cases) {
    const auto patterns = CCandlePatternDlg::SplitPatterns(c.text);
    ASSERT_EQ(patterns.size(), c.patterns.size()) << c.text;
    for (size_t i = 0; i < patterns.size(); ++i) {
      EXPECT_EQ(patterns[i].name, c.patterns[i].first) << c.text;
      EXPECT_EQ(patterns[i].group, c.patterns[i].second) << c.text;
    }
  }
  const int expected[] = {-1, 0, 2, 1, 3, 4};
  for (int group = 0; group <= 5; ++group) EXPECT_EQ(CCandlePatternDlg::PatternIndexOfGroup(group), expected[group]);
}

TEST_F(CandlePatternTest, ListsTheLastTokenFirstAndSelectsTheChartsPattern) {
  ChartScreen screen;
  const int answer = Run(screen, "Doji1,\n\nWhiteCandle1 Hammer3\tShootingStar4,", -1, 1, [](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), "Candle Pattern");
    // Pattern index 1 is group 3's: the hammer is selected and described.
    EXPECT_EQ(Items(dialog), (std::vector<Item>{{"ShootingStar", 3, false},
                                               {"Hammer", 2, true},
                                               {"WhiteCandle", 0, false},
                                               {"Doji", 0, false}}));
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kDescription)).Left(20), "A small body at the ");
    // Another item shows its own description; a group without a file has none.
    CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kPatterns)));
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kDescription)).Left(12), "Open and clo");
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kDescription)), "");
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    SavePng(dialog, "candle_pattern");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(answer, 2) << "Escape closes it as Cancel";
}

// The axis counts its slots from the newest (the right span's empty slots first): the pattern's
// bar is the oldest shown, at the left, and the four bars after it follow, as far as the newest.
TEST_F(CandlePatternTest, PreviewShowsThePatternBarAndTheFourAfter) {
  ChartScreen screen(60);
  CXAxis* source = screen.frame->GetXAxis();
  ASSERT_NE(source, nullptr);
  const int span = source->GetRightSpan();
  struct Case {
    long arrow;
    int start, end;
  };
  const Case cases[] = {
      {10, 6, 10},
      {span + 2, span, span + 2},  // two bars before the newest: three bars
      {span, span, span},          // the newest bar alone
      {-1, source->GetShowStart(), source->GetShowEnd()},
  };
  for (const Case& c : cases) {
    Run(screen, "Doji1", c.arrow, 0, [&](HWND dialog) {
      CXAxis* axis = PreviewAxis(dialog);
      ASSERT_NE(axis, nullptr);
      EXPECT_EQ(axis->GetShowStart(), c.start) << c.arrow;
      EXPECT_EQ(axis->GetShowEnd(), c.end) << c.arrow;
      if (c.arrow == 10) SavePng(dialog, "candle_pattern_preview");
      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
  }
}

// The user's way: the candle-pattern indicator on the sample bars, a right click on the arrow of
// a bullish engulfing (a pattern of two candles, on the up-reversal line) and "Candle Stick
// Pattern..." from the menu. The dialog names the pattern that drew the arrow, selects and
// describes it, and previews the bar and the four after it.
TEST_F(CandlePatternTest, TheArrowOfATwoCandlePatternOpensTheDialogOnThatPattern) {
  ChartScreen screen(120);
  const CChartPropData* definition = CVantrelData::GetPropData("CandlePattern");
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->m_arrSubGraph.GetSize(), 4) << "one line per pattern group";
  auto* graph = dynamic_cast<CGraphCandlePattern*>(screen.frame->CreateGraphByProp(const_cast<CChartPropData*>(definition), 0, 0));
  ASSERT_NE(graph, nullptr);
  screen.frame->AppendGraph(graph);
  screen.sheet->UpdateThis();
  screen.sheet->UpdateAxis(nullptr);
  ::UpdateWindow(screen.chart->GetSafeHwnd());

  // A shown bar whose only arrow is the up-reversal line's (pattern index 1: group 3), where the
  // close engulfs the falling candle before it.
  const CDataSet& data = *screen.Data();
  CXAxis* x = graph->GetXAxis();
  const int span = x->GetRightSpan();
  int bar = -1;
  for (int slot = x->GetShowStart(); slot <= x->GetShowEnd() - 1 && bar < 0; ++slot) {
    const int d = slot - span;
    if (d < 0 || d + 1 >= data.m_arrClose.GetSize()) continue;
    const double o = data.m_arrOpen[d], c = data.m_arrClose[d], o1 = data.m_arrOpen[d + 1], c1 = data.m_arrClose[d + 1];
    const bool engulfing = c > o && c1 < o1 && c >= o1 && o <= c1;
    bool onlyLine1 = true;
    for (int line = 0; line < 4; ++line) {
      const CSeries& r = graph->GetResult(line);
      const bool marked = d < r.GetSize() && static_cast<int>(r[d] + 0.5) != 0;
      onlyLine1 = onlyLine1 && marked == (line == 1);
    }
    if (engulfing && onlyLine1) bar = d;
  }
  ASSERT_GE(bar, 0) << "the sample bars hold a bullish engulfing";
  const CRect r = graph->GetRect();
  const CPoint arrow(x->GetPos(r, bar + span), graph->GetYAxis()->GetPos(r, data.m_arrLow[bar]) + 8);

  std::vector<Item> items;
  CString description;
  int start = -1, end = -1;
  orvex::test::PushAnswer(CString("Candle Stick Pattern..."));
  OnceShown([&](HWND dialog) {
    items = Items(dialog);
    description = TextOf(::GetDlgItem(dialog, kDescription));
    CXAxis* axis = PreviewAxis(dialog);
    ASSERT_NE(axis, nullptr);
    start = axis->GetShowStart();
    end = axis->GetShowEnd();
    SavePng(dialog, "candle_pattern_engulfing");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  orvex::display::Click(screen.chart->GetSafeHwnd(), arrow.x, arrow.y, 3);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "the menu and the dialog were shown";
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), (Item{"BullishEngulfing", 2, true})) << "the last name on top, selected";
  for (size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i].selected) << items[i];
  EXPECT_EQ(description.Left(29), "A rising candle whose body co");
  EXPECT_EQ(end, bar + span) << "the pattern's bar at the left";
  EXPECT_EQ(start, std::max(bar + span - 4, span)) << "and the four after it, as far as the newest";
}

TEST_F(CandlePatternTest, NoPatternsLeaveTheListEmpty) {
  ChartScreen screen;
  EXPECT_EQ(Run(screen, "", -1, 0,
                [](HWND dialog) {
                  EXPECT_TRUE(Items(dialog).empty());
                  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kPatterns)));
                  EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 0) << "no column either";
                  ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            1);
}

}  // namespace
