/*
 * Runs parsed VBScript programs by walking their trees. Register merges a program's constants,
 * variables and procedures into shared tables and returns the program, whose top-level statements
 * Run then executes; calls from script or host go through RunProcedure with a new Frame.
 * Statements evaluate expressions, and names are looked up by Resolve, which remembers the binding
 * in the tree node. Errors travel as thrown Error objects that ExecBlock either records in Err or
 * passes on, while Exit statements travel as Flow values. Members of objects are found by MemberId
 * and called through Invoke.
 */
#include "VbsInterpreter.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

#include "VBScriptEngine.h"
#include "VbsBuiltins.h"
#include "VbsErrObject.h"

namespace vbs {

namespace {

// A call nested 1001 deep raises error 28; script calls recurse on the native stack, which would
// otherwise run out.
constexpr int kMaxCallDepth = 1000;

bool IsObjectValue(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }

// A plain copy of a value that may come by reference.
Var Plain(const VARIANT& v) {
  const VARIANT* p = orvex::com::Deref(&v);
  if (!p) Raise(13);
  return Var(*p);
}

// The pointer returned is borrowed: from v when it holds an IDispatch, otherwise from holder,
// which takes the queried reference. Both must outlive its use. A value that is no object raises
// 424 and Nothing raises 91.
IDispatch* DispatchOf(const VARIANT& v, Var& holder) {
  const VARIANT* p = orvex::com::Deref(&v);
  if (!p || !IsObjectValue(*p)) Raise(424);
  if (!p->punkVal) Raise(91);
  if (p->vt == VT_DISPATCH) return p->pdispVal;
  IDispatch* object = nullptr;
  if (p->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)) != S_OK || !object) Raise(438);
  holder.Clear();
  holder.vt = VT_DISPATCH;
  holder.pdispVal = object;  // the holder keeps the reference
  return object;
}

// The text of one line of a program's source.
std::u16string LineOf(const std::u16string& source, int line) {
  std::size_t begin = 0;
  for (int n = 0; n < line && begin != std::u16string::npos; ++n) {
    begin = source.find(u'\n', begin);
    if (begin != std::u16string::npos) ++begin;
  }
  if (begin == std::u16string::npos) return {};
  std::size_t end = source.find(u'\n', begin);
  std::u16string text = source.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  return text;
}

// Arguments for a host call, last first; variables go by reference.
struct HostArgs {
  std::vector<VARIANT> values;
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  DISPID putId = DISPID_PROPERTYPUT;
  ~HostArgs() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

}  // namespace

// The state of one procedure call, or of a program's top-level run, where procedure is null. That
// null decides whether an undeclared name becomes a global or an implicit local.
struct Interpreter::Frame {
  Procedure* procedure = nullptr;
  const Program* program = nullptr;
  // slots and refs have the same length and index. Where refs holds a pointer, Slot uses the
  // caller's variable instead of the value in slots.
  std::vector<Var> slots;
  std::vector<VARIANT*> refs;  // a ByRef parameter's variable in the caller
  // Undeclared names assigned in a procedure, by folded name. VariableRef hands out addresses of
  // these values, which stay valid as the map grows because its nodes do not move.
  std::unordered_map<std::u16string, Var> implicit;
  std::vector<Var> with;
  // Belongs to this frame alone: a called procedure starts with it off, so an error there ends
  // that procedure, and the caller, if it has the mode on, resumes after the calling statement.
  bool resumeNext = false;
  bool optionExplicit = false;
};

Interpreter::Interpreter(CVBScriptEngine& engine) : m_engine(engine), m_err(new ErrObject()) {}

Interpreter::~Interpreter() {
  // Values may hold host objects; they go before the programs that name them.
  m_globals.clear();
  m_err->Release();
}

void Interpreter::Locate(Error& error, const Program* program, int line, int column) const {
  if (error.line >= 0) return;
  const int start = program ? program->startingLine : 0;
  error.line = line + start;
  error.column = column;
  if (program) error.lineText = LineOf(program->source, line);
}

// ---- programs and globals ----

Program& Interpreter::Register(std::unique_ptr<Program> program) {
  // A constant takes over a global of the same name, replacing its value and making it read-only.
  // Globals are held by pointer, so the addresses that names bind to survive growth of m_globals.
  for (const auto& [name, value] : program->constants) {
    const std::u16string folded = FoldCase(name);
    auto& global = m_globalIndex[folded];
    if (!global) {
      m_globals.push_back(std::make_unique<Global>());
      global = m_globals.back().get();
      global->name = name;
    }
    global->value = value;
    global->isConst = true;
  }
  for (const std::u16string& name : program->globals) {
    const std::u16string folded = FoldCase(name);
    // A variable declared again by a later program keeps the value it has.
    if (m_globalIndex.count(folded)) continue;
    m_globals.push_back(std::make_unique<Global>());
    m_globals.back()->name = name;
    m_globalIndex[folded] = m_globals.back().get();
  }
  for (auto& procedure : program->procedures) {
    procedure->program = program.get();
    // A later procedure of the same name replaces the earlier one in the table. The earlier
    // program stays in m_programs, so names already bound to its procedure still point at a live
    // one.
    m_procedures[procedure->folded] = procedure.get();
  }
  m_programs.push_back(std::move(program));
  return *m_programs.back();
}

const Var* Interpreter::FindConstant(const std::u16string& folded) const {
  auto found = m_globalIndex.find(folded);
  return found != m_globalIndex.end() && found->second->isConst ? &found->second->value : nullptr;
}

void Interpreter::Run(Program& program) {
  Frame frame;
  frame.program = &program;
  frame.optionExplicit = program.optionExplicit;
  ExecBlock(program.body, frame);
}

