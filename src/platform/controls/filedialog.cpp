// The file open and save dialogs. A name given by the user (typed, picked in the list, or queued by
// a test) goes through the same steps: resolve it against the shown folder, enter folders, add the
// default extension, check that it exists (open) or confirm replacing it (save).
#include "platform/filedialog.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/path.h"
#include "platform/stdcontrols.h"

// Runs the open and save dialogs over one Session that lives on the stack of Run. Run fills it
// from the caller's OPENFILENAME, feeds queued names to Accept and, if none settles the matter,
// builds a window whose procedure reaches the same Session through DWLP_USER. Accept either
// changes what is shown and lets the dialog go on, or hands the final path to Store, which writes
// the caller's buffers. The window never closes itself: FileProc sets the result, and Run then
// destroys the window. CFileDialog wraps this by owning the buffers its OPENFILENAME points to.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace fs = std::filesystem;

namespace {

// Kept per thread, cleared when a run starts and set by Store when the path does not fit. After a
// FALSE return, 0 therefore covers a plain cancel, and FNERR_BUFFERTOOSMALL tells the caller to
// come back with more room.
thread_local DWORD t_error = 0;

// The ids written as numbers here must agree with the constants through which the code finds the
// controls, such as lst1, edt1 and cmb1. The caption and the texts that differ for saving are
// replaced in CreateUi. The list box has no sort style, because its rows must stay in the order of
// Session::entries.
constexpr char kLayout[] = R"(
caption "Open"
font "Tahoma" 8
style WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
size 280 190
control Static 0x0443 "Look &in:" 7 8 42 8
control Static 0x0441 "" 50 8 186 8 SS_LEFTNOWORDWRAP|SS_NOPREFIX
control Button 0x0404 "&Up" 240 5 33 13 WS_TABSTOP
control ListBox 0x0460 "" 7 22 266 110 LBS_NOTIFY|LBS_NOINTEGRALHEIGHT|WS_VSCROLL|WS_TABSTOP WS_EX_CLIENTEDGE
control Static 0x0442 "File &name:" 7 141 50 8
control Edit 0x0480 "" 60 139 150 12 ES_AUTOHSCROLL|WS_TABSTOP WS_EX_CLIENTEDGE
control Static -1 "Files of &type:" 7 159 50 8
control ComboBox 0x0470 "" 60 157 150 100 CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP
control Button 1 "&Open" 218 138 55 14 BS_DEFPUSHBUTTON|WS_TABSTOP|WS_GROUP
control Button 2 "Cancel" 218 156 55 14 WS_TABSTOP
)";

struct Filter {
  CString description;
  std::vector<CString> patterns;  // "*.txt", "*.*"
};

// Reads pairs of NUL-terminated strings until an empty one. "Text\0*.txt; *.log\0\0" gives one
// filter, described as "Text", with the patterns "*.txt" and "*.log". A null pointer gives no
// filters, and a description with no pattern string after it ends the reading without being added.
std::vector<Filter> ParseFilters(LPCSTR filters) {
  std::vector<Filter> out;
  if (!filters) return out;
  const char* p = filters;
  while (*p) {
    Filter f;
    f.description = p;
    p += std::strlen(p) + 1;
    if (!*p) break;
    CString patterns = p;
    p += std::strlen(p) + 1;
    int start = 0;
    // A ';' at the end makes start equal to the length. The piece is then empty and is skipped, as
    // are pieces of blanks, so no empty pattern gets in.
    while (start <= patterns.GetLength()) {
      int semi = patterns.Find(';', start);
      CString one = patterns.Mid(start, (semi < 0 ? patterns.GetLength() : semi) - start);
      one.Trim();
      if (!one.IsEmpty()) f.patterns.push_back(one);
      if (semi < 0) break;
      start = semi + 1;
    }
    out.push_back(f);
  }
  return out;
}

// An empty pattern list lets all names through. "*.*" needs its own test because fnmatch would
// demand a dot and so leave out a name like "README".
bool Matches(const std::vector<CString>& patterns, const CString& name) {
  if (patterns.empty()) return true;
  for (const CString& p : patterns)
    if (p == "*.*" || fnmatch(p, name, FNM_CASEFOLD) == 0) return true;
  return false;
}

bool HasWildcard(const CString& text) { return text.FindOneOf("*?") >= 0; }

