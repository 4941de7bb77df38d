#include "DesignFormContainer.h"

#include <cstring>
#include <new>

#include "ContextMenu.h"
#include "DesignFiles.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/scrollview.h"
#include "platform/windowdc.h"
#include "platform/savefile.h"

namespace {

const char kGridDialog[] = "Pemberth.GridConfiguration.1";
// The COM error of a missing pointer (E_POINTER).
constexpr int kPointerError = static_cast<int>(0x80004003u);
constexpr int kDesign = CContextMenu::kDesign;

bool StartsWithNoCase(const CString& text, const char* word) {
  const CString head = text.Left(static_cast<int>(std::strlen(word)));
  return head.CompareNoCase(word) == 0;
}

}  // namespace

CDesignFormContainer::CDesignFormContainer() = default;

CDesignFormContainer::~CDesignFormContainer() {
  // The selection window goes first: the form's controls go in the base destructor.
  if (m_Grapper.m_hWnd) m_Grapper.DestroyWindow();
  m_Grapper.GetSelection().RemoveAll();
}

// ---- script ----

void CDesignFormContainer::InitScript() {
  CStdFormContainer::InitScript();
  if (IScript* engine = GetScript()) engine->SetInitialized(0);
}

// ---- window ----

BOOL CDesignFormContainer::Create(HWND parent, IFormCtrl* form, UINT id) {
  if (!CStdFormContainer::Create(parent, form, id)) return FALSE;
  CRect client;
  GetClientRect(&client);
  const HWND owner = ::GetParent(m_hWnd);
  if (!m_Grapper.CreateEx(WS_EX_TRANSPARENT, "STATIC", "Grapper", WS_CHILD | WS_VISIBLE, client.left, client.top,
                          client.Width(), client.Height(), owner,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id + kGrapperIdOffset)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", "Grapper");
    return TRUE;
  }
  // Above the form, its sibling: it draws the frames over the form and its controls.
  ::SetWindowPos(m_Grapper.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

void CDesignFormContainer::DrawGrid(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_BackColor.GetColor());
  m_Grapper.GetTracker()->DrawGrid(dc, client);
}

void CDesignFormContainer::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  DrawGrid(&dc);
  RedrawWindowLessChild(&dc, &client);
  // The frames lie over what was just painted: they are drawn again on top.
  if (m_Grapper.m_hWnd) ::InvalidateRect(m_Grapper.m_hWnd, &dc.m_ps.rcPaint, FALSE);
}

void CDesignFormContainer::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  if (auto* view = dynamic_cast<CScrollView*>(GetParent())) view->SetScrollSizes(MM_TEXT, client.Size());
  if (m_Grapper.m_hWnd) {
    CRect place = client;
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&place), 2);
    m_Grapper.MoveWindow(&place, TRUE);
  }
}

void CDesignFormContainer::InvalidateForm() {
  if (m_hWnd) Invalidate(TRUE);
}

// ---- IFormCtrl ----

IControlGrapperWnd* CDesignFormContainer::GetControlGrapperWnd() { return &m_Grapper; }
int CDesignFormContainer::IsPasting() { return m_bPasting; }
int CDesignFormContainer::IsCut() { return m_bCut; }

int CDesignFormContainer::PasteControls(orvex::XmlNode node) {
  if (node.IsNull()) return kPointerError;
  SetDirty(1);
  SetLoading(1);
  m_bPasting = 1;
  m_Grapper.Select(nullptr, 0, 0, 0);
  CCtrlBaseArray& selection = m_Grapper.GetSelection();
  CContainerPane* pane = GetPane("self");
  UINT id = 1000;
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    if (CCtrlBase* control = CreateChildControl(pane, child, id)) {
      ++id;
      selection.Add(control);
    }
  }
  SetLoading(0);
  m_bPasting = 0;
  if (IControlGrapperSite* site = m_Grapper.GetSite()) {
    site->ControlsChanged();
    site->SelectionChanged(0);
  }
  ReDraw();
  if (m_Grapper.m_hWnd) m_Grapper.Invalidate(TRUE);
  return 1;
}

// ---- dirty flag ----

int CDesignFormContainer::IsDirty() { return m_bDirty; }

