/*
 * Carries out what scripts ask of their "Application" object. InitTypeLibrary ties each script
 * name to a method and an argument format; a method with arguments has the engine in m_pScript
 * unpack them into locals, then acts through IApplication or the window system. Text answers go
 * back through Result, which needs the same engine. SetScript must therefore have supplied an
 * engine first: without one, methods that take arguments log an error and return 0. The form
 * handles that GetForms returns as text are the input of SendMessage and RaiseForm.
 */
#include "ApplicationType.h"

#include <cstdlib>
#include <cstring>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/clipboard.h"
#include "platform/filedialog.h"
#include "platform/framewnd.h"
#include "platform/hostaddress.h"
#include "platform/mmsystem.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/statusbar.h"
#include "platform/thread.h"
#include "platform/winapp.h"

namespace {

const char kFormDialog[] = "Thessal.FormDialog.1";
// Carries two text pointers, the type in wParam and the message in lParam, so it may only be sent
// within this process and never posted.
const UINT kGlobalMessage = WM_USER + 6;
const int kStatusBarId = 59393;
// A resizable pop-up with caption, system menu and minimise and maximise boxes.
const int kModelessStyle = static_cast<int>(0x80CF0000u);

// Null when the program has no main window yet or any more; callers that would act differently on
// a null handle must test for it.
HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// Logs a failed argument conversion; true when the conversion worked.
bool Parsed(bool ok) {
  if (!ok) ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return ok;
}

// Reads the decimal form that fnGetForms writes. Window handles fit in 32 bits, so nothing is lost
// on the way through DWORD. Text that does not start with a number gives 0, a null handle, which
// the callers' IsWindow tests refuse.
HWND HandleFromText(const CString& text) {
  return ULongToHwnd(static_cast<DWORD>(std::strtoul(text, nullptr, 10)));
}

// Form messages carry pointers to texts, which mean nothing in another process.
bool IsOwnWindow(HWND window) {
  DWORD process = 0;
  return ::IsWindow(window) && ::GetWindowThreadProcessId(window, &process) && process == ::GetCurrentProcessId();
}

}  // namespace

// The initial values stand for optional arguments the script leaves out. MakeFormDialog takes a
// style of 0, an empty text and a negative position as "not given" and does not pass them to the
// dialog.
struct CApplicationType::DialogArgs {
  CString file;
  CString args;
  int style = 0;
  CString title;
  int left = -1;
  int top = -1;
};

// The application is borrowed, not owned, and must outlive this object. CApplicationImpl passes
// itself here and drops the object in ReleaseScripts.
CApplicationType::CApplicationType(IApplication* application) : m_pApplication(application) {
  DefineClass("4C673BA7-C51F-47f8-BAD1-8BED5C77F32B", "Global.Application.1");
  SetName("Application");
}

CApplicationType::~CApplicationType() = default;

// In a format, "s" fills a CString and "i" or "b" an int; what follows "|" is optional. The
// addresses a method hands to ParseArgs must agree with its format in number, order and type:
// "s|sisii" needs CString, CString, int, CString, int, int. Changing a format here means changing
// that call too. Scripts call the methods by the names given here, so a renamed entry breaks them.
void CApplicationType::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  using A = CApplicationType;
  AddMethod("OpenForm", "(strTrCode, args)", "s|s", &A::fnOpenForm, "Open Form");
  AddMethod("RunDialog", "(strDlgFile[,args, dwType, strTitle, nLeft, nTop])", "s|sisii", &A::fnRunDialog,
            "Run Dialog");
  AddMethod("RunDialogModalLess", "(strDlgFile[,args, dwType, strTitle, nLeft, nTop])", "s|sisii",
            &A::fnRunDialogModalLess, "Run ModalLess Dialog");
  AddMethod("GetForms", "(strTrCode)", "s", &A::fnGetForms, "Get Form Handles");
  AddMethod("SendMessage", "(strFormHandle, strType, strMsg)", "sss", &A::fnSendMessage, "Send Message to Form");
  AddMethod("RaiseForm", "(strFormHandle)", "s", &A::fnRaiseForm, "Raise Form");
  AddMethod("ShowFileDalog", "(bReadMode[, strInitDir, strFileName, strExt, strFilter])", "i|ssss",
            &A::fnShowFileDalog, "Show FileDialog");
  AddMethod("GetClientIP", "()", "", &A::fnGetClientIP, "Return IP of client");
  AddMethod("ShellExecute", "(strFile, strOp, strParam)", "sss", &A::fnShellExecute, "Shell Execute");
  AddMethod("MsgBox", "(strText, strTitle,nType)", "s|si", &A::fnMsgBox, "MessageBox");
  AddMethod("Trace", "(strText)", "s", &A::fnTrace, "Trace");
  AddMethod("GetClipboard", "()", "", &A::fnGetClipboard, "Get Clipboard data");
  AddMethod("SetClipboard", "(strText)", "s", &A::fnSetClipboard, "Set text to Clipboard");
  AddMethod("PlayWave", "(strText)", "s", &A::fnPlayWave, "Play Wave File");
  AddMethod("SetStatusBarText", "(nIdx, strText)", "is", &A::fnSetStatusBarText, "Set StatusBarText");
  AddMethod("EnableMenu", "(strTrCode, bEnable)", "s|b", &A::fnEnableMenu, "Enable Menu");
  AddMethod("RefreshMainMenu", "()", "", &A::fnRefreshMainMenu, "Refresh Main Menu");
}

