// The VBScript interpreter: runs parsed programs over the engine's globals, procedures and named
// items. Host objects are reached through their dispatch interfaces with the language's calling
// rules: a variable passed to a host method goes by reference, a member read in an expression is
// a property get that also calls a method, a member used as a statement is a method call.
//
// Run-time errors are vbs::Error exceptions inside the interpreter; "On Error Resume Next" in a
// procedure catches them at its statements, the rest reach the engine's entry, which reports
// them. A script stopped at its time limit unwinds with Abort, which no handler catches and
// which carries the place of the statement that was running.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VbsAst.h"

class CVBScriptEngine;

namespace vbs {

// The time limit ran out.
struct Abort {
  Error where;  // only its place
};

class ErrObject;

class Interpreter {
 public:
  explicit Interpreter(CVBScriptEngine& engine);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Declares what a parsed program defines (its global variables, constants and procedures;
  // a procedure given again replaces the earlier one) and keeps the program.
  Program& Register(std::unique_ptr<Program> program);
  void Run(Program& program);  // throws Error, Abort

  const Var* FindConstant(const std::u16string& folded) const;

  // ---- the global namespace as the host sees it ----
  // Identifiers of global names: procedures and variables (case does not count).
  DISPID GlobalId(std::u16string_view name, bool create);
  const std::u16string* GlobalName(DISPID id) const;
  Procedure* ProcedureOf(DISPID id) const;
  Global* VariableOf(DISPID id) const;
  DISPID NextGlobal(DISPID after) const;
  // Calls a procedure with arguments from the host (last first); throws Error, Abort.
  Var CallFromHost(Procedure& procedure, DISPPARAMS& params);

  ErrObject& Err() { return *m_err; }
  CVBScriptEngine& Engine() { return m_engine; }
  // Random numbers as the language draws them (Rnd, Randomize).
  double NextRandom(double argument, bool given);
  void Randomize(double seed, bool given);

  // Fills the place of an error that has none yet (line counted for the whole text).
  void Locate(Error& error, const Program* program, int line, int column) const;

 private:
  struct Frame;
  enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

  // statements
  Flow ExecBlock(const Block& block, Frame& frame);
  Flow Exec(const Stmt& statement, Frame& frame);
  void ExecAssign(const AssignStmt& statement, Frame& frame);
  Flow ExecFor(const ForStmt& statement, Frame& frame);
  Flow ExecForEach(const ForEachStmt& statement, Frame& frame);
  Flow ExecDo(const DoStmt& statement, Frame& frame);
  Flow ExecSelect(const SelectStmt& statement, Frame& frame);
  void ExecDim(const std::vector<DimStmt::Item>& items, Frame& frame, bool redim, bool preserve);
  void Tick();

  // expressions
  Var Eval(const Expr& expr, Frame& frame);
  Var EvalName(const NameExpr& name, Frame& frame);
  Var EvalCall(const Expr& target, const std::vector<ExprPtr>* args, Frame& frame, bool statement);
  Var EvalMember(const MemberExpr& member, const std::vector<ExprPtr>* args, Frame& frame, WORD flags);
  IDispatch* ObjectFor(const MemberExpr& member, Frame& frame, Var& holder);
  bool Truth(const Expr& expr, Frame& frame);

  // names
  // Binds an unbound name; with `create`, an unknown name becomes a variable (unless Option
  // Explicit forbids it).
  void Resolve(const NameExpr& name, Frame& frame, bool create);
  // The storage of a variable name, or null when the name is no variable.
  VARIANT* VariableRef(const NameExpr& name, Frame& frame, bool create);
  VARIANT& Slot(Frame& frame, int slot);
  // The object of a name bound to a named item or to one of its members.
  IDispatch* ItemObjectOf(const NameExpr& name);
  // Where a value is assigned: a variable, an array element.
  void Assign(const Expr& target, Var value, Frame& frame, bool isSet);

  // calls
  Var CallProcedure(Procedure& procedure, const std::vector<ExprPtr>& args, Frame& caller);
  template <class Bind>
  Var RunProcedure(Procedure& procedure, Bind&& bind);
  Var Invoke(IDispatch* object, DISPID id, WORD flags, const std::vector<ExprPtr>* args, Frame& frame,
             const std::u16string& name, const VARIANT* putValue = nullptr);
  DISPID MemberId(IDispatch* object, const std::u16string& name);
  DISPID MemberId(const MemberExpr& member, IDispatch* object);
  Var Index(const Var& array, const std::vector<ExprPtr>& args, Frame& frame);
  VARIANT* Element(VARIANT& array, const std::vector<ExprPtr>& args, Frame& frame);
  Var CallBuiltin(int builtin, const std::vector<ExprPtr>* args, Frame& frame, const std::u16string& name);

  CVBScriptEngine& m_engine;
  std::vector<std::unique_ptr<Program>> m_programs;
  std::vector<std::unique_ptr<Global>> m_globals;
  std::unordered_map<std::u16string, Global*> m_globalIndex;
  std::unordered_map<std::u16string, Procedure*> m_procedures;
  // Identifiers for the host: one per global name ever asked for.
  std::vector<std::u16string> m_names;
  std::unordered_map<std::u16string, DISPID> m_ids;
  ErrObject* m_err;
  int m_callDepth = 0;
  std::uint32_t m_random = 0x50000;
};

}  // namespace vbs
