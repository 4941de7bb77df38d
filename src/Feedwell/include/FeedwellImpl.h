// CFeedwellImpl: the data-source base. A data source is a form control that owns records of
// fields (input records for its requests, output records for its replies) built from a
// definition (a request file named by DefFile, or the <definition> element inside the form),
// keeps the list of controls subscribed to it and tells them when data arrived. Data-source
// plug-ins derive from it and add the request road (Open, Close, SendAndReceive) and a parser.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "ParseInfo.h"

class CRecordInfo;

class CFeedwellImpl : public CCtrlBase, public IFeedwell {
 public:
  CFeedwellImpl();
  // Subscribers first drop their bindings to this source, while its fields still exist.
  ~CFeedwellImpl() override;

  // IFeedwell
  BOOL Open() override;
  BOOL Close() override;
  IField* GetField(const char* name) override;
  // The base has no road to a server: nothing is sent.
  BOOL SendAndReceive(int reserved, int direction) override;
  void Subscribe(IBindable* bindable, int on) override;
  void AddOnReceiveCallBack(FEEDWELL_CALLBACK callback, void* data) override;
  void AddOnErrorCallBack(FEEDWELL_CALLBACK callback, void* data) override;
  // The source's control name.
  CString GetFeedwellName() override;
  CParseInfo* GetParseInfo() override;
  BOOL SortRecord(IField* field, int ascending) override;
  BOOL SortRecord(CRecordInfo* record, int fieldIndex, int ascending) override;
  void SetError(DWORD code, const char* text) override;
  void SetLivetick(ILivetick* livetick) override;
  void RemoveLivetick(ILivetick* livetick) override;
  // Real-time data arrived: every subscriber runs its real-time update.
  void UpdateFieldReal(int full) override;
  int IsLivetick() override;
  void SetIsLivetick(int livetick) override;
  // Fresh data (a reply or a push) ends it; a control that subscribes meanwhile is greyed too.
  void SetStale(int stale) override;
  int IsStale() override { return m_bStale; }
  // Asks with the inputs as they stand (a first page) when something on screen shows this
  // source's greyed output; a source whose output nothing shows (an order's) never asks again.
  int AskAgainIfStale() override;
  void SetIsNeedFullUpdate(int full) override;
  void SetNextKey(const char* key) override;
  void SetPrevKey(const char* key) override;
  void ValidError(IField* field, const char* value) override;
  // Replaces the records with those of the request file; non-zero when it was read.
  int ProcessIODefinition(const char* path) override;
  int MakeFiled(CRecordInfo* record, void* element) override;
  // Subscribers are updated, the receive callbacks and the script event "OnReceived" run, then
  // the request is closed.
  void OnReceived() override;
  // The error is logged (and shown on the form with ShowLogMessage), the error callbacks and
  // the script event "OnError" run, then the request is closed.
  void OnError() override;
  // Data arrived: every subscriber that wants it (IsNeedUpdate) is updated, then the output
  // fields count as unchanged again.
  void UpdateField() override;
  CField* AddField(CRecordInfo* record, const char* name, int type) override;
  // The real-time control hooked to this source (SetLivetick) registers the keys of the rows:
  // called after every reply, good or failed, and when a script clears the output.
  void SendRegRealPacket(int on) override;
  int getType(std::u16string& out) override;
  int setType(const std::u16string& text) override;
  int getDefFile(std::u16string& out) override;
  int setDefFile(const std::u16string& text) override;
  int getOpenMode(std::u16string& out) override;
  int setOpenMode(const std::u16string& text) override;
  int getAutoSubmit(std::u16string& out) override;
  int setAutoSubmit(const std::u16string& text) override;
  int getAutoClear(std::u16string& out) override;
  int setAutoClear(const std::u16string& text) override;
  int getShowLogMessage(std::u16string& out) override;
  int setShowLogMessage(const std::u16string& text) override;

  // Control
  IFeedwell* AsFeedwell() override;
  // The base takes the form and its script engine; plug-ins add their window.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  // AutoSubmit sends the first request once the form's OnLoad has run.
  void AfterCallOnLoad() override;
  // Empties every output field.
  void ClearOutput() override;
  void InitTypeLibrary() override;
  // The <definition> child of the control's element, when there is one, replaces the records.
  int LoadXMLChild(orvex::XmlNode node) override;
  // The definition is written inline when it has no request file or when Type is 1.
  int SaveXMLChild(CFile& file, int indent) override;