void CDesignFormContainer::SetDirty(int dirty) {
  if (IsLoading()) return;
  m_bDirty = dirty;
  if (dirty && m_Grapper.GetSite()) m_Grapper.GetSite()->Modifying();
}

// ---- context menu ----

void CDesignFormContainer::OnContextMenu(CContextMenu* menu, CPoint& point) {
  if (!menu) return;
  CStdFormContainer::OnContextMenu(menu, point);
  using Self = CDesignFormContainer;
  CPoint client = point;
  if (m_hWnd) ScreenToClient(&client);
  CCtrlBaseArray hits;
  GetControlsPtInRect(client, hits);
  if (!hits.IsEmpty()) {
    menu->AddRMenu("Select Control", 0, kDesign, this);
    for (CCtrlBase* control : hits)
      menu->AddRMenu("-" + control->GetName(), reinterpret_cast<INT_PTR>(control), kDesign, this, &Self::fnCFSelectControl);
  }
  CStringArray tags;
  CStringArray names;
  GetControlList(tags, names);
  bool heading = false;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CCtrlBase* control = FindControl(names[i]);
    if (!control) continue;
    const bool source = (control->GetControlType() & TYPE_DATASOURCE) != 0;
    const bool live = StartsWithNoCase(control->GetClassNameA(), "Livetick");
    for (int n = (source ? 1 : 0) + (live ? 1 : 0); n > 0; --n) {
      if (!heading) menu->AddRMenu("Select Non UI Control", 0, kDesign, this);
      heading = true;
      menu->AddRMenu("-" + control->GetName(), reinterpret_cast<INT_PTR>(control), kDesign, this, &Self::fnCFSelectControl);
    }
  }
  menu->AddRMenu("Linked Screen", 0, kDesign, this);
  menu->AddRMenu("-Config Linked Screen...", 10, kDesign, this, &Self::fnCFsystemLinkedFormCfg);
  menu->AddRMenu("", -1, kDesign, this);
  menu->AddRMenu("GuideLines", 0, kDesign, this);
  menu->AddRMenu("-Show/Hide", 101, kDesign, this, &Self::fnCFGuideLineShowHide);
  menu->AddRMenu("-Save...", 102, kDesign, this, &Self::fnCFGuideLineSave);
  menu->AddRMenu("-Insert", 0, kDesign, this);
  menu->AddRMenu("--New Vertical Center", 151, kDesign, this, &Self::fnCFGuideLineInsertVC);
  menu->AddRMenu("--New Vertical Left", 152, kDesign, this, &Self::fnCFGuideLineInsertVL);
  menu->AddRMenu("--New Vertical Right", 153, kDesign, this, &Self::fnCFGuideLineInsertVR);
  menu->AddRMenu("--New Horizontal Center", 154, kDesign, this, &Self::fnCFGuideLineInsertHC);
  menu->AddRMenu("--New Horizontal Top", 155, kDesign, this, &Self::fnCFGuideLineInsertHT);
  menu->AddRMenu("--New Horizontal Bottom", 156, kDesign, this, &Self::fnCFGuideLineInsertHB);
  menu->AddRMenu("-RemoveAll", 104, kDesign, this, &Self::fnCFGuideLineRemoveAll);
  menu->AddRMenu("Grid", 0, kDesign, this);
  menu->AddRMenu("-Show/Hide", 201, kDesign, this, &Self::fnCFGridShowHide);
  menu->AddRMenu("-Configure...", 202, kDesign, this, &Self::fnCFGridConfigure);
  menu->AddRMenu("Template", 0, kDesign, this);
  menu->AddRMenu("-Save as form template", 301, kDesign, this, &Self::fnCFSaveFormTemplate);
  menu->AddRMenu("-Save selected as control template", 302, kDesign, this, &Self::fnCFSaveControlTemplate);
}

void CDesignFormContainer::fnCFSelectControl(INT_PTR id, const char*, CPoint& point) {
  if (!id) return;
  auto* control = reinterpret_cast<CCtrlBase*>(id);
  m_Grapper.Select(control, 0, point.x, point.y);
  ReDraw();
  if (m_Grapper.m_hWnd) m_Grapper.Invalidate(TRUE);
}

