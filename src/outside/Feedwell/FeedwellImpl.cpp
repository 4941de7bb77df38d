#include "FeedwellImpl.h"

#include <algorithm>

#include "Bindable.h"
#include "DragPayload.h"
#include "Field.h"
#include "IScript.h"
#include "RecordInfo.h"
#include "api/FormCtrl.h"
#include "platform/array.h"

CFeedwellImpl::CFeedwellImpl() { m_nControlType |= TYPE_DATASOURCE; }

CFeedwellImpl::~CFeedwellImpl() {
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers) bindable->DeleteBind(static_cast<IFeedwell*>(this));
  for (const auto& field : m_fields) CDragPayload::Revoke(static_cast<IField*>(field.get()));
  for (const auto& record : m_records) CDragPayload::Revoke(record.get());
}

// ---- records and fields ----

CRecordInfo* CFeedwellImpl::AddRecord(const char* name, int single, BOOL output) {
  m_records.push_back(std::make_unique<CRecordInfo>(name, single, this));
  CRecordInfo* record = m_records.back().get();
  (output ? m_parseInfo.GetOutput() : m_parseInfo.GetInput()).Add(record);
  return record;
}

CField* CFeedwellImpl::AddField(CRecordInfo* record, const char* name, int type) {
  if (!record) return nullptr;
  m_fields.push_back(std::make_unique<CField>());
  CField* field = m_fields.back().get();
  field->SetFieldName(name);
  field->SetType(type);
  field->SetFeedwell(this);
  field->SetRecordInfo(record);
  record->AddField(field);
  return field;
}

CRecordInfo* CFeedwellImpl::FindRecord(const char* name) {
  for (const auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()})
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if ((*list)[i]->GetName() == name) return (*list)[i];
  return nullptr;
}

IField* CFeedwellImpl::FindField(const char* record, const char* field) {
  for (const auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()}) {
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      CRecordInfo* info = (*list)[i];
      if (record && info->GetName() != record) continue;
      for (int f = 0; f < info->GetFieldCount(); ++f)
        if (info->GetField(f) && CString(info->GetField(f)->GetFieldName()) == field) return info->GetField(f);
    }
  }
  return nullptr;
}

IField* CFeedwellImpl::GetField(const char* name) {
  if (!name) return nullptr;
  CStringArray parts;
  CString rest(name);
  for (int dot = rest.Find('.'); dot >= 0; dot = rest.Find('.')) {
    parts.Add(rest.Left(dot));
    rest = rest.Mid(dot + 1);
  }
  parts.Add(rest);
  switch (parts.GetSize()) {
    case 1: return FindField(nullptr, parts[0]);
    case 2: return FindField(parts[0], parts[1]);
    case 3: return parts[0] == m_strName ? FindField(parts[1], parts[2]) : nullptr;
    default: return nullptr;
  }
}

CParseInfo* CFeedwellImpl::GetParseInfo() { return &m_parseInfo; }
CString CFeedwellImpl::GetFeedwellName() { return m_strName; }
int CFeedwellImpl::IsLivetick() { return m_bIsLivetick; }
void CFeedwellImpl::SetIsLivetick(int livetick) { m_bIsLivetick = livetick; }
IFeedwell* CFeedwellImpl::AsFeedwell() { return this; }

BOOL CFeedwellImpl::Create(HWND, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  return TRUE;
}

void CFeedwellImpl::ClearOutput() {
  const auto& output = m_parseInfo.GetOutput();
  for (INT_PTR i = 0; i < output.GetSize(); ++i)
    for (int f = 0; f < output[i]->GetFieldCount(); ++f)
      if (IField* field = output[i]->GetField(f)) field->RemoveAll();
}

// ---- subscriptions ----

void CFeedwellImpl::Subscribe(IBindable* bindable, int on) {
  if (!bindable) return;
  auto at = std::find(m_subscribers.begin(), m_subscribers.end(), bindable);
  if (on && at == m_subscribers.end()) m_subscribers.push_back(bindable);
  if (!on && at != m_subscribers.end()) m_subscribers.erase(at);
}

BOOL CFeedwellImpl::IsSubscribed(IBindable* bindable) const {
  return std::find(m_subscribers.begin(), m_subscribers.end(), bindable) != m_subscribers.end();
}

void CFeedwellImpl::UpdateField() {
  // A subscriber may unsubscribe (or subscribe others) while it updates.
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers) {
    if (!IsSubscribed(bindable) || !bindable->IsNeedUpdate()) continue;
    bindable->BeforeUpdate();
    bindable->UpdateBinded();
  }
  const auto& output = m_parseInfo.GetOutput();
  for (INT_PTR i = 0; i < output.GetSize(); ++i)
    for (int f = 0; f < output[i]->GetFieldCount(); ++f)
      if (IField* field = output[i]->GetField(f)) field->SetModified(0);
}

void CFeedwellImpl::UpdateFieldReal(int full) {
  const std::vector<IBindable*> subscribers = m_subscribers;
  for (IBindable* bindable : subscribers)
    if (IsSubscribed(bindable)) bindable->UpdateRealBinded(full);
}