  // Records and fields, owned by the source. single: the record holds one row.
  CRecordInfo* AddRecord(const char* name, int single, BOOL output);
  // An input record first, then an output record of that name; null.
  CRecordInfo* FindRecord(const char* name);
  // Empties the output records; notify non-zero also updates the subscribers.
  void ClearOutputRecord(int notify);
  // Drops every record and field (subscribers release their bindings first).
  void RemoveAllRecords();
  // Builds the records from a <definition> element; FALSE (and no records) when it is not one.
  BOOL LoadDefinition(orvex::XmlNode definition);
  // Writes the <definition> element.
  BOOL SaveDefinition(CFile& file, int indent);
  // 1 when the definition can be saved and used: every record and field is named, a name is
  // given once (records in the whole definition, fields in their record), no name holds a dot,
  // every field has a type and a record counted by a field names one that exists. Otherwise 0,
  // with the first fault in `problem`.
  int CheckFieldItem(CString* problem = nullptr);

  DWORD GetErrorCode() const { return m_dwErrorCode; }
  const CString& GetErrorText() const { return m_strErrorText; }
  BOOL IsOpen() const { return m_bOpen; }
  const CString& GetNextKey() const { return m_strNextKey; }
  const CString& GetPrevKey() const { return m_strPrevKey; }
  const CString& GetDefFile() const { return m_strDefFile; }
  // The definition's name and description (written on its <definition> element).
  const CString& GetDefName() const { return m_strDefName; }
  void SetDefName(const char* name) { m_strDefName = name ? name : ""; }
  const CString& GetDefDescription() const { return m_strDefDescription; }
  void SetDefDescription(const char* text) { m_strDefDescription = text ? text : ""; }
  int GetAutoClear() const { return m_bAutoClear; }
  int GetSubscriberCount() const { return static_cast<int>(m_subscribers.size()); }
  BOOL IsSubscribed(IBindable* bindable) const;
  // The file a DefFile text names: inside the request folder (configuration "Directory"
  // "Request", else the data folder); empty for a name that would leave it.
  static CString ResolveDefFile(const char* name);

 protected:
  int fnSendAndReceive(void* args, const char* format, void*& result);
  int fnGetField(void* args, const char* format, void*& result);
  int fnClearOutput(void* args, const char* format, void*& result);

  DWORD m_dwErrorCode = 0;
  CString m_strErrorText;
  BOOL m_bOpen = FALSE;
  CString m_strNextKey;
  CString m_strPrevKey;
  // The real-time controls whose keys follow this source's rows, in the order they hooked.
  std::vector<ILivetick*> m_liveticks;

 private:
  IField* FindField(const char* record, const char* field);
  void RunCallbacks(const std::vector<std::pair<FEEDWELL_CALLBACK, void*>>& callbacks);
  // The window of a subscriber that shows this source's output, or null.
  HWND OutputWindow(IBindable* bindable);
  // Greys (or shows again in colour) a subscriber that shows this source's output.
  void GreySubscriber(IBindable* bindable, int grey);

  CParseInfo m_parseInfo;
  std::vector<std::unique_ptr<CRecordInfo>> m_records;
  std::vector<std::unique_ptr<CField>> m_fields;
  std::vector<IBindable*> m_subscribers;
  std::vector<std::pair<FEEDWELL_CALLBACK, void*>> m_onReceive;
  std::vector<std::pair<FEEDWELL_CALLBACK, void*>> m_onError;
  int m_bIsLivetick = 0;
  int m_bNeedFullUpdate = 0;
  int m_nType = 0;
  CString m_strDefFile;
  int m_nOpenMode = 0;
  int m_bAutoSubmit = 0;
  int m_bAutoClear = 1;
  int m_bShowLogMessage = 0;
  int m_bStale = 0;
  CString m_strLastFailure;  // the failure logged last, until a request succeeds
  CString m_strDefName;
  CString m_strDefDescription;
};
