// The labels of every graph kind's axes: each catalog indicator in a pane of its own, on daily,
// five-minute and tick bars, at three widths. The pane draws its axes as the sheet does; no two
// label boxes meet and none leaves the axis area it belongs to (a label that does not fit is
// left out), and every axis still says something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisPointAndFigure.h"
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
