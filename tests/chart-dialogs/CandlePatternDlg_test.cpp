// The candle pattern dialog: the tokens of the pattern text as list items with their group
// pictures, the description of the pattern of the chart's selected line, and the bars of the
// pattern in the preview.
#include "CandlePatternDlg.h"

#include <filesystem>

#include "Memory/MemoryImpl.h"
#include "XAxis.h"
#include "chart_dialog_fixture.h"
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

TEST_F(CandlePatternTest, PreviewShowsThePatternBarAndTheFourBefore) {
  ChartScreen screen(60);
  CXAxis* source = screen.frame->GetXAxis();
  ASSERT_NE(source, nullptr);
  const int total = source->GetTotalCnt();
  struct Case {
    long arrow;
    int start, end;
  };
  const Case cases[] = {
      {10, 10, 14},
      {total - 3, total - 3, total - 1},  // two bars before the end: three bars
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
