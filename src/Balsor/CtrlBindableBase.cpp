/*
 * Binds the named items of a control to fields of data sources and keeps the control subscribed to
 * the sources it uses. m_mapItems holds the field of each item, m_arrItemNames their order, and
 * m_sources the sources that know the control. In by-field mode items are bound singly and may use
 * several sources; in by-record mode m_pFeedwell supplies one record whose fields go to the items
 * in order. While a form loads, only names are stored, and FindBindables later turns them into
 * pointers. A drop in the designer resolves its own payload and binds at once.
 */
#include "CtrlBindableBase.h"

#include <algorithm>

#include "ContextMenu.h"
#include "DragPayload.h"
#include "Feedwell.h"
#include "Field.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "UtilFunc.h"
#include "XMLData.h"
#include "api/Application.h"
#include "api/BindInfo.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/win.h"

namespace {

const char kListDialog[] = "Pemberth.ListBoxSelDlg.1";
constexpr INT_PTR kDeleteBindingCommand = 10;

// The text before the first `separator`, and the rest after it.
CString Before(const CString& text, char separator) {
  // Without the separator the whole text comes back: "a.b.c" cut at '.' gives "a", and plain "a"
  // stays "a".
  const int at = text.Find(separator);
  return at < 0 ? text : text.Left(at);
}

}  // namespace

CCtrlBindableBase::CCtrlBindableBase() {
  m_nControlType |= TYPE_BINDABLE;
  m_mapItems.InitHashTable(17);
}

CCtrlBindableBase::~CCtrlBindableBase() {
  ClearAllBinding();
  // Sources may still hold the control (bound by field, then switched to by record; a source
  // taken by SetFeedwell whose fields matched no item): they must not call a deleted control.
  const std::vector<IFeedwell*> sources = m_sources;
  // The loop walks a copy because Unfollow erases from m_sources.
  for (IFeedwell* source : sources) Unfollow(source);
}

// Subscribes on each call, but lists the source once, so a single Unfollow clears it from
// m_sources however many items led here.
void CCtrlBindableBase::Follow(IFeedwell* source) {
  if (!source) return;
  source->Subscribe(this, 1);
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void CCtrlBindableBase::Unfollow(IFeedwell* source) {
  if (!source) return;
  source->Subscribe(this, 0);
  std::erase(m_sources, source);
}

// ---- items ----

void CCtrlBindableBase::AddBindable(const char* item, int isDefault) {
  // A name already present is left alone, with its field and its default flag. The order of the
  // calls matters: binding by record matches items to fields by their index in m_arrItemNames. If
  // several items are added as default, the last one wins.
  void* field = nullptr;
  if (!item || m_mapItems.Lookup(item, field)) return;
  m_mapItems.SetAt(item, nullptr);
  if (isDefault) m_strDefaultItem = item;
  m_arrItemNames.Add(item);
}

// Null means either an unknown item or a known one without a field. Code that has to tell the two
// apart, such as SetBind, calls Lookup itself.
IField* CCtrlBindableBase::ItemField(const CString& item) const {
  void* field = nullptr;
  return m_mapItems.Lookup(item, field) ? static_cast<IField*>(field) : nullptr;
}

IField* CCtrlBindableBase::GetBind(const char* item) { return item ? ItemField(item) : nullptr; }

// Returns 0 for an item that was not added by AddBindable. Outside by-field mode only the pointer
// is stored, because the subscription then belongs to m_pFeedwell and not to the single item.
int CCtrlBindableBase::SetBind(const char* item, IField* field) {
  void* previous = nullptr;
  if (!item || !m_mapItems.Lookup(item, previous)) return 0;
  m_mapItems.SetAt(item, field);
  if (m_nBindType != BIND_BYFIELD || !field) return 1;
  // The subscription follows the item from its previous source to the new one.
  auto* old = static_cast<IField*>(previous);
  // The map already holds the new field here, so ReleaseSource no longer counts this item among
  // the users of the old source. Run before SetAt, it would find the item still bound and keep the
  // subscription.
  if (old && old->GetFeedwell() && old->GetFeedwell() != field->GetFeedwell()) ReleaseSource(old->GetFeedwell());
  Follow(field->GetFeedwell());
  return 1;
}

// Ends the subscription only when nothing needs the source any more. Callers must change the
// item's map entry first, or the item itself keeps the source alive.
void CCtrlBindableBase::ReleaseSource(IFeedwell* source) {
  if (!source) return;
  // Other items bound to the same source still need its updates.
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    IField* field = ItemField(m_arrItemNames[i]);
    if (field && field->GetFeedwell() == source) return;
  }
  // A source set as the control's current one stays subscribed even with no item bound to it.
  if (m_pFeedwell == source) return;
  Unfollow(source);
}

