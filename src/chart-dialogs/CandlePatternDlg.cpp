/*
 * Lists the candle patterns found on a bar, shows a description for the selected one and previews
 * the bars around it. The caller supplies the pane, the bar index and the pattern text before the
 * window opens; OnInitDialog then builds the preview, opens the description files and fills the
 * list, in that order. Each list row carries a pointer to its description, so a selection change
 * only has to follow it. OnDestroy releases what the rows and the image list refer to.
 */
#include "CandlePatternDlg.h"

#include <algorithm>
#include <cstdlib>

#include "ChartDialogRegistry.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "platform/ddx.h"

namespace {

const bool registered = RegisterChartDialog<CCandlePatternDlg>("Vantrel.CandlePatternDlg.1");

enum : UINT { IDC_PATTERNS = 21281, IDC_DESCRIPTION = 21369 };

// The bars shown after the pattern bar.
constexpr int kBarsAfter = 4;

}  // namespace

// Each token is a name followed by a one-digit group: "Doji3,Hammer1" gives Doji in group 3 and
// Hammer in group 1. Only the last character is taken as the group, so "Doji12" would be "Doji1"
// in group 2.
std::vector<CCandlePatternDlg::Pattern> CCandlePatternDlg::SplitPatterns(const CString& text) {
  std::vector<Pattern> patterns;
  const std::string all = text.GetString();
  size_t start = 0;
  while (start < all.size()) {
    // When no separator is left, the search result is capped at the text length, so the last token
    // ends there and the next start lies past the end. Doubled separators give an empty token,
    // which is skipped.
    const size_t end = std::min(all.find_first_of("\n,\t ", start), all.size());
    if (end > start) {
      const std::string token = all.substr(start, end - start);
      patterns.push_back(Pattern{CString(token.substr(0, token.size() - 1).c_str()), std::atoi(token.substr(token.size() - 1).c_str())});
    }
    start = end + 1;
  }
  return patterns;
}

// The caller's pattern index orders groups 2 and 3 the other way round: group 2 has index 2 and
// group 3 has index 1. Pictures and description files go by the plain group number instead.
int CCandlePatternDlg::PatternIndexOfGroup(int group) {
  switch (group) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    default: return group - 1;
  }
}

CCandlePatternDlg::CCandlePatternDlg(CWnd* parent) : CComDialogBase(IDD, parent) {}

CCandlePatternDlg::~CCandlePatternDlg() = default;

int CCandlePatternDlg::SetValueLong(const char* name, long value) {
  const CString key = name ? name : "";
  if (key == "ARROWIDX") m_nArrowIdx = value;
  else if (key == "PATTERNIDX") m_nPatternIdx = value;
  else return 0;
  return 1;
}

int CCandlePatternDlg::SetValuePtr(const char* name, void* value) {
  const CString key = name ? name : "";
  // The pane pointer is kept as given, while the pattern text is read through its pointer here; a
  // null pointer clears it.
  if (key == "SUBFRAME") m_pSubFrame = static_cast<CSubFrame*>(value);
  else if (key == "PATTERNSTRING") m_strPattern = value ? *static_cast<const CString*>(value) : CString();
  else return 0;
  return 1;
}

void CCandlePatternDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_PATTERNS, m_list);
  DDX_Control(dx, IDC_DESCRIPTION, m_description);
}

BOOL CCandlePatternDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  BuildPreview();
  // A group whose file cannot be read has no descriptions.
  for (int g = 0; g < kGroups; ++g)
    m_files[g].Open(CMemoryImpl::GetI18NDir() + CString::Formatted("/CandlePattern%d.xml", g + 1));
  FillList();
  return TRUE;
}

void CCandlePatternDlg::OnDestroy() {
  CComDialogBase::OnDestroy();
  // The list gives up the image list before it is deleted.
  m_list.SetImageList(nullptr, LVSIL_SMALL);
  m_images.DeleteImageList();
  m_pictures.clear();
  m_descriptions.clear();
  m_preview.Destroy();
}

// ---- the preview: the bars around the pattern ----