// The state shared by the queued answers and the window. While hwnd is null the same functions
// work without touching controls, and result stays 0 until the user has decided. The window keeps
// a bare pointer to this object, so the object must outlive it.
struct Session {
  LPOPENFILENAME ofn;
  bool save;
  std::vector<Filter> filters;
  int filterIndex = 0;           // 0-based
  std::vector<CString> pattern;  // a typed wildcard overrides the type's patterns
  CString folder;
  CString title;
  HWND hwnd = nullptr;
  int result = 0;  // IDOK / IDCANCEL once decided
  // Holds bare names in the same order as the list box rows, so a row number is an index into it.
  // The "/" shown after a folder is not part of the name.
  std::vector<std::pair<CString, bool>> entries;  // name, is folder
  WNDPROC next = nullptr;
};

// Tries the folder of an absolute initial file name, if it exists, then the caller's initial
// folder, then the current one. The initial folder is taken without a check that it exists; List
// shows an empty list for a folder that cannot be read.
CString StartFolder(const OPENFILENAME& ofn) {
  if (ofn.lpstrFile && ofn.lpstrFile[0] && orvex::path::IsAbsolute(ofn.lpstrFile)) {
    CString folder = orvex::path::Folder(orvex::path::Normalize(ofn.lpstrFile));
    std::error_code ec;
    if (fs::is_directory(folder.GetString(), ec)) return folder;
  }
  if (ofn.lpstrInitialDir && ofn.lpstrInitialDir[0]) return orvex::path::Normalize(ofn.lpstrInitialDir);
  std::error_code ec;
  return CString(fs::current_path(ec).string());
}

// Returns a reference, so the empty fallback is static and outlives the call. It is used when
// there are no filters, and an empty list matches everything.
const std::vector<CString>& Patterns(const Session& s) {
  static const std::vector<CString> all;
  if (!s.pattern.empty()) return s.pattern;
  if (s.filterIndex >= 0 && s.filterIndex < static_cast<int>(s.filters.size())) return s.filters[s.filterIndex].patterns;
  return all;
}

// The shown folder's entries: folders first, then the files of the chosen type, each sorted
// without regard to case; hidden entries are left out.
void List(Session& s) {
  s.entries.clear();
  std::vector<CString> folders, files;
  std::error_code ec;
  // The error_code forms keep a folder that cannot be read from throwing: the loop ends and the
  // entries found so far are shown.
  for (fs::directory_iterator it(s.folder.GetString(), ec), end; !ec && it != end; it.increment(ec)) {
    CString name = it->path().filename().string();
    if (name.IsEmpty() || name[0] == '.') continue;
    // A separate error code, so that one entry whose kind cannot be found does not end the walk
    // through ec. Such an entry counts as a file.
    std::error_code kind;
    if (it->is_directory(kind)) folders.push_back(name);
    else if (Matches(Patterns(s), name)) files.push_back(name);
  }
  // Names that differ by case alone, such as "a.txt" and "A.txt", compare equal at first. The
  // exact comparison then gives them a fixed order.
  auto byName = [](const CString& a, const CString& b) {
    int c = a.CompareNoCase(b);
    return c != 0 ? c < 0 : a < b;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  for (const CString& f : folders) s.entries.emplace_back(f, true);
  for (const CString& f : files) s.entries.emplace_back(f, false);
  // While queued names are handled there is no window yet, and refreshing entries is enough.
  // CreateUi calls List again once the controls exist.
  if (!s.hwnd) return;
  HWND list = GetDlgItem(s.hwnd, lst1);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const auto& [name, isFolder] : s.entries) {
    CString shown = isFolder ? name + "/" : name;
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.GetString()));
  }
  SetDlgItemText(s.hwnd, stc2, s.folder);
  EnableWindow(GetDlgItem(s.hwnd, psh5), orvex::path::Folder(s.folder) != s.folder);
}