// Unbinds the item but keeps its name registered, so it can be bound again. The result is 1 for a
// known item, even if it had no field.
int CCtrlBindableBase::DeleteBind(const char* item) {
  void* bound = nullptr;
  if (!item || !m_mapItems.Lookup(item, bound)) return 0;
  m_mapItems.SetAt(item, nullptr);
  auto* field = static_cast<IField*>(bound);
  if (m_nBindType == BIND_BYFIELD && field) ReleaseSource(field->GetFeedwell());
  return 1;
}

// Frees the first item, in the order of m_arrItemNames, that holds this field; another item
// holding the same field keeps it.
int CCtrlBindableBase::DeleteBind(IField* field) {
  if (!field) return 0;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i)
    if (ItemField(m_arrItemNames[i]) == field) return DeleteBind(m_arrItemNames[i]);
  return 0;
}

// Cuts every tie to the source: the items bound to its fields, the record binding and the
// subscription. It returns 0 in all cases, so the result says nothing about whether something was
// bound.
int CCtrlBindableBase::DeleteBind(IFeedwell* source) {
  if (!source) return 0;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    IField* field = ItemField(m_arrItemNames[i]);
    if (field && field->GetFeedwell() == source) DeleteBind(m_arrItemNames[i]);
  }
  // DropRecordSource also empties the stored source and record names, so a later FindBindables
  // does not bring the deleted binding back.
  if (m_pFeedwell == source && m_nBindType == BIND_BYRECORD) DropRecordSource();
  // Nothing of that source is bound any more: the control stops listening to it.
  if (m_pFeedwell == source) m_pFeedwell = nullptr;
  Unfollow(source);
  return 0;
}

void CCtrlBindableBase::DropRecordSource() {
  // The pointer is kept in a local because the member is cleared before the source is told.
  IFeedwell* source = m_pFeedwell;
  m_pFeedwell = nullptr;
  m_strFeedwellName.Empty();
  m_strRecordName.Empty();
  Unfollow(source);
}

void CCtrlBindableBase::ClearAllBinding() {
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i)
    if (ItemField(m_arrItemNames[i])) DeleteBind(m_arrItemNames[i]);
  // DeleteBind by item leaves the source subscription alone in by-record mode, so it is ended
  // here.
  if (m_nBindType == BIND_BYRECORD && m_pFeedwell) DropRecordSource();
}

// Takes the source as the current one and binds each item to the field that the source returns for
// the item's name. Items without such a field keep their binding. Passing the current source again
// skips the subscription but looks the fields up anew; passing null just lets the old source go.
void CCtrlBindableBase::SetFeedwell(IFeedwell* source) {
  if (source != m_pFeedwell) {
    // DeleteBind clears m_pFeedwell, so the new source has to be stored after it.
    if (m_pFeedwell) DeleteBind(m_pFeedwell);
    m_pFeedwell = source;
    Follow(source);
  }
  if (!source) return;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i)
    if (IField* field = source->GetField(m_arrItemNames[i])) SetBind(m_arrItemNames[i], field);
}

void CCtrlBindableBase::SetFeedwell(const char*) {}
IFeedwell* CCtrlBindableBase::GetFeedwell() { return m_pFeedwell; }

CRecordInfo* CCtrlBindableBase::GetRecord(IFeedwell* source) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return nullptr;
  // Input records are searched before output records, so an input record wins when both lists have
  // one of that name.
  for (const auto* list : {&info->GetInput(), &info->GetOutput()})
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if ((*list)[i] && (*list)[i]->GetName() == m_strRecordName) return (*list)[i];
  return nullptr;
}

