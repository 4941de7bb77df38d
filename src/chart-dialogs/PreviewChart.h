// The small chart that the add-indicator, candle pattern, indicator property, chart setting and
// axis dialogs draw to show what their settings do: a chart control of the dialog's own inside
// its group box 21285, with one sheet and one pane covering it and the chart's menu functions
// switched off. The dialog then puts its own settings and graphs into the pane.
#pragma once

#include <memory>

#include "platform/wnd.h"

class CDataSet;
class CShChart;
class CSheet;
class CSubFrame;

class CPreviewChart {
 public:
  static constexpr UINT kFrameId = 21285;
  // Disable-flag bits of the preview: the chart's own menu functions.
  static constexpr int kDisableFlag = 0x3b32;

  CPreviewChart();
  ~CPreviewChart();
  CPreviewChart(const CPreviewChart&) = delete;
  CPreviewChart& operator=(const CPreviewChart&) = delete;

  // (Re)builds the chart in `dialog`'s group box for the form of `source` (the chart the dialog
  // was opened for; may be null) and copies its font. The disable flag text is written with
  // `flagFormat`. FALSE when the box or the window is missing.
  BOOL Build(CWnd* dialog, CShChart* source, const char* flagFormat = "0x%x");
  void Destroy();

  // The bars of `data` for the preview's sheet, with the price unit of `model`'s first request:
  // the preview writes prices as the chart does. Either may be null.
  void CopyData(CSheet* model, CDataSet* data);

  CShChart* GetChart() const { return m_pChart.get(); }
  // The preview's first sheet and its first pane; null before Build.
  CSheet* GetSheet() const;
  CSubFrame* GetFrame() const;

 private:
  std::unique_ptr<CShChart> m_pChart;
};
