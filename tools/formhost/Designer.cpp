#include "Designer.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "CtrlBase.h"
#include "CtrlContainerBase.h"
#include "XMLParser.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/clipboard.h"
#include "platform/filedialog.h"
#include "platform/memfile.h"
#include "platform/menu.h"
#include "platform/mfc.h"
#include "platform/path.h"
#include "platform/savefile.h"
#include "platform/windowdc.h"

namespace {

constexpr char kRequestGenerator[] = "Pemberth.RequestGenDlg.1";
constexpr char kTemplateSelect[] = "Pemberth.TemplateSelectDialog.1";
constexpr char kMenuRights[] = "Pemberth.MenuRightsManagementDlg.1";

// The menus' commands, with the keys that give them (0: none).
enum Command : UINT {
  kRequestCommand = 0xE900,
  kTemplateCommand,
  kMenuRightsCommand,
  kTabOrderCommand,
  kSaveCommand,
  kSaveAsCommand
};
struct MenuEntry {
  const char* menu;
  Command id;
  const char* text;
  UINT key;
};
constexpr const char* kMenus[] = {"&File", "&Design"};
constexpr MenuEntry kMenuEntries[] = {
    {kMenus[0], kSaveCommand, "&Save\tCtrl+S", 'S'},
    {kMenus[0], kSaveAsCommand, "Save &As...", 0},
    {kMenus[1], kRequestCommand, "&Request Generator...\tCtrl+R", 'R'},
    {kMenus[1], kTemplateCommand, "&Insert Template...\tCtrl+I", 'I'},
    {kMenus[1], kMenuRightsCommand, "&Menu Rights...\tCtrl+M", 'M'},
    {kMenus[1], kTabOrderCommand, "&Tab Order\tCtrl+T", 'T'},
};
constexpr UINT kPaletteId = 100;
constexpr char kFormFilter[] = "XML Files(*.xml)|*.xml|All Files(*.*)|*.*||";
constexpr COLORREF kNumberBack = RGB(255, 255, 160);
constexpr COLORREF kNumberedBack = RGB(40, 90, 200);

bool Held(int key) { return ::GetKeyState(key) < 0; }

// Text a control template was written in (UTF-16LE) as the process's text.
std::string FromUtf16Le(const BYTE* bytes, std::size_t size) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return CString(wide).str();
}

}  // namespace

CDesigner::~CDesigner() {
  if (m_overlay.GetSafeHwnd()) m_overlay.DestroyWindow();
}

BOOL CDesigner::CreatePalette(CWnd* parent) {
  if (!m_palette.CreatePalette(parent, kPaletteId)) return FALSE;
  m_palette.m_onArm = [this](int tool) { Arm(tool); };
  return TRUE;
}

BOOL CDesigner::Attach(IFormCtrl* form, const char* path) {
  m_pForm = form;
  m_strPath = path ? path : "";
  m_pGrapper = form ? form->GetControlGrapperWnd() : nullptr;
  if (!m_pGrapper) return FALSE;
  m_pGrapper->SetSite(this);
  return TRUE;
}

void CDesigner::SelectionChanged(int) {}

void CDesigner::SetCurrentTool(int tool) {
  m_nTool = tool;
  m_palette.ShowArmed(tool);
}

void CDesigner::Arm(int tool) {
  m_nTool = tool;
  // The next click or band is the form's, and so are the keys after it.
  if (m_pForm && ::IsWindow(m_pForm->GetFormHwnd())) ::SetFocus(m_pForm->GetFormHwnd());
}

void CDesigner::Modifying() {
  // Marking the form calls back here; by then it is marked.
  CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr;
  if (own && !own->IsDirty()) own->SetDirty(1);
}

BOOL CDesigner::IsFormMessage(HWND window) const {
  if (!window || !m_pForm) return FALSE;
  const HWND form = m_pForm->GetFormHwnd();
  CWnd* grapper = m_pGrapper->GetWnd();
  return window == form || ::IsChild(form, window) || (grapper && window == grapper->GetSafeHwnd());
}

BOOL CDesigner::Filter(MSG* message) {
  if (!m_pGrapper || !IsFormMessage(message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN && OnKey(static_cast<UINT>(message->wParam))) return TRUE;
  if (InTabOrderMode()) {
    if (message->message == WM_LBUTTONDOWN) NumberControlAt(message->pt);
    // Nothing else of the mouse and the keys reaches the form meanwhile.
    return (message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST) ||
           (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST);
  }
  if (message->message == WM_MOUSEMOVE) {
    // The cursor follows what lies under the mouse: a handle, a guide line or nothing.
    MSG cursor = *message;
    cursor.message = WM_SETCURSOR;
    cursor.lParam = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    m_pGrapper->FilterMessage(&cursor, m_pForm);
  }
  return m_pGrapper->FilterMessage(message, m_pForm) ? TRUE : FALSE;
}

BOOL CDesigner::OnKey(UINT key) {
  const bool ctrl = Held(VK_CONTROL);
  if (ctrl && key == 'T') return OnCommand(kTabOrderCommand);
  if (InTabOrderMode()) {
    if (key == VK_ESCAPE) ToggleTabOrderMode();
    return TRUE;
  }
  if (!ctrl) return FALSE;
  for (const MenuEntry& entry : kMenuEntries)
    if (entry.key && entry.key == key) return OnCommand(entry.id);
  switch (key) {
    case 'C':
      orvex::SetClipboardText(CopySelection().c_str());
      return TRUE;
    case 'X':
      orvex::SetClipboardText(CopySelection().c_str());
      DeleteSelection();
      return TRUE;
    case 'V':
      Paste(orvex::GetClipboardText().c_str());
      return TRUE;
    default:
      return FALSE;
  }
}

HMENU CDesigner::MakeMenu() {
  HMENU bar = ::CreateMenu();
  for (const char* name : kMenus) {
    HMENU popup = ::CreatePopupMenu();
    for (const MenuEntry& entry : kMenuEntries)
      if (entry.menu == name) ::AppendMenu(popup, MF_STRING, entry.id, entry.text);
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), name);
  }
  return bar;
}

