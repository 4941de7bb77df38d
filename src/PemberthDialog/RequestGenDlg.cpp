/*
 * Edits one request definition in a grid, held either in the dialog's own holder (file mode) or in
 * a data source handed in through SetValuePtr before the window is created (live mode).
 * OnInitDialog picks the mode. In file mode a double click in the tree becomes a path relative to
 * the request folder, the holder loads it, and Save writes the holder out again. In live mode grid
 * edits reach the source at once, so a snapshot taken at opening is what Close compares with and
 * puts back.
 */
#include "RequestGenDlg.h"

#include <filesystem>
#include <vector>

#include "DialogRegistry.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "ImageListRes.h"
#include "InsertItemDlg.h"
#include "Memory/MemoryImpl.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "UtilFunc.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "platform/clipboard.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/input.h"
#include "platform/path.h"
#include "platform/savefile.h"

PEMBERTH_DIALOG("Pemberth.RequestGenDlg.1", CRequestGenDlg)

namespace {

constexpr UINT kTemplate = 4020;
constexpr int kNameEdit = 4001;
constexpr int kDescriptionEdit = 1001;
constexpr int kFileTree = 4002;
constexpr int kGridList = 4004;
constexpr int kAddButton = 3;
constexpr int kDeleteButton = 4;
constexpr int kBeanButton = 4005;
constexpr int kInsertButton = 4023;
constexpr int kSaveAsButton = 4021;
constexpr int kSaveButton = 4026;
// Bounds the recursion of AddFolder, which would otherwise keep descending through a directory
// link that leads back to a folder above it.
constexpr int kMaxFolderDepth = 16;

bool EndsWithXml(const CString& name, bool ignoreCase) {
  const CString tail = name.Right(4);
  return ignoreCase ? tail.CompareNoCase(".xml") == 0 : tail == ".xml";
}

// The lines a request file and a snapshot begin with: byte-order mark, declaration, stylesheet.
void WriteHeader(CFile& file) {
  // The byte-order mark has to come first: RestoreSnapshot skips exactly two bytes before it
  // decodes the text.
  CXMLData::StartUniCode(file);
  CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0);
  CXMLData::WriteString(file, "<?xml-stylesheet href='tableio.xsl' type='text/xsl'?>\r\n", 0);
}

// Reads the whole file from its start, whatever the current position, and leaves the position at
// the end. An empty file gives an empty vector and no read.
std::vector<BYTE> BytesOf(CFile& file) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Appends one member line per field, in record order; null records and null fields are passed
// over. A field named qty gives a private String qty set to an empty string.
void AppendFieldLines(CString& text, const CArray<CRecordInfo*, CRecordInfo*>& records) {
  for (INT_PTR r = 0; r < records.GetSize(); ++r)
    for (int f = 0; records[r] && f < records[r]->GetFieldCount(); ++f)
      if (IField* field = records[r]->GetField(f))
        text += CString("\tprivate String ") + field->GetFieldName() + " \t\t = \"\";\r\n";
}

}  // namespace

CRequestGenDlg::CRequestGenDlg(CWnd* parent)
    : CComDialogBase(kTemplate, parent), m_pHolder(std::make_unique<CFeedwellImpl>()) {
  m_strRequestDir = CMemoryImpl::GetValue("Directory", "Request");
}

// Defined here, where CFeedwellImpl is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
CRequestGenDlg::~CRequestGenDlg() = default;

// The value arrives untyped, so the caller must pass a pointer that was an IApplication* or
// IFeedwell* before it became void*. Other names are ignored, and the result is 1 either way.
int CRequestGenDlg::SetValuePtr(const char* name, void* value) {
  const CString key(name ? name : "");
  if (key == "Application") m_pApplication = static_cast<IApplication*>(value);
  else if (key == "Feedwell") {
    m_pLiveSource = static_cast<IFeedwell*>(value);
    // Null when the source is another implementation of IFeedwell. The grid still shows such a
    // source, but its name, description, snapshot and restore are left out, since they need
    // CFeedwellImpl.
    m_pLiveImpl = dynamic_cast<CFeedwellImpl*>(m_pLiveSource);
  }
  return 1;
}