// Binds by position: item 0 gets field 0, item 1 gets field 1. The counts must be equal; with
// three fields and two items the user sees a message naming 3, and no binding is changed.
// m_strRecordName must be set beforehand, since GetRecord searches by it.
int CCtrlBindableBase::SetBind(IFeedwell* source) {
  CRecordInfo* record = GetRecord(source);
  if (!record) return 0;
  if (record->GetFieldCount() != m_arrItemNames.GetSize()) {
    CString text;
    text.Format("Bindable Item required count is %d", record->GetFieldCount());
    AfxMessageBox(text);
    return 0;
  }
  for (int i = 0; i < record->GetFieldCount(); ++i) SetBind(m_arrItemNames[i], record->GetField(i));
  return 1;
}

// Looks up the source control named by m_strFeedwellName and subscribes to it. The previous source
// is dropped first, so an empty or unknown name leaves the control without a current source.
void CCtrlBindableBase::CreateFeedwell() {
  if (m_pFeedwell) {
    Unfollow(m_pFeedwell);
    m_pFeedwell = nullptr;
  }
  if (m_strFeedwellName.IsEmpty()) return;
  CCtrlBase* control = m_pFormCtrl ? m_pFormCtrl->FindControl(m_strFeedwellName) : nullptr;
  IFeedwell* source = control ? control->AsFeedwell() : nullptr;
  if (!source) {
    ORVEX_LOG(CLog::Error, "undeinfed data source name");
    return;
  }
  m_pFeedwell = source;
  Follow(source);
}

void CCtrlBindableBase::FindBindables() {
  if (m_nBindType == BIND_BYRECORD) {
    CreateFeedwell();
    if (m_pFeedwell) SetBind(m_pFeedwell);
    return;
  }
  if (!m_pFormCtrl) return;
  // A stored value such as "a.b" names its source control before the first dot: FindControl gets
  // "a", while GetField gets the whole "a.b". A bind whose control is missing or is no data source
  // is passed over.
  for (INT_PTR i = 0; i < m_arrBindKeys.GetSize() && i < m_arrBindValues.GetSize(); ++i) {
    CCtrlBase* control = m_pFormCtrl->FindControl(Before(m_arrBindValues[i], '.'));
    IFeedwell* source = control ? control->AsFeedwell() : nullptr;
    if (source) SetBind(m_arrBindKeys[i], source->GetField(m_arrBindValues[i]));
  }
}

int CCtrlBindableBase::GetBindables(CBindInfo& info) {
  info.m_pCtrl = this;
  info.m_arrFields.RemoveAll();
  info.RemoveChildren();
  info.m_arrNames.Copy(m_arrItemNames);
  // Unbound items add a null, so that index i means the same item in m_arrNames and m_arrFields.
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) info.m_arrFields.Add(GetBind(m_arrItemNames[i]));
  return 1;
}

// The point plays no part: the default item is returned if there is one, otherwise all names
// joined as "a,b,c". DropField takes a comma in the result as the sign that the user has to
// choose.
CString CCtrlBindableBase::FindBindablesByPoint(CPoint&) {
  if (!m_strDefaultItem.IsEmpty()) return m_strDefaultItem;
  CString items;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    if (i) items += ",";
    items += m_arrItemNames[i];
  }
  return items;
}

// ---- updates ----

int CCtrlBindableBase::UpdateBinded() { return Update(); }
int CCtrlBindableBase::UpdateRealBinded(int full) { return Livetick(full); }

int CCtrlBindableBase::IsNeedUpdate() {
  // By record there is no check of single fields; the control always reports a need.
  if (m_nBindType == BIND_BYRECORD) return 1;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    IField* field = ItemField(m_arrItemNames[i]);
    if (field && field->IsModified()) return 1;
  }
  return 0;
}

void CCtrlBindableBase::BeforeUpdate() {}

// ---- script surface ----

void CCtrlBindableBase::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("BindType", "Binding", "i", EDITOR_LIST, "byField\nbyRecord", "", &CCtrlBindableBase::getBindType,
              &CCtrlBindableBase::setBindType, "");
  AddProperty("Feedwell", "Binding", "i", EDITOR_TEXT, "", "", &CCtrlBindableBase::getFeedwell,
              &CCtrlBindableBase::setFeedwell, "");
  AddProperty("Record", "Binding", "i", EDITOR_READONLY, "", "", &CCtrlBindableBase::getRecord,
              &CCtrlBindableBase::setRecord, "");
}

