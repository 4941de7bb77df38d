#include "VbsClass.h"

#include "VBScriptEngine.h"

namespace vbs {

namespace {

// Interfaces only this library asks for: "is this object one of ours?"
const IID kInstanceIid = {0x5B0E7F3A, 0x2C41, 0x4D8E, {0x9A, 0x16, 0x73, 0x0B, 0xE2, 0x5C, 0x41, 0xD9}};
const IID kProcedureRefIid = {0x8E4A1C52, 0x6F93, 0x4B07, {0xB3, 0x28, 0x1D, 0x95, 0x6A, 0xC0, 0x7E, 0x33}};

// An object whose release ends other objects (a chain, a tree) ends them one after another, not
// one inside the other, so a long chain cannot run the stack out.
class Ending {
 public:
  template <class End>
  static void Add(Instance* instance, End&& end) {
    t_ending.push_back(instance);
    if (t_busy) return;
    t_busy = true;
    while (!t_ending.empty()) {
      Instance* next = t_ending.back();
      t_ending.pop_back();
      end(next);
    }
    t_busy = false;
  }

 private:
  static thread_local std::vector<Instance*> t_ending;
  static thread_local bool t_busy;
};
thread_local std::vector<Instance*> Ending::t_ending;
thread_local bool Ending::t_busy = false;

}  // namespace

// ---- instances ----

Instance::Instance(OwnerRef owner, const ClassDecl& decl)
    : DispatchObject(&kInstanceIid),
      m_owner(std::move(owner)),
      m_decl(decl),
      m_className(decl.name),
      m_fields(decl.fields.size()) {
  for (std::size_t i = 0; i < decl.fields.size(); ++i) {
    const ClassDecl::Field& field = decl.fields[i];
    if (!field.isArray) continue;
    Var& value = m_fields[i];
    value.vt = VT_ARRAY | VT_VARIANT;
    value.parray = nullptr;
    if (field.bounds.empty()) continue;  // a dynamic array, sized by ReDim
    std::vector<SAFEARRAYBOUND> bounds;
    for (LONG upper : field.bounds) bounds.push_back(SAFEARRAYBOUND{static_cast<ULONG>(upper + 1), 0});
    value.parray = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
    if (!value.parray) Raise(7);
    value.parray->fFeatures |= FADF_FIXEDSIZE;
  }
}

int Instance::MemberOf(std::u16string_view folded, const ClassDecl* from) const {
  auto found = m_decl.index.find(std::u16string(folded));
  if (found == m_decl.index.end()) return -1;
  const bool reachable = m_decl.members[static_cast<std::size_t>(found->second)].isPublic || from == &m_decl;
  return reachable ? found->second : -1;
}

Instance* Instance::From(IDispatch* object) { return OwnObject<Instance>(object, kInstanceIid); }

void Instance::LastRelease() {
  Ending::Add(this, [](Instance* instance) {
    if (instance->Terminate()) delete instance;
  });
}

bool Instance::Terminate() {
  // The count stays at 1 while Class_Terminate runs: what it takes and drops of the object does
  // not end it a second time.
  Interpreter* interpreter = m_owner->interpreter;
  if (interpreter && m_initialized && !m_terminated && m_decl.terminate) {
    m_terminated = true;
    interpreter->Terminate(*this);
  }
  if (m_refs > 1) {
    --m_refs;
    return false;
  }
  return true;
}

// Hosts and other engines see the public members, numbered from 1.
HRESULT Instance::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  if (!m_owner->interpreter) return E_UNEXPECTED;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    const int member = MemberOf(FoldCase(orvex::com::OleView(names[i])), nullptr);
    ids[i] = member < 0 ? DISPID_UNKNOWN : member + 1;
    if (member < 0) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT Instance::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT*) {
  if (result) VariantInit(result);
  Interpreter* interpreter = m_owner->interpreter;
  if (!interpreter) return E_UNEXPECTED;
  const int member = id == DISPID_VALUE ? m_decl.defaultMember : static_cast<int>(id) - 1;
  if (member < 0 || member >= static_cast<int>(m_decl.members.size()) ||
      !m_decl.members[static_cast<std::size_t>(member)].isPublic)
    return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return interpreter->InvokeMember(*this, member, flags, params ? *params : none, result, exception);
}

// ---- procedure references ----

ProcedureRef::ProcedureRef(OwnerRef owner, Procedure& procedure)
    : DispatchObject(&kProcedureRefIid), m_owner(std::move(owner)), m_procedure(procedure) {}

ProcedureRef* ProcedureRef::From(IDispatch* object) { return OwnObject<ProcedureRef>(object, kProcedureRefIid); }

// It has no named members: it is called as itself.
HRESULT ProcedureRef::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT ProcedureRef::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT*) {
  if (result) VariantInit(result);
  Interpreter* interpreter = m_owner->interpreter;
  if (!interpreter) return E_UNEXPECTED;
  if (id != DISPID_VALUE || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return interpreter->InvokeProcedure(m_procedure, params ? *params : none, result, exception);
}

}  // namespace vbs