void CCandlePatternDlg::BuildPreview() {
  CSheet* source = m_pSubFrame ? m_pSubFrame->GetSheet() : nullptr;
  if (!source || !m_preview.Build(this, m_pSubFrame->GetChart())) return;
  CSheet* sheet = m_preview.GetSheet();
  CSubFrame* frame = m_preview.GetFrame();
  if (!frame) return;
  // The copies go from sheet to pane to graphs, and the X axis is fetched only after UpdateThis
  // has run on the result.
  sheet->CopyProperty(source);
  sheet->CopyInterface(source);
  frame->CopyProperty(m_pSubFrame);
  frame->CopyGraph(m_pSubFrame);
  CRect visible = frame->GetAxisVisiblity();
  // Shows the bottom axis even when the source pane hides it; the other three sides stay as
  // copied.
  visible.bottom = 1;
  frame->SetAxisVisiblity(visible);
  sheet->UpdateThis();
  CXAxis* axis = frame->GetXAxis();
  if (axis && m_pSubFrame->GetXAxis()) axis->CopyProperty(m_pSubFrame->GetXAxis());
  frame->SetDrawRemark(0);
  if (axis && m_nArrowIdx >= 0) {
    // The pattern's bar at the left and the bars that followed it, up to the newest bar: the
    // axis counts its slots from the newest, so the later bars are the lower slots.
    const int bar = std::min(static_cast<int>(m_nArrowIdx), axis->GetTotalCnt() - 1);
    // With bar 10 and a right span of 2 the view covers slots 6 to 10. With bar 3 the start stops
    // at 2 rather than -1, so the empty slots beside the newest bar stay out of view.
    axis->SetShowEnd(bar);
    axis->SetShowStart(std::max(bar - kBarsAfter, std::min(axis->GetRightSpan(), bar)));
  }
  sheet->UpdateAxis(nullptr);
}

// ---- the list ----

void CCandlePatternDlg::LoadPictures() {
  const CString folder = CMemoryImpl::GetImageDir() + "/" + "Chart/CandlePattern" + "/";
  bool sized = false;
  for (int g = 1; g <= kGroups; ++g) {
    auto picture = std::make_unique<CBitmapRes>();
    if (!picture->Load(CString::Formatted("%sCandlePattern%d.bmp", folder.GetString(), g))) continue;
    // The first picture that loads sizes the list.
    if (!sized) sized = m_images.Create(picture->GetWidth(), picture->GetHeight(), ILC_COLOR8, 0, 10) != FALSE;
    if (!sized) return;
    m_images.Add(picture->GetBitmap(), static_cast<CBitmap*>(nullptr));
    m_pictures.push_back(std::move(picture));
  }
  if (!m_pictures.empty()) m_list.SetImageList(&m_images, LVSIL_SMALL);
}

void CCandlePatternDlg::FillList() {
  if (m_strPattern.IsEmpty()) return;
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect window;
  m_list.GetWindowRect(&window);
  m_list.InsertColumn(0, "Pattern", LVCFMT_LEFT, window.Width() - 5);
  LoadPictures();
  for (const Pattern& pattern : SplitPatterns(m_strPattern)) {
    // Inserting at row 0 puts later patterns on top, and the new row can be addressed as 0 in the
    // calls that follow.
    m_list.InsertItem(0, pattern.name, pattern.group - 1);
    // Each string has its own allocation, so its address in the item data stays valid when the
    // vector grows.
    m_descriptions.push_back(std::make_unique<CString>(FindDescription(pattern.group, pattern.name)));
    // The data is set before the selection below, because a state change leads to
    // ShowSelectedDescription, which reads it.
    m_list.SetItemData(0, reinterpret_cast<DWORD_PTR>(m_descriptions.back().get()));
    if (PatternIndexOfGroup(pattern.group) == m_nPatternIdx)
      m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

CString CCandlePatternDlg::FindDescription(int group, const CString& name) const {
  // The group comes straight from the pattern text and may be any digit, so it is checked before
  // it is used as an array index.
  if (group < 1 || group > kGroups) return CString();
  const orvex::XmlNode root = m_files[group - 1].GetRoot();
  if (root.IsNull()) return CString();
  for (const orvex::XmlNode& node : root.SelectChildren("NODE", true)) {
    if (node.GetAttribute("NAME", true) != name) continue;
    // A matching node without an OVERVIEW does not end the search; a later node of the same name
    // can still supply the text.
    const orvex::XmlNode overview = node.GetFirstChildElement("OVERVIEW", true);
    if (!overview.IsNull()) return overview.GetText();
  }
  return CString();
}

BOOL CCandlePatternDlg::OnCmdMsg(UINT id, int code, void* extra, void* info) {
  // Only state changes matter here; changes to a row's text, picture or data go on to the base
  // class.
  if (id == IDC_PATTERNS && code == static_cast<int>(LVN_ITEMCHANGED) && extra &&
      (static_cast<const NMLISTVIEW*>(extra)->uChanged & LVIF_STATE)) {
    ShowSelectedDescription();
    return TRUE;
  }
  return CComDialogBase::OnCmdMsg(id, code, extra, info);
}

void CCandlePatternDlg::ShowSelectedDescription() {
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  // Moving the selection also reports the row that loses it. If no row is selected at that moment,
  // the previous description stays on screen.
  if (selected < 0) return;
  if (const auto* description = reinterpret_cast<const CString*>(m_list.GetItemData(selected)))
    m_description.SetWindowText(*description);
}
