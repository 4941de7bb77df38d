/*
 * Lets the user try colours and margins on a preview pane and copies them to the chart on OK.
 * Edits arrive in OnCommand and are written into the preview's properties; OnOK reads those
 * properties back, not the controls, so the preview is the store of all pending choices. The real
 * pane still supplies the height and minimum height that limit the margins. The preview has to be
 * built before ShowValues fills the controls, because filling the margin edits already writes into
 * it.
 */
#include "MiscSetChartDlg.h"

#include <algorithm>
#include <cstdlib>

#include "ChartDialogRegistry.h"
#include "ColorRes.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "platform/ddx.h"
#include "platform/edit.h"

namespace {

// Initialising this constant is what registers the dialog class under its name; the value itself
// is not read here.
const bool registered = RegisterChartDialog<CMiscSetChartDlg>("Vantrel.MiscSetChartDlg.1");

enum : int {
  IDC_FRAME_BORDER = 21359,
  IDC_FRAME_BACK = 21360,
  IDC_SHEET_BORDER = 21120,
  IDC_SHEET_BACK = 21121,
  IDC_TOP = 21163,
  IDC_BOTTOM = 21164,
  IDC_TOP_RANGE = 21363,
  IDC_BOTTOM_RANGE = 21364,
  IDC_APPLY_ALL = 21368,
};

// A colour text as the chart's colour property writes it.
CString NormalColor(const CString& text) {
  CColorRes color;
  color.FromString(text);
  return color.ToPropertyString();
}

void UpdateRemarks(CSubFrame* frame) {
  for (int i = 0; i < frame->GetGraphCnt(); ++i) frame->GetGraph(i)->UpdateRemark();
}

int FrameHeight(CSubFrame* frame) {
  const CRect rect = frame->GetRect();
  return rect.bottom - rect.top;
}

}  // namespace

CMiscSetChartDlg::CMiscSetChartDlg(CWnd* parent) : CPaneDialog(kTemplateId, parent) {}

CMiscSetChartDlg::~CMiscSetChartDlg() = default;

void CMiscSetChartDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_APPLY_ALL, m_bApplyAll);
  DDX_Control(dx, IDC_FRAME_BORDER, m_cbFrameBorder);
  DDX_Control(dx, IDC_FRAME_BACK, m_cbFrameBack);
  DDX_Control(dx, IDC_SHEET_BORDER, m_cbSheetBorder);
  DDX_Control(dx, IDC_SHEET_BACK, m_cbSheetBack);
}

BOOL CMiscSetChartDlg::OnInitDialog() {
  m_bApplyAll = 1;
  CPaneDialog::OnInitDialog();
  if (m_pSubFrame) {
    BuildPreview("0x%x");
    ShowValues();
  }
  LoadI18NResource("CMiscSetChartDlg");
  return TRUE;
}

void CMiscSetChartDlg::ShowValues() {
  CSheet* sheet = m_pSubFrame->GetSheet();
  m_cbFrameBorder.SetSelectedColor(NormalColor(m_pSubFrame->GetPropA("BORDERCOLOR")));
  m_cbFrameBack.SetSelectedColor(NormalColor(m_pSubFrame->GetPropA("GRAPHBGCOLOR")));
  if (sheet) {
    m_cbSheetBorder.SetSelectedColor(NormalColor(sheet->GetPropA("BORDERCOLOR")));
    m_cbSheetBack.SetSelectedColor(NormalColor(sheet->GetPropA("BACKCOLOR")));
  }
  // Setting the texts runs the margin handling, so the preview takes the real margins.
  const CString top = m_pSubFrame->GetPropA("TOPGAP"), bottom = m_pSubFrame->GetPropA("BOTTOMGAP");
  SetDlgItemText(IDC_TOP, top);
  SetDlgItemText(IDC_BOTTOM, bottom);
  // The first SetDlgItemText runs the margin handling while the bottom edit may not hold its value
  // yet, so the ranges are written once more from both stored margins.
  ShowRanges(std::atoi(top), std::atoi(bottom));
}

void CMiscSetChartDlg::ShowRanges(int top, int bottom) {
  // The room is what the two margins may share. With a pane height of 300, a minimum of 100 and a
  // bottom margin of 20, the top range reads 0 ~ 180.
  const int room = FrameHeight(m_pSubFrame) - m_pSubFrame->GetMinHeight();
  SetDlgItemText(IDC_TOP_RANGE, CString::Formatted("( 0 ~ %d )", room - bottom));
  SetDlgItemText(IDC_BOTTOM_RANGE, CString::Formatted("( 0 ~ %d )", room - top));
}

int CMiscSetChartDlg::ReadMargin(int editId) const {
  CString text;
  GetDlgItemText(editId, text);
  // strtol stops at the first character that is no digit, so "12px" gives 12, while "-5" is raised
  // to 0.
  return std::max(0, static_cast<int>(std::strtol(text, nullptr, 10)));
}

