#include "graphs/GraphCandlePattern.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "YAxis.h"
#include "analysis/AnalysisEngine.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "data/MinMaxCache.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/GraphSignalBars.h"

using vantrel::Cut;

namespace {

// The names of a pattern text ("Doji1, WhiteCandle1, "): its tokens without their group digits.
CString PatternNames(CString tokens) {
  CString names;
  while (!tokens.IsEmpty()) {
    const int at = tokens.Find(", ");
    CString token = at < 0 ? tokens : tokens.Left(at);
    tokens = at < 0 ? CString() : tokens.Mid(at + 2);
    const int length = token.GetLength();
    if (length > 1 && std::isdigit(static_cast<unsigned char>(token.GetString()[length - 1]))) token = token.Left(length - 1);
    if (token.IsEmpty()) continue;
    if (!names.IsEmpty()) names += ", ";
    names += token;
  }
  return names;
}

constexpr UINT kMenuSeparator = 2048;

}  // namespace

CGraphCandlePattern::CGraphCandlePattern() { m_nObjType = GRAPH_CANDLEPATTERN; }

void CGraphCandlePattern::InitDefault() {
  CGraphBase::InitDefault();
  m_pMainModule = vantrel::PythonMainModule();
  // Only tells that the interpreter is there; the queries run in the sheet's engine.
  m_pMainDict = m_pMainModule;
}

int CGraphCandlePattern::GetMinMax(double& minimum, double& maximum) {
  if (!CGraphSignalBase::GetMinMax(minimum, maximum)) return 0;
  // The arrows hang under the bars' lows, down to three arrow sizes below: the range reaches far
  // enough under the lowest low for the arrows of the lowest bars to show whole in the pane.
  const int R = m_pXAxis->GetRightSpan();
  double low, high;
  int lowIdx, highIdx;
  if (!DataExtremes(m_lows, m_nLowsSeen, m_pDataSet->m_arrLow, std::max(0, m_pXAxis->GetShowStart() - R),
                    m_pXAxis->GetShowEnd() - R, low, high, lowIdx, highIdx))
    return 1;
  const int height = GetRect().Height();
  constexpr int kRoom = 3 * 6 + 2;
  if (height <= 2 * kRoom || !(maximum > low)) return 1;
  minimum = std::min(minimum, low - (maximum - low) * kRoom / (height - kRoom));
  return 1;
}

void CGraphCandlePattern::DefaultDraw(CDC* dc) {
  if (!m_pDataSet) return;
  std::vector<int> lines;
  for (int line = LineCount() - 1; line >= 0; --line) lines.push_back(line);
  DrawLines(dc, lines, false);
}

void CGraphCandlePattern::FocusedDraw(CDC* dc) {
  if (!m_pDataSet) return;
  // The selected line last, over the others.
  std::vector<int> lines;
  for (int line = LineCount() - 1; line >= 0; --line)
    if (line != m_nSelLine) lines.push_back(line);
  if (m_nSelLine >= 0) lines.push_back(m_nSelLine);
  DrawLines(dc, lines, true);
}

void CGraphCandlePattern::DrawLine(CDC* dc, int line, bool focused) { DrawLines(dc, {line}, focused); }

void CGraphCandlePattern::DrawLines(CDC* dc, const std::vector<int>& lines, bool focused) {
  if (!dc || !m_pXAxis || !m_pYAxis || !m_pDataSet) return;
  // The lines' arrows in one list, each line in its colour, drawn in the order of the lines.
  std::vector<std::unique_ptr<CPen>> pens;
  std::vector<std::unique_ptr<CBrush>> brushes;
  std::vector<ArrowStyle> styles;
  CPen shadow(PS_SOLID, 1, InvertColor(PaneBack()));
  const CPriceRows rows(*this);
  std::vector<Arrow>& arrows = m_arrows;
  arrows.clear();
  for (int line : lines) {
    if (line < 0 || line >= LineCount()) continue;
    const CGraphLineProp& def = m_PropData.m_arrSubGraph[line];
    const COLORREF colour =
        focused && line == m_nSelLine ? DarkenColor(def.m_clrColor1) : static_cast<COLORREF>(def.m_clrColor1);
    pens.push_back(std::make_unique<CPen>(PS_SOLID, 1, colour));
    brushes.push_back(std::make_unique<CBrush>(colour));
    const int style = static_cast<int>(styles.size());
    styles.push_back({pens.back().get(), brushes.back().get()});
    // A value that rounds to a whole number other than 0 (v + 0.5 made whole toward zero).
    auto worth = [](double value) { return value + 0.5 >= 1 || value + 0.5 <= -1; };
    ForEachBar(dc, m_arrResult[line], worth, [&](int slot, int d, double value, int x) {
      if (Cut(value + 0.5) == 0) return;
      const int s = focused && slot == m_nHitBar ? 6 : 4;
      arrows.push_back({x, rows(m_pDataSet->m_arrLow, d), s, true, style});
    });
  }
  // Every line's pen is one pixel wide and its brush solid: an arrow at the place of a later one
  // leaves no pixel of its own, whatever its line.
  KeepLastAtEachPlace(arrows, m_taken);
  DrawArrows(dc, arrows, styles, &shadow);
}

