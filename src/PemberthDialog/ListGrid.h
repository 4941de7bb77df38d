// CListGrid: the request generator's record layout editor. It shows a data source's input and
// output records and their fields as a tree of rows with eight columns (kind, text or binding
// name, field name, type, length, format, validation pattern, constant value) and writes every
// change straight into the source's record and field definitions: Insert adds a record under a
// root or a field under a record, Delete removes a node with its definition, a cell edit sets the
// field's property, and double clicks open the record information and string format dialogs.
#pragma once

#include "RecordTreeCtrl.h"
#include "platform/array.h"

class CRecordInfo;
class IApplication;

class CListGrid : public CRecordTreeCtrl {
 public:
  // Field type numbers 0 to 14 and their names.
  static const char* TypeName(int type);
  // 1 to 14 for a name of the table; 0 for "None" and any other text.
  static int TypeOfName(const char* name);

  CListGrid();
  ~CListGrid() override;

  void SetApplication(IApplication* application) { m_pApplication = application; }

  void InitColumns();
  void Fill(IFeedwell* source);
  void RemoveAll();
  void InsertByKind(int row, const char* kind);
  void DeleteWithData(CRecordTreeItem* node, int row);
  void AddFieldByName(int row, const char* name, const char* typeName);
  // The grid's row changed in place: its text goes into the field's property.
  void ApplyCellEdit(int row, int column);

  // ---- hooks of the record tree ----
  CRecordItemInfo* CopyItemInfo(CRecordItemInfo* info) override;
  int GetNodeImage(CRecordTreeItem* node) override;
  COLORREF GetFocusCellColor() override { return RGB(255, 41, 204); }
  void BeginCellEdit(UINT flags, CPoint point, LVHITTESTINFO* hit) override;
  int OnEnterKey() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  // The record a "record" node stands for (its root names the list); null when none.
  CRecordInfo* RecordOf(const CRecordTreeItem* node) const;
  // The field of a "field" row; null when the row is not one.
  IField* FieldOfRow(int row) const;
  static CRecordItemInfo* RecordInfoTexts(CRecordInfo* record);
  static void SetRecordTexts(CRecordInfo* record, std::vector<CString>& texts);
  static CRecordItemInfo* FieldInfo(IField* field, bool typeAsNumber);
  void FillRoot(const char* kind, CArray<CRecordInfo*, CRecordInfo*>& records);
  CRecordTreeItem* InsertShown(CRecordTreeItem* parent, CRecordItemInfo* info);
  void OpenDropDown(int row, int column, const std::vector<CString>& choices);
  void OnKeyDown(WORD key);
  void OnDoubleClick(const NMITEMACTIVATE& click);
  void EditRecordInformation(CRecordTreeItem* node, int row);
  void EditFormat(CRecordTreeItem* node, int row);

  IApplication* m_pApplication = nullptr;
  CImageList m_images;
};