int CCtrlBindableBase::getBindType(std::u16string& out) { return ReturnInt(out, m_nBindType); }

int CCtrlBindableBase::setBindType(const std::u16string& text) {
  m_nBindType = ToInt(text);
  return 1;
}

int CCtrlBindableBase::getFeedwell(std::u16string& out) { return ReturnStr(out, m_strFeedwellName); }

int CCtrlBindableBase::setFeedwell(const std::u16string& text) {
  m_strFeedwellName = CString(text);
  // During loading the name is only stored, since the source control may not exist yet;
  // FindBindables calls CreateFeedwell later.
  if (m_pFormCtrl && !m_pFormCtrl->IsLoading()) CreateFeedwell();
  return 1;
}

int CCtrlBindableBase::getRecord(std::u16string& out) { return ReturnStr(out, m_strRecordName); }

int CCtrlBindableBase::setRecord(const std::u16string& text) {
  m_strRecordName = CString(text);
  return 1;
}

IBindable* CCtrlBindableBase::GetBindable() { return this; }

// ---- XML ----

int CCtrlBindableBase::LoadXMLChild(orvex::XmlNode node) {
  // Only the texts are collected here. FindBindables resolves them against the controls of the
  // form.
  CCtrlBase::LoadXMLChild(node);
  orvex::XmlNode binds = node.GetFirstChildElement("binds");
  if (binds.IsNull()) return 0;
  for (orvex::XmlNode bind = binds.GetFirstChildElement(); !bind.IsNull(); bind = bind.GetNextSiblingElement()) {
    // A bind without both attributes is skipped, so keys and values stay in step.
    if (!bind.HasAttribute("key") || !bind.HasAttribute("value")) continue;
    m_arrBindKeys.Add(bind.GetAttribute("key"));
    m_arrBindValues.Add(bind.GetAttribute("value"));
  }
  return 1;
}

int CCtrlBindableBase::SaveXMLChild(CFile& file, int indent) {
  int ok = CCtrlBase::SaveXMLChild(file, indent);
  // Single binds are written in by-field mode only; a record binding is described by the Feedwell
  // and Record properties instead.
  if (m_nBindType != BIND_BYFIELD || m_arrItemNames.IsEmpty()) return ok;
  // The write stands before "&& ok" so that it still happens after an earlier failure, while the
  // failure stays in the result.
  ok = CXMLData::WriteString(file, "<binds>\r\n", indent) && ok;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    IField* field = ItemField(m_arrItemNames[i]);
    if (!field) continue;
    CString line;
    line.Format("<bind key=\"%s\" value=\"%s\" />\n", CXMLData::EscapeAttribute(m_arrItemNames[i]).c_str(),
                CXMLData::EscapeAttribute(field->GetFieldFullName()).c_str());
    ok = CXMLData::WriteString(file, line, indent + 1) && ok;
  }
  ok = CXMLData::WriteString(file, "</binds>\r\n", indent) && ok;
  return ok ? 1 : 0;
}

// ---- designer ----

void CCtrlBindableBase::RegisterDnd() {
  if (m_hCtrlWnd) m_DropTarget.Initialize(m_hCtrlWnd, static_cast<IDragSupport*>(this));
}

DROPEFFECT CCtrlBindableBase::OnDragEnter(CWnd*, COleDataObject*, DWORD keyState, CPoint) {
  if (!IsDesignMode()) return DROPEFFECT_NONE;
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT CCtrlBindableBase::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return OnDragEnter(window, data, keyState, point);
}

BOOL CCtrlBindableBase::OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) {
  if (!IsDesignMode()) return FALSE;
  CString text;
  // The payload has the form "FIELD=..." or "RECORD=...". It is split at the first '=', so the
  // value may contain further ones.
  if (data && data->GetText(CF_DRAGTEXT, text) && text.Find('=') >= 0) {
    const CString kind = Before(text, '=');
    const CString value = text.Mid(text.Find('=') + 1);
    const BOOL bound = kind == "FIELD" ? DropField(value, point) : kind == "RECORD" ? DropRecord(value) : FALSE;
    // The form's bindings are part of the form: the designer asks before a changed form closes.
    if (bound) SetDirty(1);
  }
  ReDraw();
  return TRUE;
}

