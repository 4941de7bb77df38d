// Objects a script makes of its own code: instances of its classes ("New C") and procedure
// references ("GetRef"). Both are dispatch objects, so hosts and other engines call them as any
// object; the interpreter that made them runs their procedures, and calls them directly when the
// script itself does. An instance's Class_Terminate runs as its last reference goes.
#pragma once

#include <string>
#include <vector>

#include "VbsAst.h"
#include "VbsObject.h"

namespace vbs {

class Instance final : public DispatchObject {
 public:
  // Its variables start Empty, arrays with their declared bounds; Class_Initialize is the
  // interpreter's to run.
  Instance(OwnerRef owner, const ClassDecl& decl);

  // The class and the interpreter it belongs to: only while that interpreter lives.
  const ClassDecl& Decl() const { return m_decl; }
  const Owner* OwnerOf() const { return m_owner.get(); }
  const std::u16string& ClassName() const { return m_className; }
  CountedVector<Var>& Fields() { return m_fields; }
  // Class_Initialize has run: Class_Terminate runs at the end.
  void Initialized() { m_initialized = true; }
  // The member that code of class `from` reaches by the (lower-case) name: private members only
  // from the class's own code. -1 when none.
  int MemberOf(std::u16string_view folded, const ClassDecl* from) const;
  // The object as an instance of a script class, or null.
  static Instance* From(IDispatch* object);

  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 private:
  ~Instance() override = default;
  void LastRelease() override;
  // Runs Class_Terminate once; false when it kept a reference to the object.
  bool Terminate();

  OwnerRef m_owner;
  const ClassDecl& m_decl;
  std::u16string m_className;
  CountedVector<Var> m_fields;
  bool m_initialized = false;
  bool m_terminated = false;
};

class ProcedureRef final : public DispatchObject {
 public:
  ProcedureRef(OwnerRef owner, Procedure& procedure);

  Procedure& Target() const { return m_procedure; }
  const Owner* OwnerOf() const { return m_owner.get(); }
  static ProcedureRef* From(IDispatch* object);

  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 private:
  ~ProcedureRef() override = default;
  OwnerRef m_owner;
  Procedure& m_procedure;
};

}  // namespace vbs