// Turns the text into a value of the script engine. With no engine the result is left as it came,
// and the call still counts as done.
int CApplicationType::Result(const CString& text, void*& result) {
  if (m_pScript) m_pScript->StringToValue(text, &result);
  return 1;
}

// The message carries pointers to the two local strings. That works because SendCommand waits for
// the window; a posted message would find them destroyed. The 1 says that the command was sent,
// not that a form opened.
int CApplicationType::fnOpenForm(void* args, const char* format, void*&) {
  CString trCode;
  CString argument;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &trCode, &argument))) return 0;
  m_pApplication->SendCommand(MainWindow(), reinterpret_cast<WPARAM>(trCode.GetString()),
                              reinterpret_cast<LPARAM>(argument.GetString()));
  return 1;
}

// The caller sets any defaults of its own in `dialog` before this call, as fnRunDialogModalLess
// does with the style.
bool CApplicationType::ParseDialogArgs(void* args, const char* format, DialogArgs& dialog) {
  return Parsed(m_pScript && m_pScript->ParseArgs(args, format, &dialog.file, &dialog.args, &dialog.style,
                                                  &dialog.title, &dialog.left, &dialog.top));
}

// The first argument is a TR code of the menu (whose access check must pass) or else a form
// file. Either way the form must lie inside the form folder: scripts come with downloaded forms.
IComDialog* CApplicationType::MakeFormDialog(const DialogArgs& dialog, bool modal) {
  IMenuManager* menu = m_pApplication->GetMenuManager();
  IMenuItemData* item = menu ? menu->FindItem(dialog.file, 0) : nullptr;
  // A menu item the user may not open ends here, before any dialog is made, so the callers have
  // nothing to release.
  if (item && !menu->CheckItem(item, 1)) return nullptr;
  const CString file = item ? item->GetFormFile() : dialog.file;
  CString path;
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetFormDir(), file, orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Error, "RunDialog : %s is not a form of the form folder", file.GetString());
    return nullptr;
  }
  // The dialog comes back without having been shown. The values below have to be set first, and
  // the caller then runs it as modal or modeless.
  IComDialog* formDialog = m_pApplication->RunFormDialogFile(path, nullptr);
  if (!formDialog) return nullptr;
  // The dialog reads the style when the value is set.
  if (dialog.style) formDialog->SetValuePtr("STYLE", const_cast<int*>(&dialog.style));
  if (!dialog.args.IsEmpty()) formDialog->SetValueString("Args", dialog.args);
  // A title from the script wins. Otherwise a menu item supplies its title for a modal dialog and
  // its name for a modeless one; a form given by file gets no title here.
  if (!dialog.title.IsEmpty()) {
    formDialog->SetValueString("Title", dialog.title);
  } else if (item) {
    formDialog->SetValueString("Title", modal ? item->GetTitle() : item->GetName());
  }
  if (item) formDialog->SetValueString("TrCode", item->GetTrCode());
  // 0 is a real position, the screen edge, so the test is for negative numbers. With top -1 and
  // left 0, only "Left" is set.
  if (dialog.top >= 0) formDialog->SetValueLong("Top", dialog.top);
  if (dialog.left >= 0) formDialog->SetValueLong("Left", dialog.left);
  return formDialog;
}

int CApplicationType::fnRunDialog(void* args, const char* format, void*& result) {
  DialogArgs dialog;
  if (!ParseDialogArgs(args, format, dialog)) return 0;
  IComDialog* formDialog = MakeFormDialog(dialog, true);
  if (!formDialog) return 0;
  // Returns when the user has closed the dialog. The object still exists then, so ReturnValue is
  // copied out before DestroyComDialog, which this method must call itself, unlike the modeless
  // case.
  formDialog->DoModalDlg();
  CString answer;
  formDialog->GetValueString("ReturnValue", answer);
  m_pApplication->DestroyComDialog(kFormDialog, formDialog, 1);
  return Result(answer, result);
}

