#include "StdFormContainer.h"

#include "Brushwright.h"
#include "ContextMenu.h"
#include "DragDrop.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "XMLParser.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/MenuManager.h"
#include "platform/crossprocess.h"
#include "platform/dynlib.h"
#include "platform/menu.h"
#include "platform/path.h"
#include "platform/thread.h"

namespace {

const char kClassId[] = "{CF214684-BBAD-46e6-9B79-E2AAE44B0DF2}";
const char kProgId[] = "Standard.FormContainer.1";

// Form windows are numbered across the process.
UINT g_nextFormId = 12000;

// The painter library, loaded by the first form and released when the forms library unloads.
class CPainterLibrary {
 public:
  ~CPainterLibrary() {
    if (m_fnDestroy && CCtrlBase::m_pBrushwright) {
      m_fnDestroy(CCtrlBase::m_pBrushwright);
      CCtrlBase::m_pBrushwright = nullptr;
    }
    if (m_hModule) FreeLibrary(m_hModule);
  }

  void EnsureLoaded() {
    if (!m_bTried) Load();
    if (!CCtrlBase::m_pBrushwright && m_fnCreate) CCtrlBase::m_pBrushwright = m_fnCreate();
  }

 private:
  void Load() {
    m_bTried = true;
    // Only a library of the bin folder: the configuration names a file, not a place.
    const CString name = CMemoryImpl::GetValue("File", "BrushwrightDLL");
    CString path;
    if (orvex::path::ConfinedJoin(CMemoryImpl::GetBinDir(), name, orvex::path::NameRule::BareFileName, path))
      m_hModule = LoadLibraryA(path);
    if (!m_hModule) {
      ORVEX_LOG(CLog::Critical, "Critical Error : Can't find brushwright dll");
      return;
    }
    m_fnCreate = reinterpret_cast<PFN_CreateBrushwright>(GetProcAddress(m_hModule, "CreateBrushwright"));
    m_fnDestroy = reinterpret_cast<PFN_DestroyBrushwright>(GetProcAddress(m_hModule, "DestroyBrushwright"));
  }