// The name is ignored: any string set here becomes the file that OnInitDialog opens in file mode.
// Null counts as no file.
int CRequestGenDlg::SetValueString(const char*, const char* value) {
  m_strCurrentFile = value ? value : "";
  return 1;
}

IFeedwell* CRequestGenDlg::Shown() const { return m_pLiveSource ? m_pLiveSource : m_pHolder.get(); }

BOOL CRequestGenDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_fileTree.SubclassDlgItem(kFileTree, this);
  CImageListRes pictures;
  // When the pictures cannot be loaded the tree simply has no images. Otherwise image 0 marks the
  // root, 1 a folder and 2 a request file.
  if (pictures.FromString("MenuTree.bmp,8,16,0xff00ff") && pictures.GetPicture().GetBitmap()) {
    const CSize size = pictures.GetImageSize();
    if (m_treeImages.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, pictures.GetImageCount(), pictures.GetGrow())) {
      m_treeImages.Add(pictures.GetPicture().GetBitmap(), pictures.GetMaskColor());
      m_fileTree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    }
  }
  m_grid.SubclassDlgItem(kGridList, this);
  // The columns must exist before ShowDefinition fills rows into them.
  m_grid.InitColumns();
  m_grid.SetExtendedStyle(LVS_EX_GRIDLINES);
  m_grid.SetApplication(m_pApplication);
  if (m_pLiveSource) {
    for (int id : {kAddButton, kDeleteButton, kSaveAsButton, kInsertButton})
      if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    ShowDefinition(m_pLiveSource);
    if (m_pLiveImpl) {
      SetDlgItemText(kNameEdit, m_pLiveImpl->GetDefName());
      SetDlgItemText(kDescriptionEdit, m_pLiveImpl->GetDefDescription());
      // Taken before the user can edit anything, because RestoreSnapshot treats this state as the
      // one to return to.
      WriteSnapshot(m_snapshot);
    }
    return TRUE;
  }
  FillFileTree();
  if (!m_strCurrentFile.IsEmpty()) OpenCurrentFile();
  return TRUE;
}

void CRequestGenDlg::ShowDefinition(IFeedwell* source) {
  m_grid.RemoveAll();
  m_grid.Fill(source);
  m_grid.SetExtendedStyle(LVS_EX_GRIDLINES);
}

// ---- the file tree ----

void CRequestGenDlg::FillFileTree() {
  HTREEITEM root = m_fileTree.InsertItem("XML File List", 0, 0);
  AddFolder(root, m_strRequestDir, 0);
  m_fileTree.Expand(root, TVE_EXPAND);
}

// Adds the folder's subfolders and .xml files below the parent item, calling itself for each
// subfolder. Names that begin with a dot are skipped. The top folder has depth 0, so contents are
// listed down to depth 16; a folder deeper than that appears without children.
void CRequestGenDlg::AddFolder(HTREEITEM parent, const CString& folder, int depth) {
  std::error_code error;
  if (folder.IsEmpty() || depth > kMaxFolderDepth) return;
  // With the error_code argument a folder that cannot be opened gives an empty listing instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(orvex::path::Normalize(folder).c_str(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (entry.is_directory(error)) {
      HTREEITEM item = m_fileTree.InsertItem(name.c_str(), 1, 1, parent);
      AddFolder(item, entry.path().string().c_str(), depth + 1);
    } else if (EndsWithXml(name.c_str(), true)) {
      HTREEITEM item = m_fileTree.InsertItem(name.c_str(), 2, 2, parent);
      m_fileTree.SetItemData(item, 1);
    }
  }
}