int CApplicationType::fnRunDialogModalLess(void* args, const char* format, void*&) {
  DialogArgs dialog;
  // Set before parsing, so that a style from the script replaces it. A script that passes 0 gets
  // no STYLE at all, because MakeFormDialog skips 0.
  dialog.style = kModelessStyle;
  if (!ParseDialogArgs(args, format, dialog)) return 0;
  IComDialog* formDialog = MakeFormDialog(dialog, false);
  if (!formDialog) return 0;
  // A modeless form dialog deletes itself when it closes.
  formDialog->DoModalessDlg(AfxGetMainWnd());
  return 1;
}

// Answers with the window handles of the open forms whose TR code matches exactly, or of all forms
// for "*". They are decimal numbers joined by commas: handles 1312 and 2624 become "1312,2624",
// which fnSendMessage can split again.
int CApplicationType::fnGetForms(void* args, const char* format, void*& result) {
  CString trCode;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &trCode))) return 0;
  CStringArray handles;
  const CArray<IFormCtrl*, IFormCtrl*>& forms = *m_pApplication->GetForms();
  for (INT_PTR i = 0; i < forms.GetSize(); ++i) {
    if (trCode != "*" && forms[i]->GetTrCode() != trCode) continue;
    CString handle;
    handle.Format("%lu", static_cast<unsigned long>(HandleToULong(forms[i]->GetFormHwnd())));
    handles.Add(handle);
  }
  return Result(CUtilFunc::JoinStr(handles, ','), result);
}

int CApplicationType::fnSendMessage(void* args, const char* format, void*&) {
  CString handles;
  CString type;
  CString message;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &handles, &type, &message))) return 0;
  CStringArray parts;
  CUtilFunc::GetArgs(handles, parts, ',');
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    const HWND window = HandleFromText(parts[i]);
    // Tested right before each send, because a form that handled an earlier message may have
    // closed this one. Skipped windows are not reported: the method returns 1 even when no form
    // got the message.
    if (!IsOwnWindow(window)) continue;
    ::SendMessage(window, kGlobalMessage, reinterpret_cast<WPARAM>(type.GetString()),
                  reinterpret_cast<LPARAM>(message.GetString()));
  }
  return 1;
}

// Expects one handle. Given a list such as "1312,2624", the number ends at the comma and window
// 1312 is raised.
int CApplicationType::fnRaiseForm(void* args, const char* format, void*&) {
  CString handle;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &handle))) return 0;
  const HWND window = HandleFromText(handle);
  if (!::IsWindow(window)) return 0;
  // The form's window lies inside an MDI child frame. It is the frame that gets activated, and the
  // message goes to the frame's parent, the MDI client window.
  CFrameWnd* frame = CWnd::FromHandle(window)->GetParentFrame();
  if (!frame) return 0;
  ::SendMessage(::GetParent(frame->GetSafeHwnd()), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()), 0);
  return 1;
}

int CApplicationType::fnShowFileDalog(void* args, const char* format, void*& result) {
  int readMode = 0;
  CString folder;
  CString fileName;
  CString extension;
  CString filter;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &readMode, &folder, &fileName, &extension, &filter)))
    return 0;
  // A non-zero readMode gives the open dialog, 0 the save dialog; the overwrite question matters
  // for saving only.
  CFileDialog dialog(readMode, extension, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  // m_ofn keeps just the pointer, so this string has to stay alive until DoModal returns.
  const CString initialDir = orvex::path::Normalize(folder);
  dialog.m_ofn.lpstrInitialDir = initialDir;
  // Cancelling gives the script an empty text, not an error.
  const CString chosen = dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
  return Result(chosen, result);
}

int CApplicationType::fnGetClientIP(void*, const char*, void*& result) { return Result(orvex::GetFirstIPv4Address(), result); }

int CApplicationType::fnShellExecute(void* args, const char* format, void*&) {
  CString file;
  CString verb;
  CString parameters;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &file, &verb, &parameters))) return 0;
  // Scripts come with downloaded forms: they may start the installation's own programs only.
  CString program;
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetBinDir(), file, orvex::path::NameRule::RelativePath, program)) {
    ORVEX_LOG(CLog::Error, "ShellExecute : %s is not a program of the bin folder", file.GetString());
    ::MessageBox(MainWindow(), "The specified file can not run.", nullptr, MB_OK);
    return 0;
  }
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  // Makes the call wait until a DDE conversation used for the start is finished, instead of
  // returning while it is still going on.
  info.fMask = SEE_MASK_FLAG_DDEWAIT;
  info.hwnd = MainWindow();
  info.lpVerb = verb;
  info.lpFile = program;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  // 1 means that the program was started; its end is not waited for.
  if (::ShellExecuteEx(&info)) return 1;
  ::MessageBox(MainWindow(), "The specified file can not run.", nullptr, MB_OK);
  return 0;
}

