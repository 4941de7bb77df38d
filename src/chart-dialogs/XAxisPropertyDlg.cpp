/*
 * Fills the dialog from the pane's axis and tries changes on the preview's own axis until OK
 * copies them to the pane. The four groups share one layout: kGroups holds the control IDs and,
 * with kPrefixes, yields the property names, so a group index and a box index are enough to lead a
 * notification to its property. The margin takes another path, in which the spin button only
 * rewrites the edit and the edit's change notification applies the value. The preview has to be
 * built before the margin edit is filled, because that notification uses it.
 */
#include "XAxisPropertyDlg.h"

#include <algorithm>
#include <cstdlib>

#include "ChartDialogRegistry.h"
#include "IScript.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XScalePropNode.h"
#include "api/FormCtrl.h"
#include "platform/button.h"
#include "platform/ddx.h"
#include "platform/edit.h"

namespace {

const bool registered = RegisterChartDialog<CXAxisPropertyDlg>("Vantrel.XAxisPropertyDlg.1");

enum : int { IDC_RIGHT_MARGIN_LABEL = 21365, IDC_RIGHT_MARGIN = 21366, IDC_RIGHT_MARGIN_SPIN = 21367 };

// The boxes of a group, in the order of the property names: grid switch, line type, line width,
// line colour, text colour.
enum : int { kUse, kLineType, kLineWidth, kLineColor, kTextColor, kBoxCount };

// ids is indexed by the box enum above, so its entries must keep that order.
struct GroupIds {
  const char* suffix;
  int ids[kBoxCount];
};
constexpr GroupIds kGroups[CXAxisPropertyDlg::kGroupCount] = {
    {"YEAR", {21183, 21127, 21128, 21129, 21130}},
    {"MONTH", {21181, 21117, 21120, 21121, 21122}},
    {"WEEK", {21182, 21123, 21124, 21125, 21126}},
    {"TIME", {21186, 21356, 21357, 21349, 21353}},
};
constexpr const char* kPrefixes[kBoxCount] = {"GRID", "LINETYPE", "LINEWIDTH", "LINECOLOR", "TEXTCOLOR"};

// Group 1 with kLineColor gives "LINECOLORMONTH".
CString PropName(int group, int box) { return CString(kPrefixes[box]) + kGroups[group].suffix; }

// Moves an axis's right margin, and keeps the newest bar in view when it was.
void SetRightMargin(CSheet* sheet, CXAxis* axis, int margin) {
  // Read before SetXAxisSpan, since the test below needs the total as it stood before the change.
  const int countBefore = axis->GetTotalCnt();
  sheet->SetXAxisSpan(axis, 0, margin);
  if (axis->GetShowEnd() >= countBefore - margin - 1) {
    // Uses the total after the change, so the view ends at the new last slot.
    axis->SetShowEnd(axis->GetTotalCnt() - 1);
    sheet->UpdateAxis(nullptr);
  }
}

}  // namespace

CXAxisPropertyDlg::CXAxisPropertyDlg(CWnd* parent) : CPaneDialog(kTemplateId, parent) {}

CXAxisPropertyDlg::~CXAxisPropertyDlg() = default;

void CXAxisPropertyDlg::DoDataExchange(CDataExchange* dx) {
  for (int g = 0; g < kGroupCount; ++g) {
    DDX_Control(dx, kGroups[g].ids[kLineType], m_groups[g].lineType);
    DDX_Control(dx, kGroups[g].ids[kLineWidth], m_groups[g].lineWidth);
    DDX_Control(dx, kGroups[g].ids[kLineColor], m_groups[g].lineColor);
    DDX_Control(dx, kGroups[g].ids[kTextColor], m_groups[g].textColor);
  }
  DDX_Control(dx, IDC_RIGHT_MARGIN_SPIN, m_spinRightMargin);
}

