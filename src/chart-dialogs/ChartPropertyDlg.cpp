/*
 * Edits a private copy of an indicator definition and redraws a sample graph after every accepted
 * control change. SetValuePtr must deliver the definition, and the sheet and data set if there are
 * any, before the window opens, because OnInitDialog fills the controls and builds the preview
 * from them. Notifications reach the On... methods through the kHandlers table. Line, base-line
 * and fill-colour edits go straight into m_data, while arguments, choices, limits and fill
 * switches wait in bound members until BuildResult merges them. UpdatePreview and GetValuePtr both
 * call BuildResult, so the preview and the caller see the same merged values. m_bFilling mutes
 * handlers and preview while the dialog writes to its own controls.
 */
#include "ChartPropertyDlg.h"

#include <cstdlib>
#include <tuple>

#include "ChartDialogRegistry.h"
#include "LinePanel.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "TextToDouble.h"
#include "XAxis.h"
#include "YAxis.h"
#include "graphs/GraphBase.h"
#include "indicators/VantrelData.h"
#include "platform/ddx.h"
#include "platform/winapp.h"

namespace {

// The initializer matters for its side effect: it runs when the module is loaded, so the dialog
// can be created by its ID before any code here is called.
const bool registered = RegisterChartDialog<CChartPropertyDlg>("Vantrel.ChartProperty.1");
using chartdlg::CLinePanel;

// IDs marked "to" start a run that loops address as base + i, so those runs must stay consecutive.
// The argument captions end at 21129 and 21130 is already the moving-average caption, so a sixth
// argument would need a new run.
enum : UINT {
  IDC_FORMULA = 21212,
  IDC_FORMULA_GROUP = 21151,
  IDC_ARG_CAPTION1 = 21125,  // to 21129
  IDC_MATYPE_CAPTION = 21130,
  IDC_MATYPE = 21109,
  IDC_PRICETYPE_CAPTION = 21131,
  IDC_PRICETYPE = 21103,
  IDC_LINES_GROUP = 21153,
  IDC_LINES = 21110,
  IDC_BASE_GROUP = 21154,
  IDC_BASELINES = 21104,
  IDC_BASE_CAPTION1 = 21141,  // to 21145: title, value, type, width, colour
  IDC_FILL_GROUP = 21155,
  IDC_FILL_CHECK1 = 21132,  // to 21134
  IDC_FILL_COLOR1 = 21111,  // to 21113
  IDC_UPLIMIT_CAPTION = 21158,
  IDC_DNLIMIT_CAPTION = 21160,
  IDC_UPLIMIT = 21159,
  IDC_DNLIMIT = 21161,
};

// The argument edits, argument 1 to 5.
constexpr UINT kArgEdits[CChartPropData::kMaxArgs] = {21102, 21105, 21106, 21107, 21108};
// Every control of the lines group (with the selected line's formula) and of the base-lines group.
constexpr UINT kLinesGroup[] = {IDC_FORMULA, IDC_LINES_GROUP,          IDC_LINES,
                                CLinePanel::IDC_LINE_CAPTION1, CLinePanel::IDC_LINE_CAPTION1 + 1,
                                CLinePanel::IDC_LINE_CAPTION1 + 2, CLinePanel::IDC_LINE_CAPTION1 + 3,
                                CLinePanel::IDC_LINE_CAPTION1 + 4, CLinePanel::IDC_LINE_CAPTION1 + 5,
                                CLinePanel::IDC_LINE_TITLE, CLinePanel::IDC_LINE_TYPE,
                                CLinePanel::IDC_LINE_WIDTH, CLinePanel::IDC_DRAW_TYPE,
                                CLinePanel::IDC_COLOR1,     CLinePanel::IDC_COLOR2};
// Hidden as a whole by ShowDefinition when a graph has neither lines nor base lines. A control
// added to this group in the template belongs here too, or it stays visible alone.
constexpr UINT kBaseLinesGroup[] = {IDC_BASE_GROUP,           IDC_BASELINES,
                                    IDC_BASE_CAPTION1,        IDC_BASE_CAPTION1 + 1,
                                    IDC_BASE_CAPTION1 + 2,    IDC_BASE_CAPTION1 + 3,
                                    IDC_BASE_CAPTION1 + 4,    CLinePanel::IDC_BASE_TITLE,
                                    CLinePanel::IDC_BASE_VALUE, CLinePanel::IDC_BASE_TYPE,
                                    CLinePanel::IDC_BASE_WIDTH, CLinePanel::IDC_BASE_COLOR,
                                    CLinePanel::IDC_BASE_ADD, CLinePanel::IDC_BASE_DEL};
// Gives null for an index outside the array, so callers can pass a list's "no selection" value of
// -1 without testing it first. The pointer is good only until the array changes size.
template <class T>
T* At(CArray<T, const T&>& items, INT_PTR i) {
  return i >= 0 && i < items.GetSize() ? &items[i] : nullptr;
}

// The same lookup for read-only arrays, needed because the catalog's labels are reached through a
// const pointer.
template <class T>
const T* At(const CArray<T, const T&>& items, INT_PTR i) {
  return i >= 0 && i < items.GetSize() ? &items[i] : nullptr;
}

}  // namespace

