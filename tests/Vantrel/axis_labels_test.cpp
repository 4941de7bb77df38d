// The labels of every graph kind's axes: each catalog indicator in a pane of its own, on daily,
// five-minute and tick bars, at three widths. The pane draws its axes as the sheet does; no two
// label boxes meet and none leaves the axis area it belongs to (a label that does not fit is
// left out), and every axis still says something. The chart screen's own labels (legends, the
// current price, the scroll bar's count, the time axis) at widths from 220 to 1600 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisPointAndFigure.h"
#include "XAxisScrollBarEx.h"
#include "YAxis.h"
#include "graphs/GraphBase.h"
#include "indicators/VantrelData.h"
#include "platform/dcrecord.h"
#include "platform/gdi.h"
#include "vantrel_test_util.h"

namespace {

struct Label {
  CString text;
  CRect box;
};

// The box of every text put out, from its size and the alignment in force; a bold label (the same
// text again one pixel to the right) is one label.
std::vector<Label> Labels(CRecordingDC& dc) {
  std::vector<Label> labels;
  for (const GdiRecord& r : dc.GetRecords()) {
    if (r.op != "Text" || r.text.IsEmpty()) continue;
    const CSize size = dc.GetTextExtent(r.text);
    int x = r.coords[0], y = r.coords[1];
    if ((r.textAlign & TA_CENTER) == TA_CENTER) x -= size.cx / 2;
    else if (r.textAlign & TA_RIGHT) x -= size.cx;
    if ((r.textAlign & TA_BASELINE) == TA_BOTTOM) y -= size.cy;
    const CRect box(x, y, x + size.cx, y + size.cy);
    if (!labels.empty() && labels.back().text == r.text && labels.back().box.top == y && labels.back().box.left + 1 == x) {
      labels.back().box.right += 1;
      continue;
    }
    labels.push_back({r.text, box});
  }
  return labels;
}

struct Bars {
  const char* name;
  const char* csv;
  const char* request;  // the REQUEST element's period
};

const Bars kBars[] = {
    {"daily", ORVEX_SOURCE_DIR "/dist/Data/Chart/table.csv", "<TERMTYPE>2</TERMTYPE>"},
    {"five minutes", ORVEX_SOURCE_DIR "/tools/charthost/samples/minute5.csv", "<TERMTYPE>4</TERMTYPE><TICK>5</TICK>"},
    {"ticks", ORVEX_SOURCE_DIR "/tools/charthost/samples/ticks.csv", "<TERMTYPE>5</TERMTYPE>"},
};
const int kWidths[] = {240, 480, 960};

std::string ChartWith(const CString& dataType, const Bars& bars, int width) {
  const std::string w = std::to_string(width);
  return "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"" + w + "\" Height=\"260\"><SHEET IDX='0'><RECT>0,0," + w +
         ",240</RECT><REQUEST IDX='0'>" + bars.request + "</REQUEST><SUBFRAME IDX='0'><RECT>0,0," + w +
         ",240</RECT><AXISVISIBLITY>1,0,1,1</AXISVISIBLITY><GRAPH IDX='0' DATATYPE=\"" + dataType.str() +
         "\"/></SUBFRAME></SHEET></Chart>";
}

}  // namespace

