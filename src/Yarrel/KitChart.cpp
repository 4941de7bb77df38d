/*
 * Loads the look of a chart from an XML file and paints the chart into a window. LoadFromFile
 * fills title, colours and series settings but no points; those must be put into the series before
 * there is anything to plot. Measure turns the client size and the points into a plot rectangle
 * and a value range, and PointPosition and OnPaint both map values through it, so axis, bars,
 * lines and labels line up.
 */
#include "KitChart.h"

#include <algorithm>
#include <cmath>

#include "ColorRes.h"
#include "MemDC.h"
#include "platform/windowdc.h"
#include "platform/xmldocument.h"
#include "platform/xmlnode.h"

namespace {

// An attribute that is missing, does not parse or gives an empty colour yields the fallback, so
// one bad colour does not fail the load.
COLORREF ColourOf(const orvex::XmlNode& node, const char* name, COLORREF fallback) {
  if (!node.HasAttribute(name)) return fallback;
  CColorRes colour;
  return colour.FromString(node.GetAttribute(name)) && !colour.IsEmpty() ? static_cast<COLORREF>(colour) : fallback;
}

// Searches depth first, starting with the node itself, so the first match in document order wins.
// An empty node, which tests false, means not found.
orvex::XmlNode FindSection(const orvex::XmlNode& node, const char* name) {
  if (node.GetNodeName() == name) return node;
  for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement())
    if (orvex::XmlNode found = FindSection(child, name)) return found;
  return orvex::XmlNode();
}

CString ValueText(double value) {
  CString text;
  // 3 gives "3" and 2.5 gives "2.50"; from 1e15 on, whole numbers get two decimals as well.
  text.Format(value == std::floor(value) && std::fabs(value) < 1e15 ? "%.0f" : "%.2f", value);
  return text;
}

}  // namespace

BOOL KitChartContent::LoadFromFile(const char* path, CString* error) {
  orvex::XmlDocument doc;
  if (!path || !doc.Load(path)) {
    if (error) *error = doc.GetErrorText();
    return FALSE;
  }
  const orvex::XmlNode content = FindSection(doc.GetDocumentElement(), "Content");
  if (!content) {
    if (error) *error = "no Content section";
    return FALSE;
  }
  // Filled apart from the present content and moved in at the end, so a failed load changes
  // nothing. A successful one replaces the series together with their points, which must then be
  // filled again.
  KitChartContent loaded;
  loaded.title = content.GetAttribute("Title");
  loaded.background = ColourOf(content, "BackColor", loaded.background);
  loaded.text = ColourOf(content, "TextColor", loaded.text);
  for (orvex::XmlNode node = content.GetFirstChildElement("Series"); node; node = node.GetNextSiblingElement("Series")) {
    KitChartSeries series;
    series.name = node.GetAttribute("Name");
    const CString kind = node.GetAttribute("Kind");
    // Case does not matter, and any text other than these two gives a line.
    series.kind = kind.CompareNoCase("Bar") == 0     ? KitChartSeries::kBar
                  : kind.CompareNoCase("Point") == 0 ? KitChartSeries::kPoint
                                                     : KitChartSeries::kLine;
    series.colour = ColourOf(node, "Color", series.colour);
    series.labels = node.GetAttribute("Labels") != "0";
    loaded.series.push_back(series);
  }
  *this = std::move(loaded);
  return TRUE;
}

CKitChartWnd::Scale CKitChartWnd::Measure() const {
  Scale s;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  s.plot = CRect(client.left + 50, client.top + (m_content.title.IsEmpty() ? 15 : 35), client.right - 20,
                 client.bottom - 35);
  bool any = false;
  for (const KitChartSeries& series : m_content.series) {
    // The longest series sets the number of columns; shorter ones leave their last columns empty.
    s.columns = std::max(s.columns, series.points.size());
    for (const KitChartPoint& point : series.points) {
      s.low = any ? std::min(s.low, point.value) : point.value;
      s.high = any ? std::max(s.high, point.value) : point.value;
      any = true;
    }
  }
  // The axis starts at zero unless every value is below it, and leaves room above the top value.
  s.low = std::min(0.0, s.low);
  // Zero is now inside the range whatever the signs of the values, and the bars need it there as
  // their base.
  s.high = std::max(0.0, s.high);
  // With no points, or only zeros, the range would be empty and the mapping would divide by zero;
  // it becomes 0 to 1.
  if (s.high - s.low <= 0) s.high = s.low + 1;
  // Values 20 and 50 give an axis from 0 to 55; -10 and 30 give -10 to 34.
  s.high += (s.high - s.low) * 0.1;
  return s;
}

