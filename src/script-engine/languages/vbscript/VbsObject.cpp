/*
 * Supplies what the interpreter's own objects need to be called through IDispatch. GetIDsOfNames
 * turns a name into an identifier from m_members; Invoke takes that identifier, wraps the raw
 * parameters in CallArgs and runs Call, whose Error exceptions become an EXCEPINFO, since COM
 * callers expect an HRESULT. Beside that stand the blocks and charges that count a script's memory
 * against its share, and the enumerator that hands out a list of values.
 */
#include "VbsObject.h"

#include <algorithm>
#include <new>

#include "platform/scriptmemory.h"

namespace vbs {

namespace {

// The second name must already be in lower case; only the given one is folded. The final test
// refuses longer names: "Counts" matches "count" for five letters but has six.
bool SameName(std::u16string_view given, const char16_t* lower) {
  std::size_t i = 0;
  for (; lower[i]; ++i) {
    if (i >= given.size()) return false;
    char16_t c = given[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lower[i]) return false;
  }
  return i == given.size();
}

// For Each's view of a snapshot of values.
class VariantEnumerator final : public IEnumVARIANT {
 public:
  explicit VariantEnumerator(std::vector<Var> values) : m_values(std::move(values)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumVARIANT) {
      *object = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) override {
    ULONG given = 0;
    for (; given < count && m_next < m_values.size(); ++given, ++m_next) {
      // VariantCopy clears its destination first, so the caller's slot, which may be
      // uninitialised, has to be made empty before it.
      VariantInit(&values[given]);
      if (FAILED(VariantCopy(&values[given], &m_values[m_next]))) break;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    m_next = std::min(m_values.size(), m_next + count);
    return m_next < m_values.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_next = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumVARIANT** copy) override {
    if (!copy) return E_POINTER;
    auto* clone = new (std::nothrow) VariantEnumerator(m_values);
    if (clone) clone->m_next = m_next;
    *copy = clone;
    return clone ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~VariantEnumerator() = default;
  ULONG m_refs = 1;
  std::vector<Var> m_values;
  std::size_t m_next = 0;
};

}  // namespace

void* CountedBlock(std::size_t bytes) {
  void* block = orvex::AllocScriptBlock(orvex::CountingScriptShare(), bytes);
  if (!block) Raise(7);
  return block;
}

void FreeCountedBlock(void* block) { orvex::FreeScriptBlock(block); }

Charge::Charge(std::size_t bytes) : m_share(orvex::CountingScriptShare()) {
  if (!m_share) return;
  // The cap of 2^50 keeps the cast from making a huge size negative.
  const long long counted = static_cast<long long>(std::min<std::size_t>(bytes, std::size_t{1} << 50));
  if (!orvex::ChargeScriptMemory(m_share, counted)) Raise(7);
  // Set only after the charge went through, so the destructor refunds exactly what was counted,
  // and to the share remembered here even if another one is active by then.
  m_bytes = counted;
}

Charge::~Charge() {
  if (m_bytes) orvex::RefundScriptMemory(m_share, m_bytes);
}

Var Missing() {
  Var v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

bool IsMissing(const VARIANT& value) { return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND; }

CallArgs::CallArgs(DISPPARAMS* params, WORD flags) : m_params(params) {
  if (!params) return;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  std::size_t named = params->cNamedArgs;
  if (put && params->cArgs > 0) {
    // The assigned value comes first in the list, named DISPID_PROPERTYPUT (or not named at all).
    m_put = &params->rgvarg[0];
    if (named == 0) named = 1;
  }
  // Arguments arrive last first with the named ones in front, so the positional ones are the tail.
  // An assignment x(1, 2) = 9 brings cArgs 3 with one named: m_count is 2, index 0 reads
  // rgvarg[2], index 1 reads rgvarg[1], and rgvarg[0] is the assigned value.
  m_count = params->cArgs > named ? params->cArgs - named : 0;
}

// Tells without throwing whether operator[] would succeed: false for an index past the end, an
// unresolvable reference or a left-out argument.
bool CallArgs::Given(std::size_t index) const {
  if (index >= m_count) return false;
  const VARIANT* v = orvex::com::Deref(&m_params->rgvarg[m_params->cArgs - 1 - index]);
  return v && !IsMissing(*v);
}

const VARIANT& CallArgs::operator[](std::size_t index) const {
  if (index >= m_count) Raise(450);
  const VARIANT* v = orvex::com::Deref(&m_params->rgvarg[m_params->cArgs - 1 - index]);
  if (!v) Raise(13);
  if (IsMissing(*v)) Raise(449);
  return *v;
}

const VARIANT& CallArgs::PutValue() const {
  if (!m_put) Raise(450);
  const VARIANT* v = orvex::com::Deref(m_put);
  if (!v) Raise(13);
  return *v;
}

void CallArgs::Expect(std::size_t least, std::size_t most) const {
  if (m_count < least || m_count > most) Raise(450);
}

void FillException(const Error& error, EXCEPINFO* exception) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  const long number = error.number;
  // Small positive numbers get the control facility: 7 becomes 0x800A0007. Others are taken as a
  // full HRESULT already and pass unchanged.
  exception->scode = number > 0 && number < 0x10000 ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number)
                                                   : static_cast<SCODE>(number);
  // The caller's, and made outside the script's share: "Out of memory" is said whole when the
  // share is full.
  const unsigned share = orvex::EnterScriptShare(0);
  exception->bstrDescription = orvex::com::AllocBstr(error.description);
  exception->bstrSource = orvex::com::AllocBstr(error.source);
  orvex::EnterScriptShare(share);
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || (m_own && iid == *m_own)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::Release() {
  // The count stays at 1 while LastRelease runs, so an AddRef and Release pair made during it goes
  // to 2 and back and does not start LastRelease again.
  if (m_refs > 1) return --m_refs;
  LastRelease();
  return 0;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AutomationObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const Member& member : m_members)
      if (SameName(orvex::com::OleView(names[i]), member.name)) ids[i] = member.id;
    // An unknown name does not end the loop, so each entry of ids is filled in even when the
    // result is DISP_E_UNKNOWNNAME.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT AutomationObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT*) {
  if (result) VariantInit(result);
  bool known = false;
  for (const Member& member : m_members) known = known || member.id == id;
  if (!known) return DISP_E_MEMBERNOTFOUND;
  AddRef();  // a call may drop the caller's last reference
  HRESULT hr = S_OK;
  try {
    Var value;
    Call(id, flags, CallArgs(params, flags), value);
    if (result) {
      *result = value;  // the content moves over
      // Emptied without being cleared: result now owns the content, and the destructor of value
      // must not free it as well.
      VariantInit(&value);
    }
  } catch (const Error& error) {
    FillException(error, exception);
    hr = DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    Error error;
    error.number = 7;
    error.description = ErrorText(7);
    FillException(error, exception);
    hr = DISP_E_EXCEPTION;
  }
  // May destroy the object, so nothing after it touches a member; hr is a local.
  Release();
  return hr;
}

Var EnumeratorOf(std::vector<Var> values) {
  auto* enumerator = new VariantEnumerator(std::move(values));
  Var v;
  v.vt = VT_UNKNOWN;
  v.punkVal = enumerator;  // the value takes the creation reference
  return v;
}

}  // namespace vbs
