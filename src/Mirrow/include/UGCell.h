// CUGCell: the property bag of one grid cell, passed between the grid engine, its data sources,
// cell types and the form grid. Every property has a "set" bit in one of two masks; an unset
// property reads as its fallback. Defaults for the grid, a column, headings and tail rows are
// cells too, merged under a stored cell by the copy and add operations. A cell may be bound to
// fields: its text and colours then come from a field's value at the cell's index.
#pragma once

#include <map>
#include <memory>

#include "UGDefs.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CUGCellFormat;
class CColorRes;
class CFontRes;
class CFont;
class CPen;
class CBitmap;
class IField;

class CUGCell : public CObject {
  DECLARE_DYNAMIC(CUGCell)

 public:
  CUGCell();
  ~CUGCell() override;
  CUGCell(const CUGCell&) = delete;
  CUGCell& operator=(const CUGCell&) = delete;

  // Lifecycle and bulk.
  void ClearAll();
  void SetDefaultInfo();
  int CopyInfoTo(CUGCell* dest);
  int CopyInfoFrom(CUGCell* src);
  static int CopyCellInfo(CUGCell* src, CUGCell* dest);
  int AddInfoTo(CUGCell* dest);
  int AddInfoFrom(CUGCell* src);
  static int AddCellInfo(CUGCell* src, CUGCell* dest);
  int SetInitialState();
  int LoadInitialState();
  CUGCell* GetInitialState() const { return m_initialState.get(); }
  void DetachInitialState() { m_initialState.reset(); }

  // Text and value.
  int SetText(const char* text);
  int _SetText(const char* text);
  int AppendText(const char* text);
  const char* GetText();
  int GetText(CString* text);
  const char* _GetText();
  int _GetText(CString* text);
  int GetTextLength();
  int _GetTextLength() const;
  int SetNumber(double number);
  int _SetNumber(double number);
  double GetNumber();
  int GetNumber(int* number);
  int GetNumber(long* number);
  int GetNumber(float* number);
  int GetNumber(double* number);
  int SetNumberDecimals(int decimals);
  int GetNumberDecimals() const;
  int SetBool(int state);
  int GetBool();
  int SetTime(int second, int minute, int hour, int day, int month, int year);
  int GetTime(int* second, int* minute, int* hour, int* day, int* month, int* year);
  int SetDataType(short type);
  short GetDataType();
  static int StringToNumber(CString* text, double* number);
  static int StringToBool(CString* text, int* state);
  static int StringToTime(CString* text, int* second, int* minute, int* hour, int* day, int* month, int* year);

  // Appearance.
  int SetMask(const char* mask);
  const char* GetMask() const;
  int GetMask(CString* mask) const;
  int SetLabelText(const char* label);
  const char* GetLabelText() const;
  int GetLabelText(CString* label) const;
  int SetTextColor(COLORREF color);
  int SetBackColor(COLORREF color);
  int SetHTextColor(COLORREF color);
  int SetHBackColor(COLORREF color);
  int SetTextColor(const CColorRes& color);
  int SetBackColor(const CColorRes& color);
  COLORREF _GetTextColor() const;
  COLORREF _GetBackColor() const;
  COLORREF GetHTextColor() const;
  COLORREF GetHBackColor() const;
  COLORREF GetTextColor();
  COLORREF GetBackColor();
  // Whether the cell's text came with a real-time push and still carries its change mark.
  bool IsRealTimeMarked() const;
  CColorRes* GetTextColorRes() const { return m_textColorRes.get(); }
  CColorRes* GetBackColorRes() const { return m_backColorRes.get(); }
  CFontRes* GetFontRes() const { return m_fontRes.get(); }
  int SetFont(CFont* font);
  int SetFont(CFontRes* font);
  CFont* GetFont() const;
  int SetBitmap(CBitmap* bitmap);
  CBitmap* GetBitmap() const;
  int SetAlignment(short alignment);
  short GetAlignment() const;
  int SetBorder(short border);
  short GetBorder() const;
  int SetBorderColor(CPen* pen);
  CPen* GetBorderColor() const;
  void UseThemes(bool use) { m_useThemes = use; }
  bool UseThemes() const { return m_useThemes; }
  int SetXPStyle(UGXPCellType style) { m_xpStyle = style; return UG_SUCCESS; }
  UGXPCellType GetXPStyle() const { return m_xpStyle; }

  // Behaviour.
  int SetReadOnly(int readOnly);
  int GetReadOnly() const;
  int SetCellType(int type);
  int GetCellType() const;
  int SetCellTypeEx(long style);
  long GetCellTypeEx() const;
  int SetParam(long param);
  long GetParam() const;
  int SetJoinInfo(int isStart, int colOffset, long rowOffset);
  int GetJoinInfo(int* isStart, int* colOffset, long* rowOffset) const;
  int SetFormatClass(CUGCellFormat* format);
  CUGCellFormat* GetFormatClass() const;
  int SetCellStyle(CUGCell* style);
  CUGCell* GetCellStyle() const;
  void* AllocExtraMem(long size);
  void* GetExtraMemPtr() const;
  long GetExtraMemSize() const;
  int ClearExtraMem();
  int SetSignMark(const char* mark);
  const char* GetSignMark() const;

