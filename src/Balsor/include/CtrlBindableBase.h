// CCtrlBindableBase: the base of every control that shows or edits data of a data source. A
// control declares named items ("TextField"); each item is bound to one field of a data source
// on the same form (by field, saved as the <binds> child of the control's element), or the
// control is bound to one record of a source (by record, named by its Feedwell and Record
// properties) and its items take the record's fields in order. Data sources call the control
// back through IBindable; in the designer fields and records are dropped onto it.
#pragma once

#include <string>
#include <vector>

#include "CtrlBase.h"
#include "api/Bindable.h"
#include "platform/array.h"
#include "platform/map.h"

class CRecordInfo;

// BindType values.
enum : int { BIND_BYFIELD = 0, BIND_BYRECORD = 1 };

class CCtrlBindableBase : public CCtrlBase, public IBindable {
 public:
  CCtrlBindableBase();
  // Ends every binding first.
  ~CCtrlBindableBase() override;

  // IBindable
  void SetFeedwell(IFeedwell* source) override;
  int GetBindables(CBindInfo& info) override;
  int SetBind(IFeedwell* source) override;
  int SetBind(const char* item, IField* field) override;
  IField* GetBind(const char* item) override;
  int DeleteBind(IFeedwell* source) override;
  int DeleteBind(IField* field) override;
  int DeleteBind(const char* item) override;
  int UpdateBinded() override;
  int UpdateRealBinded(int full) override;
  int IsNeedUpdate() override;
  void BeforeUpdate() override;

  // Added after those of CCtrlBase, in their slot order.
  virtual void SetFeedwell(const char* name);
  virtual IFeedwell* GetFeedwell();
  virtual void ClearAllBinding();
  // The item a field dropped at the point binds to: the default item, else every item joined
  // by ",".
  virtual CString FindBindablesByPoint(CPoint& point);
  virtual int getBindType(std::u16string& out);
  virtual int setBindType(const std::u16string& text);
  virtual int getFeedwell(std::u16string& out);
  virtual int setFeedwell(const std::u16string& text);
  virtual int getRecord(std::u16string& out);
  virtual int setRecord(const std::u16string& text);
  // The designer's "Delete Binding..." entry.
  virtual int fnDeleteBinding(int command, const char* text, CPoint& point);

  // Overrides of CCtrlBase and the script type.
  void InitTypeLibrary() override;
  IBindable* GetBindable() override;
  void FindBindables() override;
  void RegisterDnd() override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;

  // Declares an item (derived constructors); an item declared again is ignored.
  void AddBindable(const char* item, int isDefault);

  int GetBindType() const { return m_nBindType; }
  const CStringArray& GetBindableItems() const { return m_arrItemNames; }

 protected:
  // The record named by Record in the source's records (input first, then output); null.
  CRecordInfo* GetRecord(IFeedwell* source);
  // Finds the data-source control named by Feedwell on the form and subscribes to it.
  void CreateFeedwell();

  CMapStringToPtr m_mapItems;  // item -> IField* (null: unbound)
  CString m_strDefaultItem;
  CStringArray m_arrItemNames;  // declaration order
  IFeedwell* m_pFeedwell = nullptr;
  CStringArray m_arrBindKeys;
  CStringArray m_arrBindValues;
  int m_nBindType = BIND_BYFIELD;
  CString m_strFeedwellName;
  CString m_strRecordName;

 private:
  std::vector<IFeedwell*> m_sources;  // the sources this control is subscribed to
  IField* ItemField(const CString& item) const;
  // Every subscription goes through these, so that the control knows what to end.
  void Follow(IFeedwell* source);
  void Unfollow(IFeedwell* source);
  // Ends the subscription to the source unless another item still takes fields from it.
  void ReleaseSource(IFeedwell* source);
  // Drops the record binding's source and both names.
  void DropRecordSource();
  // Lets the user pick one entry in the designer's list dialog; FALSE when nothing was chosen.
  BOOL ChooseFromList(const CStringArray& entries, CString& chosen);
  BOOL DropField(const CString& value, CPoint point);
  BOOL DropRecord(const CString& value);
};