  bool m_bTried = false;
  HMODULE m_hModule = nullptr;
  PFN_CreateBrushwright m_fnCreate = nullptr;
  PFN_DestroyBrushwright m_fnDestroy = nullptr;
};

CPainterLibrary g_painterLibrary;

BOOL RegisterFormClass() {
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kProgId;
  return AfxRegisterClass(&wc);
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// Messages that carry pointers go only to windows of this process.
BOOL IsOwnWindow(HWND window) {
  DWORD process = 0;
  return window && ::IsWindow(window) && ::GetWindowThreadProcessId(window, &process) &&
         process == GetCurrentProcessId();
}

}  // namespace

// ---- construction ----

CStdFormContainer::CStdFormContainer() {
  m_BackColor.FromID(2);
  g_painterLibrary.EnsureLoaded();
  m_Font.GetZoomFont(m_ZoomFont, m_nZoom);
  if (m_ToolTip.Create(nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    m_ToolTip.SetFont(m_ZoomFont.GetFont());
    m_ToolTip.Activate(TRUE);
    m_ToolTip.SetDelayTime(TTDT_AUTOPOP, 30000);
    m_ToolTip.SetMaxTipWidth(200);
  }
  DefineClass(kClassId, kProgId);
}

CStdFormContainer::~CStdFormContainer() {
  // A form deleted without DestroyMainForm still says goodbye to its script while it is whole.
  if (m_hWnd) DestroyWindow();
  DestroyDeferred();
  ClearScript();
  m_arrTabOrder.RemoveAll();
  if (m_ToolTip.m_hWnd) m_ToolTip.DestroyWindow();
  // The children go now, while the form they call back into is still a form.
  RemoveAllPanes();
}

BOOL CStdFormContainer::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = (cs.style | WS_CLIPCHILDREN) & ~static_cast<LONG>(WS_BORDER);
  return CWnd::PreCreateWindow(cs);
}

BOOL CStdFormContainer::Create(HWND parent, IFormCtrl*, UINT id) {
  static const BOOL registered = RegisterFormClass();
  if (!registered) {
    ORVEX_LOG(CLog::Error, "Cannot register the window class %s", kProgId);
    return FALSE;
  }
  m_pFormCtrl = this;
  if (m_hWnd) {
    // A form opened again starts empty: the old children lose their windows with the old one.
    DestroyDeferred();
    RemoveAllPanes();
    m_arrTabOrder.RemoveAll();
    m_arrSystemLinked.RemoveAll();
    DestroyWindow();
    Detach();
  }
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  AdjustZoom(m_rcRect);
  if (!CreateEx(0, kProgId, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kProgId);
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  AddPane("self");
  if (IsRunTime()) RegisterDnd();
  return TRUE;
}

// ---- loading ----

int CStdFormContainer::OpenFailed(const char* path, const CString& reason) {
  const CString source = path && *path ? CString(path) : (m_strSource.IsEmpty() ? GetTag() : m_strSource);
  m_strOpenError = reason;
  ORVEX_LOG(CLog::Error, "Form %s did not open: %s", source.c_str(), reason.c_str());
  return 0;
}

CString CStdFormContainer::CheckFormSize(int zoom) const {
  const double width = m_rcRect.doubleWidth() * zoom / m_nZoom;
  const double height = m_rcRect.doubleHeight() * zoom / m_nZoom;
  if (width <= kMaxFormExtent && height <= kMaxFormExtent) return CString();
  return CString::Formatted("the form is %.0f x %.0f pixels at %d%% zoom, larger than the %d x %d a window can have",
                            width, height, zoom, kMaxFormExtent, kMaxFormExtent);
}

int CStdFormContainer::OpenFromXML(HWND parent, orvex::XmlNode root) {
  m_nLoading = 1;
  m_strOpenError.Empty();
  if (root.IsNull()) return OpenFailed(nullptr, "no form document");
  SetTag(root.GetNodeName());
  LoadXML(root);
  if (const CString tooLarge = CheckFormSize(m_nZoom); !tooLarge.IsEmpty()) return OpenFailed(nullptr, tooLarge);
  if (!m_pScript) InitScript();
  if (!Create(parent, nullptr, g_nextFormId++)) return OpenFailed(nullptr, "the form's window cannot be made");
  LoadXMLChild(root);
  if (!m_hWnd) return OpenFailed(nullptr, "the form's window was destroyed while it loaded");
  SetScript(m_pScript);
  if (!m_pScript) return OpenFailed(nullptr, "no " + m_strScriptLanguage + " script engine");
  const orvex::XmlNode script = root.GetFirstChildElement("script");
  if (!script.IsNull()) {
    m_strScript = script.GetText();
    m_pScript->LoadScript(m_strScript);
    m_pScript->Run(MainWindow());
  }
  const orvex::XmlNode linked = root.GetFirstChildElement("linked");
  if (!linked.IsNull()) {
    m_arrSystemLinked.RemoveAll();
    CUtilFunc::GetArgs(linked.GetText(), m_arrSystemLinked, ',');
  }
  RebuildUserLinkedForms();
  FindBindables();
  AfterLoad();
  m_nLoading = 0;
  ::SetFocus(m_hWnd);
  CallOnLoad();
  const HWND focus = ::GetFocus();
  m_hLastFocus = focus && ::IsChild(m_hWnd, focus) ? focus : nullptr;
  AfterCallOnLoad();
  return 1;
}

void CStdFormContainer::RebuildUserLinkedForms() {
  if (m_strTrCode.IsEmpty()) return;
  m_arrUserLinked.RemoveAll();
  IFormLinks* links = m_pApplication ? m_pApplication->GetFormLinks() : nullptr;
  IMenuManager* manager = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  const CStringArray* codes = links ? links->GetLinks(m_strTrCode) : nullptr;
  if (!codes || !manager) return;
  // Screens the user may not open now, or that left the menu, are not offered.
  for (INT_PTR i = 0; i < codes->GetSize(); ++i)
    if ((*codes)[i] != m_strTrCode && manager->FindItem((*codes)[i], 1)) m_arrUserLinked.Add((*codes)[i]);
}

// ---- IFormCtrl: plain reads and writes ----

CCtrlBase* CStdFormContainer::FindControl(const char* name) {
  if (!name) return static_cast<CCtrlContainerBase*>(this);
  return GetControl(name);
}

IScript* CStdFormContainer::GetScript() { return m_pScript; }
CString CStdFormContainer::GetScriptText() { return m_strScript; }
void CStdFormContainer::SetScriptText(const char* text) { m_strScript = text ? text : ""; }
CString CStdFormContainer::GetScriptLanguage() { return m_strScriptLanguage; }
IBrushwright* CStdFormContainer::GetBrushwright() { return m_pBrushwright; }
COLORREF CStdFormContainer::GetBackColor() { return m_BackColor.GetColor(); }
HWND CStdFormContainer::GetFormHwnd() { return m_hWnd; }
int CStdFormContainer::IsLoading() { return m_nLoading; }
int CStdFormContainer::PasteControls(orvex::XmlNode) { return 0; }
int CStdFormContainer::IsPasting() { return 0; }
int CStdFormContainer::IsCut() { return 0; }
void CStdFormContainer::SetApplication(IApplication* application) { m_pApplication = application; }
IApplication* CStdFormContainer::GetApplication() { return m_pApplication; }
void CStdFormContainer::SetFormDlg(IComDialog* dialog) { m_pFormDlg = dialog; }
IComDialog* CStdFormContainer::GetFormDlg() { return m_pFormDlg; }
IControlGrapperWnd* CStdFormContainer::GetControlGrapperWnd() { return nullptr; }
void CStdFormContainer::SetTrCode(const char* trCode) { m_strTrCode = trCode ? trCode : ""; }
CString CStdFormContainer::GetTrCode() { return m_strTrCode; }
void CStdFormContainer::SetArgument(const char* argument) { m_strArgument = argument ? argument : ""; }
void CStdFormContainer::SetMenuItem(IMenuItemData* item) { m_pMenuItem = item; }
IMenuItemData* CStdFormContainer::GetMenuItem() { return m_pMenuItem; }
void CStdFormContainer::ThemeChanged() { OnThemeChanged(); }

void CStdFormContainer::AddLogMessage(const char* text) {
  const CString line(text ? text : "");
  CLog::SetStatusBar(line);
  // The nearest frame holds the screen's message bar: on the desktop the screen's own frame, not
  // the main window.
  CFrameWnd* nearest = GetParentFrame();
  const HWND frame = nearest ? reinterpret_cast<CWnd*>(nearest)->GetSafeHwnd() : GetParentFrameWindow();
  // The frame reads the text during the call; it never leaves the process.
  if (IsOwnWindow(frame)) ::SendMessage(frame, kLogMessage, reinterpret_cast<WPARAM>(line.c_str()), 0);
}

void CStdFormContainer::ForEachControl(CCtrlContainerBase* container,
                                       const std::function<void(CCtrlBase*)>& visit) {
  for (INT_PTR p = 0; p < container->GetPaneIndexCount(); ++p)
    for (CCtrlBase* child : container->GetPaneAt(p)->m_arrCtrl) {
      visit(child);
      if (auto* inner = dynamic_cast<CCtrlContainerBase*>(child)) ForEachControl(inner, visit);
    }
}

void CStdFormContainer::GetFeedwell(CArray<IFeedwell*, IFeedwell*>& sources) {
  sources.RemoveAll();
  ForEachControl(this, [&](CCtrlBase* control) {
    if (control->GetControlType() & TYPE_DATASOURCE)
      if (IFeedwell* source = control->AsFeedwell()) sources.Add(source);
  });
}

void CStdFormContainer::AddTooltip(HWND window, const char* text) {
  if (!IsRunTime() || !window || !m_ToolTip.m_hWnd) return;
  CWnd* tool = CWnd::FromHandle(window);
  m_ToolTip.DelTool(tool);
  if (text && *text) m_ToolTip.AddTool(tool, text);
}

HWND CStdFormContainer::GetParentFrameWindow() const {
  if (!m_hWnd) return nullptr;
  // A screen's form lies in a view of a child frame, inside the main window: its frame is the
  // child frame, where its message line is, not the main window.
  for (HWND h = ::GetParent(m_hWnd); h; h = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr)
    if (::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_MDICHILD) return h;
  const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
  return root != m_hWnd ? root : nullptr;
}

// ---- window messages ----

void CStdFormContainer::DestroyAfterMessage(CCtrlBase* control) {
  if (!control) return;
  m_arrDestroyLater.push_back(control);
  if (m_hWnd) PostMessage(kDestroyDeferred);
}

void CStdFormContainer::DestroyDeferred() {
  // Taken first: a control's destruction may queue more.
  while (!m_arrDestroyLater.empty()) {
    std::vector<CCtrlBase*> controls;
    controls.swap(m_arrDestroyLater);
    for (CCtrlBase* control : controls) DestroyChild(control);
  }
}

LRESULT CStdFormContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGlobalMessage) return OnGlobalMessage(wParam, lParam);
  if (message == kDestroyDeferred) {
    DestroyDeferred();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CStdFormContainer::OnGlobalMessage(WPARAM wParam, LPARAM lParam) {
  // The two texts are pointers valid during the send: only a sender of this process can mean
  // them (another process's numbers would point anywhere).
  if (::InSendMessage() && orvex::GetMessageSender().processId != GetCurrentProcessId()) return 0;
  CString type(reinterpret_cast<const char*>(wParam));
  CString value(reinterpret_cast<const char*>(lParam));
  EventCall("OnGlobalMessage", nullptr, "ss", &type, &value);
  return 0;
}

BOOL CStdFormContainer::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdFormContainer::OnPaint() {
  // Straight onto the paint DC: window DCs draw into the top-level window's own back buffer,
  // which is shown only after the paint, so a form-sized memory buffer added nothing but copies.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_BackColor.GetColor());
  RedrawWindowLessChild(&dc, &client);
}

void CStdFormContainer::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  ResizeChildren(type, cx, cy);
  if (!m_nLoading) EventCall("OnSize", nullptr, "iii", cx, cy, m_nZoom);
}

void CStdFormContainer::OnSetFocus(CWnd* oldWnd) {
  CWnd::OnSetFocus(oldWnd);
  if (IsWindowVisible() && !m_pParentCtrl) return;
  if (!m_arrTabOrder.IsEmpty()) {
    if (m_hLastFocus && ::IsWindow(m_hLastFocus)) ::SetFocus(m_hLastFocus);
    else if (m_arrTabOrder[0]->GetHwnd()) ::SetFocus(m_arrTabOrder[0]->GetHwnd());
  } else if (const HWND first = FirstInVisualOrder()) {
    ::SetFocus(first);
  }
  EventCall("OnSetFocus", nullptr, "");
}

void CStdFormContainer::OnDestroy() {
  EventCall("OnClose", nullptr, "");
  CWnd::OnDestroy();
}

BOOL CStdFormContainer::PreTranslateMessage(MSG* message) {
  if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(message);
  switch (message->message) {
    case WM_RBUTTONUP:
      if (m_pParentCtrl) break;
      ShowContextMenu(message);
      return TRUE;
    case WM_KEYDOWN:
    case WM_CHAR: {
      CString answer;
      const int ctrl = ::GetAsyncKeyState(VK_CONTROL) < 0 ? 1 : 0;
      if (EventCall("OnKeyDown", &answer, "ibb", static_cast<int>(message->wParam), 0, ctrl) &&
          (answer == "1" || answer == "True"))
        return TRUE;
      return ProcessKeyDown(message) ? TRUE : FALSE;
    }
    case WM_SYSKEYDOWN: {
      CString answer;
      if (EventCall("OnKeyDown", &answer, "ibb", static_cast<int>(message->wParam), 1, 0) &&
          (answer == "1" || answer == "True"))
        return TRUE;
      return CWnd::PreTranslateMessage(message);
    }
    case kGlobalMessage:
      // The global message is sent with texts that live during the call; a posted one carries
      // pointers nobody keeps alive.
      if (message->hwnd == m_hWnd) return TRUE;
      break;
    default:
      break;
  }
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  return CWnd::PreTranslateMessage(message);
}

// ---- context menu ----

void CStdFormContainer::ShowContextMenu(const MSG* message) {
  CPoint screen = message->pt;
  CPoint client = screen;
  ::ScreenToClient(m_hWnd, &client);
  CCtrlBaseArray hits;
  GetControlsPtInRect(client, hits);
  if (hits.IsEmpty()) return;
  CContextMenu menu;
  // Where no control lies the form itself is the control under the point; asked again as the
  // form it would list every entry of its own twice.
  if (hits[0] != static_cast<CCtrlBase*>(this)) {
    hits[0]->OnContextMenu(&menu, screen);
    menu.AddRMenu("", -1, CContextMenu::kBoth, this);
  }
  OnContextMenu(&menu, screen);
  for (int i = 0; i < menu.GetCount(); ++i) {
    CContextMenu::Entry& entry = menu.GetEntry(i);
    if (!entry.text.IsEmpty()) entry.text = CMemoryImpl::I18N(entry.text);
  }
  menu.Track(screen, m_hWnd, IsRunTime());
}

void CStdFormContainer::OnContextMenu(CContextMenu* menu, CPoint&) {
  if (!menu) return;
  AddHostCommands(menu);
  if (m_strTrCode.IsEmpty()) return;
  IMenuManager* manager = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  auto itemName = [&](const CString& code, CString& name) {
    if (!manager || code == m_strTrCode) return false;
    IMenuItemData* item = manager->FindItem(code, 0);
    if (!item) return false;
    name = item->GetName();
    return true;
  };
  const int run = CContextMenu::kRun;
  CString name;
  if (!m_arrSystemLinked.IsEmpty()) {
    menu->AddRMenu("Linked Screen", 0, run, this);
    for (INT_PTR i = 0; i < m_arrSystemLinked.GetSize(); ++i)
      if (itemName(m_arrSystemLinked[i], name))
        menu->AddRMenu("-" + name, 200 + i, run, this, &CStdFormContainer::fnCFLinkedForm);
  }
  menu->AddRMenu("My Linked Screen", 0, run, this);
  bool anyUser = false;
  for (INT_PTR i = 0; i < m_arrUserLinked.GetSize(); ++i)
    if (itemName(m_arrUserLinked[i], name)) {
      menu->AddRMenu("-" + name, 400 + i, run, this, &CStdFormContainer::fnCFLinkedForm);
      anyUser = true;
    }
  if (anyUser) menu->AddRMenu("-", -1, run, this);
  menu->AddRMenu("-Config My Linked Screen...", 20, run, this, &CStdFormContainer::fnCFUserLinkedFormCfg);
  menu->AddRMenu("", -1, run, this);
  menu->AddRMenu("Add to My Favorities...", 30, run, this, &CStdFormContainer::fnCFAddToFavorite);
}

// A form floated out into a dialog offers the dialog's "Attach To main" here as well: under a
// window manager the dialog's frame and system menu are the manager's, so that command is out of
// the user's reach there.
void CStdFormContainer::AddHostCommands(CContextMenu* menu) {
  constexpr UINT kAttachToMain = 21403;
  const HWND dialog = m_pFormDlg ? m_pFormDlg->GetHwnd() : nullptr;
  const HMENU system = dialog ? ::GetSystemMenu(dialog, FALSE) : nullptr;
  if (!system || ::GetMenuState(system, kAttachToMain, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  menu->Add("Attach To main", kAttachToMain, CContextMenu::kRun, this, [dialog](INT_PTR id, const char*, CPoint&) {
    ::PostMessage(dialog, WM_SYSCOMMAND, static_cast<WPARAM>(id), 0);
    return 1;
  });
  menu->AddRMenu("", -1, CContextMenu::kRun, this);
}

int CStdFormContainer::fnCFLinkedForm(int id, const char*, CPoint&) {
  CString code;
  if (id >= 200 && id < 400 && id - 200 < m_arrSystemLinked.GetSize()) code = m_arrSystemLinked[id - 200];
  else if (id >= 400 && id < 600 && id - 400 < m_arrUserLinked.GetSize()) code = m_arrUserLinked[id - 400];
  else return 0;
  if (m_pApplication) m_pApplication->SendCommand(MainWindow(), reinterpret_cast<WPARAM>(code.c_str()), 0);
  return 1;
}

namespace {

// Runs the link-form dialog on a copy of the list; TRUE and the edited list when confirmed.
BOOL EditLinkedForms(IApplication* application, CWnd* parent, CStringArray& list) {
  IComDialog* dialog = application ? application->CreateComDialog("Thessal.LinkFormDlg.1", 0, parent) : nullptr;
  if (!dialog) return FALSE;
  CStringArray copy;
  copy.Copy(list);
  dialog->SetValuePtr("Application", application);
  dialog->SetValuePtr("Array", &copy);
  BOOL changed = FALSE;
  void* edited = nullptr;
  if (dialog->DoModalDlg() == 1 && dialog->GetValuePtr("Array", edited) && edited) {
    list.Copy(*static_cast<CStringArray*>(edited));
    changed = TRUE;
  }
  application->DestroyComDialog("Thessal.LinkFormDlg.1", dialog, 0);
  return changed;
}

}  // namespace

int CStdFormContainer::fnCFUserLinkedFormCfg(int, const char*, CPoint&) {
  if (!EditLinkedForms(m_pApplication, this, m_arrUserLinked)) return 1;
  IFormLinks* links = m_pApplication->GetFormLinks();
  if (links && links->SetLinks(m_strTrCode, m_arrUserLinked)) return 1;
  // The list stays as edited for this screen; the user learns that it will not outlive the run.
  const CString text = "My Linked Screen of " + m_strTrCode + " could not be saved; it holds until the program ends";
  ORVEX_LOG(CLog::Error, "%s", text.GetString());
  AddLogMessage(text);
  return 1;
}

int CStdFormContainer::fnCFsystemLinkedFormCfg(int, const char*, CPoint&) {
  // Through the virtual call: the designer's form takes the change as an edit of the form,
  // which a save must write and a close must ask about.
  if (EditLinkedForms(m_pApplication, this, m_arrSystemLinked)) static_cast<CCtrlContainerBase*>(this)->SetDirty(1);
  return 1;
}

int CStdFormContainer::fnCFAddToFavorite(int, const char*, CPoint&) {
  IComDialog* dialog = m_pApplication ? m_pApplication->CreateComDialog("Thessal.DlgEnvOption.1", 0, this) : nullptr;
  if (!dialog) return 0;
  IMenuManager* manager = m_pApplication->GetMenuManager();
  if (IMenuItemData* item = manager ? manager->FindItem(m_strTrCode, 0) : nullptr)
    dialog->SetValueString("Name", item->GetName());
  dialog->SetValuePtr("Application", m_pApplication);
  if (dialog->DoModalDlg() == 1) {
    const HWND main = MainWindow();
    if (IsOwnWindow(main)) ::SendMessage(main, kFavoritesChanged, 0, 0);
  }
  m_pApplication->DestroyComDialog("Thessal.DlgEnvOption.1", dialog, 0);
  return 1;
}

// ---- drops ----

DROPEFFECT CStdFormContainer::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
  return IsRunTime() ? DROPEFFECT_LINK : DROPEFFECT_NONE;
}

DROPEFFECT CStdFormContainer::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return OnDragEnter(window, data, keyState, point);
}

BOOL CStdFormContainer::OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) {
  if (!IsRunTime() || !data) return FALSE;
  CString text;
  if (!data->GetText(CF_DRAGTEXT, text)) return FALSE;
  const int equals = text.Find('=');
  if (equals < 0) return FALSE;
  const CString key = text.Left(equals);
  const CString value = text.Mid(equals + 1);
  ForEachControl(this, [&](CCtrlBase* control) {
    if (control->GetTag() != key || !control->GetHwnd()) return;
    CPoint local = point;
    ::MapWindowPoints(m_hWnd, control->GetHwnd(), &local, 1);
    control->CallDragDrop(value, local);
  });
  return TRUE;
}