  // Binding to fields.
  int SetFieldText(IField* field);
  int SetFieldForeColor(IField* field);
  int SetFieldBackColor(IField* field);
  int SetFieldDrawInfo(IField* field);
  int SetFieldDragDrop(IField* field);
  IField* GetFieldText() const { return m_fields[kText]; }
  IField* GetFieldForeColor() const { return m_fields[kFore]; }
  IField* GetFieldBackColor() const { return m_fields[kBack]; }
  IField* GetFieldDrawInfo() const { return m_fields[kDrawInfo]; }
  IField* GetFieldDragDrop() const { return m_fields[kDragDrop]; }
  const CString& GetFieldTextName() const { return m_fieldNames[kText]; }
  const CString& GetFieldForeColorName() const { return m_fieldNames[kFore]; }
  const CString& GetFieldBackColorName() const { return m_fieldNames[kBack]; }
  const CString& GetFieldDrawInfoName() const { return m_fieldNames[kDrawInfo]; }
  const CString& GetFieldDragDropName() const { return m_fieldNames[kDragDrop]; }
  int SetStartIndex(int index);
  int SetEndIndex(int index);
  int SetIncIndex(int index);
  int SetCurIndex(int index);
  void _SetCurIndex(int index) { m_curIndex = index; }
  int GetStartIndex() const { return m_startIndex; }
  int GetEndIndex() const { return m_endIndex; }
  int GetIncIndex() const { return m_incIndex; }
  int GetCurIndex() const { return m_curIndex; }
  int SetComboKeys(const CString& list);
  const std::map<CString, CString>& GetComboKeys() const { return m_comboKeys; }

  // Flags.
  int IsPropertySet(long mask) const { return (m_propertyFlags & static_cast<DWORD>(mask)) != 0; }
  int IsPropertySetEx(long mask) const { return (m_propertyFlagsEx & static_cast<DWORD>(mask)) != 0; }
  int SetPropertyFlags(long flags) { m_propertyFlags = static_cast<DWORD>(flags); return UG_SUCCESS; }
  int SetPropertyFlagsEx(long flags) { m_propertyFlagsEx = static_cast<DWORD>(flags); return UG_SUCCESS; }
  long GetPropertyFlags() const { return static_cast<long>(m_propertyFlags); }
  long GetPropertyFlagsEx() const { return static_cast<long>(m_propertyFlagsEx); }
  int ClearProperty(long mask);
  int ClearPropertySetFlag(long mask) { return ClearProperty(mask); }
  int ClearPropertyEx(long mask);
  int ClearPropertySetFlagEx(long mask) { return ClearPropertyEx(mask); }

  // The field index a binding reads: the current index plus the start index.
  int BoundIndex() const { return m_curIndex + m_startIndex; }
  // The binding applies at that index (end index negative, or the index within it).
  bool InsideBinding() const { return m_endIndex < 0 || BoundIndex() <= m_endIndex; }

 protected:
  // Releases the saved initial state and the extra memory; the in-memory data source calls it
  // when it deletes a stored cell.
  void ClearMemory();
  friend class CUGMem;

 private:
  enum FieldSlot { kText, kFore, kBack, kDrawInfo, kDragDrop, kFieldSlots };
  int SetField(FieldSlot slot, IField* field, DWORD bit);
  // A property's value and its "set" bit.
  template <class T, class V>
  int Put(T& property, V value, DWORD bit) {
    property = value;
    m_propertyFlags |= bit;
    return UG_SUCCESS;
  }
  // A text property copied out when it is set.
  int Copy(const CString& property, CString* out, DWORD bit) const {
    if (!out || !(m_propertyFlags & bit)) return UG_ERROR;
    *out = property;
    return UG_SUCCESS;
  }
  // The bound Text field when it answers for this cell's index (`needValue`: also below the
  // field's value count, as reads need).
  IField* TextBinding(bool needValue) const;
  // The combo key's shown text for the bound field's raw value; null when there is none.
  const CString* ComboText(IField* field) const;
  COLORREF FieldColor(IField* field, const int ids[3], CColorRes* own, COLORREF plain) const;
  const char* FormatNumber();

  std::shared_ptr<CUGCell> m_initialState;
  DWORD m_propertyFlags = 0;
  DWORD m_propertyFlagsEx = 0;
  bool m_useThemes = true;
  CUGCellFormat* m_format = nullptr;
  CUGCell* m_cellStyle = nullptr;
  double m_number = 0;
  CString m_string;
  CString m_label;
  CString m_mask;
  short m_dataType = UGCELLDATA_STRING;
  int m_readOnly = 0;
  long m_param = -1;
  int m_numDecimals = 0;
  int m_cellType = -1;
  long m_cellTypeEx = -1;
  COLORREF m_textColor = 0;
  COLORREF m_backColor = 0;
  COLORREF m_hTextColor = 0;
  COLORREF m_hBackColor = 0;
  short m_borderStyle = 0;
  CPen* m_borderPen = nullptr;
  CFont* m_font = nullptr;
  CBitmap* m_bitmap = nullptr;
  short m_alignment = UG_ALIGNLEFT;
  // Shared: a copied cell refers to the same buffer, which lives while any cell does.
  std::shared_ptr<char[]> m_extraMem;
  long m_extraMemSize = 0;
  int m_joinStart = 0;
  long m_joinRow = -1;
  int m_joinCol = -1;
  UGXPCellType m_xpStyle = XPCellTypeData;
  std::map<CString, CString> m_comboKeys;
  std::unique_ptr<CFontRes> m_fontRes;
  std::unique_ptr<CColorRes> m_backColorRes;
  std::unique_ptr<CColorRes> m_textColorRes;
  CString m_fieldNames[kFieldSlots];
  CString m_signMark;
  IField* m_fields[kFieldSlots] = {};
  int m_startIndex = 0;
  int m_endIndex = -1;
  int m_incIndex = 1;
  int m_curIndex = 0;
};
