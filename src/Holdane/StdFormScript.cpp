// The form's script side: its engine, its properties, methods and events.
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "StdFormContainer.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/MenuManager.h"
#include "platform/path.h"

namespace {

// Connects a form to its script engine: it obtains and releases the engine, registers what scripts
// can use, and carries out the calls they make. Changing the language drops the old engine and
// sets up another, which also resets the script text. InitTypeLibrary ties property and method
// names to their accessors and handlers; a handler that takes arguments parses them with the
// form's engine first, and logs and returns 0 when that fails. Form files named by a script pass
// through FormFilePath before they are opened. Overlapping queries are counted, so the script sees
// one start and one end.
const char* const kLanguages[] = {"Python", "VBScript", "JScript"};

void LogParseError(int level) {
  CLog::SetInfo(__LINE__, __FILE__, level);
  CLog::Log("Argument Parsing Error");
}

// A form file named by a script: relative to the form folder, or a full path inside it. Scripts
// come with downloaded forms, so they may not reach files elsewhere.
BOOL FormFilePath(const CString& name, CString& path) {
  const CString folder = CMemoryImpl::GetFormDir();
  if (!orvex::path::IsAbsolute(name))
    return orvex::path::ConfinedJoin(folder, name, orvex::path::NameRule::RelativePath, path) ? TRUE : FALSE;
  const CString full = orvex::path::Normalize(name);
  const CString prefix = orvex::path::Normalize(folder) + "/";
  if (full.Left(prefix.GetLength()) != prefix) return FALSE;
  if (!orvex::path::IsConfinedName(full.Mid(prefix.GetLength()), orvex::path::NameRule::RelativePath)) return FALSE;
  path = full;
  return TRUE;
}

// Scripts pass a window handle as a signed int. Going through DWORD turns a value with the top bit
// set into a large unsigned number, -2 becoming 0xFFFFFFFE, before it is widened to a handle.
HWND HandleFromScript(int value) { return ULongToHwnd(static_cast<DWORD>(value)); }

}  // namespace

// ---- engine ----

void CStdFormContainer::InitScript() {
  if (!m_pApplication) return;
  IScript* engine = m_pApplication->GetScript(m_strScriptLanguage);
  SetScript(engine);
  // Replaces the script text with the engine's header, so a form's own text has to be put in after
  // this.
  if (engine) m_strScript = engine->MakeHeaderCode();
}

void CStdFormContainer::ClearScript() {
  IScript* engine = m_pScript;
  // The controls let go of the engine before it goes, so none of them asks a freed one whether
  // the form runs.
  SetScript(nullptr);
  if (m_pApplication && engine) m_pApplication->ReleaseScript(engine, m_strScriptLanguage);
}

void CStdFormContainer::CallOnLoad() { EventCall("OnLoad", nullptr, "s", &m_strArgument); }

// Counts the queries in progress, so overlapping ones give one pair of events: begin, begin, end,
// end raises OnStartQuery at the first call, when the count leaves 0, and OnEndQuery at the last,
// when it is back at 0.
void CStdFormContainer::QueryNotify(int begin) {
  if (begin) {
    if (m_nQueryCount++ == 0) EventCall("OnStartQuery", nullptr, "");
    return;
  }
  // An end without a begin leaves the count at zero.
  if (m_nQueryCount == 0) return;
  if (--m_nQueryCount == 0) EventCall("OnEndQuery", nullptr, "");
}

// ---- script surface ----