TEST(AxisLabels, EveryGraphKindsAxesKeepTheirLabelsApartAndInsideTheirAreas) {
  CVantrelData::Init();
  ASSERT_FALSE(CVantrelData::GetAll().empty());
  int kinds = 0;
  for (const CChartPropData* def : CVantrelData::GetAll()) {
    for (const Bars& bars : kBars) {
      for (const int width : kWidths) {
        const std::string what = def->m_strName.str() + " on " + bars.name + " bars, " + std::to_string(width) + " wide";
        vantrel_test::Chart chart(ChartWith(def->m_strName, bars, width));
        CSheet* sheet = chart->GetSheet(0);
        ASSERT_NE(sheet, nullptr) << what;
        sheet->LoadDataFromCSV("bars", bars.csv, sheet->GetFormInterface(0));
        CSubFrame* frame = sheet->GetFrame(0);
        if (frame->GetGraphCnt() == 0) continue;
        ++kinds;
        CRecordingDC dc(width, 260);
        CFont* old = dc.SelectObject(chart->GetFont());
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.SetBkMode(TRANSPARENT);
        frame->DrawAxis(&dc, sheet->GetGraphFramesRect());
        const std::vector<Label> labels = Labels(dc);
        dc.SelectObject(old);

        const CRect graph = frame->GetGraphRect();
        const CRect areas[] = {frame->GetBottomAxisRect(),
                               CRect(frame->GetLeftAxisRect().left, graph.top, frame->GetLeftAxisRect().right, graph.bottom),
                               CRect(frame->GetRightAxisRect().left, graph.top, frame->GetRightAxisRect().right, graph.bottom)};
        bool xLabel = false, yLabel = false;
        for (std::size_t i = 0; i < labels.size(); ++i) {
          const Label& a = labels[i];
          bool inside = false;
          for (std::size_t k = 0; k < std::size(areas); ++k) {
            CRect both;
            if (!both.IntersectRect(&a.box, &areas[k])) continue;
            inside = both == a.box;
            (k == 0 ? xLabel : yLabel) = true;
            break;
          }
          EXPECT_TRUE(inside) << what << ": \"" << a.text.str() << "\" at " << a.box.left << "," << a.box.top << "-"
                              << a.box.right << "," << a.box.bottom << " leaves its axis";
          for (std::size_t j = i + 1; j < labels.size(); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&a.box, &labels[j].box))
                << what << ": \"" << a.text.str() << "\" meets \"" << labels[j].text.str() << "\"";
          }
        }
        // A graph without values of its own (industry data, a base line alone) has no scale to show,
        // and a point-and-figure axis has no time scale.
        CGraphBase* shown = frame->GetGraph(0);
        double low, high;
        int first, last, count;
        if (shown->GetMinMax(low, high) && high > low) EXPECT_TRUE(yLabel) << what << ": the value scale shows nothing";
        CXAxis* axis = frame->GetXAxis();
        const bool timeless = dynamic_cast<CXAxisPointAndFigure*>(axis) && axis->GetScaleType() != XSCALE_DATE;
        if (shown->GetAxisInfo(first, last, count) && !timeless)
          EXPECT_TRUE(xLabel) << what << ": the bar scale shows nothing";
      }
    }
  }
  EXPECT_GT(kinds, 20);
}