BOOL CCtrlBindableBase::DropField(const CString& value, CPoint point) {
  // The mode is set before SetBind is called, because SetBind subscribes to the field's source
  // only in by-field mode.
  m_nBindType = BIND_BYFIELD;
  IField* field = CDragPayload::ResolveField(value);
  if (!field) {
    ORVEX_LOG(CLog::Warning, "Dropped field is unknown : %s", value.c_str());
    return FALSE;
  }
  const CString items = FindBindablesByPoint(point);
  if (items.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "Nothing to bind");
    return FALSE;
  }
  CString item = items;
  if (items.Find(',') >= 0) {
    CStringArray names;
    CUtilFunc::GetArgs(items, names, ',');
    if (!ChooseFromList(names, item)) return FALSE;
  }
  if (!SetBind(item, field)) return FALSE;
  ORVEX_LOG(CLog::Info, "Field %s is Bind with %s", field->GetFieldFullName().c_str(), item.c_str());
  return TRUE;
}

BOOL CCtrlBindableBase::DropRecord(const CString& value) {
  m_nBindType = BIND_BYRECORD;
  CRecordInfo* record = CDragPayload::ResolveRecord(value);
  if (!record) {
    ORVEX_LOG(CLog::Warning, "Dropped record is unknown : %s", value.c_str());
    return FALSE;
  }
  IFeedwell* source = record->GetFeedwell();
  // The record name has to be in place before SetBind(source), which finds the record through it.
  m_strRecordName = record->GetName();
  m_strFeedwellName = source ? source->GetFeedwellName() : CString();
  // Held as a loaded form holds it, so that "Delete Binding..." can end it and a source that
  // goes away takes the binding along.
  if (source != m_pFeedwell) {
    Unfollow(m_pFeedwell);
    m_pFeedwell = source;
    Follow(source);
  }
  SetBind(source);
  ORVEX_LOG(CLog::Info, "Record %s.%s is binded", m_strFeedwellName.c_str(), m_strRecordName.c_str());
  return TRUE;
}

// Returns TRUE only for a confirmed, non-empty choice; otherwise chosen is left as it was. The
// dialog gets a pointer to the local copy of the entries, which therefore has to outlive the modal
// loop.
BOOL CCtrlBindableBase::ChooseFromList(const CStringArray& entries, CString& chosen) {
  IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  IComDialog* dialog = application ? application->CreateComDialog(kListDialog, 1, CWnd::FromHandle(m_hCtrlWnd)) : nullptr;
  if (!dialog) return FALSE;
  CStringArray strings;
  strings.Copy(entries);
  dialog->SetValuePtr("Strings", &strings);
  CString text;
  // The value is read before DestroyComDialog, while the dialog still exists.
  const BOOL confirmed = dialog->DoModalDlg() == 1 && dialog->GetValueString("", text);
  application->DestroyComDialog(kListDialog, dialog, 1);
  if (!confirmed || text.IsEmpty()) return FALSE;
  chosen = text;
  return TRUE;
}

void CCtrlBindableBase::OnContextMenu(CContextMenu* menu, CPoint& point) {
  CCtrlBase::OnContextMenu(menu, point);
  if (!menu) return;
  const BOOL byRecord = m_nBindType == BIND_BYRECORD && m_pFeedwell;
  if (!byRecord && m_arrItemNames.IsEmpty()) return;
  menu->AddRMenu("Delete Binding...", kDeleteBindingCommand, CContextMenu::kDesign, this,
                 &CCtrlBindableBase::fnDeleteBinding);
}

int CCtrlBindableBase::fnDeleteBinding(int, const char*, CPoint&) {
  if (m_nBindType == BIND_BYRECORD) {
    if (!m_pFeedwell) return 1;
    DeleteBind(m_pFeedwell);
    SetDirty(1);
    return 1;
  }
  // The list shows entries such as "item=source.field", and the item is recovered from the text
  // before the '='. An item name containing '=' would therefore not be found again.
  CStringArray bound;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i)
    if (IField* field = ItemField(m_arrItemNames[i])) bound.Add(m_arrItemNames[i] + "=" + field->GetFieldFullName());
  CString chosen;
  if (bound.IsEmpty() || !ChooseFromList(bound, chosen)) return 1;
  if (DeleteBind(Before(chosen, '='))) SetDirty(1);
  return 1;
}
