// A script-visible test object with a property of each kind, methods with formats and an event.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IScript.h"
#include "TypeImpl.h"

class CTestHost : public CTypeImpl {
 public:
  explicit CTestHost(const char* name, int* deleted = nullptr);
  ~CTestHost() override;
  void InitTypeLibrary() override;

  CString m_text = "start";
  int m_number = 7;
  BOOL m_flag = TRUE;
  std::vector<CString> m_items{"zero", "one", "two"};
  bool m_hasCount = true;
  // What the last fnTake call received
  CString m_gotText;
  int m_gotInt = 0;
  double m_gotDouble = 0;
  int m_takeResult = -1;
  // Run by fnParse with the call's argument list
  std::function<void(void* args)> m_parse;

  int getText(std::u16string& out);
  int setText(const std::u16string& text);
  int getNumber(std::u16string& out);
  int setNumber(const std::u16string& text);
  int getFlag(std::u16string& out);
  int setFlag(const std::u16string& text);
  int getFixed(std::u16string& out);
  int getFailing(std::u16string& out);
  int getCount(std::u16string& out);

  int fnAdd(void* args, const char* format, void*& result);
  int fnTake(void* args, const char* format, void*& result);
  int fnHalf(void* args, const char* format, void*& result);
  int fnIsOn(void* args, const char* format, void*& result);
  int fnChild(void* args, const char* format, void*& result);
  int fnParse(void* args, const char* format, void*& result);

  int ArrGetItem(int index, CString& out) override;
  int ArrSetItem(int index, CString& text) override;

 private:
  int* m_deleted;
};