// An id is the 1-based place of a name in m_names: the first name gets 1 and GlobalName(1) reads
// index 0. The id stands for the name, not for what it names now, so it stays valid when a later
// program redefines a procedure. With create set, an unknown name becomes a new global.
DISPID Interpreter::GlobalId(std::u16string_view name, bool create) {
  const std::u16string folded = FoldCase(name);
  auto found = m_ids.find(folded);
  if (found != m_ids.end()) return found->second;
  const bool known = m_procedures.count(folded) || m_globalIndex.count(folded);
  if (!known) {
    if (!create) return DISPID_UNKNOWN;
    m_globals.push_back(std::make_unique<Global>());
    m_globals.back()->name = std::u16string(name);
    m_globalIndex[folded] = m_globals.back().get();
  }
  m_names.push_back(folded);
  const DISPID id = static_cast<DISPID>(m_names.size());
  m_ids[folded] = id;
  return id;
}

const std::u16string* Interpreter::GlobalName(DISPID id) const {
  if (id < 1 || id > static_cast<DISPID>(m_names.size())) return nullptr;
  return &m_names[id - 1];
}

Procedure* Interpreter::ProcedureOf(DISPID id) const {
  const std::u16string* name = GlobalName(id);
  if (!name) return nullptr;
  auto found = m_procedures.find(*name);
  return found == m_procedures.end() ? nullptr : found->second;
}

Global* Interpreter::VariableOf(DISPID id) const {
  const std::u16string* name = GlobalName(id);
  if (!name) return nullptr;
  auto found = m_globalIndex.find(*name);
  return found == m_globalIndex.end() ? nullptr : found->second;
}

// Global names in the order they were declared: procedures first, then variables.
DISPID Interpreter::NextGlobal(DISPID after) const {
  // The list is rebuilt for each request. With procedure f and variable x, DISPID_STARTENUM gives
  // the id of f, that id gives the id of x, and that one gives DISPID_UNKNOWN, which ends the
  // enumeration.
  std::vector<std::u16string> order;
  for (const auto& program : m_programs)
    for (const auto& procedure : program->procedures) order.push_back(procedure->folded);
  for (const auto& global : m_globals) order.push_back(FoldCase(global->name));
  bool passed = after == DISPID_STARTENUM;
  const std::u16string* current = GlobalName(after);
  for (const std::u16string& name : order) {
    if (passed) return const_cast<Interpreter*>(this)->GlobalId(name, false);
    if (current && name == *current) passed = true;
  }
  return DISPID_UNKNOWN;
}

// ---- random numbers: the language's own 24-bit sequence ----

double Interpreter::NextRandom(double argument, bool given) {
  // Zero repeats the last number without a step. The state has 24 bits and is divided by 2 to the
  // 24th, so results lie from 0 up to but not including 1.
  if (given && argument == 0) return m_random / 16777216.0;
  if (given && argument < 0) {
    float f = static_cast<float>(argument);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    m_random = (bits + (bits >> 24)) & 0xFFFFFF;
  }
  // Overflow of the unsigned product does no harm, as just the low 24 bits are kept. From state 0
  // the next state is 12820163, which gives about 0.764.
  m_random = (m_random * 1140671485u + 12820163u) & 0xFFFFFF;
  return m_random / 16777216.0;
}

void Interpreter::Randomize(double seed, bool given) {
  if (!given) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 86400000000LL) / 1e6;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
  // The two halves of the seed's upper word are folded into bits 8 to 23, while the low 8 bits of
  // the old state stay, so the same seed can lead to different numbers. Seed 1.0 has upper word
  // 0x3FF00000, giving 0x3FF000 plus the old low byte.
  m_random = (m_random & 0xFF) | (((high & 0xFFFF) ^ (high >> 16)) << 8);
  m_random &= 0xFFFFFF;
}

// ---- statements ----

void Interpreter::Tick() {
  // Called in loop turns and at the start of procedure calls, so a script that loops without end
  // still stops. ExecBlock rethrows Abort whatever the error mode is, so On Error Resume Next
  // cannot swallow it.
  if (m_engine.TimeIsUp()) throw Abort{};
}

