#include "YAxisPropertyDlg.h"

#include <cstdlib>
#include <vector>

#include "ChartDialogRegistry.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "TextToDouble.h"
#include "YAxis.h"
#include "platform/button.h"
#include "platform/ddx.h"
#include "platform/edit.h"
#include "platform/messagebox.h"

namespace {

const bool registered = RegisterChartDialog<CYAxisPropertyDlg>("Vantrel.YAxisPropertyDlg.1");

enum : int {
  IDC_LINE_TYPE = 21115,
  IDC_LINE_WIDTH = 21116,
  IDC_LINE_COLOR = 21119,
  IDC_TEXT_COLOR = 21118,
  IDC_USE = 21180,
  IDC_APPLY_ALL = 21368,
  IDC_APPLY_CURRENT = 21369,
  IDC_RANGE_TYPE = 21282,
  IDC_MAX = 21284,
  IDC_MIN = 21283,
};

enum : int { kAutomatic = 0, kManual = 1 };
// A Y axis of this scale type shows its range with two decimals.
constexpr int kScaleTypeDecimals = 3;

// The Y axes a pane's settings go to: every one of the pane's, or its first.
void CollectAxes(CSubFrame* frame, bool everyAxis, std::vector<CYAxis*>& axes) {
  const int count = everyAxis ? frame->GetYAxisCnt() : std::min(1, frame->GetYAxisCnt());
  for (int i = 0; i < count; ++i) axes.push_back(frame->GetYAxis(i));
}

}  // namespace

CYAxisPropertyDlg::CYAxisPropertyDlg(CWnd* parent) : CPaneDialog(kTemplateId, parent) {}

CYAxisPropertyDlg::~CYAxisPropertyDlg() = default;

void CYAxisPropertyDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LINE_TYPE, m_cbLineType);
  DDX_Control(dx, IDC_LINE_WIDTH, m_cbLineWidth);
  DDX_Control(dx, IDC_LINE_COLOR, m_cbLineColor);
  DDX_Control(dx, IDC_TEXT_COLOR, m_cbTextColor);
  DDX_Control(dx, IDC_RANGE_TYPE, m_cbRangeType);
}

BOOL CYAxisPropertyDlg::OnInitDialog() {
  CPaneDialog::OnInitDialog();
  CheckDlgButton(IDC_APPLY_ALL, BST_CHECKED);
  CheckDlgButton(IDC_APPLY_CURRENT, BST_CHECKED);
  LoadI18NResource("CYAxisPropertyDlg");
  if (m_cbRangeType.GetCount() < 2) {
    m_cbRangeType.ResetContent();
    m_cbRangeType.AddString("Automatic");
    m_cbRangeType.AddString("Manual");
  }
  EnableLineBoxes();
  BuildPreview("0x%x");
  if (CYAxis* axis = m_pSubFrame ? m_pSubFrame->GetYAxis() : nullptr) ReadAxis(axis);
  return TRUE;
}

void CYAxisPropertyDlg::ReadAxis(CYAxis* axis) {
  CheckDlgButton(IDC_USE, std::atoi(axis->GetPropA("GRID")) ? BST_CHECKED : BST_UNCHECKED);
  EnableLineBoxes();
  m_cbLineType.SetCurSel(std::atoi(axis->GetPropA("LINETYPE")));
  m_cbLineWidth.SetCurSel(std::atoi(axis->GetPropA("LINEWIDTH")));
  m_cbLineColor.SetSelectedColor(axis->GetPropA("LINECOLOR"));
  m_cbTextColor.SetSelectedColor(axis->GetPropA("TEXTCOLOR"));
  m_cbRangeType.SetCurSel(axis->GetRangeType() ? kManual : kAutomatic);
  EnableRange();
  const char* format = std::atoi(axis->GetPropA("SCALETYPE")) == kScaleTypeDecimals ? "%.2f" : "%.0f";
  SetDlgItemText(IDC_MIN, CString::Formatted(format, axis->GetMinValue()));
  SetDlgItemText(IDC_MAX, CString::Formatted(format, axis->GetMaxValue()));
}

void CYAxisPropertyDlg::EnableLineBoxes() {
  const BOOL use = IsDlgButtonChecked(IDC_USE) == BST_CHECKED;
  for (int id : {IDC_LINE_COLOR, IDC_LINE_TYPE, IDC_LINE_WIDTH}) GetDlgItem(id)->EnableWindow(use);
}

void CYAxisPropertyDlg::EnableRange() {
  const BOOL manual = m_cbRangeType.GetCurSel() == kManual;
  GetDlgItem(IDC_MIN)->EnableWindow(manual);
  GetDlgItem(IDC_MAX)->EnableWindow(manual);
}