namespace {

// The installation's chart screen's chart, `width` pixels wide, its request's period `period`
// when given.
std::string ScreenChart(int width, const std::string& period = "") {
  const std::string bytes = vantrel_test::ReadBytes(ORVEX_SOURCE_DIR "/dist/Form/Chart.xml");
  const std::string form = vantrel_test::Utf16ToUtf8(bytes.substr(2));
  const std::size_t begin = form.find("<Chart Name=\"Prices\""), end = form.find("</Chart>", begin);
  std::string chart = form.substr(begin, end + 8 - begin);
  const std::string w = "Width=\"760\"";
  chart.replace(chart.find(w), w.size(), "Width=\"" + std::to_string(width) + "\"");
  if (!period.empty()) {
    const std::string daily = "<TERMTYPE>2</TERMTYPE>";
    chart.replace(chart.find(daily), daily.size(), period);
  }
  return chart;
}

// `bars` daily bars ending on 2023-12-15, weekdays only, newest first, into the sheet's prices,
// starting from `price`; the newest bar closes `lastChange` per cent off the one before.
void FeedDays(CSheet* sheet, int bars, double price, double lastChange) {
  using namespace std::chrono;
  std::vector<double> date, open, high, low, close, volume;
  std::mt19937 random(11);
  sys_days day = 2023y / December / 15;
  const double step = price / 200;
  for (int i = 0; i < bars; ++i) {
    while (weekday(day).c_encoding() % 6 == 0) day -= days(1);
    const year_month_day ymd(day);
    date.push_back(static_cast<int>(ymd.year()) * 10000.0 + static_cast<unsigned>(ymd.month()) * 100 +
                   static_cast<unsigned>(ymd.day()));
    const double o = price, c = std::max(step, price + step * (static_cast<int>(random() % 1001) - 500) / 500);
    open.push_back(o);
    close.push_back(c);
    high.push_back(std::max(o, c) + step * static_cast<int>(random() % 300) / 500);
    low.push_back(std::max(1.0, std::min(o, c) - step * static_cast<int>(random() % 300) / 500));
    volume.push_back(std::round((100000 + static_cast<int>(random() % 800000)) * step / 500));
    price = c;
    day -= days(1);
  }
  close[0] = std::round(close[1] * (1 + lastChange / 100));
  high[0] = std::max(high[0], close[0]);
  low[0] = std::min(low[0], close[0]);
  CDataSet& data = *sheet->GetDataSet(0);
  vantrel_test::Fill(data.m_arrDate, date);
  vantrel_test::Fill(data.m_arrOpen, open);
  vantrel_test::Fill(data.m_arrHigh, high);
  vantrel_test::Fill(data.m_arrLow, low);
  vantrel_test::Fill(data.m_arrClose, close);
  vantrel_test::Fill(data.m_arrVolume, volume);
  data.SetChangedNewest(-1);
  sheet->UpdateThis();
  sheet->UpdateAxis(nullptr);
}

bool Meet(const CRect& a, const CRect& b) {
  CRect both;
  return both.IntersectRect(&a, &b) != FALSE;
}

bool Inside(const CRect& box, const CRect& area) {
  CRect both;
  return both.IntersectRect(&box, &area) && both == box;
}

std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

// The chart screen with every bar in view and with its own view, narrow to wide, on a year of
// bars and on 200,000, and on cheap prices that just fell hard (the change is the wider line of the price's label): the
// legends keep clear of the panes' frame buttons and of each other, the current price's label
// shows whole in the price column, its outline round both lines and its line stopping at it,
// the scroll bar's count keeps clear of the thumb's grips, and the time axis's labels keep a gap
// between them.
TEST(ScreenLabels, StayApartAndInsideTheirAreasAtEveryWidth) {
  const int widths[] = {220, 320, 640, 1000, 1600};
  const struct {
    int bars;
    double price, lastChange;
  } histories[] = {{250, 100000, 3}, {200000, 100000, -0.4}, {250, 900, -12.5}};
  for (const auto& history : histories) {
    for (const int width : widths)
      for (const bool every : {true, false}) {
      const std::string what = std::to_string(history.bars) + " bars from " + std::to_string(static_cast<int>(history.price)) + ", " +
                               std::to_string(width) + " wide, " + (every ? "every bar" : "the screen's view");
      vantrel_test::Chart chart(ScreenChart(width));
      CSheet* sheet = chart->GetSheet(0);
      ASSERT_NE(sheet, nullptr) << what;
      FeedDays(sheet, history.bars, history.price, history.lastChange);
      // Every bar in view makes the scroll bar's thumb the whole track; the screen's own view of
      // its newest bars makes it narrow, as narrow as its count at the smaller widths.
      if (every) {
        CXAxis* x = sheet->GetFrame(0)->GetXAxis();
        x->SetShowStart(0);
        x->SetShowEnd(x->GetTotalCnt() - 1);
        sheet->UpdateAxis(nullptr);
      }

      CRecordingDC dc(width, 460);
      CFont* old = dc.SelectObject(chart->GetFont());
      dc.SetTextAlign(TA_CENTER | TA_TOP);
      dc.SetBkMode(TRANSPARENT);
      sheet->Draw(&dc);
      std::vector<CRect> posts;
      for (int f = 0; f < sheet->GetFrameCnt(); ++f) {
        CSubFrame* frame = sheet->GetFrame(f);
        // Legends.
        std::vector<CRect> entries;
        for (int g = 0; g < frame->GetGraphCnt(); ++g)
          for (const CRemarkItem& item : frame->GetGraph(g)->GetRemarkItems())
            if (!item.m_rcItem.IsRectEmpty()) entries.push_back(item.m_rcItem);
        for (std::size_t i = 0; i < entries.size(); ++i) {
          EXPECT_TRUE(Inside(entries[i], frame->GetGraphRect())) << what << ": legend " << Text(entries[i]);
          EXPECT_FALSE(Meet(entries[i], frame->GetFrameFuncBtnArea())) << what << ": legend " << Text(entries[i]);
          for (std::size_t j = i + 1; j < entries.size(); ++j) EXPECT_FALSE(Meet(entries[i], entries[j])) << what;
        }
        // The current price: its label inside the price column, its line up to the label.
        for (int g = 0; g < frame->GetGraphCnt(); ++g) {
          CGraphBase* graph = frame->GetGraph(g);
          if (graph->GetObjType() != GRAPH_CURPRICE) continue;
          graph->GetAxisPostRects(&dc, posts);
          ASSERT_EQ(posts.size(), 1u) << what;
          CRecordingDC own(width, 460);
          CFont* font = own.SelectObject(chart->GetFont());
          graph->Draw(&own);
          graph->DrawAxisPost(&own);
          const CRect column(frame->GetRightAxisRect().left, frame->GetGraphRect().top, frame->GetRightAxisRect().right,
                             frame->GetGraphRect().bottom);
          EXPECT_TRUE(Inside(posts[0], column)) << what << ": the price label " << Text(posts[0]);
          EXPECT_LE(posts[0].right, width) << what;
          const std::vector<Label> texts = Labels(own);
          EXPECT_EQ(texts.size(), 3u) << what << ": the price, its change and the bar it is measured against";
          const std::vector<GdiRecord> outline = own.Find("Polygon");
          ASSERT_EQ(outline.size(), 1u) << what;
          CRect shape(outline[0].coords[0], outline[0].coords[1], outline[0].coords[0], outline[0].coords[1]);
          for (std::size_t k = 0; k + 1 < outline[0].coords.size(); k += 2) {
            shape.left = std::min(shape.left, outline[0].coords[k]);
            shape.right = std::max(shape.right, outline[0].coords[k]);
            shape.top = std::min(shape.top, outline[0].coords[k + 1]);
            shape.bottom = std::max(shape.bottom, outline[0].coords[k + 1]);
          }
          for (const Label& t : texts) {
            EXPECT_TRUE(Inside(t.box, column)) << what << ": \"" << t.text.str() << "\" leaves the column";
            EXPECT_TRUE(Inside(t.box, shape)) << what << ": \"" << t.text.str() << "\" crosses the outline";
          }
          for (const GdiRecord& line : own.Find("Line")) EXPECT_LE(std::max(line.coords[0], line.coords[2]), posts[0].left) << what;
          own.SelectObject(font);
        }
      }
      // The scroll bar's count, when it shows, lies between the thumb's grips.
      CXAxisScrollBarEx* bar = sheet->GetScaleBar();
      ASSERT_NE(bar, nullptr);
      const CRect count = bar->GetCountRect(&dc);
      if (!count.IsRectEmpty()) {
        EXPECT_TRUE(Inside(count, bar->GetThumbRect())) << what;
        EXPECT_FALSE(Meet(count, bar->GetGripRect(0))) << what << ": the left grip";
        EXPECT_FALSE(Meet(count, bar->GetGripRect(1))) << what << ": the right grip";
      }
      // The time axis under the lower pane: its labels inside it, a gap between side by side.
      CSubFrame* lower = sheet->GetFrame(sheet->GetFrameCnt() - 1);
      CRecordingDC axisDc(width, 460);
      CFont* font = axisDc.SelectObject(chart->GetFont());
      axisDc.SetTextAlign(TA_CENTER | TA_TOP);
      lower->DrawAxis(&axisDc, sheet->GetGraphFramesRect());
      std::vector<Label> time;
      for (const Label& l : Labels(axisDc))
        if (Meet(l.box, lower->GetBottomAxisRect())) time.push_back(l);
      EXPECT_GE(time.size(), 2u) << what;
      for (std::size_t i = 0; i < time.size(); ++i) {
        EXPECT_TRUE(Inside(time[i].box, lower->GetBottomAxisRect())) << what << ": \"" << time[i].text.str() << "\"";
        for (std::size_t j = i + 1; j < time.size(); ++j) {
          CRect spaced = time[i].box;
          spaced.InflateRect(2, 0);
          EXPECT_FALSE(Meet(spaced, time[j].box))
              << what << ": \"" << time[i].text.str() << "\" and \"" << time[j].text.str() << "\" run together";
        }
      }
      axisDc.SelectObject(font);
      dc.SelectObject(old);
    }
  }
}

// The current price's change says which bar it is measured against, by the chart's period; an
// unknown period shows the change alone. The label shows whole in the price column, which keeps its
// width when the change grows from a few hundredths to a fall of two whole digits to a new low at
// the pane's foot.
TEST(ScreenLabels, CurrentPriceNamesTheBarItsChangeIsMeasuredAgainst) {
  const struct {
    const char* period;
    double change;
    const char* text;
  } periods[] = {
      {"<TERMTYPE>2</TERMTYPE>", 5, "5.00 % (1 d)"},
      {"<TERMTYPE>4</TERMTYPE><TICK>1</TICK>", -0.41, "-0.41 % (1 min)"},
      {"<TERMTYPE>4</TERMTYPE><TICK>5</TICK>", 0.12, "0.12 % (5 min)"},
      {"<TERMTYPE>1</TERMTYPE>", 1.2, "1.20 % (1 wk)"},
      {"<TERMTYPE>0</TERMTYPE>", 2, "2.00 % (1 mo)"},
      {"<TERMTYPE>3</TERMTYPE><TICK>2</TICK>", 0.3, "0.30 % (2 h)"},
      {"<TERMTYPE>5</TERMTYPE><TICK>10</TICK>", 0.05, "0.05 % (10 ticks)"},
      {"<TERMTYPE>5</TERMTYPE>", -1, "-1.00 % (1 tick)"},
      {"<TERMTYPE>-1</TERMTYPE>", 3, "3.00 %"},
  };
  for (const int width : {220, 760})
    for (const auto& p : periods) {
      const std::string what = std::string(p.period) + ", " + std::to_string(width) + " wide";
      vantrel_test::Chart chart(ScreenChart(width, p.period));
      CSheet* sheet = chart->GetSheet(0);
      ASSERT_NE(sheet, nullptr) << what;
      CSubFrame* frame = sheet->GetFrame(0);
      CGraphBase* price = nullptr;
      for (int g = 0; g < frame->GetGraphCnt(); ++g)
        if (frame->GetGraph(g)->GetObjType() == GRAPH_CURPRICE) price = frame->GetGraph(g);
      ASSERT_NE(price, nullptr) << what;
      int columnWidth = 0;
      for (const double change : {p.change, -9.87}) {
        FeedDays(sheet, 250, 50000, change);
        CRecordingDC dc(width, 460);
        CFont* font = dc.SelectObject(chart->GetFont());
        sheet->Draw(&dc);
        CRecordingDC own(width, 460);
        CFont* ownFont = own.SelectObject(chart->GetFont());
        price->DrawAxisPost(&own);
        const std::vector<Label> texts = Labels(own);
        ASSERT_GE(texts.size(), 2u) << what;
        // The change's line and the basis's below it, read as one.
        CString changeText = texts[1].text;
        for (std::size_t i = 2; i < texts.size(); ++i) changeText += " " + texts[i].text;
        if (change == p.change) EXPECT_EQ(changeText, p.text) << what;
        const CRect column(frame->GetRightAxisRect().left, frame->GetGraphRect().top, frame->GetRightAxisRect().right,
                           frame->GetGraphRect().bottom);
        for (const Label& t : texts)
          EXPECT_TRUE(Inside(t.box, column)) << what << ": \"" << t.text.str() << "\" at " << Text(t.box);
        if (columnWidth) EXPECT_EQ(column.Width(), columnWidth) << what << ": the column changed its width";
        columnWidth = column.Width();
        own.SelectObject(ownFont);
        dc.SelectObject(font);
      }
    }
}
