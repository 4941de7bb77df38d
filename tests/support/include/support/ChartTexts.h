// The texts a chart shows and how each reads on what lies under it: the chart drawn as its window
// paints itself, into a device context that records every text with its position, alignment
// and colours; a text is drawn on its own background patch, or else on the colour most of its
// box shows.
#pragma once

#include <map>
#include <vector>

#include "ColorContrast.h"
#include "ShChart.h"
#include "Sheet.h"
#include "ShObject.h"
#include "platform/dcrecord.h"

namespace orvex::test {

struct ChartText {
  CString text;
  COLORREF colour = 0;
  COLORREF back = 0;
  CRect box;
  double contrast = 0;
};

// Every text of the visible sheets and of the window's own objects (the sheet pager, the tool
// bar), in drawing order.
inline std::vector<ChartText> ChartTexts(CShChart& chart) {
  CRect client;
  chart.GetClientRect(&client);
  CRecordingDC dc(client.Width(), client.Height());
  CFont* font = chart.GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER);
  for (int i = chart.GetSheetCnt() - 1; i >= 0; --i)
    if (chart.GetSheet(i)->IsVisible()) chart.GetSheet(i)->Draw(&dc);
  for (int i = 0; i < chart.GetWndObjCnt(); ++i)
    if (chart.GetWndObj(i)->IsVisible()) chart.GetWndObj(i)->Draw(&dc);
  std::vector<ChartText> texts;
  for (const GdiRecord& r : dc.GetRecords()) {
    if ((r.op != "Text" && r.op != "ExtText" && r.op != "DrawText") || r.text.IsEmpty() || r.coords.size() < 2) continue;
    CRect box;
    if (r.op == "DrawText" && r.coords.size() >= 4) {
      box = CRect(r.coords[0], r.coords[1], r.coords[2], r.coords[3]);
    } else {
      const CSize size = dc.GetTextExtent(r.text);
      const int x = r.coords[0], y = r.coords[1];
      const UINT across = r.textAlign & (TA_CENTER | TA_RIGHT);
      box.left = across == TA_CENTER ? x - size.cx / 2 : across == TA_RIGHT ? x - size.cx : x;
      box.top = (r.textAlign & TA_BASELINE) == TA_BASELINE ? y - size.cy * 4 / 5 : (r.textAlign & TA_BOTTOM) ? y - size.cy : y;
      box.right = box.left + size.cx;
      box.bottom = box.top + size.cy;
    }
    box.IntersectRect(&box, &client);
    if (box.IsRectEmpty()) continue;
    // A text on a patch of its own reads on the patch, whatever is drawn over it later.
    if (r.bkMode == OPAQUE) {
      texts.push_back(ChartText{r.text, r.textColor, r.bkColor, box, rastwick::Contrast(r.textColor, r.bkColor)});
      continue;
    }
    // The colour most of the box shows, the text's own left out.
    std::map<COLORREF, int> seen;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) ++seen[dc.GetPixel(x, y) & 0xFFFFFF];
    seen.erase(r.textColor & 0xFFFFFF);
    if (seen.empty()) continue;
    ChartText text{r.text, r.textColor, 0, box, 0};
    int most = 0;
    for (const auto& [colour, count] : seen)
      if (count > most) most = count, text.back = colour;
    text.contrast = rastwick::Contrast(text.colour, text.back);
    texts.push_back(text);
  }
  if (oldFont) dc.SelectObject(oldFont);
  return texts;
}

}  // namespace orvex::test