BOOL CDesigner::OnCommand(UINT id) {
  if (!m_pGrapper) return FALSE;
  switch (id) {
    case kSaveCommand: Save(); return TRUE;
    case kSaveAsCommand: SaveAs(); return TRUE;
    case kRequestCommand: OpenRequestGenerator(); return TRUE;
    case kTemplateCommand: InsertTemplate(); return TRUE;
    case kMenuRightsCommand: EditMenuRights(); return TRUE;
    case kTabOrderCommand: ToggleTabOrderMode(); return TRUE;
    default: return FALSE;
  }
}

CWnd* CDesigner::Owner() const { return CWnd::FromHandle(m_pForm->GetFormHwnd()); }

// ---- saving ----

BOOL CDesigner::CanClose() {
  CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr;
  if (!own || !own->IsDirty()) return TRUE;
  const CString question = "The form " + orvex::path::FileName(m_strPath) + " has changed. Save it?";
  switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Save();
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

BOOL CDesigner::Save() { return m_strPath.IsEmpty() ? SaveAs() : SaveTo(m_strPath); }

BOOL CDesigner::SaveAs() {
  CFileDialog dialog(FALSE, "xml", orvex::path::FileName(m_strPath), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     kFormFilter, Owner());
  const CString folder = orvex::path::Folder(m_strPath);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK || dialog.GetFileName().IsEmpty()) return FALSE;
  if (!SaveTo(dialog.GetPathName())) return FALSE;
  m_strPath = dialog.GetPathName();
  if (CWnd* top = Owner()->GetTopLevelParent()) top->SetWindowText(CString("formhost - ") + m_strPath);
  return TRUE;
}