void CRequestGenDlg::OpenSelected() {
  if (m_pLiveSource) ShowDefinition(m_pLiveSource);
  HTREEITEM item = m_fileTree.GetSelectedItem();
  HTREEITEM root = m_fileTree.GetRootItem();
  if (!item || item == root) return;
  CString folder;
  // Walks up from the item and puts each folder name in front, stopping before the root because
  // its label is no folder. File a.xml in folder orders gives \orders\a.xml.
  for (HTREEITEM at = m_fileTree.GetParentItem(item); at && at != root; at = m_fileTree.GetParentItem(at))
    folder = "\\" + m_fileTree.GetItemText(at) + folder;
  m_strCurrentFile = folder + "\\" + m_fileTree.GetItemText(item);
  if (!EndsWithXml(m_strCurrentFile, false)) return;
  OpenCurrentFile();
}

void CRequestGenDlg::OpenCurrentFile() {
  // Forgets an earlier Save As target, so that the next Save does not write the newly opened
  // definition over that file.
  m_strSavedPath.Empty();
  m_pHolder->setDefFile(CString(m_strCurrentFile).ToUtf16());
  ShowDefinition(m_pHolder.get());
  SetDlgItemText(kNameEdit, m_pHolder->GetDefName());
  SetDlgItemText(kDescriptionEdit, m_pHolder->GetDefDescription());
}

// ---- commands ----

BOOL CRequestGenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Notifications other than clicks go to the base class, so the identifiers below are compared
  // for button clicks alone.
  if (HIWORD(wParam) != BN_CLICKED) return CComDialogBase::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kAddButton: OnAdd(); return TRUE;
    case kDeleteButton: OnDelete(); return TRUE;
    case kBeanButton: OnBeanSource(); return TRUE;
    case kInsertButton: OnInsert(); return TRUE;
    case kSaveAsButton: OnSaveAs(); return TRUE;
    case kSaveButton: OnSave(); return TRUE;
    default: return CComDialogBase::OnCommand(wParam, lParam);
  }
}

BOOL CRequestGenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kFileTree && header->code == static_cast<UINT>(NM_DBLCLK)) {
    OpenSelected();
    // A zero result lets the tree carry on with its own double-click action, such as expanding a
    // folder.
    if (result) *result = 0;
    return TRUE;
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

void CRequestGenDlg::OnAdd() {
  m_pHolder->setDefFile(CString("emptyform.xml").ToUtf16());
  ShowDefinition(m_pHolder.get());
  // Makes the next Save ask for a file name, since the definition came from the blank form and has
  // no file of its own yet.
  m_bNewDefinition = 1;
  m_strSavedPath.Empty();
}

void CRequestGenDlg::OnDelete() {
  HTREEITEM item = m_fileTree.GetSelectedItem();
  if (!item || item == m_fileTree.GetRootItem()) {
    AfxMessageBox("Select file ", MB_OK);
    return;
  }
  // Only the tree entry goes; the file on disk is not touched and is listed again when the tree is
  // next filled.
  m_fileTree.DeleteItem(item);
}

void CRequestGenDlg::OnInsert() {
  const int row = m_grid.GetSelectedRow();
  CRecordTreeItem* node = m_grid.GetNode(row);
  // New nodes go below the selected one, and a field takes no children.
  if (!node || node->GetKind() == "field") return;
  CInsertItemDlg prompt(this);
  if (prompt.DoModal() != IDOK) return;
  m_grid.InsertByKind(row, prompt.m_strText);
}

int CRequestGenDlg::PasteFields(CListGrid& grid, int row, const CString& text) {
  CRecordTreeItem* node = grid.GetNode(row);
  if (!node || node->GetKind() != "record") return 0;
  CStringArray lines;
  CUtilFunc::GetArgs(text, lines, '\n');
  int added = 0;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CString line = lines[i];
    // The text is split at line feeds only, so a line from CR LF text still ends in a carriage
    // return, which would otherwise stick to the type name.
    line.TrimRight("\r");
    CStringArray parts;
    if (CUtilFunc::GetArgs(line, parts, '\t') != 3) continue;
    // The line qty, x, VARCHAR2 (tab-separated) adds field qty with type VARCHA. The row is the
    // record's own and is reused for every line; the count is of lines handed over, whatever
    // AddFieldByName does with them.
    grid.AddFieldByName(row, parts[0], parts[2].Left(6));
    ++added;
  }
  return added;
}

