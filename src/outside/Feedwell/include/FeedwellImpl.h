// CFeedwellImpl: the data-source base. A data source is a form control that owns records of
// fields (input records for its requests, output records for its replies) and keeps the list
// of controls subscribed to it; UpdateField and UpdateFieldReal tell them that data arrived.
// The data sources built on it add requests, replies and definition files.
#pragma once

#include <memory>
#include <vector>

#include "CtrlBase.h"
#include "Feedwell.h"
#include "ParseInfo.h"

class CField;
class CRecordInfo;

class CFeedwellImpl : public CCtrlBase, public IFeedwell {
 public:
  CFeedwellImpl();
  // Subscribers first drop their bindings to this source, while its fields still exist.
  ~CFeedwellImpl() override;

  // IFeedwell
  IField* GetField(const char* name) override;
  void Subscribe(IBindable* bindable, int on) override;
  // The source's control name.
  CString GetFeedwellName() override;
  CParseInfo* GetParseInfo() override;
  int IsLivetick() override;

  // Control
  IFeedwell* AsFeedwell() override;
  // A data source has no window of its own: it takes the form and its script engine.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  // Empties every output field.
  void ClearOutput() override;

  // Records and fields, owned by the source. single: the record holds one row.
  CRecordInfo* AddRecord(const char* name, int single, BOOL output);
  CField* AddField(CRecordInfo* record, const char* name, int type);
  // An input record first, then an output record of that name; null.
  CRecordInfo* FindRecord(const char* name);
  void SetIsLivetick(int livetick);

  // Data arrived: every subscriber that wants it (IsNeedUpdate) is updated, then the output
  // fields count as unchanged again.
  void UpdateField();
  // Real-time data arrived: every subscriber runs its real-time update.
  void UpdateFieldReal(int full);

  int GetSubscriberCount() const { return static_cast<int>(m_subscribers.size()); }
  BOOL IsSubscribed(IBindable* bindable) const;

 private:
  IField* FindField(const char* record, const char* field);

  CParseInfo m_parseInfo;
  std::vector<std::unique_ptr<CRecordInfo>> m_records;
  std::vector<std::unique_ptr<CField>> m_fields;
  std::vector<IBindable*> m_subscribers;
  int m_bIsLivetick = 0;
};
