/*
 * Moves the look of a line or base line between the definition's data and the dialog's controls,
 * in both directions. DoDataExchange has to come first, because it stores the dialog pointer that
 * the show and store methods work through. The position of an entry in the base-line list box
 * doubles as its index in the BaseLines array, so an insertion or removal in one needs the same in
 * the other. The definition itself is not kept here; callers pass it in.
 */
#include "LinePanel.h"

#include <algorithm>

#include "TextToDouble.h"
#include "platform/ddx.h"
#include "platform/dialog.h"
#include "platform/edit.h"

namespace chartdlg {

namespace {

// The position in this array is the stored draw type, since ShowLine selects by m_nDrawType:
// "ZeroBar" at 2 has to agree with kDrawZeroBar.
constexpr const char* kDrawTypes[] = {"Line", "Dotted", "ZeroBar", "BottomBar", "ZeroFill", "BottomFill"};
constexpr int kDefaultBaseColor = 1;

void Show(CWnd* window, BOOL show) {
  if (window) window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

CBaseLineProp NewBaseLine() {
  CBaseLineProp line;
  line.m_strTitle = "BaseLine";
  line.m_clrColor.FromID(kDefaultBaseColor);
  return line;
}

void CLinePanel::DoDataExchange(CDialog* dialog, CDataExchange* dx) {
  m_pDialog = dialog;
  DDX_Control(dx, IDC_DRAW_TYPE, m_drawType);
  DDX_Control(dx, IDC_LINE_TYPE, m_lineType);
  DDX_Control(dx, IDC_LINE_WIDTH, m_lineWidth);
  DDX_Control(dx, IDC_COLOR1, m_color1);
  DDX_Control(dx, IDC_COLOR2, m_color2);
  DDX_Control(dx, m_nBaseListId, m_baseLines);
  DDX_Control(dx, IDC_BASE_TYPE, m_baseLineType);
  DDX_Control(dx, IDC_BASE_WIDTH, m_baseLineWidth);
  DDX_Control(dx, IDC_BASE_COLOR, m_baseColor);
}

void CLinePanel::FillDrawTypes() {
  m_drawType.ResetContent();
  for (const char* type : kDrawTypes) m_drawType.AddString(type);
}

// ---- one line ----

void CLinePanel::ShowLine(const CGraphLineProp& line) {
  m_lineType.SetCurSel(line.m_nLineType);
  m_lineWidth.SetCurSel(line.m_nLineWidth);
  m_drawType.SetCurSel(line.m_nDrawType);
  m_color1.SetSelectedColor(line.m_clrColor1.ToPropertyString());
  m_color2.SetSelectedColor(line.m_clrColor2.ToPropertyString());
  // IDC_LINE_CAPTION1 + 4 is 21139, the caption of colour 1, which appears and disappears with its
  // combo.
  Show(m_pDialog->GetDlgItem(IDC_LINE_CAPTION1 + 4), line.m_bColor1Used);
  Show(&m_color1, line.m_bColor1Used);
  ShowColor2(line.m_nDrawType >= kDrawZeroBar);
  m_pDialog->SetDlgItemText(IDC_LINE_TITLE, line.m_strTitle);
}

void CLinePanel::ShowColor2(BOOL show) {
  Show(m_pDialog->GetDlgItem(IDC_LINE_CAPTION1 + 5), show);
  Show(&m_color2, show);
}

// ---- base lines ----

void CLinePanel::ListBaseLines(const BaseLines& lines) {
  m_baseLines.ResetContent();
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) m_baseLines.AddString(lines[i].m_strTitle);
}

CBaseLineProp* CLinePanel::SelectedBaseLine(BaseLines& lines) {
  const int at = m_baseLines.GetCurSel();
  // Without a selection GetCurSel gives -1, which the lower bound turns into null.
  return at >= 0 && at < lines.GetSize() ? &lines[at] : nullptr;
}

void CLinePanel::ShowBaseLine(const CBaseLineProp* line) {
  // Declared at function level because `line` may point to it until the last statement.
  CBaseLineProp none;
  none.m_clrColor.FromID(kDefaultBaseColor);
  if (!line) line = &none;
  m_pDialog->SetDlgItemText(IDC_BASE_VALUE, CString::Formatted("%.4f", line->m_dValue));
  m_baseLineType.SetCurSel(line->m_nLineType);
  m_baseLineWidth.SetCurSel(line->m_nLineWidth);
  m_baseColor.SetSelectedColor(line->m_clrColor.ToPropertyString());
  m_pDialog->SetDlgItemText(IDC_BASE_TITLE, line->m_strTitle);
}

void CLinePanel::StoreBaseStyle(UINT id, CBaseLineProp& line) {
  if (id == IDC_BASE_COLOR) line.m_clrColor.FromPropertyString(m_baseColor.GetSelectedColor());
  else if (id == IDC_BASE_TYPE) line.m_nLineType = std::max(0, m_baseLineType.GetCurSel());
  else line.m_nLineWidth = std::max(0, m_baseLineWidth.GetCurSel());
}

void CLinePanel::StoreBaseValue(CBaseLineProp& line) {
  CString text;
  m_pDialog->GetDlgItemText(IDC_BASE_VALUE, text);
  line.m_dValue = TextToDouble(text);
}

void CLinePanel::StoreBaseTitle(CBaseLineProp& line) {
  const int at = m_baseLines.GetCurSel();
  m_pDialog->GetDlgItemText(IDC_BASE_TITLE, line.m_strTitle);
  // A list box cannot rename an entry, so it is removed and inserted again at the same position.
  // Removing it also drops the selection, which SelectedBaseLine needs for the next edit, hence
  // the SetCurSel.
  m_baseLines.DeleteString(at);
  m_baseLines.InsertString(at, line.m_strTitle);
  m_baseLines.SetCurSel(at);
}

void CLinePanel::AddBaseLine(BaseLines& lines) {
  CBaseLineProp line = NewBaseLine();
  const int at = m_baseLines.GetCurSel();
  // The captions are copied before InsertAt, which may move the array's elements and leave
  // `selected` dangling. With entry 2 selected, the new line becomes number 2 in both array and
  // list, and the old one moves to 3.
  if (const CBaseLineProp* selected = SelectedBaseLine(lines)) {
    line.m_strTitleText = selected->m_strTitleText;
    line.m_strValueText = selected->m_strValueText;
    line.m_strLineTypeText = selected->m_strLineTypeText;
    line.m_strLineWidthText = selected->m_strLineWidthText;
    line.m_strColorText = selected->m_strColorText;
    lines.InsertAt(at, line);
    m_baseLines.InsertString(at, line.m_strTitle);
    m_baseLines.SetCurSel(at);
    return;
  }
  line.m_strTitleText = "Name";
  line.m_strValueText = "Value";
  line.m_strLineTypeText = "LineType";
  line.m_strLineWidthText = "LineWidth";
  line.m_strColorText = "Color";
  // Selected, so that the title typed into the focused edit goes to it.
  lines.Add(line);
  m_baseLines.SetCurSel(m_baseLines.AddString(line.m_strTitle));
}

void CLinePanel::FocusBaseTitle() {
  auto* title = static_cast<CEdit*>(m_pDialog->GetDlgItem(IDC_BASE_TITLE));
  if (!title) return;
  m_pDialog->GotoDlgCtrl(title);
  title->SetSel(0, -1);
}

}  // namespace chartdlg