void CStdFormContainer::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  using F = CStdFormContainer;
  // The property holds a position in this list, which also indexes kLanguages, so both must keep
  // the same order: 1 is VBScript in each.
  AddProperty("ScriptLanguage", "General", "s", EDITOR_LIST, "Python\nVBScript\nJScript\n", "",
              &F::getScriptLanguage, &F::setScriptLanguage, "Script Language");
  AddProperty("PrintControl", "Print", "s", EDITOR_TEXT, "", "", &F::getPrintControl, &F::setPrintControl,
              "Print Control");
  AddProperty("PrintOrientation", "Print", "s", EDITOR_LIST, "Default\nPortrait\nLandscape\n", "",
              &F::getPrintOrientation, &F::setPrintOrientation, "Print Orientation");
  AddProperty("CustomHeadTail", "Print", "s", EDITOR_CHECK, "", "", &F::getCustomHeadTail, &F::setCustomHeadTail,
              "Use Custom Print Page Head and Tail");
  AddProperty("Title", "Print", "s", EDITOR_TEXT, "", "", &F::getTitle, &F::setTitle, "Form Title");
  AddProperty("ApproveImage", "Print", "s", EDITOR_FILE, CMemoryImpl::GetValue("Directory", "Image"),
              "BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||", &F::getApproveImage, &F::setApproveImage, "");

  // The letters give the argument types in order, those after the bar being optional. They have to
  // agree with the variables the handler hands to ParseArgs: is|o for Load fills an int, a CString
  // and an object pointer.
  AddMethod("Load", "(hWnd, strFormFileName, objArgument)", "is|o", &F::fnLoad, "Load a form");
  AddMethod("Close", "(bCode, retStr)", "bs|o", &F::fnClose, "Close Form");
  AddMethod("GetTrCode", "()", "", &F::fnGetTrCode, "Get Current TrCode");
  AddMethod("GetParentModule", "()", "", &F::fnGetParentModule, "Get Parent Form Script Module");
  AddMethod("Print", "([bPreview])", "|b", &F::fnPrint, "Print Form");
  AddMethod("GetCursorPos", "([bScreen])", "|b", &F::fnGetCursorPos, "Get Current Cursor position base on form");
  AddMethod("SendToParent", "(strKey, strArg)", "ss", &F::fnSendToParent, "Send To Parent");
  AddMethod("AddLogMessage", "(strText)", "s", &F::fnAddLogMessage, "Add a line to the screen's message line");
  AddMethod("RunDialog", "(strDlgFile[,args, dwType, strTitle, nLeft, nTop])", "s|sisii", &F::fnRunDialog,
            "Run Dialog");

  AddEvent("OnLoad", "(self, strArg)", "Invoked when form is open");
  AddEvent("OnGlobalMessage", "(self, strType, strValue)", "Invoked when receive global message");
  AddEvent("OnSetFocus", "(self)", "Invoked when form is focused");
  AddEvent("OnResetOutput", "(self)", "Invoked when reset key pressed");
  AddEvent("OnTest", "(self)", "Test event for the form designer");
  AddEvent("OnClose", "(self)", "Invoked when form is close");
  AddEvent("OnMessageFromParent", "(self, strKey, strArg)", "Invoked when parent control send message");
  AddEvent("OnSize", "(self, nCx, nCy, nZoom)", "Invoked when form size is changed");
  AddEvent("OnStartQuery", "(self)", "Invoked when any query start");
  AddEvent("OnEndQuery", "(self)", "Invoked when every query ended");
  AddEvent("OnKeyDown", "(self, strKey, bSysKey, bControl)", "Invoked when key down");
}

int CStdFormContainer::getScriptLanguage(std::u16string& out) { return ReturnInt(out, m_nScriptLanguage); }

int CStdFormContainer::setScriptLanguage(const std::u16string& text) {
  const int number = ToInt(text);
  // Setting the same language again must not rebuild the engine, since InitScript would overwrite
  // the script text. Without an engine the call goes on, so one can be created even when the
  // number has not changed.
  if (number == m_nScriptLanguage && m_pScript) return 1;
  m_nScriptLanguage = number;
  if (number >= 0 && number < static_cast<int>(std::size(kLanguages))) m_strScriptLanguage = kLanguages[number];
  ClearScript();
  InitScript();
  return 1;
}

int CStdFormContainer::getPrintControl(std::u16string& out) { return ReturnStr(out, m_strPrintControl); }
int CStdFormContainer::setPrintControl(const std::u16string& text) {
  // Only the name is kept; GetPrintCtrl looks the control up at print time, so it need not exist
  // yet when this is set.
  m_strPrintControl = CString(text);
  return 1;
}

int CStdFormContainer::getTitle(std::u16string& out) { return ReturnStr(out, m_strTitle); }
int CStdFormContainer::setTitle(const std::u16string& text) {
  m_strTitle = CString(text);
  return 1;
}

int CStdFormContainer::getPrintOrientation(std::u16string& out) { return ReturnInt(out, m_nPrintOrientation); }
int CStdFormContainer::setPrintOrientation(const std::u16string& text) {
  m_nPrintOrientation = ToInt(text);
  return 1;
}

int CStdFormContainer::getApproveImage(std::u16string& out) { return ReturnStr(out, m_strApproveImage); }
int CStdFormContainer::setApproveImage(const std::u16string& text) {
  m_strApproveImage = CString(text);
  return 1;
}

int CStdFormContainer::getCustomHeadTail(std::u16string& out) { return ReturnBool(out, m_bCustomHeadTail); }
int CStdFormContainer::setCustomHeadTail(const std::u16string& text) {
  m_bCustomHeadTail = ToBool(text);
  return 1;
}

// ---- methods ----

int CStdFormContainer::fnLoad(void* args, const char* format, void*&) {
  int window = 0;
  CString file;
  void* unused = nullptr;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &window, &file, &unused)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  CString path;
  if (!FormFilePath(file, path)) {
    ORVEX_LOG(CLog::Error, "Load : %s is not a form of the form folder", file.c_str());
    return 0;
  }
  return Open(HandleFromScript(window), path) == 1 ? 1 : 0;
}

int CStdFormContainer::fnClose(void* args, const char* format, void*&) {
  int code = 0;
  CString text;
  void* object = nullptr;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &code, &text, &object)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  // A dialog still being made has not been given to the form yet (the form's start closes it, or
  // the reply to a request of its start came at once): it is closed with the code all the same,
  // where a plain close would cancel it.
  const HWND frame = GetParentFrameWindow();
  IComDialog* dialog = m_pFormDlg;
  // FromHandlePermanent finds a window object only if the program already has one for this handle,
  // and the cast gives null when that object is no form dialog. The frame is then closed below
  // instead.
  if (!dialog && frame) dialog = dynamic_cast<IComDialog*>(CWnd::FromHandlePermanent(frame));
  if (dialog) {
    dialog->Exit(code ? 1 : 2, text, object);
    return 1;
  }
  // Posted rather than sent, so this handler can return to the running script without waiting for
  // the frame to act on the close.
  if (frame) ::PostMessage(frame, WM_CLOSE, 0, 0);
  return 1;
}