int CApplicationType::fnMsgBox(void* args, const char* format, void*&) {
  CString text;
  CString title;
  int type = 0;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &text, &title, &type))) return 0;
  if (title.IsEmpty()) title = CMemoryImpl::GetValue("Application", "Name");
  // Remembered because the message box takes the focus. The window may be destroyed while the box
  // is open, hence the IsWindow test before the focus is given back.
  const HWND focus = ::GetFocus();
  const HWND main = MainWindow();
  ::MessageBox(main ? main : focus, text, title, static_cast<UINT>(type));
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  return 1;
}

int CApplicationType::fnTrace(void* args, const char* format, void*&) {
  CString text;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &text))) return 0;
  CLog::SetInfo(-1, "ScriptTrace", CLog::ScriptTrace);
  // The text is passed as an argument and not as the format, so a percent sign in a script's text
  // is logged as it is.
  CLog::Log("%s", text.GetString());
  return 1;
}

// A clipboard that cannot be opened or holds no text leaves the result untouched and still returns
// 1.
int CApplicationType::fnGetClipboard(void*, const char*, void*& result) {
  if (!::OpenClipboard(MainWindow())) return 1;
  const HANDLE data = ::GetClipboardData(CF_TEXT);
  if (const char* text = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr) {
    // The script value is made while the block is locked, since the pointer is good only until the
    // unlock. The block belongs to the clipboard and must not be freed here.
    Result(text, result);
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return 1;
}

int CApplicationType::fnSetClipboard(void* args, const char* format, void*&) {
  CString text;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &text))) return 0;
  if (!::OpenClipboard(MainWindow())) return 0;
  ::EmptyClipboard();
  // One byte more for the closing zero that CF_TEXT requires: a text of 5 characters takes 6
  // bytes.
  const std::size_t bytes = static_cast<std::size_t>(text.GetLength()) + 1;
  if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {
    std::memcpy(::GlobalLock(block), text.GetString(), bytes);
    ::GlobalUnlock(block);
    // On success the system owns the block and it must not be touched again; only a refused block
    // is still ours to free.
    if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return 1;
}

// The script goes on while the sound plays; a sound already playing is not cut, and the new one
// is then not played. Whatever keeps a sound from playing is a line of the log, not the script's.
int CApplicationType::fnPlayWave(void* args, const char* format, void*&) {
  CString file;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &file))) return 0;
  // SND_FILENAME takes the text as a file and not as the name of a system sound, and SND_NODEFAULT
  // keeps a missing file silent instead of playing the default sound.
  if (!::PlaySound(file, nullptr, SND_ASYNC | SND_NOSTOP | SND_FILENAME | SND_NODEFAULT))
    ORVEX_LOG(CLog::Warning, "PlayWave : %s is not played: %s", file.GetString(), orvex::SoundError().GetString());
  return 1;
}

int CApplicationType::fnSetStatusBarText(void* args, const char* format, void*&) {
  int pane = 0;
  CString text;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &pane, &text))) return 0;
  const HWND bar = ::GetDlgItem(MainWindow(), kStatusBarId);
  // A main window without a status bar is no error for the script.
  if (!bar) return 1;
  // Panes count from 0: with 3 panes, 0 to 2 are written, while -1 or 3 is ignored and the call
  // still returns 1.
  const int panes = static_cast<int>(::SendMessage(bar, SB_GETPARTS, 0, 0));
  if (pane >= 0 && pane < panes)
    ::SendMessage(bar, SB_SETTEXT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.GetString()));
  return 1;
}

int CApplicationType::fnEnableMenu(void* args, const char* format, void*&) {
  CString trCode;
  // A script that leaves out the flag enables the item.
  int enable = 1;
  if (!Parsed(m_pScript && m_pScript->ParseArgs(args, format, &trCode, &enable))) return 0;
  IMenuManager* menu = m_pApplication->GetMenuManager();
  IMenuItemData* item = menu ? menu->FindItem(trCode, 0) : nullptr;
  if (!item) return 0;
  item->SetEnable(enable);
  return 1;
}

int CApplicationType::fnRefreshMainMenu(void*, const char*, void*&) {
  if (IMenuManager* menu = m_pApplication->GetMenuManager()) menu->Refresh();
  // The test is needed: InvalidateRect with a null window would repaint every window on the
  // screen.
  if (const HWND main = MainWindow()) ::InvalidateRect(main, nullptr, TRUE);
  return 1;
}