// "Up": the parent folder is shown, the folder left selected in it.
void GoUp(Session& s) {
  const CString parent = orvex::path::Folder(s.folder);
  if (parent.IsEmpty() || parent == s.folder) return;
  const CString left = orvex::path::FileName(s.folder);
  s.folder = parent;
  List(s);
  for (size_t i = 0; i < s.entries.size(); ++i)
    if (s.entries[i].second && s.entries[i].first == left)
      SendDlgItemMessage(s.hwnd, lst1, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

int Ask(const Session& s, const CString& text, UINT type) {
  return MessageBox(s.hwnd ? s.hwnd : s.ofn->hwndOwner, text, s.title, type);
}

// Writes the accepted path and the fields derived from it into the caller's structure. It returns
// false, with t_error set, when the path and its NUL do not fit: a path of 10 bytes needs nMaxFile
// to be at least 11.
bool Store(Session& s, const CString& path) {
  OPENFILENAME& ofn = *s.ofn;
  if (!ofn.lpstrFile || ofn.nMaxFile <= static_cast<DWORD>(path.GetLength())) {
    t_error = FNERR_BUFFERTOOSMALL;
    if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
      // The size needed, in the first two bytes, as callers that grow the buffer expect.
      WORD need = static_cast<WORD>(std::min(path.GetLength() + 1, 0xFFFF));
      std::memcpy(ofn.lpstrFile, &need, sizeof(need));
    }
    return false;
  }
  std::memcpy(ofn.lpstrFile, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
  CString name = orvex::path::FileName(path);
  // Both offsets count from the start of the path. For "/home/a/b.txt" the name begins at 8 and
  // the extension, past the dot, at 10. Without a dot the extension offset is the path's length,
  // which is the position of the NUL.
  ofn.nFileOffset = static_cast<WORD>(path.GetLength() - name.GetLength());
  int dot = name.ReverseFind('.');
  ofn.nFileExtension = static_cast<WORD>(dot < 0 ? path.GetLength() : ofn.nFileOffset + dot + 1);
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    size_t n = std::min<size_t>(static_cast<size_t>(name.GetLength()), ofn.nMaxFileTitle - 1);
    std::memcpy(ofn.lpstrFileTitle, name.GetString(), n);
    ofn.lpstrFileTitle[n] = 0;
  }
  // The caller counts filters from 1, the session from 0; Run makes the opposite step.
  ofn.nFilterIndex = static_cast<DWORD>(s.filterIndex + 1);
  CString defExt = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
  if (!defExt.IsEmpty() && orvex::path::Extension(path).Mid(1).CompareNoCase(defExt) != 0) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
  return true;
}

// kStay keeps the dialog open, or moves on to the next queued name. kFailed ends it without a
// file, the buffer having been too small.
enum class Outcome { kDone, kStay, kFailed };

// What a name given by the user leads to.
Outcome Accept(Session& s, CString name) {
  name.Trim();
  if (name.IsEmpty()) return Outcome::kStay;
  // This test comes before any path work, so a name holding '*' or '?' is never taken as a file.
  // The pattern stays in force until a folder is entered by name or another type is chosen.
  if (HasWildcard(name)) {  // a pattern filters the list instead
    s.pattern = {name};
    List(s);
    return Outcome::kStay;
  }
  CString path = orvex::path::IsAbsolute(name) ? orvex::path::Normalize(name) : orvex::path::Join(s.folder, name);
  // Resolves "." and ".." by text alone: "../b" typed in "/home/a" becomes "/home/b". The next
  // line drops a trailing slash, which would leave the file name empty, but keeps the root "/"
  // itself.
  path = CString(fs::path(path.GetString()).lexically_normal().string());
  if (path.GetLength() > 1 && path[path.GetLength() - 1] == '/') path = path.Left(path.GetLength() - 1);
  std::error_code ec;
  // Folders are tested before the default extension is added, so "notes" enters a folder of that
  // name instead of becoming "notes.txt".
  if (fs::is_directory(path.GetString(), ec)) {
    s.folder = path;
    s.pattern.clear();
    List(s);
    if (s.hwnd) SetDlgItemText(s.hwnd, edt1, "");
    return Outcome::kStay;
  }
  OPENFILENAME& ofn = *s.ofn;
  CString file = orvex::path::FileName(path);
  // The extension is added when the name has no dot at all: with "txt", "report" becomes
  // "report.txt" and "report.v2" stays. It must happen before the checks below, so that they look
  // at the file that will really be returned.
  if (ofn.lpstrDefExt && ofn.lpstrDefExt[0] && file.Find('.') < 0) path += CString(".") + ofn.lpstrDefExt;
  bool noValidate = (ofn.Flags & OFN_NOVALIDATE) != 0;
  CString folder = orvex::path::Folder(path);
  if (!noValidate && (ofn.Flags & OFN_PATHMUSTEXIST) && !fs::is_directory(folder.GetString(), ec)) {
    Ask(s, path + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
    return Outcome::kStay;
  }
  bool exists = fs::exists(path.GetString(), ec);
  if (!noValidate && !s.save && (ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
    Ask(s, orvex::path::FileName(path) + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
    return Outcome::kStay;
  }
  // The question about replacing does not depend on OFN_NOVALIDATE, unlike the two checks above.
  // Any answer but Yes leaves the dialog open with its state unchanged.
  if (s.save && exists && (ofn.Flags & OFN_OVERWRITEPROMPT) &&
      Ask(s, orvex::path::FileName(path) + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING) != IDYES)
    return Outcome::kStay;
  return Store(s, path) ? Outcome::kDone : Outcome::kFailed;
}

// Returns an empty name and leaves *isFolder alone when no row is selected, so callers set it to
// false first.
CString SelectedEntry(const Session& s, bool* isFolder) {
  int sel = static_cast<int>(SendDlgItemMessage(s.hwnd, lst1, LB_GETCURSEL, 0, 0));
  if (sel < 0 || sel >= static_cast<int>(s.entries.size())) return CString();
  *isFolder = s.entries[sel].second;
  return s.entries[sel].first;
}

Session* SessionOf(HWND hwnd) { return reinterpret_cast<Session*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

// kStay changes nothing: result remains 0 and the modal loop goes on.
void Finish(Session& s, Outcome o) {
  if (o == Outcome::kDone) s.result = IDOK;
  if (o == Outcome::kFailed) s.result = IDCANCEL;
}

LRESULT FileProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_COMMAND) {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDOK && code == BN_CLICKED) {
      char name[4096];
      GetDlgItemText(hwnd, edt1, name, sizeof(name));
      bool isFolder = false;
      CString picked = SelectedEntry(*s, &isFolder);
      // With nothing typed, Open enters or takes the entry picked in the list.
      Finish(*s, Accept(*s, name[0] ? CString(name) : picked));
      return 0;
    }
    if (id == IDCANCEL && code == BN_CLICKED) {
      s->result = IDCANCEL;
      return 0;
    }
    if (id == psh5 && code == BN_CLICKED) {
      GoUp(*s);
      return 0;
    }
    if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
      bool isFolder = false;
      CString entry = SelectedEntry(*s, &isFolder);
      // Selecting a folder leaves the name box alone, so a name typed for saving survives while
      // the user looks for the place to put it.
      if (code == LBN_SELCHANGE && !isFolder) SetDlgItemText(hwnd, edt1, entry);
      if (code == LBN_DBLCLK && !entry.IsEmpty()) Finish(*s, Accept(*s, entry));
      return 0;
    }
    if (id == cmb1 && code == CBN_SELCHANGE) {
      s->filterIndex = static_cast<int>(SendDlgItemMessage(hwnd, cmb1, CB_GETCURSEL, 0, 0));
      s->pattern.clear();
      List(*s);
      return 0;
    }
  }
  // The window is not destroyed here, since Run still has to see the result and then destroys it
  // itself.
  if (msg == WM_CLOSE) {
    s->result = IDCANCEL;
    return 0;
  }
  return CallWindowProc(s->next, hwnd, msg, wp, lp);
}

HWND CreateUi(Session& s, HWND owner) {
  DialogTemplate layout;
  CString error;
  if (!ParseDialogTemplate(kLayout, &layout, &error)) return nullptr;
  layout.caption = s.title;
  layout.style |= DS_CENTER;
  HWND hwnd = CreateDialogFromTemplate(layout, owner);
  if (!hwnd) return nullptr;
  s.hwnd = hwnd;
  // The session pointer is stored before FileProc is installed, so the procedure finds it from its
  // first message on.
  SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
  s.next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FileProc)));
  SetDlgItemText(hwnd, IDOK, s.save ? "&Save" : "&Open");
  if (s.save) SetDlgItemText(hwnd, stc4, "Save &in:");
  for (const Filter& f : s.filters)
    SendDlgItemMessage(hwnd, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.GetString()));
  SendDlgItemMessage(hwnd, cmb1, CB_SETCURSEL, static_cast<WPARAM>(s.filterIndex), 0);
  if (s.ofn->lpstrFile && s.ofn->lpstrFile[0]) SetDlgItemText(hwnd, edt1, orvex::path::FileName(s.ofn->lpstrFile));
  List(s);
  HWND edit = GetDlgItem(hwnd, edt1);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  return hwnd;
}

