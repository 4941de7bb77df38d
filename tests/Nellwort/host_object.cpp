#include "host_object.h"

CTestHost::CTestHost(const char* name, int* deleted) : m_deleted(deleted) { SetName(name); }

CTestHost::~CTestHost() {
  if (m_deleted) ++*m_deleted;
}

void CTestHost::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  AddProperty("Text", "Test", "s", EDITOR_TEXT, "", "", &CTestHost::getText, &CTestHost::setText, "text");
  AddProperty("Number", "Test", "i", EDITOR_TEXT, "", "", &CTestHost::getNumber, &CTestHost::setNumber, "int");
  AddProperty("Flag", "Test", "b", EDITOR_CHECK, "", "", &CTestHost::getFlag, &CTestHost::setFlag, "bool");
  AddProperty("Fixed", "Test", "s", EDITOR_READONLY, "", "", &CTestHost::getFixed, nullptr, "read-only");
  AddProperty("Stored", "Test", "s", EDITOR_TEXT, "", "", nullptr, nullptr, "stored");
  AddProperty("Failing", "Test", "s", EDITOR_TEXT, "", "", &CTestHost::getFailing, nullptr, "getter fails");
  AddProperty("Secret", "Test", "s", EDITOR_TEXT, "", "", &CTestHost::getFixed, nullptr, "hidden");
  GetTypeInfo("Secret")->SetHidden(true);
  if (m_hasCount) AddProperty("Count", "Test", "i", EDITOR_READONLY, "", "", &CTestHost::getCount, nullptr, "items");
  AddMethod("fnAdd", "(a, b)", "ii", &CTestHost::fnAdd, "Adds two numbers");
  AddMethod("fnTake", "(text[, n, x])", "s|id", &CTestHost::fnTake, "Takes optional arguments");
  AddMethod("fnHalf", "(x)", "d", &CTestHost::fnHalf, "Half of a double");
  AddMethod("fnIsOn", "()", "", &CTestHost::fnIsOn, "The flag as a bool");
  AddMethod("fnChild", "(name)", "s", &CTestHost::fnChild, "A new owned child object");
  AddMethod("fnParse", "(...)", "", &CTestHost::fnParse, "Hands its arguments to the test");
  AddEvent("OnClick", "(self, x, y)", "clicked");
}

int CTestHost::getText(std::u16string& out) { return ReturnStr(out, m_text); }
int CTestHost::setText(const std::u16string& text) {
  m_text = CString(text);
  return 1;
}
int CTestHost::getNumber(std::u16string& out) { return ReturnInt(out, m_number); }
int CTestHost::setNumber(const std::u16string& text) {
  m_number = ToInt(text);
  return 1;
}
int CTestHost::getFlag(std::u16string& out) { return ReturnBool(out, m_flag); }
int CTestHost::setFlag(const std::u16string& text) {
  m_flag = ToBool(text);
  return 1;
}
int CTestHost::getFixed(std::u16string& out) { return ReturnStr(out, "fixed"); }
int CTestHost::getFailing(std::u16string&) { return 0; }
int CTestHost::getCount(std::u16string& out) { return ReturnInt(out, static_cast<int>(m_items.size())); }

int CTestHost::fnAdd(void* args, const char* format, void*& result) {
  int a = 0, b = 0;
  if (!m_pScript->ParseArgs(args, format, &a, &b)) return 0;
  return m_pScript->IntToValue(a + b, &result);
}

int CTestHost::fnTake(void* args, const char* format, void*& result) {
  m_gotText = "";
  m_gotInt = -1;
  m_gotDouble = -1;
  m_takeResult = m_pScript->ParseArgs(args, format, &m_gotText, &m_gotInt, &m_gotDouble);
  if (!m_takeResult) return 0;
  return m_pScript->StringToValue(m_gotText + "!", &result);
}

int CTestHost::fnHalf(void* args, const char* format, void*& result) {
  double x = 0;
  if (!m_pScript->ParseArgs(args, format, &x)) return 0;
  return m_pScript->DoubleToValue(x / 2, &result);
}

int CTestHost::fnIsOn(void*, const char*, void*& result) { return m_pScript->BoolToValue(m_flag, &result); }

int CTestHost::fnChild(void* args, const char* format, void*& result) {
  CString name;
  if (!m_pScript->ParseArgs(args, format, &name)) return 0;
  return m_pScript->WrapObject(new CTestHost(name, m_deleted), 1, &result);
}

int CTestHost::ArrGetItem(int index, CString& out) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return 0;
  out = m_items[index];
  return 1;
}

int CTestHost::ArrSetItem(int index, CString& text) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return 0;
  m_items[index] = text;
  return 1;
}

int CTestHost::fnParse(void* args, const char*, void*&) {
  if (m_parse) m_parse(args);
  return 1;
}