void CYAxisPropertyDlg::SetPreviewProp(const char* name, const CString& value) {
  CSubFrame* frame = m_preview.GetFrame();
  CYAxis* axis = frame ? frame->GetYAxis() : nullptr;
  if (!axis) return;
  axis->SetPropA(name, value);
  frame->Invalidate();
}

BOOL CYAxisPropertyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_USE && code == BN_CLICKED)
    EnableLineBoxes();
  else if (id == IDC_RANGE_TYPE && code == CBN_SELCHANGE)
    EnableRange();
  else if (code != CBN_SELCHANGE)
    return CPaneDialog::OnCommand(wParam, lParam);
  else if (id == IDC_LINE_TYPE)
    SetPreviewProp("LINETYPE", CString::Formatted("%d", m_cbLineType.GetCurSel()));
  else if (id == IDC_LINE_WIDTH)
    SetPreviewProp("LINEWIDTH", CString::Formatted("%d", m_cbLineWidth.GetCurSel()));
  else if (id == IDC_LINE_COLOR)
    SetPreviewProp("LINECOLOR", m_cbLineColor.GetSelectedColor());
  else if (id == IDC_TEXT_COLOR)
    SetPreviewProp("TEXTCOLOR", m_cbTextColor.GetSelectedColor());
  else
    return CPaneDialog::OnCommand(wParam, lParam);
  return TRUE;
}

void CYAxisPropertyDlg::WriteStyle(CYAxis* axis) {
  axis->SetPropA("GRID", IsDlgButtonChecked(IDC_USE) == BST_CHECKED ? "1" : "0");
  if (m_cbLineType.GetCurSel() >= 0) axis->SetPropA("LINETYPE", m_cbLineType.GetCurSel());
  if (m_cbLineWidth.GetCurSel() >= 0) axis->SetPropA("LINEWIDTH", m_cbLineWidth.GetCurSel());
  axis->SetPropA("LINECOLOR", m_cbLineColor.GetSelectedColor());
  axis->SetPropA("TEXTCOLOR", m_cbTextColor.GetSelectedColor());
}

bool CYAxisPropertyDlg::ReadRange(double& minimum, double& maximum) {
  struct Edge {
    int id;
    const char* name;
    double* value;
  };
  for (const Edge& edge : {Edge{IDC_MIN, "minimum", &minimum}, Edge{IDC_MAX, "maximum", &maximum}}) {
    CString text;
    GetDlgItemText(edge.id, text);
    if (TextToChartValue(text, *edge.value)) continue;
    Refuse(edge.id, CString::Formatted("The %s \"%s\" is not a number a chart can draw (from -1E15 to 1E15).",
                                        edge.name, text.c_str()));
    return false;
  }
  if (minimum < maximum) return true;
  Refuse(IDC_MIN, "The minimum must be below the maximum.");
  return false;
}

void CYAxisPropertyDlg::Refuse(int id, const CString& message) {
  ::MessageBox(m_hWnd, message, "Y-Axis", MB_OK | MB_ICONWARNING);
  if (CWnd* edit = GetDlgItem(id)) {
    GotoDlgCtrl(edit);
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CYAxisPropertyDlg::WriteRange(CYAxis* axis, double minimum, double maximum) {
  const int type = m_cbRangeType.GetCurSel();
  if (type == kAutomatic) axis->SetRangeType(0);
  if (type != kManual) return;
  axis->SetRangeType(1);
  axis->SetMinMax(minimum, maximum);
}

void CYAxisPropertyDlg::OnOK() {
  CSheet* sheet = m_pSubFrame ? m_pSubFrame->GetSheet() : nullptr;
  double minimum = 0, maximum = 0;
  // A range that cannot be drawn keeps the dialog open and the chart as it was.
  if (m_cbRangeType.GetCurSel() == kManual && !ReadRange(minimum, maximum)) return;
  if (sheet) {
    const bool allFrames = IsDlgButtonChecked(IDC_APPLY_ALL) == BST_CHECKED;
    const bool everyAxis = IsDlgButtonChecked(IDC_APPLY_CURRENT) == BST_CHECKED;
    std::vector<CYAxis*> axes;
    if (allFrames)
      for (int f = 0; f < sheet->GetFrameCnt(); ++f) CollectAxes(sheet->GetFrame(f), everyAxis, axes);
    else
      CollectAxes(m_pSubFrame, everyAxis, axes);
    for (CYAxis* axis : axes) WriteStyle(axis);
    if (CYAxis* axis = m_pSubFrame->GetYAxis()) WriteRange(axis, minimum, maximum);
    sheet->UpdateAxis(nullptr);
    if (CShChart* chart = sheet->GetChart()) chart->Invalidate();
  }
  CPaneDialog::OnOK();
}