BOOL Run(LPOPENFILENAME ofn, bool save) {
  t_error = 0;
  if (!ofn) return FALSE;
  Session s;
  s.ofn = ofn;
  s.save = save;
  s.filters = ParseFilters(ofn->lpstrFilter);
  s.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (s.filterIndex >= static_cast<int>(s.filters.size())) s.filterIndex = 0;
  s.folder = StartFolder(*ofn);
  s.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  CString choices;
  for (const Filter& f : s.filters) choices += (choices.IsEmpty() ? "" : "|") + f.description;
  orvex::ModalQuestion question{save ? "FileSave" : "FileOpen", s.title, s.folder, choices, ""};

  // Queued names are taken as typed, one after another while they are turned down.
  CString answer;
  // The session carries over from one queued name to the next: "docs" enters that folder, and a
  // following "a.txt" is then looked up in it. If the queue runs out, the window opens in the
  // state reached so far.
  while (orvex::TakeQueuedAnswer(question, &answer)) {
    int id = orvex::AnswerToId(answer);
    if (id == IDCANCEL) return FALSE;
    // A queued OK stands for accepting the name the caller put in the buffer. With an empty buffer
    // Accept turns it down and the next answer is tried.
    if (id == IDOK) answer = ofn->lpstrFile ? ofn->lpstrFile : "";
    Outcome o = Accept(s, answer);
    if (o == Outcome::kDone) return TRUE;
    if (o == Outcome::kFailed) return FALSE;
  }
  // With nobody there to answer and no action queued, the question is reported and counts as
  // cancelled instead of opening a window.
  if (orvex::Unattended() && !orvex::ActionQueued()) {
    orvex::ReportUnanswered(question);
    return FALSE;
  }
  HWND owner = orvex::modal::OwnerFor(ofn->hwndOwner);
  HWND hwnd = CreateUi(s, owner);
  if (!hwnd) return FALSE;
  orvex::modal::Run(hwnd, owner, question, [&] { return s.result != 0; }, [&] { s.result = IDCANCEL; });
  DestroyWindow(hwnd);
  return s.result == IDOK;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return Run(ofn, true); }