void CDesignFormContainer::fnCFGuideLineShowHide(int, const char*, CPoint&) {
  if (!m_Grapper.m_hWnd) return;
  m_Grapper.ShowGuideLines(!m_Grapper.IsGuideLinesShown());
  InvalidateForm();
}

void CDesignFormContainer::fnCFGridShowHide(int, const char*, CPoint&) {
  if (!m_Grapper.m_hWnd) return;
  m_Grapper.ShowGrid(!m_Grapper.IsGridShown());
  InvalidateForm();
}

void CDesignFormContainer::InsertGuideLine(int kind) {
  m_Grapper.GetTracker()->Insert(kind);
  InvalidateForm();
}

void CDesignFormContainer::fnCFGuideLineInsertVC(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kVerticalCenter);
}
void CDesignFormContainer::fnCFGuideLineInsertVL(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kVerticalLeft);
}
void CDesignFormContainer::fnCFGuideLineInsertVR(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kVerticalRight);
}
void CDesignFormContainer::fnCFGuideLineInsertHC(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kHorizontalCenter);
}
void CDesignFormContainer::fnCFGuideLineInsertHT(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kHorizontalTop);
}
void CDesignFormContainer::fnCFGuideLineInsertHB(int, const char*, CPoint&) {
  InsertGuideLine(CMultiRectTracker::kHorizontalBottom);
}

void CDesignFormContainer::fnCFGuideLineRemoveAll(int, const char*, CPoint&) {
  m_Grapper.GetTracker()->RemoveAll();
  InvalidateForm();
}

void CDesignFormContainer::fnCFGuideLineSave(int, const char*, CPoint&) {
  if (m_Grapper.GetTracker()->SaveAs()) design_files::NotifySaved();
}

void CDesignFormContainer::fnCFGridConfigure(int, const char*, CPoint&) {
  IApplication* application = GetApplication();
  IComDialog* dialog = application ? application->CreateComDialog(kGridDialog, 0, this) : nullptr;
  if (!dialog) return;
  CMultiRectTracker* tracker = m_Grapper.GetTracker();
  dialog->SetValueLong("x", tracker->GetGridX());
  dialog->SetValueLong("y", tracker->GetGridY());
  if (dialog->DoModalDlg() == 1) {
    long x = tracker->GetGridX();
    long y = tracker->GetGridY();
    dialog->GetValueLong("x", x);
    dialog->GetValueLong("y", y);
    tracker->SetGridSpacing(static_cast<int>(x), static_cast<int>(y));
    InvalidateForm();
  }
  application->DestroyComDialog(kGridDialog, dialog, 0);
}

void CDesignFormContainer::fnCFSaveFormTemplate(int, const char*, CPoint&) {
  CString path;
  if (!design_files::AskSavePath(orvex::path::Join(CMemoryImpl::GetUserDataDir(), "Template/Forms"), this, path))
    return;
  CSaveFile file;
  if (!design_files::Begin(file, path)) return;
  SaveXML(file, 0);
  if (design_files::Finish(file)) design_files::NotifySaved();
}

void CDesignFormContainer::fnCFSaveControlTemplate(int, const char*, CPoint&) {
  CString path;
  if (!design_files::AskSavePath(orvex::path::Join(CMemoryImpl::GetUserDataDir(), "Template/Controls"), this, path))
    return;
  CSaveFile file;
  if (!design_files::Begin(file, path)) return;
  CXMLData::WriteString(file, "<UserControl>\n", 0);
  for (CCtrlBase* control : m_Grapper.GetSelection()) control->SaveXML(file, 1);
  CXMLData::WriteString(file, "</UserControl>", 0);
  if (design_files::Finish(file)) design_files::NotifySaved();
}

// ---- entry points ----

extern "C" IFormCtrl* CreateDesignForm() {
  auto* form = new (std::nothrow) CDesignFormContainer();
  return form ? static_cast<IFormCtrl*>(form) : nullptr;
}

extern "C" void DestroyDesignForm(IFormCtrl* form) {
  auto* design = dynamic_cast<CDesignFormContainer*>(form);
  if (!design) return;
  // The window first, as the run-time form goes: its controls say goodbye while it is whole.
  if (design->GetSafeHwnd()) design->DestroyWindow();
  delete design;
}