BOOL CDesigner::SaveTo(const CString& path) {
  CSaveFile file;
  const bool written = file.Open(path) && m_pForm->SavePlainText(file) && file.Commit();
  if (!written) {
    const CString reason =
        file.GetErrorReason().IsEmpty() ? CString("the form could not be written") : file.GetErrorReason();
    const CString text = "Cannot save the form to " + path + ": " + reason + ". The file there is as it was.";
    ORVEX_LOG(CLog::Error, "%s", text.c_str());
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  m_pForm->FindControl(nullptr)->SetDirty(0);
  CLog::SetStatusBar("Saved " + path);
  std::printf("formhost: saved %s\n", path.c_str());
  return TRUE;
}

// ---- copy and paste ----

std::string CDesigner::CopySelection() const {
  CMemFile file;
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  for (CCtrlBase* control : m_pGrapper->GetSelection())
    if (control != own) control->SaveXML(file, 1);
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return "<UserControl>\n" + FromUtf16Le(bytes.data(), bytes.size()) + "</UserControl>";
}

BOOL CDesigner::Paste(const char* text) {
  CXMLParser parser;
  if (!text || !*text || !parser.loadXML(text) || parser.GetRoot().GetNodeName() != "UserControl") return FALSE;
  Modifying();
  return m_pForm->PasteControls(parser.GetRoot()) == 1;
}

void CDesigner::DeleteSelection() {
  // The selection window's own Delete key, as a user presses it.
  MSG key{};
  key.hwnd = m_pGrapper->GetWnd()->GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = VK_DELETE;
  ::GetCursorPos(&key.pt);
  m_pGrapper->FilterMessage(&key, m_pForm);
}

void CDesigner::OpenRequestGenerator() {
  if (InTabOrderMode()) return;
  IApplication* application = m_pForm->GetApplication();
  IComDialog* dialog = application ? application->CreateComDialog(kRequestGenerator, 1, Owner()) : nullptr;
  if (!dialog) return;
  dialog->SetValuePtr("Application", application);
  const CArray<CCtrlBase*, CCtrlBase*>& selection = m_pGrapper->GetSelection();
  IFeedwell* source = selection.GetSize() == 1 ? selection[0]->AsFeedwell() : nullptr;
  if (source) dialog->SetValuePtr("Feedwell", source);
  dialog->DoModalDlg();
  application->DestroyComDialog(kRequestGenerator, dialog, 1);
  // The source's definition is part of the form and may have changed.
  if (source) Modifying();
}

void CDesigner::InsertTemplate() {
  if (InTabOrderMode()) return;
  IApplication* application = m_pForm->GetApplication();
  IComDialog* dialog = application ? application->CreateComDialog(kTemplateSelect, 1, Owner()) : nullptr;
  if (!dialog) return;
  CString path;
  if (dialog->DoModalDlg() == IDOK) dialog->GetValueString("", path);
  application->DestroyComDialog(kTemplateSelect, dialog, 1);
  if (path.IsEmpty()) return;
  CXMLParser parser;
  if (!parser.Open(path) || parser.GetRoot().GetNodeName() != "UserControl") {
    AfxMessageBox(CString("The file ") + path + " is not a control template.", MB_OK | MB_ICONERROR);
    return;
  }
  Modifying();
  m_pForm->PasteControls(parser.GetRoot());
}

void CDesigner::EditMenuRights() {
  if (InTabOrderMode()) return;
  IApplication* application = m_pForm->GetApplication();
  if (!application) return;
  // The rights are the signed-in user's to change or not: a designer who has not signed in does
  // so first, as the browser would have them.
  if (CMemoryImpl::GetValue("Login", "ROLE").IsEmpty() && !application->Login(Owner()->GetSafeHwnd())) return;
  // The menu as the installation has it now, as the browser reads it at its start.
  IMenuManager* menu = application->GetMenuManager();
  CString name = CMemoryImpl::GetValue("File", "MainMenu");
  if (name.IsEmpty()) name = "MainMenu.xml";
  CString path;
  if (!menu || !orvex::path::ConfinedJoin(CMemoryImpl::GetDataDir(), name, orvex::path::NameRule::RelativePath, path) ||
      !menu->Load(path)) {
    AfxMessageBox(CString("The menu ") + name + " could not be read.", MB_OK | MB_ICONERROR);
    return;
  }
  IComDialog* dialog = application->CreateComDialog(kMenuRights, 1, Owner());
  if (!dialog) return;
  CStringArray none;
  dialog->SetValuePtr("Application", application);
  dialog->SetValuePtr("Array", &none);
  dialog->DoModalDlg();
  application->DestroyComDialog(kMenuRights, dialog, 1);
}

// ---- tab order ----

void CDesigner::ForEachControl(const std::function<void(CCtrlBase*)>& visit) const {
  CStringArray tags;
  CStringArray names;
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  own->GetControlList(tags, names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (CCtrlBase* control = m_pForm->FindControl(names[i]); control && control != own) visit(control);
}

void CDesigner::ToggleTabOrderMode() {
  // What the selection window and the numbers drew goes with the form's next painting.
  m_pForm->FindControl(nullptr)->ReDraw();
  if (InTabOrderMode()) {
    m_overlay.DestroyWindow();
    return;
  }
  CWnd* grapper = m_pGrapper->GetWnd();
  CRect place;
  ::GetWindowRect(grapper->GetSafeHwnd(), &place);
  const HWND parent = ::GetParent(grapper->GetSafeHwnd());
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  m_overlay.m_pOwner = this;
  m_nNextTab = 1;
  m_numbered.clear();
  m_pGrapper->Select(nullptr, 0, 0, 0);
  if (!m_overlay.CreateEx(WS_EX_TRANSPARENT, AfxRegisterWndClass(0), "TabOrder", WS_CHILD | WS_VISIBLE, place.left,
                          place.top, place.Width(), place.Height(), parent, nullptr))
    return;
  ::SetWindowPos(m_overlay.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CDesigner::NumberControlAt(CPoint screen) {
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  auto* form = dynamic_cast<CCtrlContainerBase*>(own);
  if (!form) return;
  CPoint point = screen;
  ::ScreenToClient(m_pForm->GetFormHwnd(), &point);
  CCtrlBaseArray hits;
  form->GetControlsPtInRect(point, hits);
  if (hits.IsEmpty() || hits[0] == own) return;
  Modifying();
  const std::string number = std::to_string(m_nNextTab++);
  hits[0]->setTabOrder(std::u16string(number.begin(), number.end()));
  m_numbered.insert(hits[0]);
  hits[0]->setTabStop(u"1");
  m_pForm->FindControl(nullptr)->SetDirty(1);
  m_overlay.Invalidate(FALSE);
}

LRESULT CDesigner::COverlay::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

void CDesigner::COverlay::OnPaint() {
  CPaintDC dc(this);
  if (!m_pOwner) return;
  dc.SetBkMode(TRANSPARENT);
  m_pOwner->ForEachControl([&](CCtrlBase* control) {
    std::u16string order;
    control->getTabOrder(order);
    const CString text(order);
    CRect r;
    control->GetGrapRect(&r);
    const CSize size = dc.GetTextExtent(text);
    CRect box(r.left, r.top, r.left + size.cx + 6, r.top + size.cy + 2);
    const bool numbered = m_pOwner->m_numbered.count(control) != 0;
    dc.FillSolidRect(&box, numbered ? kNumberedBack : kNumberBack);
    dc.SetTextColor(numbered ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.TextOut(box.left + 3, box.top + 1, text);
  });
}