// OnCmdMsg takes the row whose control and notification code both match, so a control missing here
// changes nothing in the definition. The base-line title is stored when its field loses the focus,
// unlike the line title, which is stored at each keystroke. The argument edits, limits and fill
// checks share one handler because a single UpdateData reads them all.
const CChartPropertyDlg::Handler CChartPropertyDlg::kHandlers[] = {
    {IDC_LINES, LBN_SELCHANGE, &CChartPropertyDlg::OnLineSelChange},
    {IDC_BASELINES, LBN_SELCHANGE, &CChartPropertyDlg::OnBaseLineSelChange},
    {CLinePanel::IDC_LINE_TITLE, EN_CHANGE, &CChartPropertyDlg::OnLineTitleChange},
    {CLinePanel::IDC_LINE_TYPE, CBN_SELCHANGE, &CChartPropertyDlg::OnLineStyleChange},
    {CLinePanel::IDC_LINE_WIDTH, CBN_SELCHANGE, &CChartPropertyDlg::OnLineStyleChange},
    {CLinePanel::IDC_DRAW_TYPE, CBN_SELCHANGE, &CChartPropertyDlg::OnDrawTypeChange},
    {CLinePanel::IDC_COLOR1, CBN_SELCHANGE, &CChartPropertyDlg::OnLineColorChange},
    {CLinePanel::IDC_COLOR2, CBN_SELCHANGE, &CChartPropertyDlg::OnLineColorChange},
    {CLinePanel::IDC_BASE_VALUE, EN_CHANGE, &CChartPropertyDlg::OnBaseValueChange},
    {CLinePanel::IDC_BASE_TYPE, CBN_SELCHANGE, &CChartPropertyDlg::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_WIDTH, CBN_SELCHANGE, &CChartPropertyDlg::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_COLOR, CBN_SELCHANGE, &CChartPropertyDlg::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_TITLE, EN_KILLFOCUS, &CChartPropertyDlg::OnBaseTitleKillFocus},
    {CLinePanel::IDC_BASE_ADD, BN_CLICKED, &CChartPropertyDlg::OnAddBaseLine},
    {CLinePanel::IDC_BASE_DEL, BN_CLICKED, &CChartPropertyDlg::OnDelBaseLine},
    {IDC_MATYPE, CBN_SELCHANGE, &CChartPropertyDlg::OnChoiceChange},
    {IDC_PRICETYPE, CBN_SELCHANGE, &CChartPropertyDlg::OnChoiceChange},
    {kArgEdits[0], EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {kArgEdits[1], EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {kArgEdits[2], EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {kArgEdits[3], EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {kArgEdits[4], EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {IDC_UPLIMIT, EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {IDC_DNLIMIT, EN_CHANGE, &CChartPropertyDlg::OnValuesChange},
    {IDC_FILL_CHECK1, BN_CLICKED, &CChartPropertyDlg::OnValuesChange},
    {IDC_FILL_CHECK1 + 1, BN_CLICKED, &CChartPropertyDlg::OnValuesChange},
    {IDC_FILL_CHECK1 + 2, BN_CLICKED, &CChartPropertyDlg::OnValuesChange},
    {IDC_FILL_COLOR1, CBN_SELCHANGE, &CChartPropertyDlg::OnFillColorChange},
    {IDC_FILL_COLOR1 + 1, CBN_SELCHANGE, &CChartPropertyDlg::OnFillColorChange},
    {IDC_FILL_COLOR1 + 2, CBN_SELCHANGE, &CChartPropertyDlg::OnFillColorChange},
};

// The panel is told which list holds the base lines, since that ID is this dialog's own and not
// one of the panel's constants.
CChartPropertyDlg::CChartPropertyDlg(CWnd* parent) : CComDialogBase(IDD, parent), m_panel(IDC_BASELINES) {}

CChartPropertyDlg::~CChartPropertyDlg() = default;

// ---- named values ----

int CChartPropertyDlg::SetValuePtr(const char* name, void* value) {
  // A null name becomes a key that matches none of the tests below, so it ends in the 0 that means
  // "not known here".
  const CString key = name ? name : "";
  if (key == "CHARTPROPDATA") {
    if (value) {
      // The definition is copied, so edits never touch the caller's object. A null value leaves
      // the present copy as it is but still counts as handled.
      m_data = *static_cast<const CChartPropData*>(value);
      // The two choices are kept apart from m_data because the handlers change these strings, and
      // BuildResult writes them back.
      m_strMaType = m_data.m_strMaType;
      m_strPriceType = m_data.m_strPriceType;
    }
    return 1;
  }
  if (key == "DATASET") {
    // Only the pointer is kept, so the data set must live as long as the preview may copy from it.
    // The cast from void* adjusts nothing: the caller has to pass a pointer of exactly this type.
    m_pDataSet = static_cast<CDataSet*>(value);
    return 1;
  }
  if (key == "SHEET") {
    // The sheet is read again at each preview update for its colour and axis settings, so it must
    // outlive the open dialog.
    m_pSheet = static_cast<CSheet*>(value);
    return 1;
  }
  return 0;
}

int CChartPropertyDlg::GetValuePtr(const char* name, void*& value) {
  // The name is tested before the result is built, because BuildResult can show a message box and
  // changes m_data.
  if (!name || CString(name) != "CHARTPROPDATA") return 0;
  // A caller that receives the address of m_result must copy from it before the dialog goes away,
  // and the next BuildResult overwrites what it points to.
  const CChartPropData& result = BuildResult();
  // The caller's own object takes the result; a caller without one reads the dialog's.
  if (value) *static_cast<CChartPropData*>(value) = result;
  else value = &m_result;
  return 1;
}

int CChartPropertyDlg::SetValueLong(const char* name, long value) {
  if (!name || CString(name) != "SELECTEDREMARK") return 0;
  // This is a position in the list of visible lines, not an index into the definition's lines, and
  // it takes effect when ShowDefinition fills that list.
  m_nSelectedRemark = value;
  return 1;
}

int CChartPropertyDlg::GetValueLong(const char* name, long& value) {
  if (!name || CString(name) != "SELECTEDREMARK") return 0;
  // Returns the number that was set; selecting another line in the dialog does not change it.
  value = m_nSelectedRemark;
  return 1;
}

// ---- the result ----

const CChartPropData& CChartPropertyDlg::BuildResult() {
  // The count comes from the definition, while the argument arrays hold kMaxArgs entries, so it is
  // capped before it is used as a loop limit.
  const int args = std::min(m_data.m_nArgCnt, static_cast<int>(CChartPropData::kMaxArgs));
  for (int i = 0; i < args; ++i) {
    const CString& text = m_strArg[i];
    // Bit i of the type mask marks argument i + 1 as real. A mask of 2, binary 10, makes the
    // second argument real and leaves the others whole numbers.
    const bool real = (m_data.m_nArgType >> i) & 1u;
    // Five characters are enough for 99999, the largest whole argument, and a real one may take
    // nine. The length is tested on the raw text, so blanks and a sign count too.
    if (text.GetLength() > (real ? 9 : 5)) {
      ::MessageBox(m_hWnd, CMemoryImpl::I18N("Invalid Number : ") + text, "", MB_OK | MB_ICONWARNING);
      // The old value in m_data stays, and the remaining arguments are still read.
      continue;
    }
    // A value being typed ("-", "") or out of its kind's range never reaches the analysis.
    double value = 0;
    // Silent on purpose here, since this also runs for each preview while a number is half typed;
    // OnOK is the place that reports such a text.
    if (!ArgValue(text, real, value)) continue;
    if (real) m_data.m_dArg[i] = value;
    else m_data.m_nArg[i] = static_cast<int>(value);
  }
  m_data.m_strMaType = m_strMaType;
  m_data.m_strPriceType = m_strPriceType;
  // atol reads the leading number and gives 0 for a text without one, so an emptied limit field
  // becomes 0.
  m_data.m_nUpLimit = static_cast<int>(std::atol(m_strUpLimit));
  m_data.m_nDnLimit = static_cast<int>(std::atol(m_strDnLimit));
  // The definition may have fewer bands than the dialog has check boxes, so the smaller count
  // limits the loop.
  for (INT_PTR i = 0; i < std::min<INT_PTR>(kFillBands, m_data.m_arrFillColor.GetSize()); ++i)
    m_data.m_arrFillColor[i].m_nFill = m_nFill[i];
  // m_data stays the working copy, and m_result is a snapshot that later edits leave alone until
  // the next call.
  m_result = m_data;
  return m_result;
}

// For whole numbers the complete text must be used up apart from blanks at either end: " 20 "
// gives 20, while "1.5", "-3", "12a" and an empty text give false. On false, value is not changed
// for a whole number.
bool CChartPropertyDlg::ArgValue(const CString& text, bool real, double& value) {
  if (real) return TextToChartValue(text, value);
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  // A number too large for a long comes back as the largest long, which the range test below
  // rejects, so overflow needs no test of its own.
  const long whole = std::strtol(begin, &end, 10);
  while (end && *end == ' ') ++end;
  // end equal to begin means that no digit was read. Leading blanks were skipped above, so the
  // loop over trailing blanks cannot move end in that case.
  if (end == begin || *end || whole < 0 || whole > 99999) return false;
  value = static_cast<double>(whole);
  return true;
}

void CChartPropertyDlg::OnOK() {
  // Brings the last typed texts into m_strArg before they are checked.
  UpdateData(TRUE);
  // Only arguments the definition uses are checked; the hidden edits beyond the count cannot block
  // OK.
  const int args = std::min(m_data.m_nArgCnt, static_cast<int>(CChartPropData::kMaxArgs));
  for (int i = 0; i < args; ++i) {
    const bool real = (m_data.m_nArgType >> i) & 1u;
    double value = 0;
    // A text too long for its kind is reported as the result is read, and keeps the old value.
    if (m_strArg[i].GetLength() > (real ? 9 : 5) || ArgValue(m_strArg[i], real, value)) continue;
    // The message names the field by the caption the user sees and falls back to its number,
    // counted from 1.
    const CString caption = m_pLabels && !m_pLabels->m_strArgText[i].IsEmpty() ? m_pLabels->m_strArgText[i]
                                                                              : CString::Formatted("Argument %d", i + 1);
    ::MessageBox(m_hWnd,
                 CString::Formatted(real ? "%s: \"%s\" is not a number a chart can draw (from -1E15 to 1E15)."
                                         : "%s: \"%s\" is not a whole number from 0 to 99999.",
                                    caption.c_str(), m_strArg[i].c_str()),
                 "", MB_OK | MB_ICONWARNING);
    // Puts the focus on the refused field and selects its whole text, so the next keystroke
    // replaces it.
    if (CWnd* edit = GetDlgItem(kArgEdits[i])) {
      GotoDlgCtrl(edit);
      edit->SendMessage(EM_SETSEL, 0, -1);
    }
    // Returning before the base call is what keeps the dialog open; one bad argument is reported
    // at a time.
    return;
  }
  CComDialogBase::OnOK();
}

// ---- the window ----

void CChartPropertyDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_FORMULA, m_formula);
  DDX_Control(dx, IDC_LINES, m_lines);
  DDX_Control(dx, IDC_MATYPE, m_maType);
  DDX_Control(dx, IDC_PRICETYPE, m_priceType);
  // The panel binds its own controls through this dialog as parent, so they are ready whenever the
  // dialog's are.
  m_panel.DoDataExchange(this, dx);
  for (int i = 0; i < kFillBands; ++i) {
    DDX_Control(dx, IDC_FILL_COLOR1 + i, m_fillColor[i]);
    // The fill switches travel in both directions here, but reach the definition only through
    // BuildResult. The fill colours are bound as controls and stored by OnFillColorChange.
    DDX_Check(dx, IDC_FILL_CHECK1 + i, m_nFill[i]);
  }
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) DDX_Text(dx, kArgEdits[i], m_strArg[i]);
  DDX_Text(dx, IDC_UPLIMIT, m_strUpLimit);
  DDX_Text(dx, IDC_DNLIMIT, m_strDnLimit);
}

BOOL CChartPropertyDlg::OnInitDialog() {
  // Setting this before the base call keeps notifications caused by the first filling from being
  // taken for edits.
  m_bFilling = TRUE;
  CComDialogBase::OnInitDialog();
  m_formula.InitFormat();
  // Captions come from the catalog entry of the same name, values from the caller's copy. An
  // indicator unknown to the catalog is labelled with its own texts, which makes m_pLabels point
  // into m_data.
  m_pLabels = CVantrelData::GetPropData(m_data.m_strName);
  if (!m_pLabels) m_pLabels = &m_data;
  ShowDefinition();
  // Must be cleared before BuildPreview, because UpdatePreview returns at once while it is set and
  // the preview would open without a graph.
  m_bFilling = FALSE;
  BuildPreview();
  return TRUE;
}

void CChartPropertyDlg::OnDestroy() {
  // The preview is taken down first, while the dialog that serves as its parent still has its
  // window.
  m_preview.Destroy();
  CComDialogBase::OnDestroy();
}

// Control notifications, after the controls had theirs (the colour lists ask for "Others...").
BOOL CChartPropertyDlg::OnCmdMsg(UINT id, int code, void* extra, void* info) {
  // While the dialog fills its controls the notifications skip the table and go to the base class.
  if (!m_bFilling)
    for (const Handler& handler : kHandlers)
      if (handler.id == id && handler.code == static_cast<UINT>(code)) {
        (this->*handler.run)(id);
        // A handled notification ends here; the base class does not see it.
        return TRUE;
      }
  return CComDialogBase::OnCmdMsg(id, code, extra, info);
}

CString CChartPropertyDlg::ItemText(UINT id) const {
  // Reads what the control shows now, without a data exchange; a control that does not exist gives
  // an empty text.
  CString text;
  if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
  return text;
}

// ---- showing a definition ----

void CChartPropertyDlg::ShowDefinition() {
  const CChartPropData& labels = *m_pLabels;
  SetDlgItemText(IDC_FORMULA_GROUP, labels.m_strFormularText);
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) {
    SetDlgItemText(IDC_ARG_CAPTION1 + i, labels.m_strArgText[i]);
    // The arguments in use are the first m_nArgCnt ones. With a count of 2, edits 1 and 2 are
    // shown and 3 to 5 are hidden together with their captions.
    const bool shown = m_data.m_nArgCnt > i;
    // These calls only set the bound strings. The edits get them from UpdateData(FALSE) at the end
    // of the method.
    if (shown && ((m_data.m_nArgType >> i) & 1u)) m_strArg[i].Format("%.2f", m_data.m_dArg[i]);
    else if (shown) m_strArg[i].Format("%d", m_data.m_nArg[i]);
    GetDlgItem(kArgEdits[i])->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_ARG_CAPTION1 + i)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  ShowChoice(m_maType, IDC_MATYPE_CAPTION, labels.m_strMaTypeText, m_data.m_arrMaTypeList, m_strMaType);
  ShowChoice(m_priceType, IDC_PRICETYPE_CAPTION, labels.m_strPriceTypeText, m_data.m_arrPriceTypeList, m_strPriceType);

  SetDlgItemText(IDC_FILL_GROUP, labels.m_strFillColorText);
  SetDlgItemText(IDC_UPLIMIT_CAPTION, labels.m_strUpLimitText);
  SetDlgItemText(IDC_DNLIMIT_CAPTION, labels.m_strDnLimitText);
  m_strUpLimit.Format("%d", m_data.m_nUpLimit);
  m_strDnLimit.Format("%d", m_data.m_nDnLimit);
  bool fillShown = false;
  // Whether a limit exists is decided by the definition's own caption, even where the displayed
  // caption comes from the catalog.
  for (const auto& [caption, edit, text] : {std::tuple{IDC_UPLIMIT_CAPTION, IDC_UPLIMIT, m_data.m_strUpLimitText},
                                            std::tuple{IDC_DNLIMIT_CAPTION, IDC_DNLIMIT, m_data.m_strDnLimitText}}) {
    GetDlgItem(caption)->ShowWindow(text.IsEmpty() ? SW_HIDE : SW_SHOW);
    GetDlgItem(edit)->ShowWindow(text.IsEmpty() ? SW_HIDE : SW_SHOW);
    fillShown |= !text.IsEmpty();
  }
  for (int i = 0; i < kFillBands; ++i) {
    const CFillColor* band = At(m_data.m_arrFillColor, i);
    const CFillColor* label = At(labels.m_arrFillColor, i);
    // A band without a text counts as not offered: its switch and colour are still loaded but its
    // controls are hidden.
    const bool shown = band && !band->m_strText.IsEmpty();
    if (band) {
      SetDlgItemText(IDC_FILL_CHECK1 + i, label ? label->m_strText : band->m_strText);
      m_nFill[i] = band->m_nFill;
      m_fillColor[i].SetSelectedColor(band->m_clrColor.ToPropertyString());
    }
    GetDlgItem(IDC_FILL_CHECK1 + i)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    m_fillColor[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    fillShown |= shown;
  }
  // An indicator without bands or limits shows no empty box for them.
  GetDlgItem(IDC_FILL_GROUP)->ShowWindow(fillShown ? SW_SHOW : SW_HIDE);

  // A catalog entry without a caption for a group leaves the template's.
  if (!labels.m_strChartPropText.IsEmpty()) SetDlgItemText(IDC_LINES_GROUP, labels.m_strChartPropText);
  m_lines.ResetContent();
  for (INT_PTR i = 0; i < m_data.m_arrSubGraph.GetSize(); ++i) {
    const CGraphLineProp& line = m_data.m_arrSubGraph[i];
    if (!line.m_bVisible) continue;
    m_lines.SetItemData(m_lines.AddString(line.m_strTitle), static_cast<DWORD_PTR>(i));
  }
  // A line is always selected, so that the panel's edits go somewhere.
  if (m_lines.SetCurSel(static_cast<int>(m_nSelectedRemark)) < 0) m_lines.SetCurSel(0);
  ShowLinePanel();

  if (!labels.m_strBaseLinesText.IsEmpty()) SetDlgItemText(IDC_BASE_GROUP, labels.m_strBaseLinesText);
  // Base lines are all listed in array order, so a list position serves as the array index, as
  // OnDelBaseLine relies on.
  m_panel.ListBaseLines(m_data.m_arrBaseLine);
  m_panel.m_baseLines.SetCurSel(0);
  ShowBaseLinePanel();

  // A graph drawn without lines of its own (candles, bars) has nothing to edit in either group:
  // no empty boxes for them. An indicator keeps its base-lines group to add base lines to.
  if (m_lines.GetCount() == 0) {
    HideGroup(kLinesGroup);
    if (m_data.m_arrBaseLine.IsEmpty()) HideGroup(kBaseLinesGroup);
  }

  // Moves the argument, limit and fill values to the controls. It has to come before
  // RefreshFormula, which reads the argument edits and not the strings; the refresh made by
  // ShowLinePanel above still saw the old edits.
  UpdateData(FALSE);
  RefreshFormula();
}

// Takes the array by reference, so its length is part of the type and the group tables need no
// separate count. IDs without a control are passed over.
template <std::size_t N>
void CChartPropertyDlg::HideGroup(const UINT (&ids)[N]) {
  for (UINT id : ids)
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

// A definition without texts for a choice hides both list and caption. If the current text is not
// among the entries, the list shows the first one while the stored choice stays as it was until
// the user picks another.
void CChartPropertyDlg::ShowChoice(CComboBox& list, UINT captionId, const CString& caption, const CStringArray& texts,
                                   const CString& current) {
  SetDlgItemText(captionId, caption);
  list.ResetContent();
  list.ShowWindow(texts.IsEmpty() ? SW_HIDE : SW_SHOW);
  GetDlgItem(captionId)->ShowWindow(texts.IsEmpty() ? SW_HIDE : SW_SHOW);
  int selected = 0;
  for (INT_PTR i = 0; i < texts.GetSize(); ++i)
    if (list.AddString(texts[i]) >= 0 && texts[i] == current && selected == 0) selected = static_cast<int>(i);
  list.SetCurSel(texts.IsEmpty() ? -1 : selected);
}

// Goes through the item data, not the list position, because the list leaves out invisible lines.
// The pointer leads into m_data, so writing through it edits the definition.
CGraphLineProp* CChartPropertyDlg::SelectedLine() {
  const int entry = m_lines.GetCurSel();
  return entry < 0 ? nullptr : At(m_data.m_arrSubGraph, static_cast<INT_PTR>(m_lines.GetItemData(entry)));
}

CBaseLineProp* CChartPropertyDlg::SelectedBaseLine() { return m_panel.SelectedBaseLine(m_data.m_arrBaseLine); }


void CChartPropertyDlg::ShowLinePanel() {
  // The flag is saved and put back rather than cleared: called from ShowDefinition it must stay
  // set, and called from a selection change it must end up clear again so that the preview is
  // drawn.
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  const CGraphLineProp none;
  const CGraphLineProp* line = SelectedLine();
  // Without a selected line the panel shows a default one, so no values of an earlier line remain
  // in it.
  if (!line) line = &none;
  const INT_PTR at = m_lines.GetCurSel() < 0 ? -1 : static_cast<INT_PTR>(m_lines.GetItemData(m_lines.GetCurSel()));
  // The catalog's captions are looked up under the same line index; a line the catalog lacks is
  // labelled with its own.
  const CGraphLineProp* label = At(m_pLabels->m_arrSubGraph, at);
  if (!label) label = line;

  m_panel.FillDrawTypes();
  const CString captions[] = {label->m_strTitleText, label->m_strLineTypeText, label->m_strLineWidthText,
                              label->m_strDrawTypeText, label->m_strColor1Text, label->m_strColor2Text};
  for (int i = 0; i < 6; ++i) SetDlgItemText(CLinePanel::IDC_LINE_CAPTION1 + i, captions[i]);
  m_panel.ShowLine(*line);
  m_bFilling = filling;
  RefreshFormula();
  UpdatePreview();
}

void CChartPropertyDlg::ShowBaseLinePanel() {
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  const CBaseLineProp* line = SelectedBaseLine();
  const CBaseLineProp blank;
  // A base line the user added can lie beyond the catalog's list, and then its own captions are
  // used, or those of a blank one if nothing is selected.
  const CBaseLineProp* label = At(m_pLabels->m_arrBaseLine, m_panel.m_baseLines.GetCurSel());
  if (!label) label = line ? line : &blank;
  const CString captions[] = {label->m_strTitleText, label->m_strValueText, label->m_strLineTypeText,
                              label->m_strLineWidthText, label->m_strColorText};
  for (int i = 0; i < 5; ++i) SetDlgItemText(IDC_BASE_CAPTION1 + i, captions[i]);
  // Unlike the line panel, this one gets null when nothing is selected, and deals with that case
  // itself.
  m_panel.ShowBaseLine(line);
  m_bFilling = filling;
  UpdatePreview();
}

// Fills the selected line's formula with what the controls show: with 20 in the first edit,
// "__nArg1" becomes 20. The raw text is used, so a half-typed number appears as typed although the
// definition still holds the old value. Without a selected line the field is left alone.
void CChartPropertyDlg::RefreshFormula() {
  const CGraphLineProp* line = SelectedLine();
  if (!line) return;
  CString formula = line->m_strPython;
  formula.Trim();
  // Real arguments are written "__dArg" in the catalog's formulas.
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i)
    for (const char* prefix : {"__nArg", "__dArg"}) formula.Replace(CString::Formatted("%s%d", prefix, i + 1), ItemText(kArgEdits[i]));
  formula.Replace("__matype", m_strMaType);
  formula.Replace("__pricetype", m_strPriceType);
  m_formula.SetWindowText(formula);
}

// ---- edits of the selected line ----

void CChartPropertyDlg::OnLineSelChange(UINT) { ShowLinePanel(); }

void CChartPropertyDlg::OnBaseLineSelChange(UINT) { ShowBaseLinePanel(); }

void CChartPropertyDlg::OnLineTitleChange(UINT) {
  CGraphLineProp* line = SelectedLine();
  if (!line) return;
  // The definition gets the title at each keystroke and the preview follows.
  line->m_strTitle = ItemText(CLinePanel::IDC_LINE_TITLE);
  UpdatePreview();
}

void CChartPropertyDlg::OnLineStyleChange(UINT id) {
  CGraphLineProp* line = SelectedLine();
  if (!line) return;
  // A list without a selection reports -1, which is stored as index 0.
  const int index = std::max(0, static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel());
  (id == CLinePanel::IDC_LINE_TYPE ? line->m_nLineType : line->m_nLineWidth) = index;
  UpdatePreview();
}

void CChartPropertyDlg::OnDrawTypeChange(UINT) {
  CGraphLineProp* line = SelectedLine();
  if (!line) return;
  line->m_nDrawType = std::max(0, m_panel.m_drawType.GetCurSel());
  // The dotted type switches the second colour off, and the types from kDrawZeroBar upward switch
  // it on. The types in between leave the flag as it was, though the colour list is shown for the
  // last kind only.
  if (line->m_nDrawType == CLinePanel::kDrawDotted) line->m_bColor2Used = 0;
  else if (line->m_nDrawType >= CLinePanel::kDrawZeroBar) line->m_bColor2Used = 1;
  m_panel.ShowColor2(line->m_nDrawType >= CLinePanel::kDrawZeroBar);
  UpdatePreview();
}

void CChartPropertyDlg::OnLineColorChange(UINT id) {
  CGraphLineProp* line = SelectedLine();
  if (!line) return;
  // One handler serves both lists, so the ID decides both which list is read and which colour is
  // written; the two tests must agree.
  CComboBoxColor& list = id == CLinePanel::IDC_COLOR1 ? m_panel.m_color1 : m_panel.m_color2;
  (id == CLinePanel::IDC_COLOR1 ? line->m_clrColor1 : line->m_clrColor2).FromPropertyString(list.GetSelectedColor());
  UpdatePreview();
}

// ---- edits of the selected base line ----

void CChartPropertyDlg::OnBaseValueChange(UINT) {
  CBaseLineProp* line = SelectedBaseLine();
  if (!line) return;
  // The panel turns its own controls into the line's fields; the dialog only picks the line and
  // redraws.
  m_panel.StoreBaseValue(*line);
  UpdatePreview();
}

void CChartPropertyDlg::OnBaseStyleChange(UINT id) {
  CBaseLineProp* line = SelectedBaseLine();
  if (!line) return;
  m_panel.StoreBaseStyle(id, *line);
  UpdatePreview();
}

void CChartPropertyDlg::OnBaseTitleKillFocus(UINT) {
  CBaseLineProp* line = SelectedBaseLine();
  if (!line) return;
  m_panel.StoreBaseTitle(*line);
  UpdatePreview();
}

void CChartPropertyDlg::OnAddBaseLine(UINT) {
  m_panel.AddBaseLine(m_data.m_arrBaseLine);
  // The panel is filled for the new line before its title field gets the focus, so the user types
  // into the new line's fields.
  ShowBaseLinePanel();
  m_panel.FocusBaseTitle();
}

void CChartPropertyDlg::OnDelBaseLine(UINT) {
  const int at = m_panel.m_baseLines.GetCurSel();
  if (at < 0 || at >= m_data.m_arrBaseLine.GetSize()) return;
  // Taken before the deletion, which changes the count.
  const bool wasLast = at == m_panel.m_baseLines.GetCount() - 1;
  m_panel.m_baseLines.DeleteString(at);
  // List entry and array element are removed together, since the position links them.
  m_data.m_arrBaseLine.RemoveAt(at);
  // The list's own prefix search picks the entry to show next.
  if (m_panel.m_baseLines.GetCount() > 1) {
    const int from = wasLast ? at - 2 : at - 1;
    if (from >= 0) {
      CString title;
      m_panel.m_baseLines.GetText(from, title);
      // The search starts after the entry "from" and wraps round to it, so it finds a later entry
      // whose text begins with the same title, or else "from" itself.
      m_panel.m_baseLines.SelectString(from, title);
    }
  }
  ShowBaseLinePanel();
}

// ---- arguments, choices, limits and fills ----

void CChartPropertyDlg::OnChoiceChange(UINT id) {
  CComboBox& list = id == IDC_MATYPE ? m_maType : m_priceType;
  CString text;
  // An empty list yields an empty text, and a list without a selection yields its first entry.
  if (list.GetCount() > 0) list.GetLBText(std::max(0, list.GetCurSel()), text);
  (id == IDC_MATYPE ? m_strMaType : m_strPriceType) = text;
  RefreshFormula();
  UpdatePreview();
}

void CChartPropertyDlg::OnValuesChange(UINT) {
  // One exchange reads all argument, limit and fill controls, so the handler need not know which
  // of them changed.
  UpdateData(TRUE);
  RefreshFormula();
  UpdatePreview();
}

void CChartPropertyDlg::OnFillColorChange(UINT id) {
  // The colour lists have consecutive IDs, so 21112 gives band 1, the second one. A band the
  // definition lacks is ignored.
  const int band = static_cast<int>(id - IDC_FILL_COLOR1);
  if (CFillColor* fill = At(m_data.m_arrFillColor, band)) fill->m_clrColor.FromPropertyString(m_fillColor[band].GetSelectedColor());
  UpdatePreview();
}

// ---- the preview ----

void CChartPropertyDlg::BuildPreview() {
  // Without a preview the dialog still works as an editor, because UpdatePreview copes with
  // missing chart objects.
  if (!m_preview.Build(this, m_pSheet ? m_pSheet->GetChart() : nullptr)) return;
  CSubFrame* frame = m_preview.GetFrame();
  if (!frame) return;
  // Copied first, so that the settings below override those of the caller's frame.
  if (m_pSheet && m_pSheet->GetFrameCnt() > 0) frame->CopyProperty(m_pSheet->GetFrame(0));
  frame->SetPropA("TOPGAP", "15");
  frame->SetPropA("BOTTOMGAP", "5");
  // The rectangles serve as one value per side, in the order left, top, right, bottom: axes at the
  // right and bottom, borders on all four sides.
  frame->SetAxisVisiblity(CRect(0, 0, 1, 1));
  frame->SetGraphBorderVisiblity(CRect(1, 1, 1, 1));
  // The data has to be in the preview before UpdatePreview creates a graph on it.
  m_preview.CopyData(m_pSheet, m_pDataSet);
  UpdatePreview();
}

void CChartPropertyDlg::UpdatePreview() {
  if (m_bFilling) return;
  CShChart* chart = m_preview.GetChart();
  CSheet* sheet = m_preview.GetSheet();
  CSubFrame* frame = m_preview.GetFrame();
  if (chart && sheet && frame && frame->GetGraphCnt() > 0) {
    // The preview holds one graph, which is rebuilt rather than changed. The old one goes first,
    // then the axes it leaves behind in the frame and the sheet.
    frame->RemoveGraphAt(0);
    frame->AxisCleaning();
    sheet->AxisCleaning();
  }
  // Runs even without a preview, so edits are still merged into m_data and too long texts
  // reported. The graph is created from a local copy, which keeps m_result out of its reach.
  CChartPropData shown = BuildResult();
  if (!chart || !sheet || !frame) return;
  // The axis kind follows from the definition's type text, and the axis is added before the graph
  // is created.
  if (CXAxis* axis = chart->AppendEmptyXAxis(sheet, "XAxis" + shown.m_strXAxisType)) {
    axis->SetRightSpan(0);
    axis->SetShowStart(0);
  }
  CGraphBase* graph = frame->CreateGraphByProp(&shown, 0, 0);
  if (graph) frame->AppendGraph(graph);
  sheet->UpdateThis();
  CSubFrame* source = m_pSheet && m_pSheet->GetFrameCnt() > 0 ? m_pSheet->GetFrame(0) : nullptr;
  if (source && graph) {
    sheet->SetPropA("BACKCOLOR", m_pSheet->GetBgColorName());
    // Makes the sample look like the caller's chart. If the source frame has no X axis of its own,
    // its stored axis properties are used.
    if (CXAxis* axis = graph->GetXAxis()) axis->CopyProperty(source->GetXAxis() ? source->GetXAxis() : &source->GetXPropSrc());
    if (CYAxis* axis = graph->GetYAxis()) axis->CopyScaleProp(&source->GetYPropSrc());
  }
  // Comes after the copied axis settings, so that they count in the new layout.
  sheet->UpdateAxis(nullptr);
  chart->Invalidate();
}
