// The chart in each colour theme: panes, scales and grid follow the theme, colours a chart file
// names stay, and every text the chart shows (legends, scales, end dates, drawing tools' levels,
// highest and lowest labels, the special charts' labels, the sheet pager) reads at 4.5:1 or more
// on what it is drawn on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ResourceFactory.h"
#include "ShSheetPager.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "support/ChartTexts.h"
#include "tools/TrendLineBase.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

constexpr const char* kThemes[] = {"Resource", "Resource1", "Resource2", "Resource3"};
constexpr const char* kThemeNames[] = {"Green", "Black", "Blue", "Yellow"};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The chart element of the bundled chart screen (the form is UTF-16 with a byte-order mark).
std::string BundledChart() {
  const std::string bytes = ReadText(ORVEX_SOURCE_DIR "/dist/Form/Chart.xml");
  std::string form = vantrel_test::Utf16ToUtf8(bytes.substr(2));
  const std::size_t from = form.find("<Chart "), to = form.find("</Chart>");
  return from == std::string::npos || to == std::string::npos ? std::string() : form.substr(from, to + 8 - from);
}

// Every sheet of the chart fed with bars, as the screens' price sources feed them.
void FeedEverySheet(Pane& pane) {
  for (int i = 0; i < pane.chart->GetSheetCnt(); ++i) {
    pane.sheet = pane.chart->GetSheet(i);
    pane.Feed(120);
  }
  pane.sheet = pane.chart->GetSheet(0);
  pane.frame = pane.sheet->GetFrame(0);
}

// A drawing tool placed on the first pane over the given share of its graph area.
CTrendLineBase* Place(Pane& pane, int type, double x1, double y1, double x2, double y2) {
  CSubFrame* frame = pane.frame;
  const CRect g = frame->GetGraphRect();
  CTrendLineBase* tool = vantrel::NewTrendLine(type);
  tool->Attach(pane.sheet, frame->GetXAxis(), frame->GetYAxis(), frame);
  tool->SetStartPos(frame->GetDIdx(frame->GetXAxis(), g.left + static_cast<int>(g.Width() * x1)),
                    frame->GetVal(frame->GetYAxis(), g.top + static_cast<int>(g.Height() * y1)));
  tool->SetEndPos(frame->GetDIdx(frame->GetXAxis(), g.left + static_cast<int>(g.Width() * x2)),
                  frame->GetVal(frame->GetYAxis(), g.top + static_cast<int>(g.Height() * y2)));
  pane.sheet->AppendTrendLine(tool, 0);
  frame->AppendProperty(tool, 1);
  return tool;
}

}  // namespace

TEST(ChartThemes, EveryTextOfTheChartReadsOnWhatItIsDrawnOnInEveryTheme) {
  struct Sample {
    const char* name;
    std::string xml;
    bool tools;  // the bundled chart gets a Fibonacci retracement, a text box and its highest and lowest
  };
  const Sample samples[] = {
      {"the chart screen", BundledChart(), true},
      {"kinds.xml", ReadText(ORVEX_SOURCE_DIR "/tools/charthost/samples/kinds.xml"), false},
      {"kinds2.xml", ReadText(ORVEX_SOURCE_DIR "/tools/charthost/samples/kinds2.xml"), false},
      {"signals.xml", ReadText(ORVEX_SOURCE_DIR "/tools/charthost/samples/signals.xml"), false},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    ASSERT_FALSE(sample.xml.empty());
    Pane pane(Pane::WholeChart{sample.xml}, 120);
    FeedEverySheet(pane);
    if (sample.tools) {
      Place(pane, 709, 0.2, 0.15, 0.7, 0.8);
      CTrendLineBase* note = Place(pane, 732, 0.1, 0.55, 0.25, 0.62);
      vantrel_test::ReadObject(*note, "<TRENDLINE><TEXT>Support</TEXT></TRENDLINE>");
      pane.frame->SetPropA("MINMAXLABEL", "1");
    }
    for (int theme = 0; theme < 4; ++theme) {
      ASSERT_TRUE(CResourceFactory::OnThemeChange(kThemes[theme]));
      pane.chart->Redraw();
      for (int s = 0; s < pane.chart->GetSheetCnt(); ++s) {
        pane.chart->MakeLayout(1);
        pane.chart->GetPager()->SelectTab(s);
        pane.chart->CalcRect();
        const std::vector<orvex::test::ChartText> texts = orvex::test::ChartTexts(*pane.chart.chart);
        EXPECT_GT(texts.size(), 5u) << kThemeNames[theme] << ", sheet " << s;
        for (const orvex::test::ChartText& text : texts)
          EXPECT_GE(text.contrast, rastwick::kReadableContrast)
              << kThemeNames[theme] << ", sheet " << s << ": \"" << text.text.str() << "\" in " << std::hex
              << text.colour << " on " << text.back << std::dec << " at " << text.box.left << "," << text.box.top;
      }
    }
  }
  CResourceFactory::OnThemeChange("Resource");
}

// The panes, grid and scales take the theme's colours where the chart names none; a colour the
// chart file names for a pane stays in every theme.
TEST(ChartThemes, PanesFollowTheThemeUnlessTheChartNamesTheirColour) {
  Pane pane(Pane::WholeChart{BundledChart()}, 120);
  CSubFrame* prices = pane.sheet->GetFrame(0);
  CSubFrame* volume = pane.sheet->GetFrame(1);
  volume->SetPropA("GRAPHBGCOLOR", "#F4F7FC");
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    ASSERT_TRUE(CResourceFactory::OnThemeChange(theme));
    EXPECT_EQ(prices->GetGraphBg(), CResourceFactory::GetColor(26));
    EXPECT_EQ(prices->GetPropA("GRAPHBGCOLOR"), "res:26");
    EXPECT_EQ(volume->GetGraphBg(), RGB(0xF4, 0xF7, 0xFC)) << "the file's own colour";
    EXPECT_EQ(pane.sheet->GetBgColor(), CResourceFactory::GetColor(0));
  }
  // The dark theme's pane is dark, and its grid lines are quiet on it: nearer the pane than the
  // text is.
  ASSERT_TRUE(CResourceFactory::OnThemeChange("Resource1"));
  const COLORREF back = prices->GetGraphBg();
  EXPECT_LT(rastwick::Contrast(back, RGB(0, 0, 0)), 2.0);
  EXPECT_LT(rastwick::Contrast(CResourceFactory::GetColor(29), back), rastwick::Contrast(CResourceFactory::GetColor(30), back));
  CResourceFactory::OnThemeChange("Resource");
}