BOOL CRequestGenDlg::PreTranslateMessage(MSG* msg) {
  // Enter is swallowed here, so it cannot press a default button and close the dialog.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (AfxMessageBox("Do you want to close this dialog??", MB_OKCANCEL) == IDOK) EndDialog(IDCANCEL);
    return TRUE;
  }
  // Pasting fields applies only while the grid itself has the focus; in the edit boxes Ctrl+V
  // keeps its usual meaning. A negative key state means the key is down.
  if (msg->message == WM_KEYDOWN && msg->wParam == 'V' && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetFocus() == m_grid.m_hWnd) {
    const CString text = orvex::GetClipboardText();
    if (!text.IsEmpty()) PasteFields(m_grid, m_grid.GetSelectedRow(), text);
    return TRUE;
  }
  return CComDialogBase::PreTranslateMessage(msg);
}

// ---- saving ----

bool CRequestGenDlg::WriteRequestFile(const CString& path, const CString& shownName) {
  CString name, description;
  GetDlgItemText(kNameEdit, name);
  GetDlgItemText(kDescriptionEdit, description);
  // Written beside the old file and put in its place only when whole.
  CSaveFile file;
  // The holder has type 1 only while it is being written; it goes back to 0 below whether or not
  // the write succeeds, so no early return may be added in between.
  m_pHolder->setType(u"1");
  bool written = false;
  if (file.Open(path)) {
    WriteHeader(file);
    m_pHolder->SetDefName(name);
    m_pHolder->SetDefDescription(description);
    written = m_pHolder->SaveXMLChild(file, 0) != 0;
    // Commit runs only after the definition was written in full; a failure before it leaves the
    // old file in place.
    written = written && file.Commit();
  }
  m_pHolder->setType(u"0");
  // Nothing may look saved that is not.
  if (!written) {
    CString text = CString("The request file ") + shownName + " could not be written; the old file is kept.";
    if (file.Failed()) text += " " + file.GetErrorReason();
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
  }
  return written;
}

bool CRequestGenDlg::CheckDefinition() {
  CString problem;
  // Only a result of 1 lets the save go on; any other value shows the reason the holder gave.
  if (m_pHolder->CheckFieldItem(&problem) == 1) return true;
  AfxMessageBox(CString("The definition cannot be saved: ") + problem, MB_OK | MB_ICONERROR);
  return false;
}

void CRequestGenDlg::OnSave() {
  if (m_pLiveSource) {
    if (m_pLiveImpl) {
      CString text;
      GetDlgItemText(kNameEdit, text);
      m_pLiveImpl->SetDefName(text);
      GetDlgItemText(kDescriptionEdit, text);
      m_pLiveImpl->SetDefDescription(text);
    }
    // Grid edits are already in the source, so only the two text boxes had to be copied. EndDialog
    // is called directly because OnCancel would put the snapshot back.
    EndDialog(IDCANCEL);
    return;
  }
  // Read again, so a request folder changed since the dialog was created is the one used.
  m_strRequestDir = CMemoryImpl::GetValue("Directory", "Request");
  if (!CheckDefinition()) return;
  if (m_bNewDefinition) {
    OnSaveAs();
    return;
  }
  // Saved as a file elsewhere: that file, not one of the same name in the request folder.
  if (!m_strSavedPath.IsEmpty()) {
    WriteRequestFile(m_strSavedPath, m_strSavedPath);
    return;
  }
  if (m_strCurrentFile.IsEmpty()) return;
  CString path;
  // The current file is relative to the request folder and must stay inside it.
  if (!orvex::path::ConfinedJoin(m_strRequestDir, m_strCurrentFile.Mid(m_strCurrentFile[0] == '\\' ? 1 : 0),
                                 orvex::path::NameRule::RelativePath, path))
    return;
  WriteRequestFile(path, m_strCurrentFile);
}

