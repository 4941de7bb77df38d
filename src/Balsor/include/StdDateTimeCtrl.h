// CStdDateTimeCtrl ("Standard.DateTimeCtrl.1"): the date input of a form: the platform date
// picker with its drop-down calendar, its text area covered by a masked date edit, so that the
// user either types the eight digits of a date or picks a day. The date is held as eight digits
// (or four, two and two with dashes, WithDelimeter): Text, the bound field ("Text") and OnChange
// carry it. An incomplete typed date cannot be left: the control says so and takes the focus back.
#pragma once

#include <string>

#include "CtrlBindableBase.h"
#include "EditLook.h"
#include "OXMaskedEdit.h"
#include "platform/datetime.h"

class IField;

// The typing surface over the picker's text area; it hands complete dates to the picker as the
// picker's window text.
class CDateMaskEdit : public COXMaskedEdit {
 public:
  CDateMaskEdit();
  ~CDateMaskEdit() override;

  void SetFillColor(COLORREF color);
  void SetTextColor(COLORREF color);
  BOOL PreTranslateMessage(MSG* msg) override;
  // The formatting rectangle that centres the line (the DC's own font is measured).
  void CenterVertically();

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  // The window text without dashes as the picker's window text: the picker takes it as a date.
  void CommitToPicker(BOOL trimmed);
  CEditLook::State LookState() const;

  COLORREF m_fillColor = 0;
  COLORREF m_textColor = 0;
  BOOL m_bFill = FALSE;  // a fill colour was set
  CEditLook m_Look;
};

class CStdDateTimeCtrl : public CDateTimeCtrl, public CCtrlBindableBase {
 public:
  static constexpr UINT kEditId = 2000;
  static constexpr const char* kInvalidDate = "Invalid date. please check it";

  CStdDateTimeCtrl();
  ~CStdDateTimeCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getWhenEnterMoveToNext(std::u16string& out);
  virtual int setWhenEnterMoveToNext(const std::u16string& text);
  virtual int getWithDelimeter(std::u16string& out);
  virtual int setWithDelimeter(const std::u16string& text);

  // Control base
  void InitTypeLibrary() override;
  int setEnable(const std::u16string& text) override;
  int setForeColor(const std::u16string& text) override;
  int setBackColor(const std::u16string& text) override;
  void ReposWindow(const CRealRect& rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  void OnThemeChanged() override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

  int fnNextDate(void* args, const char* format, void*& result);

  const CString& GetDateText() const { return m_strDate; }
  CDateMaskEdit& GetDateEdit() { return m_edit; }
  BOOL IsDropped() const { return m_bDropped; }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  // Posted when a typed date was incomplete: the user may not leave it.
  static constexpr UINT kCheckLeave = WM_USER + 0x200;

  // A typed date handed over as the picker's window text; 1 when it was taken.
  LRESULT Commit(const char* typed);
  // With the date still incomplete and the focus gone elsewhere: the warning, and the focus back.
  void CheckLeave();
  // The date text of a date, with or without dashes.
  CString DateText(const SYSTEMTIME& date) const;
  // Eight digits (dashes dropped) as a date: year, month and the last two for the day.
  static BOOL ParseDateText(const CString& text, SYSTEMTIME& date);
  // Stores the date as the date text, writes the field and, when it changed, reports it.
  void TakeDate(const SYSTEMTIME& date, BOOL showInEdit);
  void ShowInEdit();
  void PlaceEdit(int leftInset);
  int ButtonWidth() const;
  void WriteField(const CString& text);
  void OnDateChange(const NMDATETIMECHANGE* change);
  void OnCloseUp();

  CString m_strDate;
  CString m_strFormat = "yyy-MM-dd";
  CString m_strPending;
  IField* m_pField = nullptr;  // not owned
  int m_bWhenEnterMoveToNext = 1;
  int m_bWithDelimeter = 0;
  CDateMaskEdit m_edit;
  BOOL m_bDropped = FALSE;
};