int CStdFormContainer::fnGetTrCode(void*, const char*, void*& result) {
  if (m_pScript) m_pScript->StringToValue(m_strTrCode, &result);
  return 1;
}

int CStdFormContainer::fnGetParentModule(void*, const char*, void*& result) {
  IScript* parentEngine = m_pParentCtrl ? m_pParentCtrl->GetScript() : nullptr;
  if (!parentEngine || !m_pScript) return 1;
  void* module = parentEngine->GetScriptObject();
  if (module) {
    m_pScript->CopyValue(&result, module);
    // The value from GetScriptObject is deleted through the parent's engine that supplied it, and
    // only after the copy for this form's engine has been made from it.
    parentEngine->DeleteValue(module);
  }
  return 1;
}

int CStdFormContainer::fnPrint(void* args, const char* format, void*&) {
  int preview = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &preview)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  // The view that shows the form is its parent window; the frame holds the view.
  const HWND view = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (!view || !GetParentFrameWindow()) return 0;
  ::SendMessage(view, WM_COMMAND, preview ? kPrintPreviewCommand : kPrintCommand, 0);
  return 1;
}

int CStdFormContainer::fnGetCursorPos(void* args, const char* format, void*& result) {
  int screen = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &screen)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  POINT point{0, 0};
  ::GetCursorPos(&point);
  // With the client origin at 100,50 on the screen, a cursor at 130,90 is returned as 30,40. A
  // form without a window gives screen coordinates even when form ones were asked for.
  if (!screen && m_hWnd) ::ScreenToClient(m_hWnd, &point);
  CString text;
  text.Format("%d,%d", static_cast<int>(point.x), static_cast<int>(point.y));
  m_pScript->StringToValue(text, &result);
  return 1;
}

int CStdFormContainer::fnSendToParent(void* args, const char* format, void*& result) {
  CString key;
  CString argument;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &argument)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  // Having no parent is not an error for the script: the call succeeds and the result is left
  // untouched.
  if (!m_pParentCtrl) return 1;
  CString answer;
  if (m_pParentCtrl->EventCall("OnMessageFromChild", &answer, "ss", &key, &argument))
    if (IScript* parentEngine = m_pParentCtrl->GetScript()) parentEngine->StringToValue(answer, &result);
  return 1;
}

// What a data source's failure shows by itself (ShowLogMessage), a script shows of its successes:
// an order taken, a fill.
int CStdFormContainer::fnAddLogMessage(void* args, const char* format, void*&) {
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &text)) {
    LogParseError(CLog::Warning);
    return 0;
  }
  AddLogMessage(text);
  return 1;
}

int CStdFormContainer::fnRunDialog(void* args, const char* format, void*& result) {
  CString dialogForm;
  CString argument;
  int style = 0;
  CString title;
  // -1 stands for a position the script did not give. The tests further down let 0 and above
  // through, so 0 is passed to the dialog while a negative position is treated as not given.
  int left = -1;
  int top = -1;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &dialogForm, &argument, &style, &title, &left, &top)) {
    LogParseError(CLog::Error);
    return 0;
  }
  if (!m_pApplication) return 0;
  IMenuManager* manager = m_pApplication->GetMenuManager();
  // The name is tried as a menu item first and taken as a file name when no item matches. Either
  // way the file has to pass the form folder check.
  IMenuItemData* item = manager ? manager->FindItem(dialogForm, 0) : nullptr;
  const CString file = item ? item->GetFormFile() : dialogForm;
  CString path;
  if (!FormFilePath(file, path)) {
    ORVEX_LOG(CLog::Error, "RunDialog : %s is not a form of the form folder", file.c_str());
    return 0;
  }
  IComDialog* dialog = m_pApplication->RunFormDialogFile(path, this);
  if (!dialog) {
    ORVEX_LOG(CLog::Error, "RunDialog : no form dialog for %s", path.c_str());
    return 0;
  }
  // Options have to be in place before DoModalDlg runs the dialog. Those left at their defaults
  // are not sent, so the dialog's own settings are not overwritten with empty values.
  if (style) dialog->SetValuePtr("STYLE", &style);
  if (!argument.IsEmpty()) dialog->SetValueString("Args", argument);
  if (!title.IsEmpty()) dialog->SetValueString("Title", title);
  if (top >= 0) dialog->SetValueLong("Top", top);
  if (left >= 0) dialog->SetValueLong("Left", left);
  dialog->DoModalDlg();
  CString answer;
  // The answer is fetched into a local before DestroyComDialog, after which the dialog pointer
  // must not be used.
  dialog->GetValueString("ReturnValue", answer);
  m_pApplication->DestroyComDialog("Thessal.FormDialog.1", dialog, 1);
  m_pScript->StringToValue(answer, &result);
  return 1;
}