void CRequestGenDlg::OnSaveAs() {
  if (!CheckDefinition()) return;
  CFileDialog dialog(FALSE, "xml", "NoName", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                     "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "File Save As...";
  // The dialog structure keeps only the pointer, so the string must outlive DoModal; a member
  // does.
  dialog.m_ofn.lpstrInitialDir = m_strRequestDir;
  if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty()) return;
  m_strCurrentFile = dialog.GetFileName();
  if (!WriteRequestFile(dialog.GetPathName(), dialog.GetPathName())) return;
  // Set only after a successful write, so a new definition whose write failed still counts as new
  // and Save asks for a name again.
  m_strSavedPath = dialog.GetPathName();
  m_bNewDefinition = 0;
}

// ---- live mode ----

void CRequestGenDlg::WriteSnapshot(CFile& file) {
  // Written with Type 1 so that a source reading a request file writes its definition too.
  std::u16string type;
  m_pLiveImpl->getType(type);
  m_pLiveImpl->setType(u"1");
  WriteHeader(file);
  // The wrapper gives the parser a single root element, whose content RestoreSnapshot hands to
  // LoadXMLChild.
  CXMLData::WriteString(file, "<root>\r\n", 0);
  m_pLiveImpl->SaveXMLChild(file, 0);
  CXMLData::WriteString(file, "</root>\r\n", 0);
  m_pLiveImpl->setType(type);
}

// Writes the source out a second time and compares bytes, so an unchanged definition must always
// be written identically. Text typed in the name and description boxes does not count as a change,
// as it reaches the source only in OnSave.
void CRequestGenDlg::RestoreSnapshot() {
  const std::vector<BYTE> before = BytesOf(m_snapshot);
  CMemFile now;
  WriteSnapshot(now);
  // Nothing changed: the source is left alone, and so are the controls bound to its fields.
  if (BytesOf(now) == before) return;
  std::u16string text;
  // Starts after the two-byte mark and joins each pair low byte first: 3C 00 becomes 0x003C, the
  // character that opens a tag. An odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < before.size(); i += 2) text.push_back(static_cast<char16_t>(before[i] | (before[i + 1] << 8)));
  CXMLParser parser;
  if (!parser.loadXML(CString(text))) {
    ORVEX_LOG(CLog::Error, "The request definition could not be put back : %s", parser.GetErrorText().c_str());
    return;
  }
  m_pLiveImpl->LoadXMLChild(parser.GetRoot());
}

void CRequestGenDlg::OnCancel() {
  if (!m_pLiveImpl) {
    CComDialogBase::OnCancel();
    return;
  }
  if (AfxMessageBox("Do you want to close this dialog without save ??", MB_OKCANCEL) != IDOK) return;
  if (m_snapshot.GetLength() <= 2) return;
  RestoreSnapshot();
  CComDialogBase::OnCancel();
}

// Gives an empty string when there is no source or no parse information, which OnBeanSource takes
// as nothing to copy. A definition without fields still gives the skeleton; the names in angle
// brackets are for the user to fill in.
CString CRequestGenDlg::MakeBeanSource(IFeedwell* source) {
  CParseInfo* parse = source ? source->GetParseInfo() : nullptr;
  if (!parse) return CString();
  CString text =
      "import javax.persistence.Entity;\r\n"
      "import javax.persistence.Table;\r\n"
      "\r\n"
      "@Entity\r\n"
      "@Table(name = \"<your table name>\")\r\n"
      "\r\n"
      "public class <yout databean name> {\r\n"
      "// input \r\n";
  AppendFieldLines(text, parse->GetInput());
  text += "// output \r\n";
  AppendFieldLines(text, parse->GetOutput());
  text += "\r\n}\r\n";
  return text;
}

void CRequestGenDlg::OnBeanSource() {
  // The definition shown: in live mode that is the data source's, not the empty holder's.
  const CString text = MakeBeanSource(Shown());
  if (text.IsEmpty()) return;
  orvex::SetClipboardText(text);
  AfxMessageBox("Source copy to clipboard", MB_OK);
}