void CMiscSetChartDlg::OnMarginChange(bool topEdit) {
  if (!m_pSubFrame) return;
  int top = ReadMargin(IDC_TOP), bottom = ReadMargin(IDC_BOTTOM);
  const int height = FrameHeight(m_pSubFrame), minimum = m_pSubFrame->GetMinHeight();
  // A reference, so that limiting `edited` also changes `top` or `bottom`, and ShowRanges below
  // gets the limited value.
  int& edited = topEdit ? top : bottom;
  const int other = topEdit ? bottom : top;
  const int typed = edited;
  // Only the edited margin gives way. With height 300, minimum 100 and the other margin at 50,
  // typing 180 makes 330 and is cut to 150; if the other margin already uses up the room, the
  // result is 0.
  if (bottom + minimum + top >= height) edited = std::max(0, height - minimum - other);
  if (CSubFrame* frame = m_preview.GetFrame()) {
    frame->SetPropA(topEdit ? "TOPGAP" : "BOTTOMGAP", edited);
    frame->CalcRect();
    frame->Invalidate();
  }
  ShowRanges(top, bottom);
  // Writing the text raises EN_CHANGE and enters this method again. The second pass finds the
  // value already at its limit, so `edited` equals `typed` and the recursion ends. Unchanged input
  // is not rewritten, which leaves the user's typing alone.
  if (edited != typed) SetDlgItemText(topEdit ? IDC_TOP : IDC_BOTTOM, CString::Formatted("%d", edited));
}

void CMiscSetChartDlg::OnColorChange(int comboId) {
  CSubFrame* frame = m_preview.GetFrame();
  CSheet* sheet = m_preview.GetSheet();
  if (!frame || !sheet) return;
  switch (comboId) {
    case IDC_FRAME_BORDER:
      frame->SetPropA("BORDERCOLOR", m_cbFrameBorder.GetSelectedColor());
      break;
    case IDC_FRAME_BACK:
      frame->SetPropA("GRAPHBGCOLOR", m_cbFrameBack.GetSelectedColor());
      // The graphs' remarks are updated after the new background is set, as ApplyToFrame does for
      // the real panes.
      UpdateRemarks(frame);
      break;
    case IDC_SHEET_BORDER:
      sheet->SetPropA("BORDERCOLOR", m_cbSheetBorder.GetSelectedColor());
      break;
    case IDC_SHEET_BACK:
      sheet->SetPropA("BACKCOLOR", m_cbSheetBack.GetSelectedColor());
      break;
  }
  m_preview.Refresh();
}

BOOL CMiscSetChartDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == CBN_SELCHANGE &&
      (id == IDC_FRAME_BORDER || id == IDC_FRAME_BACK || id == IDC_SHEET_BORDER || id == IDC_SHEET_BACK)) {
    OnColorChange(id);
    return TRUE;
  }
  if (code == EN_CHANGE && (id == IDC_TOP || id == IDC_BOTTOM)) {
    OnMarginChange(id == IDC_TOP);
    return TRUE;
  }
  return CPaneDialog::OnCommand(wParam, lParam);
}

void CMiscSetChartDlg::ApplyToFrame(CSubFrame* frame, bool withMargins) {
  // Not checked for null here: OnOK calls this only after it has found a preview pane.
  CSubFrame* preview = m_preview.GetFrame();
  frame->SetPropA("GRAPHBGCOLOR", preview->GetPropA("GRAPHBGCOLOR"));
  frame->SetPropA("BORDERCOLOR", preview->GetPropA("BORDERCOLOR"));
  if (withMargins) {
    frame->SetPropA("TOPGAP", preview->GetPropA("TOPGAP"));
    frame->SetPropA("BOTTOMGAP", preview->GetPropA("BOTTOMGAP"));
    frame->CalcRect();
  }
  UpdateRemarks(frame);
}

void CMiscSetChartDlg::OnOK() {
  // Needed for the "Apply all" box alone, whose state reaches m_bApplyAll through the data
  // exchange.
  if (!UpdateData(TRUE)) return;
  CSheet* sheet = m_pSubFrame ? m_pSubFrame->GetSheet() : nullptr;
  CSheet* previewSheet = m_preview.GetSheet();
  if (sheet && previewSheet && m_preview.GetFrame()) {
    sheet->SetPropA("BACKCOLOR", previewSheet->GetPropA("BACKCOLOR"));
    sheet->SetPropA("BORDERCOLOR", previewSheet->GetPropA("BORDERCOLOR"));
    if (m_bApplyAll) {
      for (int i = 0; i < sheet->GetFrameCnt(); ++i) ApplyToFrame(sheet->GetFrame(i), true);
    } else {
      // The margins shown are this pane's own: they go to it as well, not only with "Apply all".
      ApplyToFrame(m_pSubFrame, true);
    }
    // Comes after all panes have their new margins and rectangles, so that the axes are updated
    // against the final layout before the chart is redrawn.
    sheet->UpdateAxis(nullptr);
    if (CShChart* chart = sheet->GetChart()) chart->Invalidate();
  }
  CPaneDialog::OnOK();
}