// Puts the point in the middle of its column: with a plot 400 wide and 4 columns, point 1 lies 150
// right of the plot's left edge. Both indexes must exist; they are not checked.
CPoint CKitChartWnd::PointPosition(std::size_t series, std::size_t point) const {
  const Scale s = Measure();
  const double step = static_cast<double>(s.plot.Width()) / static_cast<double>(s.columns);
  const double value = m_content.series[series].points[point].value;
  return CPoint(s.plot.left + static_cast<int>(step * (static_cast<double>(point) + 0.5)),
                s.plot.bottom - static_cast<int>((value - s.low) / (s.high - s.low) * s.plot.Height()));
}

void CKitChartWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, m_content.background);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_content.text);
  CFont* oldFont = dc.SelectObject(GetFont());
  if (!m_content.title.IsEmpty()) {
    CRect title(client.left, client.top + 5, client.right, client.top + 30);
    dc.DrawText(m_content.title, &title, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  const Scale s = Measure();
  CPen axis(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* oldPen = dc.SelectObject(&axis);
  dc.MoveTo(s.plot.left, s.plot.top);
  dc.LineTo(s.plot.left, s.plot.bottom);
  dc.LineTo(s.plot.right, s.plot.bottom);
  // The top label is the end of the axis, not the highest value: a range of 0 to 55 is labelled 0,
  // 27.50 and 55.
  for (const double value : {s.low, (s.low + s.high) / 2, s.high}) {
    const int y = s.plot.bottom - static_cast<int>((value - s.low) / (s.high - s.low) * s.plot.Height());
    CRect label(client.left, y - 8, s.plot.left - 4, y + 8);
    dc.DrawText(ValueText(value), &label, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
  }
  const double step = static_cast<double>(s.plot.Width()) / static_cast<double>(s.columns);
  // All series share the same columns, so a later series is painted over an earlier one.
  for (std::size_t si = 0; si < m_content.series.size(); ++si) {
    const KitChartSeries& series = m_content.series[si];
    CPen pen(PS_SOLID, 2, series.colour);
    dc.SelectObject(&pen);
    for (std::size_t pi = 0; pi < series.points.size(); ++pi) {
      const CPoint at = PointPosition(si, pi);
      const CPoint zero(at.x, s.plot.bottom - static_cast<int>((0 - s.low) / (s.high - s.low) * s.plot.Height()));
      if (series.kind == KitChartSeries::kBar) {
        // A bar takes about 60% of its column, but never less than 4 pixels, so it stays visible
        // when there are many points.
        const int half = std::max(2, static_cast<int>(step * 0.3));
        // A negative value lies below the zero line, so top and bottom are sorted; the extra pixel
        // keeps a bar of value zero visible.
        CRect bar(at.x - half, std::min(at.y, zero.y), at.x + half, std::max(at.y, zero.y) + 1);
        dc.FillSolidRect(&bar, series.colour);
      } else {
        // Each point draws the segment back to the one before it, so the first has none; the
        // marker follows for lines and points alike.
        if (series.kind == KitChartSeries::kLine && pi > 0) {
          dc.MoveTo(PointPosition(si, pi - 1));
          dc.LineTo(at);
        }
        CRect marker(at.x - 3, at.y - 3, at.x + 4, at.y + 4);
        dc.FillSolidRect(&marker, series.colour);
      }
      CRect label(at.x - static_cast<int>(step / 2), s.plot.bottom + 4, at.x + static_cast<int>(step / 2),
                  s.plot.bottom + 24);
      dc.DrawText(series.points[pi].label, &label, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
      if (series.labels) {
        CRect value(at.x - 40, at.y - 22, at.x + 40, at.y - 5);
        dc.DrawText(ValueText(series.points[pi].value), &value, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
      }
    }
  }
  dc.SelectObject(oldPen);
  if (oldFont) dc.SelectObject(oldFont);
}
