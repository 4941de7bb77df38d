// CStdDateTimeEdit ("Standard.DateTimeEdit.1"): an edit that holds a date and time in the fixed
// layout of its Format ("YYYY-MM-DD"): each run of one of the letters Y M D h m s is the digits
// of a date part, every other character is shown as it stands. The user overwrites digits in
// place, rolls the part under the caret with Page Up and Page Down, and pastes digits. The value
// (Text, the bound field, OnChange) is the display's digits without separators. It starts with
// today's date moved by Delta days.
#pragma once

#include <string>

#include "StdEditCtrl.h"
#include "platform/oledatetime.h"

class CStdDateTimeEdit : public CStdEditCtrl {
 public:
  // The display of a date in the format.
  static CString Layout(const CString& format, const COleDateTime& date);
  // The digits laid into the format; digits beyond its end are appended.
  static CString LayDigits(const CString& format, const CString& digits);
  // A text (display form or bare digits) read as a date of the format. Strict: parts outside
  // their ranges fail; lenient: they are pulled into them. FALSE for no date.
  static BOOL ReadDate(const CString& format, const CString& text, BOOL strict, COleDateTime& date);
  static CString Digits(const CString& text);

  CStdDateTimeEdit();
  ~CStdDateTimeEdit() override;

  // Added on the window side, in their slot order.
  virtual int getFormat(std::u16string& out);
  virtual int setFormat(const std::u16string& text);
  virtual int getDelta(std::u16string& out);
  virtual int setDelta(const std::u16string& text);

  int getText(std::u16string& out) override;
  int setText(const std::u16string& text) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  int Update() override;

  int fnIsValid(void* args, const char* format, void*& result);

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  // A change the window makes itself (a cut) keeps the value to the digits it shows.
  void OnChange() override;
  // Digits overwrite in place: only a character added at the end lengthens the text.
  int LimitLength() override;

 private:
  // Shows the date (the caret stays), stores its digits, writes the field, reports the change.
  void ShowDate(const COleDateTime& date);
  // Stores the digits of the window text, writes the field, reports the change.
  void TakeDisplay();
  // The caret moved right, then on over separators to a digit place or the format's end.
  void StepRight(int from);
  BOOL IsLetterAt(int position) const;
  void Paste();

  CString m_strFormat = "YYYY-MM-DD";
  int m_nDelta = 0;
};
