// The kit chart: a small chart window whose look comes from a template file and whose series
// hold (label, value) points. Template files are XML with a "Content" element:
//
//   <Chart>
//     <Content Title="Volume" BackColor="#ffffff" TextColor="#000000">
//       <Series Name="Series1" Kind="Line" Color="#2060c0" Labels="1"/>
//     </Content>
//   </Chart>
//
// Kind is "Line", "Bar" or "Point"; Labels="1" writes each point's value beside it.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/wnd.h"

struct KitChartPoint {
  CString label;
  double value = 0;
};

struct KitChartSeries {
  enum Kind { kLine, kBar, kPoint };
  CString name;
  Kind kind = kLine;
  COLORREF colour = RGB(32, 96, 192);
  bool labels = true;
  std::vector<KitChartPoint> points;
};

struct KitChartContent {
  CString title;
  COLORREF background = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  std::vector<KitChartSeries> series;

  // Reads the "Content" section of a template file; FALSE, and nothing changed, when the file
  // cannot be read or has no such section.
  BOOL LoadFromFile(const char* path, CString* error = nullptr);
};

class CKitChartWnd : public CWnd {
 public:
  KitChartContent& Content() { return m_content; }
  const KitChartContent& Content() const { return m_content; }
  // Where a series' point is drawn (client coordinates), for the tests.
  CPoint PointPosition(std::size_t series, std::size_t point) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  struct Scale {
    CRect plot;
    double low = 0, high = 1;
    std::size_t columns = 1;
  };
  Scale Measure() const;

  KitChartContent m_content;
};