// Each statement has its own try, so after a recorded error execution goes on with the next
// statement of this same block. Blocks nested in one procedure share the frame, so the innermost
// one that holds the failing statement is the one that resumes.
Interpreter::Flow Interpreter::ExecBlock(const Block& block, Frame& frame) {
  for (const StmtPtr& statement : block) {
    Flow flow;
    try {
      flow = Exec(*statement, frame);
    } catch (Error& error) {
      Locate(error, frame.program, statement->line, statement->column);
      if (!frame.resumeNext) throw;
      m_err->Set(error);
      continue;
    } catch (Abort& abort) {
      Locate(abort.where, frame.program, statement->line, statement->column);  // the innermost
      throw;
    }
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::Exec(const Stmt& statement, Frame& frame) {
  switch (statement.kind) {
    case StmtKind::Assign: ExecAssign(static_cast<const AssignStmt&>(statement), frame); return Flow::Normal;
    case StmtKind::Call: {
      const Expr& call = *static_cast<const CallStmt&>(statement).call;
      if (call.kind == ExprKind::Call) {
        const auto& c = static_cast<const CallExpr&>(call);
        EvalCall(*c.target, &c.args, frame, true);
      } else {
        EvalCall(call, nullptr, frame, true);
      }
      return Flow::Normal;
    }
    case StmtKind::Dim: ExecDim(static_cast<const DimStmt&>(statement).items, frame, false, false); return Flow::Normal;
    case StmtKind::ReDim: {
      const auto& r = static_cast<const ReDimStmt&>(statement);
      ExecDim(r.items, frame, true, r.preserve);
      return Flow::Normal;
    }
    case StmtKind::Erase:
      for (const auto& name : static_cast<const EraseStmt&>(statement).names) {
        VARIANT* array = VariableRef(*name, frame, false);
        if (!array || !(array->vt & VT_ARRAY)) Raise(13, name->name);
        // An array with fixed bounds keeps its shape and its elements become Empty; they are
        // cleared as one flat run, whatever the number of dimensions. Another array loses its
        // storage and must be given bounds by ReDim before its elements can be used.
        if (array->parray && (array->parray->fFeatures & FADF_FIXEDSIZE)) {
          const ULONG count = SafeArrayCount(array->parray);
          auto* elements = static_cast<VARIANT*>(array->parray->pvData);
          for (ULONG i = 0; i < count; ++i) VariantClear(&elements[i]);
        } else {
          VariantClear(array);
          array->vt = VT_ARRAY | VT_VARIANT;
          array->parray = nullptr;
        }
      }
      return Flow::Normal;
    case StmtKind::If: {
      const auto& s = static_cast<const IfStmt&>(statement);
      for (const auto& branch : s.branches)
        if (Truth(*branch.condition, frame)) return ExecBlock(branch.body, frame);
      return ExecBlock(s.otherwise, frame);
    }
    case StmtKind::Select: return ExecSelect(static_cast<const SelectStmt&>(statement), frame);
    case StmtKind::For: return ExecFor(static_cast<const ForStmt&>(statement), frame);
    case StmtKind::ForEach: return ExecForEach(static_cast<const ForEachStmt&>(statement), frame);
    case StmtKind::Do: return ExecDo(static_cast<const DoStmt&>(statement), frame);
    case StmtKind::While: {
      const auto& s = static_cast<const WhileStmt&>(statement);
      while (Truth(*s.condition, frame)) {
        Tick();
        const Flow flow = ExecBlock(s.body, frame);
        // Exit Do and Exit For are not taken here but pass on to an enclosing loop of that kind.
        if (flow != Flow::Normal) return flow;
      }
      return Flow::Normal;
    }
    case StmtKind::Exit:
      switch (static_cast<const ExitStmt&>(statement).what) {
        case ExitStmt::Do: return Flow::ExitDo;
        case ExitStmt::For: return Flow::ExitFor;
        default: return Flow::ExitProcedure;
      }
    case StmtKind::OnError:
      frame.resumeNext = static_cast<const OnErrorStmt&>(statement).resumeNext;
      m_err->Clear();
      return Flow::Normal;
    case StmtKind::With: {
      const auto& s = static_cast<const WithStmt&>(statement);
      Var object = Eval(*s.object, frame);
      Var holder;
      // Checked before the push, so a value that is no object fails here and leaves the With stack
      // as it was.
      DispatchOf(object, holder);
      frame.with.push_back(std::move(object));
      // The destructor pops on every way out, exceptions included; otherwise a later member
      // without an object would use the wrong entry.
      struct Pop {
        Frame& f;
        ~Pop() { f.with.pop_back(); }
      } pop{frame};
      return ExecBlock(s.body, frame);
    }
    case StmtKind::Randomize: {
      const auto& s = static_cast<const RandomizeStmt&>(statement);
      if (s.seed)
        Randomize(ToDouble(Eval(*s.seed, frame)), true);
      else
        Randomize(0, false);
      return Flow::Normal;
    }
    case StmtKind::Nop: return Flow::Normal;
  }
  return Flow::Normal;
}

void Interpreter::ExecAssign(const AssignStmt& statement, Frame& frame) {
  Var value = Eval(*statement.value, frame);
  if (statement.isSet) {
    if (!IsObjectValue(value)) Raise(424);
  } else if (IsObjectValue(value)) {
    value = ValueOf(value);  // without Set an object gives its default value
  }
  Assign(*statement.target, std::move(value), frame, statement.isSet);
}

Interpreter::Flow Interpreter::ExecFor(const ForStmt& statement, Frame& frame) {
  const auto& variableName = static_cast<const NameExpr&>(*statement.variable);
  // Start, end and step are evaluated once, so changes the body makes to their variables do not
  // alter the loop.
  Var from = ValueOf(Eval(*statement.from, frame));
  Var to = ValueOf(Eval(*statement.to, frame));
  Var step = statement.step ? ValueOf(Eval(*statement.step, frame)) : Var::Int(1);
  if (from.IsNull() || to.IsNull() || step.IsNull()) Raise(94);
  // The counter takes the type of its start and step ("For i = 0 To c.Count - 1" counts in
  // integers although the end, read from a text, is a Double).
  const bool integral = (from.vt == VT_I2 || from.vt == VT_I4) && (step.vt == VT_I2 || step.vt == VT_I4);
  const double end = ToDouble(to);
  const double increment = ToDouble(step);
  Var counter = integral ? Var(from) : Var::Double(ToDouble(from));
  for (;;) {
    VARIANT* variable = VariableRef(variableName, frame, true);
    if (!variable) Raise(501, variableName.name);
    double current;
    if (counter.vt == VT_I2 || counter.vt == VT_I4) {
      current = counter.vt == VT_I2 ? counter.iVal : counter.lVal;
      // The copy below overwrites the variable without freeing anything, so a text or object it
      // holds must be released first.
      if (OwnsContent(variable->vt)) VariantClear(variable);
      *variable = counter;  // a plain number: copied as it is
    } else {
      VariantCopy(variable, &counter);
      current = ToDouble(counter);
    }
    // The counter was stored before this test, so For i = 1 To 3 leaves i at 4, and For i = 5 To 1
    // runs no turn but sets i to 5. A step of 0 counts as upward and does not by itself bring the
    // loop to an end.
    if (increment >= 0 ? current > end : current < end) return Flow::Normal;
    Tick();
    const Flow flow = ExecBlock(statement.body, frame);
    if (flow == Flow::ExitFor) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    // The body may have changed the counter; the next turn counts on from its value.
    variable = VariableRef(variableName, frame, true);
    if (integral && (variable->vt == VT_I2 || variable->vt == VT_I4)) {
      // The sum is made in 64 bits, so it cannot overflow: 2147483647 plus 1 becomes the Double
      // 2147483648, and the turn after that adds through Binary.
      const long long next = static_cast<long long>(variable->vt == VT_I2 ? variable->iVal : variable->lVal) +
                             static_cast<long long>(increment);
      counter = next >= -2147483648LL && next <= 2147483647LL ? Var::Int(static_cast<int>(next))
                                                              : Var::Double(static_cast<double>(next));
    } else {
      counter = Binary(Op::Add, *variable, step);
    }
  }
}

Interpreter::Flow Interpreter::ExecForEach(const ForEachStmt& statement, Frame& frame) {
  const auto& variableName = static_cast<const NameExpr&>(*statement.variable);
  Var collection = Eval(*statement.collection, frame);
  // Gives nothing to go on with the next item, or the Flow the whole statement must return. Exit
  // For is used up here and becomes Normal.
  auto visit = [&](const VARIANT& item) -> std::optional<Flow> {
    Assign(variableName, Plain(item), frame, true);
    Tick();
    const Flow flow = ExecBlock(statement.body, frame);
    if (flow == Flow::ExitFor) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    return std::nullopt;
  };
  if (collection.IsArray()) {
    // A copy: the body may change the array while it is walked.
    SAFEARRAY* array = collection.parray;
    const ULONG count = SafeArrayCount(array);
    for (ULONG i = 0; i < count; ++i)
      if (auto flow = visit(static_cast<VARIANT*>(array->pvData)[i])) return *flow;
    return Flow::Normal;
  }
  if (!IsObjectValue(collection)) Raise(451);
  Var holder;
  IDispatch* object = DispatchOf(collection, holder);
  const DISPID count = MemberId(object, u"Count");
  const DISPID item = MemberId(object, u"Item");
  if (count == DISPID_UNKNOWN || item == DISPID_UNKNOWN) Raise(451);
  // Count is read once and items are asked for by index from 0: a count of 3 asks for 0, 1 and 2.
  // Items the body adds do not lengthen the loop.
  const int total = ToInt(Invoke(object, count, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, frame, u"Count"));
  for (int i = 0; i < total; ++i) {
    Var index = Var::Long(i);
    HostArgs args;
    args.values.resize(1);
    VariantInit(&args.values[0]);
    VariantCopy(&args.values[0], &index);
    args.params.rgvarg = args.values.data();
    args.params.cArgs = 1;
    Var element;
    HRESULT hr;
    {
      CScriptEngineBase::CHostCall call(m_engine);
      hr = object->Invoke(item, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &args.params,
                          &element, nullptr, nullptr);
    }
    if (FAILED(hr)) RaiseHresult(hr, u"Item");
    if (auto flow = visit(element)) return *flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::ExecDo(const DoStmt& statement, Frame& frame) {
  for (;;) {
    // A test before the body can leave it unrun; one after it lets the body run once first. With
    // neither, the loop lasts until an exit, an error or the time limit.
    if (statement.test == DoStmt::WhileBefore && !Truth(*statement.condition, frame)) return Flow::Normal;
    if (statement.test == DoStmt::UntilBefore && Truth(*statement.condition, frame)) return Flow::Normal;
    Tick();
    const Flow flow = ExecBlock(statement.body, frame);
    if (flow == Flow::ExitDo) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    if (statement.test == DoStmt::WhileAfter && !Truth(*statement.condition, frame)) return Flow::Normal;
    if (statement.test == DoStmt::UntilAfter && Truth(*statement.condition, frame)) return Flow::Normal;
  }
}

Interpreter::Flow Interpreter::ExecSelect(const SelectStmt& statement, Frame& frame) {
  // The subject is evaluated once; case values are evaluated in order up to the first equal one,
  // so those after it are not run.
  Var subject = ValueOf(Eval(*statement.subject, frame));
  for (const auto& c : statement.cases)
    for (const auto& value : c.values)
      if (Compare(subject, Eval(*value, frame)) == 0) return ExecBlock(c.body, frame);
  return statement.hasElse ? ExecBlock(statement.otherwise, frame) : Flow::Normal;
}

void Interpreter::ExecDim(const std::vector<DimStmt::Item>& items, Frame& frame, bool redim, bool preserve) {
  for (const auto& item : items) {
    VARIANT* variable = VariableRef(*item.name, frame, true);
    if (!variable) Raise(501, item.name->name);
    if (!item.isArray) continue;
    if (item.bounds.empty()) {  // Dim a(): an array without elements yet
      if (!(variable->vt & VT_ARRAY)) {
        VariantClear(variable);
        variable->vt = VT_ARRAY | VT_VARIANT;
        variable->parray = nullptr;
      }
      continue;
    }
    if (!redim && (variable->vt & VT_ARRAY) && variable->parray) continue;  // a Dim met again keeps its array
    std::vector<SAFEARRAYBOUND> bounds;
    for (const auto& bound : item.bounds) {
      const LONG upper = ToLong(Eval(*bound, frame));
      // Bounds are upper indices: a(4) makes 5 elements, and -1 makes none. Anything lower raises
      // 9.
      if (upper < -1) Raise(9);
      bounds.push_back(SAFEARRAYBOUND{static_cast<ULONG>(upper + 1), 0});
    }
    if (redim && (variable->vt & VT_ARRAY) && variable->parray && (variable->parray->fFeatures & FADF_FIXEDSIZE))
      Raise(10);
    // Preserve works on the existing array and so needs the same number of dimensions; going from
    // a(3) to a(3, 2) raises 9.
    if (redim && preserve && (variable->vt & VT_ARRAY) && variable->parray) {
      SAFEARRAY* array = variable->parray;
      if (array->cDims != bounds.size()) Raise(9);
      for (std::size_t d = 0; d + 1 < bounds.size(); ++d)
        if (array->rgsabound[d].cElements != bounds[d].cElements) Raise(9);
      if (FAILED(SafeArrayRedim(array, &bounds.back()))) Raise(7);
      continue;
    }
    // Built before the old value is released, so when memory runs out the variable keeps what it
    // had.
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
    if (!array) Raise(7);
    // This mark is what Erase and ReDim test to tell a fixed array from one they may replace.
    if (!redim) array->fFeatures |= FADF_FIXEDSIZE;
    VariantClear(variable);
    variable->vt = VT_ARRAY | VT_VARIANT;
    variable->parray = array;
  }
}

// ---- names ----

VARIANT& Interpreter::Slot(Frame& frame, int slot) {
  VARIANT* ref = frame.refs[slot];
  return ref ? *ref : frame.slots[slot];
}

void Interpreter::Resolve(const NameExpr& constName, Frame& frame, bool create) {
  auto& name = const_cast<NameExpr&>(constName);  // bindings are remembered in the tree
  // The order decides which meaning wins: script variables, procedures, named items, members of
  // global items, built-in functions, built-in constants. A script may thus reuse a built-in name.
  // The result stays in the node, so later visits skip the search; a name left Unbound is searched
  // for again.
  if (auto global = m_globalIndex.find(name.folded); global != m_globalIndex.end()) {
    name.binding = Binding::Global;
    name.global = global->second;
    return;
  }
  if (auto procedure = m_procedures.find(name.folded); procedure != m_procedures.end()) {
    name.binding = Binding::Procedure;
    name.procedure = procedure->second;
    return;
  }
  if (CScriptEngineBase::NamedItem* item = m_engine.FindItem(name.name)) {
    name.binding = Binding::Item;
    name.item = item;
    return;
  }
  for (const auto& item : m_engine.Items()) {
    if (!(item->flags & SCRIPTITEM_GLOBALMEMBERS)) continue;
    IDispatch* object = nullptr;
    {
      CScriptEngineBase::CHostCall call(m_engine);
      object = m_engine.ItemObject(*item);
    }
    const DISPID id = object ? MemberId(object, name.name) : DISPID_UNKNOWN;
    if (id == DISPID_UNKNOWN) continue;
    name.binding = Binding::ItemMember;
    name.item = item.get();
    name.member = id;
    return;
  }
  if (int builtin = FindBuiltin(name.folded); builtin >= 0) {
    name.binding = Binding::Builtin;
    name.builtin = builtin;
    return;
  }
  if (int constant = FindBuiltinConstant(name.folded); constant >= 0) {
    name.binding = Binding::Constant;
    name.builtin = constant;
    return;
  }
  // Reads pass create as false and leave the name unbound; EvalName then raises 500 itself under
  // Option Explicit.
  if (!create) return;
  if (frame.optionExplicit) Raise(500, name.name);
  // The node is shared by the calls of the procedure while an implicit local belongs to one frame,
  // so no binding may be stored in it.
  if (frame.procedure) return;  // an implicit local, kept by the frame
  m_globals.push_back(std::make_unique<Global>());
  m_globals.back()->name = name.name;
  m_globalIndex[name.folded] = m_globals.back().get();
  name.binding = Binding::Global;
  name.global = m_globals.back().get();
}

// Gives the address of the variable a name stands for. It is null when the name means something
// that cannot be written in place, such as a constant or a procedure, or when create is off and
// there is no such variable. Callers then raise an error or fall back to a copy.
VARIANT* Interpreter::VariableRef(const NameExpr& name, Frame& frame, bool create) {
  if (name.binding == Binding::Local) return &Slot(frame, name.slot);
  if (frame.procedure) {
    // Looked at before a global binding: once this call has made an implicit local, it stays with
    // it even if a global of that name turns up meanwhile.
    auto implicit = frame.implicit.find(name.folded);
    if (implicit != frame.implicit.end()) return &implicit->second;
  }
  if (name.binding == Binding::Unbound) Resolve(name, frame, create);
  switch (name.binding) {
    case Binding::Global:
      if (name.global->isConst) return nullptr;
      return &name.global->value;
    case Binding::Unbound:
      if (!create || !frame.procedure) return nullptr;
      return &frame.implicit[name.folded];
    default: return nullptr;
  }
}

void Interpreter::Assign(const Expr& target, Var value, Frame& frame, bool isSet) {
  switch (target.kind) {
    case ExprKind::Name: {
      const auto& name = static_cast<const NameExpr&>(target);
      VARIANT* variable = VariableRef(name, frame, true);
      if (!variable && name.binding == Binding::ItemMember) {
        Invoke(ItemObjectOf(name), name.member, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, nullptr, frame,
               name.name, &value);
        return;
      }
      if (!variable) Raise(501, name.name);
      VariantClear(variable);
      *variable = value;
      // The copy took over the content, so the source is emptied; otherwise its destructor would
      // free what the variable now holds.
      VariantInit(&value);
      return;
    }
    case ExprKind::Member: {
      const auto& member = static_cast<const MemberExpr&>(target);
      Var holder;
      IDispatch* object = ObjectFor(member, frame, holder);
      const DISPID id = MemberId(member, object);
      Invoke(object, id, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, nullptr, frame, member.name, &value);
      return;
    }
    case ExprKind::Call: {
      const auto& call = static_cast<const CallExpr&>(target);
      if (call.target->kind == ExprKind::Member) {
        const auto& member = static_cast<const MemberExpr&>(*call.target);
        Var holder;
        IDispatch* object = ObjectFor(member, frame, holder);
        const DISPID id = MemberId(member, object);
        Invoke(object, id, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, &call.args, frame, member.name,
               &value);
        return;
      }
      VARIANT* container = nullptr;
      Var computed;
      if (call.target->kind == ExprKind::Name) {
        const auto& name = static_cast<const NameExpr&>(*call.target);
        container = VariableRef(name, frame, false);
        if (!container && name.binding == Binding::Item) {
          computed = EvalName(name, frame);
          container = &computed;
        }
        if (!container) Raise(name.binding == Binding::Unbound ? 13 : 501, name.name);
      } else {
        computed = Eval(*call.target, frame);
        container = &computed;
      }
      if (container->vt & VT_ARRAY) {
        VARIANT* element = Element(*container, call.args, frame);
        VariantClear(element);
        *element = value;
        VariantInit(&value);
        return;
      }
      if (IsObjectValue(*container)) {
        Var holder;
        IDispatch* object = DispatchOf(*container, holder);
        Invoke(object, DISPID_VALUE, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, &call.args, frame, u"",
               &value);
        return;
      }
      Raise(13);
    }
    default: Raise(501);
  }
}

// ---- expressions ----

bool Interpreter::Truth(const Expr& expr, Frame& frame) {
  Var value = Eval(expr, frame);
  if (value.vt == VT_BOOL) return value.boolVal != 0;
  Var plain = ValueOf(value);
  // Null counts as false, so an If takes its other branch and a While ends, without an error.
  if (plain.IsNull()) return false;
  return ToBool(plain);
}

Var Interpreter::Eval(const Expr& expr, Frame& frame) {
  switch (expr.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(expr).value;
    case ExprKind::Name: return EvalName(static_cast<const NameExpr&>(expr), frame);
    case ExprKind::Paren: return Eval(*static_cast<const ParenExpr&>(expr).inner, frame);
    case ExprKind::Member:
      try {
        return EvalMember(static_cast<const MemberExpr&>(expr), nullptr, frame, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
      } catch (Error& error) {
        Locate(error, frame.program, expr.line, expr.column);
        throw;
      }
    case ExprKind::Call:
      try {
        const auto& call = static_cast<const CallExpr&>(expr);
        return EvalCall(*call.target, &call.args, frame, false);
      } catch (Error& error) {
        Locate(error, frame.program, expr.line, expr.column);
        throw;
      }
    case ExprKind::Unary: {
      const auto& u = static_cast<const UnaryExpr&>(expr);
      return Unary(u.op, Eval(*u.operand, frame));
    }
    case ExprKind::Binary: {
      const auto& b = static_cast<const BinaryExpr&>(expr);
      // Both sides are evaluated, left first, whatever the operator: the left side cannot guard
      // the right one.
      Var left = Eval(*b.left, frame);
      Var right = Eval(*b.right, frame);
      try {
        return Binary(b.op, left, right);
      } catch (Error& error) {
        Locate(error, frame.program, expr.line, expr.column);
        throw;
      }
    }
  }
  Raise(51);
}

Var Interpreter::EvalName(const NameExpr& name, Frame& frame) {
  if (name.binding == Binding::Local) return Plain(Slot(frame, name.slot));
  if (frame.procedure && name.binding == Binding::Unbound) {
    auto implicit = frame.implicit.find(name.folded);
    if (implicit != frame.implicit.end()) return implicit->second;
  }
  if (name.binding == Binding::Unbound) Resolve(name, frame, false);
  switch (name.binding) {
    case Binding::Global: return name.global->value;
    case Binding::Procedure: {
      static const std::vector<ExprPtr> none;
      // A bare procedure name is a call without arguments; a Sub gives no value and so raises 13.
      if (!name.procedure->isFunction) Raise(13, name.name);
      return CallProcedure(*name.procedure, none, frame);
    }
    case Binding::Item: return Var::Object(ItemObjectOf(name));
    case Binding::ItemMember:
      return Invoke(ItemObjectOf(name), name.member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, frame, name.name);
    case Binding::Builtin: return CallBuiltin(name.builtin, nullptr, frame, name.name);
    case Binding::Constant: return BuiltinConstantAt(name.builtin);
    default: break;
  }
  if (frame.optionExplicit) Raise(500, name.name);
  return Var();  // a name never assigned reads as Empty
}

IDispatch* Interpreter::ItemObjectOf(const NameExpr& name) {
  auto* item = static_cast<CScriptEngineBase::NamedItem*>(name.item);
  IDispatch* object = item->object;
  if (!object) {
    CScriptEngineBase::CHostCall call(m_engine);
    object = m_engine.ItemObject(*item);
  }
  if (!object) Raise(424, name.name);
  return object;
}

// Callers keep holder alive until their call is done, since the pointer may be borrowed from it.
// Without an object part the innermost With supplies the object, and outside a With error 505 is
// raised.
IDispatch* Interpreter::ObjectFor(const MemberExpr& member, Frame& frame, Var& holder) {
  if (!member.object) {
    if (frame.with.empty()) Raise(505);
    return DispatchOf(frame.with.back(), holder);
  }
  holder = Eval(*member.object, frame);
  if (!IsObjectValue(holder)) Raise(424, member.name);
  Var owned;
  IDispatch* object = DispatchOf(holder, owned);
  // DispatchOf put a queried reference in owned; it must move to holder, since owned would release
  // it on return.
  if (owned.vt == VT_DISPATCH) holder = std::move(owned);
  return object;
}

Var Interpreter::EvalMember(const MemberExpr& member, const std::vector<ExprPtr>* args, Frame& frame, WORD flags) {
  Var holder;
  IDispatch* object = ObjectFor(member, frame, holder);
  const DISPID id = MemberId(member, object);
  return Invoke(object, id, flags, args, frame, member.name);
}

// A call: of a procedure, a built-in, a member, an array element or an object's default member.
Var Interpreter::EvalCall(const Expr& target, const std::vector<ExprPtr>* args, Frame& frame, bool statement) {
  // An expression cannot tell a method from a property read, so it asks for both; a statement asks
  // for a method.
  const WORD flags = statement ? DISPATCH_METHOD : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  if (target.kind == ExprKind::Member)
    return EvalMember(static_cast<const MemberExpr&>(target), args, frame, flags);
  static const std::vector<ExprPtr> none;
  const std::vector<ExprPtr>& list = args ? *args : none;
  if (target.kind == ExprKind::Name) {
    const auto& name = static_cast<const NameExpr&>(target);
    if (name.binding == Binding::Unbound) {
      bool local = false;
      if (frame.procedure) local = frame.implicit.count(name.folded) > 0;
      if (!local) Resolve(name, frame, false);
    }
    switch (name.binding) {
      case Binding::Procedure: return CallProcedure(*name.procedure, list, frame);
      case Binding::Builtin: return CallBuiltin(name.builtin, args, frame, name.name);
      case Binding::ItemMember: return Invoke(ItemObjectOf(name), name.member, flags, args, frame, name.name);
      case Binding::Unbound:
        if (!(frame.procedure && frame.implicit.count(name.folded))) {
          // An unknown name used as a statement or with arguments raises 35; otherwise it is read
          // like a variable.
          if (statement || !list.empty()) Raise(35, name.name);
          return EvalName(name, frame);
        }
        break;
      default: break;
    }
    if (!args && !statement) return EvalName(name, frame);
    // An element of an array variable is read in place, without copying the array.
    if (VARIANT* variable = VariableRef(name, frame, false); variable && (variable->vt & VT_ARRAY))
      return Var(*Element(*variable, list, frame));
    Var value = EvalName(name, frame);
    if (value.IsArray()) return Index(value, list, frame);
    if (IsObjectValue(value)) {
      Var holder;
      IDispatch* object = DispatchOf(value, holder);
      return Invoke(object, DISPID_VALUE, flags, args, frame, name.name);
    }
    if (list.empty() && !statement) return value;
    Raise(13, name.name);
  }
  Var value = Eval(target, frame);
  if (!args) return value;
  if (value.IsArray()) return Index(value, list, frame);
  if (IsObjectValue(value)) {
    Var holder;
    IDispatch* object = DispatchOf(value, holder);
    return Invoke(object, DISPID_VALUE, flags, args, frame, u"");
  }
  Raise(13);
}

// The indices are evaluated first: they may run code that changes the array.
VARIANT* Interpreter::Element(VARIANT& arrayValue, const std::vector<ExprPtr>& args, Frame& frame) {
  std::vector<LONG> indices;
  indices.reserve(args.size());
  for (const auto& arg : args) {
    if (!arg) Raise(9);
    indices.push_back(ToLong(Eval(*arg, frame)));
  }
  SAFEARRAY* array = (arrayValue.vt & VT_ARRAY) ? arrayValue.parray : nullptr;
  if (!array || indices.size() != array->cDims) Raise(9);
  VARIANT* element = SafeArrayElement(array, indices.data());
  if (!element) Raise(9);
  return element;
}

Var Interpreter::Index(const Var& array, const std::vector<ExprPtr>& args, Frame& frame) {
  return Var(*Element(const_cast<Var&>(array), args, frame));  // read only
}

// ---- calls ----

// A call of a procedure: its frame, its arguments bound by `bind`, its body, its result.
template <class Bind>
Var Interpreter::RunProcedure(Procedure& procedure, Bind&& bind) {
  if (++m_callDepth > kMaxCallDepth) {
    // The guard below is not set up yet, so the count is taken back by hand; without this it would
    // stay too high after the error.
    --m_callDepth;
    Raise(28);
  }
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{m_callDepth};
  Tick();
  Frame frame;
  frame.procedure = &procedure;
  frame.program = procedure.program;
  frame.optionExplicit = procedure.optionExplicit;
  // Parameters use the first slots, in order, since both binders store argument i in slot i.
  frame.slots.resize(procedure.slotCount);
  frame.refs.assign(procedure.slotCount, nullptr);
  // Arguments are evaluated before this body starts and outside its ExecBlock, so an error in one
  // is the caller's to handle.
  bind(frame);
  for (const auto& [slot, value] : procedure.constants) frame.slots[slot] = value;
  ExecBlock(procedure.body, frame);
  if (!procedure.isFunction) return Var();
  // A function's result is what was assigned to its own name, kept in a slot of that name;
  // unassigned, it is Empty.
  return Plain(frame.slots[procedure.slots.at(procedure.folded)]);
}

Var Interpreter::CallProcedure(Procedure& procedure, const std::vector<ExprPtr>& args, Frame& caller) {
  if (args.size() != procedure.params.size()) Raise(450, procedure.name);
  for (const auto& arg : args)
    if (!arg) Raise(450, procedure.name);
  return RunProcedure(procedure, [&](Frame& frame) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const Expr& arg = *args[i];
      // For a ByRef parameter just a bare name is passed by reference: F(x) lets F change x, while
      // F((x)) has a Paren node and passes a copy.
      if (!procedure.params[i].byVal && arg.kind == ExprKind::Name) {
        if (VARIANT* variable = VariableRef(static_cast<const NameExpr&>(arg), caller, true)) {
          // If the caller's name is itself a ByRef parameter, VariableRef has followed it, so this
          // points at the original variable.
          frame.refs[i] = variable;
          continue;
        }
      }
      frame.slots[i] = Plain(Eval(arg, caller));
    }
  });
}

// Arguments from the host, last first; a variable it passes by reference binds a ByRef parameter.
Var Interpreter::CallFromHost(Procedure& procedure, DISPPARAMS& params) {
  const UINT count = params.cArgs - params.cNamedArgs;
  if (count != procedure.params.size()) Raise(450, procedure.name);
  return RunProcedure(procedure, [&](Frame& frame) {
    for (UINT i = 0; i < count; ++i) {
      // With 3 arguments, i = 0 reads index 2, the first one in script order. Named arguments lie
      // at the front of rgvarg and are thereby left out.
      VARIANT& arg = params.rgvarg[params.cArgs - 1 - i];
      if (!procedure.params[i].byVal && arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal) {
        frame.refs[i] = arg.pvarVal;
        continue;
      }
      frame.slots[i] = Plain(arg);
    }
  });
}

DISPID Interpreter::MemberId(const MemberExpr& member, IDispatch* object) {
  // The last object and id are kept in the node, so a loop on the same object asks once. An
  // unknown id is not reused, so a member added later is found.
  if (member.lastObject.Get() == object && member.lastId != DISPID_UNKNOWN) return member.lastId;
  const DISPID id = MemberId(object, member.name);
  member.lastObject = object;
  member.lastId = id;
  return id;
}

DISPID Interpreter::MemberId(IDispatch* object, const std::u16string& name) {
  DISPID id = DISPID_UNKNOWN;
  CScriptEngineBase::CHostCall call(m_engine);
  IDispatchEx* dynamic = nullptr;
  if (object->QueryInterface(IID_IDispatchEx, reinterpret_cast<void**>(&dynamic)) == S_OK && dynamic) {
    const HRESULT hr = dynamic->GetDispID(name.c_str(), fdexNameCaseInsensitive, &id);
    dynamic->Release();
    return hr == S_OK ? id : DISPID_UNKNOWN;
  }
  std::u16string copy = name;
  LPOLESTR names[] = {copy.data()};
  if (object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK) return DISPID_UNKNOWN;
  return id;
}

Var Interpreter::Invoke(IDispatch* object, DISPID id, WORD flags, const std::vector<ExprPtr>* args, Frame& frame,
                        const std::u16string& name, const VARIANT* putValue) {
  if (id == DISPID_UNKNOWN) Raise(438, name);
  HostArgs call;
  const std::size_t count = (args ? args->size() : 0) + (putValue ? 1 : 0);
  call.values.resize(count);
  for (VARIANT& v : call.values) VariantInit(&v);
  // Evaluation goes left to right while storage fills from the end. For o.P(a, b) = v the count is
  // 3: a goes to index 2, b to 1, and v is left index 0.
  std::size_t slot = count;  // filled last first
  if (args) {
    for (const auto& arg : *args) {
      VARIANT& out = call.values[--slot];
      if (!arg) {
        out.vt = VT_ERROR;
        out.scode = DISP_E_PARAMNOTFOUND;
        continue;
      }
      if (arg->kind == ExprKind::Name) {
        // Variables go by reference, as the host may write them.
        VARIANT* variable = VariableRef(static_cast<const NameExpr&>(*arg), frame, false);
        if (variable) {
          out.vt = VT_BYREF | VT_VARIANT;
          out.pvarVal = variable;
          continue;
        }
      }
      Var value = Eval(*arg, frame);
      // Ownership moves to the array, whose destructor clears it; value is emptied so that nothing
      // is freed twice.
      out = value;
      VariantInit(&value);
    }
  }
  if (putValue) {
    // A property put needs its value at index 0, named DISPID_PROPERTYPUT. It is copied, as the
    // caller still owns the original.
    VariantCopy(&call.values[0], putValue);
    call.params.rgdispidNamedArgs = &call.putId;
    call.params.cNamedArgs = 1;
  }
  call.params.rgvarg = call.values.empty() ? nullptr : call.values.data();
  call.params.cArgs = static_cast<UINT>(count);
  Var result;
  EXCEPINFO exception{};
  HRESULT hr;
  {
    CScriptEngineBase::CHostCall host(m_engine);
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &call.params, putValue ? nullptr : &result,
                        &exception, nullptr);
  }
  if (hr == DISP_E_EXCEPTION) {
    Error error;
    const SCODE scode = exception.scode;
    // wCode wins if set. Otherwise a code whose upper word is 0x800A is cut to its low word, so
    // 0x800A01B6 becomes 438, while another such as 0x80070057 stays whole.
    error.number = exception.wCode ? exception.wCode
                   : (static_cast<unsigned long>(scode) & 0xFFFF0000u) == 0x800A0000u ? (scode & 0xFFFF)
                                                                                    : scode;
    error.description = std::u16string(orvex::com::BstrView(exception.bstrDescription));
    error.source = std::u16string(orvex::com::BstrView(exception.bstrSource));
    // These strings belong to the caller of Invoke; they are copied above and freed before the
    // throw.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    throw error;
  }
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  if (hr == SCRIPT_E_REPORTED) {
    // The error has been reported already; the mark travels with it so that handlers further up
    // can tell.
    Error error;
    error.number = hr;
    error.reported = true;
    throw error;
  }
  if (FAILED(hr)) RaiseHresult(hr, name);
  // A result by reference points into memory the interpreter does not own, so its value is copied
  // before it leaves.
  if (result.vt & VT_BYREF) return Plain(result);
  return result;
}

Var Interpreter::CallBuiltin(int builtin, const std::vector<ExprPtr>* args, Frame& frame, const std::u16string& name) {
  const Builtin& function = BuiltinAt(builtin);
  std::vector<Var> values;
  if (args) {
    values.reserve(args->size());
    for (const auto& arg : *args) {
      if (!arg) Raise(449, name);
      // A variable is read where it is, as the host's methods read it: a copy of a large text or
      // array made only to ask its length would take as much memory again.
      if (arg->kind == ExprKind::Name)
        if (VARIANT* variable = VariableRef(static_cast<const NameExpr&>(*arg), frame, false)) {
          Var reference;
          reference.vt = VT_BYREF | VT_VARIANT;
          reference.pvarVal = variable;
          values.push_back(std::move(reference));
          continue;
        }
      values.push_back(Eval(*arg, frame));
    }
  }
  const int count = static_cast<int>(values.size());
  // Checked after the arguments have been evaluated, so their side effects happen even when the
  // count is wrong. A call without an argument list counts as 0.
  if (count < function.minArgs || count > function.maxArgs) Raise(450, name);
  return function.function(*this, values);
}

}  // namespace vbs
