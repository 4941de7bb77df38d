#include "FieldType.h"

#include "Feedwell.h"
#include "Field.h"
#include "IScript.h"
#include "Quillon/Log.h"

namespace {

const char* const kSource = "FieldType";
const char* const kMask = "********";

}  // namespace

#define FIELD_LOG(level, ...) (CLog::SetInfo(__LINE__, kSource, (level)), CLog::Log(__VA_ARGS__))

CFieldType::CFieldType(IField* field, IScript* script) : m_pField(field) {
  SetScript(script);
  DefineClass("{0B8D5D34-C617-49ae-B14E-9101CE841B12}", "Feedwell.Field.1");
  SetTag("field");
  if (m_pField) SetName(m_pField->GetFieldName());
}

CFieldType::~CFieldType() = default;

void CFieldType::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  AddProperty("Count", "Array Count", "", EDITOR_READONLY, "", "", &CFieldType::getCount, nullptr, "Array Count");
  AddMethod("Add", "(value)", "s", &CFieldType::fnAdd, "Add New Item");
  AddMethod("InsertAt", "(idx, value)", "is", &CFieldType::fnInsertAt, "Insert New Item");
  AddMethod("RemoveAt", "(idx, count)", "i|i", &CFieldType::fnRemoveAt, "Remove Item");
  AddMethod("RemoveAll", "()", "", &CFieldType::fnRemoveAll, "Remove All Item");
  AddMethod("Sum", "()", "", &CFieldType::fnSum, "Sum Field Value");
}

int CFieldType::ArrSetItem(int index, CString& text) {
  if (!m_pField) return 0;
  if (index < 0) {
    FIELD_LOG(CLog::Warning, "Invalid index");
    return 0;
  }
  IFeedwell* feedwell = m_pField->GetFeedwell();
  // a source in real-time mode takes script writes as pushes
  if (feedwell && feedwell->IsLivetick()) {
    m_pField->SetAtReal(index, text.GetString());
  } else {
    m_pField->SetAtValid(index, text);
  }
  return 1;
}

int CFieldType::ArrGetItem(int index, CString& out) {
  if (!m_pField) return 0;
  if (index < 0 || index >= m_pField->GetCount()) {
    FIELD_LOG(CLog::Warning, "Invalid index");
    return 0;
  }
  out = m_pField->GetAtStr(index);
  return 1;
}

int CFieldType::getCount(std::u16string& out) {
  if (!m_pField) return 0;
  return ReturnInt(out, static_cast<int>(m_pField->GetCount()));
}

int CFieldType::fnAdd(void* args, const char* format, void*&) {
  CString value;
  if (!m_pField || !m_pScript || !m_pScript->ParseArgs(args, format, &value)) {
    FIELD_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  m_pField->Add(value);
  return 1;
}

int CFieldType::fnInsertAt(void* args, const char* format, void*&) {
  int index = 0;
  CString value;
  if (!m_pField || !m_pScript || !m_pScript->ParseArgs(args, format, &index, &value)) {
    FIELD_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  // the field refuses a negative index itself
  m_pField->InsertAt(index, value);
  return 1;
}

int CFieldType::fnRemoveAt(void* args, const char* format, void*&) {
  int index = 0;
  int count = 1;
  if (!m_pField || !m_pScript || !m_pScript->ParseArgs(args, format, &index, &count)) {
    FIELD_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  const long long last = static_cast<long long>(index) + count - 1;
  if (index >= 0 && count >= 0 && last < m_pField->GetCount()) {
    m_pField->RemoveAt(index, count);
  } else {
    FIELD_LOG(CLog::Error, "Invalid field Index ");
  }
  return 1;
}

int CFieldType::fnRemoveAll(void*, const char*, void*&) {
  if (!m_pField) return 0;
  m_pField->RemoveAll();
  return 1;
}

int CFieldType::fnSum(void*, const char*, void*& result) {
  if (!m_pField || !m_pScript) return 0;
  double sum = 0;
  const long count = m_pField->GetCount();
  for (int i = 0; i < count; ++i) sum += m_pField->GetAtDouble(i);
  return m_pScript->DoubleToValue(sum, &result);
}

int CFieldType::fnDump(void* args, const char* format, void*& result) {
  void* const before = result;
  const int done = CTypeImpl::fnDump(args, format, result);
  if (!m_pField) return done;
  FIELD_LOG(CLog::Info, "Field Name : %s", m_pField->GetFieldFullName().GetString());
  const bool secret = m_pField->IsSecret() != 0;
  CString text;
  const long count = m_pField->GetCount();
  for (int i = 0; i < count; ++i) {
    const CString line = CString::Formatted("[%d] : [%s]", i, secret ? kMask : m_pField->GetAtStr(i));
    FIELD_LOG(CLog::Info, "    %s", line.GetString());
    text += line + "\n";
  }
  if (!m_pScript) return done;
  // the base's answer is replaced: an engine that handed out a new value gets it back first
  if (result && result != before) m_pScript->DeleteValue(result);
  result = before;
  return m_pScript->StringToValue(text, &result);
}

ITypeImpl* CreateFieldScriptObject(IField* field, IScript* script) { return new CFieldType(field, script); }