DWORD CommDlgExtendedError() { return t_error; }

// Points the structure at this object's own buffers and strings. The default extension and the
// filter are copied into members because the structure holds plain pointers, which must stay valid
// until DoModal has run.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openFileDialog) {
  m_pParentWnd = parent;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof(m_szFileName);
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
  if (defExt) {
    m_strDefExt = defExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (fileName) {
    size_t n = std::min(std::strlen(fileName), sizeof(m_szFileName) - 1);
    std::memcpy(m_szFileName, fileName, n);
  }
  if (filter) {
    // "a|b||" becomes "a\0b\0\0": the '|' separators become the NULs the dialog reads.
    std::string text(filter);
    std::replace(text.begin(), text.end(), '|', '\0');
    // The two added NULs end the list even when the filter lacks its closing "||": "a|b" becomes
    // "a\0b\0\0".
    text.push_back('\0');
    text.push_back('\0');
    m_strFilter = CString(std::move(text));
    m_ofn.lpstrFilter = m_strFilter.GetString();
  }
}

INT_PTR CFileDialog::DoModal() {
  // The owner is the one set in the structure, else the parent given at construction, else the
  // main window.
  if (!m_ofn.hwndOwner && m_pParentWnd) m_ofn.hwndOwner = m_pParentWnd->m_hWnd;
  if (!m_ofn.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_ofn.hwndOwner = main->m_hWnd;
  BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

// These getters read through m_ofn.lpstrFile and not the built-in buffer, so they also follow a
// larger buffer that a caller has put in its place.
CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile; }
CString CFileDialog::GetFileName() const { return orvex::path::FileName(m_ofn.lpstrFile); }
CString CFileDialog::GetFileExt() const {
  CString ext = orvex::path::Extension(m_ofn.lpstrFile);
  return ext.IsEmpty() ? ext : ext.Mid(1);
}
CString CFileDialog::GetFileTitle() const { return orvex::path::FileTitle(m_ofn.lpstrFile); }
CString CFileDialog::GetFolderPath() const { return orvex::path::Folder(m_ofn.lpstrFile); }