int CGraphCandlePattern::OnMouseMove(UINT flags, const CPoint& pt) {
  const int line = m_nSelLine, remark = m_nSelRemark;
  const int result = CGraphBase::OnMouseMove(flags, pt);
  m_nHoverLine = m_nSelLine;
  m_nSelLine = line;
  m_nSelRemark = remark;
  return result;
}

CString CGraphCandlePattern::PatternStatement(int d) const {
  // The bar's open, low, high and close, rounded, as getcandlename takes them; then the same of
  // the bar before it, when there is one, so that the patterns of two candles can be named too.
  const CDataSet& data = *m_pDataSet;
  auto has = [&](int bar) {
    return bar >= 0 && bar < data.m_arrOpen.GetSize() && bar < data.m_arrLow.GetSize() &&
           bar < data.m_arrHigh.GetSize() && bar < data.m_arrClose.GetSize();
  };
  auto prices = [&](int bar) {
    if (!has(bar)) return CString(" 0, 0, 0, 0");
    return CString::Formatted(" %.f, %.f, %.f, %.f", data.m_arrOpen[bar], data.m_arrLow[bar], data.m_arrHigh[bar],
                              data.m_arrClose[bar]);
  };
  CString statement = "_ret_strcandle_ = getcandlename(" + prices(d);
  if (has(d) && has(d + 1)) statement += "," + prices(d + 1);
  return statement + " )";
}

bool CGraphCandlePattern::QueryPatterns(int d, CString& names) {
  if (!m_pMainModule || !m_pMainDict || !m_pDataSet) return false;
  return vantrel::EvaluateText(GetSheet(), PatternStatement(d), "_ret_strcandle_", names);
}

CString CGraphCandlePattern::GetToolTipText() {
  if (m_nHoverLine < 0 || m_nHitBar < 0 || !m_pXAxis) return CString();
  const CString title = m_nHoverLine < m_arrRemarkItem.GetSize() ? m_arrRemarkItem[m_nHoverLine].m_strText
                                                                  : m_PropData.m_strName;
  CString text = title + "\n[" + m_pXAxis->GetData(m_nHitBar) + "]\n\n";
  const int d = m_nHitBar - m_pXAxis->GetRightSpan();
  CString names;
  if (m_nHoverLine < LineCount() && d >= 0 && d < m_arrResult[m_nHoverLine].GetSize() && QueryPatterns(d, names)) {
    text += PatternNames(names);
  }
  return text;
}

CString CGraphCandlePattern::GetPatternString() {
  if (m_nSelLine < 0 || m_nSelLine >= LineCount() || m_nHitBar < 0 || !m_pXAxis) return CString();
  const int d = m_nHitBar - m_pXAxis->GetRightSpan();
  CString names;
  if (d < 0 || d >= m_arrResult[m_nSelLine].GetSize() || !QueryPatterns(d, names)) return CString();
  return names;
}

int CGraphCandlePattern::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  CSheet* sheet = GetSheet();
  if (!sheet || !HitTest(pt)) return 0;
  sheet->AppendMenuA(menu, 0, ID_GRAPH_CANDLEPATTERN, "Candle Stick Pattern...");
  sheet->AppendMenuA(menu, kMenuSeparator, 0, "");
  return CGraphBase::MakeupRMenu(menu, pt, runMode);
}

int CGraphCandlePattern::ExecuteRMenu(int command, CPoint& pt) {
  if (!HitTest(pt)) return 0;
  if (command != ID_GRAPH_CANDLEPATTERN) return CGraphBase::ExecuteRMenu(command, pt);
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  static constexpr const char* kId = "Vantrel.CandlePatternDlg.1";
  IComDialog* dialog = form ? chart->CreateChartDialog(kId, form->GetFormHwnd()) : nullptr;
  if (!dialog) return TRUE;
  // The text must outlive the dialog that reads it.
  CString patterns = GetPatternString();
  dialog->SetValuePtr("SUBFRAME", m_pFrame);
  dialog->SetValueLong("ARROWIDX", m_nHitBar);
  dialog->SetValueLong("PATTERNIDX", m_nSelLine);
  dialog->SetValuePtr("PATTERNSTRING", &patterns);
  dialog->DoModalDlg();
  chart->DestroyChartDialog(kId, dialog);
  return TRUE;
}