BOOL CXAxisPropertyDlg::OnInitDialog() {
  CPaneDialog::OnInitDialog();
  m_spinRightMargin.SetBuddy(GetDlgItem(IDC_RIGHT_MARGIN));
  UDACCEL accel{1, 20};
  m_spinRightMargin.SetAccel(1, &accel);
  LoadI18NResource("CXAxisPropertyDlg");
  BuildPreview("%x");
  CXAxis* axis = m_pSubFrame ? m_pSubFrame->GetXAxis() : nullptr;
  if (axis) ReadAxis(axis);
  return TRUE;
}

void CXAxisPropertyDlg::ReadAxis(CXAxis* axis) {
  CXScalePropNode& scale = axis->GetScaleProp();
  for (int g = 0; g < kGroupCount; ++g) {
    // atoi gives 0 for text without a number, so an empty property counts as switched off.
    const BOOL use = std::atoi(scale.GetPropA(PropName(g, kUse))) != 0;
    CheckDlgButton(kGroups[g].ids[kUse], use ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no BN_CLICKED, so OnUseClicked does not run and the group's state is
    // set here.
    EnableGroup(g, use);
    // SetCurSel sends no CBN_SELCHANGE, so filling these lists writes nothing to the preview.
    m_groups[g].lineType.SetCurSel(std::atoi(scale.GetPropA(PropName(g, kLineType))));
    m_groups[g].lineWidth.SetCurSel(std::atoi(scale.GetPropA(PropName(g, kLineWidth))));
    m_groups[g].lineColor.SetSelectedColor(scale.GetPropA(PropName(g, kLineColor)));
    m_groups[g].textColor.SetSelectedColor(scale.GetPropA(PropName(g, kTextColor)));
  }
  // Setting the text sends EN_CHANGE, so OnRightMarginChange runs from here and gives the preview
  // the pane's margin where the two differ.
  SetDlgItemText(IDC_RIGHT_MARGIN, CString::Formatted("%d", axis->GetRightSpan()));
  if (std::atoi(axis->GetPropFixedScaleCnt()) <= 0) return;
  // A fixed scale count leaves no room for a margin: say nothing of it, and at run time offer
  // no way to change it.
  GetDlgItem(IDC_RIGHT_MARGIN_LABEL)->ShowWindow(SW_HIDE);
  // m_pSubFrame needs no test here, because OnInitDialog calls this only with an axis it got from
  // that frame.
  CShChart* chart = m_pSubFrame->GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IScript* engine = form ? form->GetScript() : nullptr;
  // The label is hidden for any fixed scale count, but the edit and its spin button only while the
  // form's script engine is initialised.
  if (engine && engine->IsInitialized()) {
    GetDlgItem(IDC_RIGHT_MARGIN)->ShowWindow(SW_HIDE);
    m_spinRightMargin.ShowWindow(SW_HIDE);
  }
}

void CXAxisPropertyDlg::EnableGroup(int group, BOOL enable) {
  // Starts after kUse, so the check box itself stays enabled and the group can be switched on
  // again.
  for (int box = kLineType; box < kBoxCount; ++box)
    if (CWnd* control = GetDlgItem(kGroups[group].ids[box])) control->EnableWindow(enable);
}

void CXAxisPropertyDlg::SetPreviewScaleProp(const CString& name, const CString& value) {
  if (CXAxis* axis = m_preview.GetXAxis()) axis->GetScaleProp().SetPropA(name, value);
  m_preview.Refresh();
}

void CXAxisPropertyDlg::OnUseClicked(int group) {
  const BOOL use = IsDlgButtonChecked(kGroups[group].ids[kUse]) == BST_CHECKED;
  EnableGroup(group, use);
  // Stored as text that ReadAxis turns back into a check mark with atoi.
  SetPreviewScaleProp(PropName(group, kUse), use ? "1" : "0");
}

void CXAxisPropertyDlg::OnBoxChanged(int group, int box) {
  Group& g = m_groups[group];
  CString value;
  switch (box) {
    case kLineType:
      // The list index itself is the stored value, the same number ReadAxis passes to SetCurSel.
      value.Format("%d", g.lineType.GetCurSel());
      break;
    case kLineWidth:
      value.Format("%d", g.lineWidth.GetCurSel());
      break;
    case kLineColor:
      value = g.lineColor.GetSelectedColor();
      break;
    // Only kTextColor arrives here, because OnCommand sends kUse to OnUseClicked.
    default:
      value = g.textColor.GetSelectedColor();
      break;
  }
  SetPreviewScaleProp(PropName(group, box), value);
}

void CXAxisPropertyDlg::OnRightMarginChange() {
  CXAxis* axis = m_preview.GetXAxis();
  if (!axis || !m_pSubFrame || !m_pSubFrame->GetXAxis()) return;
  CString text;
  GetDlgItemText(IDC_RIGHT_MARGIN, text);
  // Text without a number, such as an emptied edit, reads as 0.
  const long typed = std::strtol(text, nullptr, 10);
  const int margin = static_cast<int>(std::clamp<long>(typed, 0, kMaxRightMargin));
  // A margin the preview already has needs no work, as when the dialog fills the edit with an
  // equal value.
  if (margin == axis->GetRightSpan()) return;
  // With a preview margin of 50, typing 1500 rewrites the edit to 1000 and returns. The call this
  // sets off finds typed and margin both 1000 and applies them.
  if (typed != margin) {
    // The edit shows the clamped value, whose own change notification applies it.
    SetDlgItemText(IDC_RIGHT_MARGIN, CString::Formatted("%d", margin));
    return;
  }
  SetRightMargin(m_preview.GetSheet(), axis, margin);
  m_preview.Refresh();
}

BOOL CXAxisPropertyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_RIGHT_MARGIN && code == EN_CHANGE) {
    OnRightMarginChange();
    return TRUE;
  }
  for (int g = 0; g < kGroupCount; ++g)
    for (int box = 0; box < kBoxCount; ++box) {
      if (kGroups[g].ids[box] != id) continue;
      // A listed control with some other notification leaves the inner loop, matches no further
      // group since each ID is listed once, and ends at the base class.
      if (box == kUse && code == BN_CLICKED)
        OnUseClicked(g);
      else if (box != kUse && code == CBN_SELCHANGE)
        OnBoxChanged(g, box);
      else
        break;
      return TRUE;
    }
  return CPaneDialog::OnCommand(wParam, lParam);
}

BOOL CXAxisPropertyDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != IDC_RIGHT_MARGIN_SPIN || header->code != UDN_DELTAPOS)
    return CPaneDialog::OnNotify(wParam, lParam, result);
  const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
  CString text;
  GetDlgItemText(IDC_RIGHT_MARGIN, text);
  // The delta is subtracted: from 5, a delta of -1 gives 6, while a delta of 20 gives -15, which
  // is out of range and leaves the edit untouched.
  const long margin = std::strtol(text, nullptr, 10) - step->iDelta;
  if (margin >= 0 && margin <= kMaxRightMargin) SetDlgItemText(IDC_RIGHT_MARGIN, CString::Formatted("%ld", margin));
  // A zero result lets the spin button go on with its own change of position.
  if (result) *result = 0;
  return TRUE;
}

void CXAxisPropertyDlg::OnOK() {
  CXAxis* preview = m_preview.GetXAxis();
  CXAxis* axis = m_pSubFrame ? m_pSubFrame->GetXAxis() : nullptr;
  if (!preview || !axis) return;
  // The preview's axis has taken in each change as it was made, so its properties are copied
  // without reading the controls again.
  axis->CopyScaleProp(preview);
  // The margin the preview shows reaches the chart only now, so that Cancel leaves it as it was.
  if (CSheet* sheet = m_pSubFrame->GetSheet()) {
    // The margin comes from the preview and not from the edit, whose text may lie outside the
    // allowed range.
    SetRightMargin(sheet, axis, preview->GetRightSpan());
    if (CShChart* chart = sheet->GetChart()) chart->Invalidate();
  }
  // Comes last, so the pane's axis is already up to date when the dialog closes.
  CPaneDialog::OnOK();
}
