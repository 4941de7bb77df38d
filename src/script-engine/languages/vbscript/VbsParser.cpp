/*
 * Turns VBScript source into a tree of statements and expressions by recursive descent, holding
 * one current token and at most one looked at ahead. Parse reads the top level and hands
 * procedures, classes and statements to their own methods; a failure leaves as a thrown
 * SyntaxError. Names start unbound: a procedure's locals are bound at its End, class members when
 * the class ends, and the scope around Execute or Eval code last, so the nearer meaning wins.
 * Constants are computed while parsing. Nesting and tree height are both bounded, since later
 * walks recurse over the tree.
 */
#include "VbsParser.h"

#include <algorithm>

namespace vbs {

namespace {

// A number and its message; the parser passes numbers around, and ErrorText finds the text when
// the error is thrown.
struct CompileError {
  int number;
  const char* text;
};

// Searched from the top by number, so the order is free, but a number raised without an entry here
// is reported with the text of a plain syntax error.
const CompileError kCompileErrors[] = {
    {28, "Out of stack space"},
    {1001, "Out of memory"},
    {1002, "Syntax error"},
    {1005, "Expected '('"},
    {1006, "Expected ')'"},
    {1007, "Expected ']'"},
    {1010, "Expected identifier"},
    {1011, "Expected '='"},
    {1012, "Expected 'If'"},
    {1013, "Expected 'To'"},
    {1014, "Expected 'End'"},
    {1015, "Expected 'Function'"},
    {1016, "Expected 'Sub'"},
    {1017, "Expected 'Then'"},
    {1018, "Expected 'Wend'"},
    {1019, "Expected 'Loop'"},
    {1020, "Expected 'Next'"},
    {1021, "Expected 'Case'"},
    {1022, "Expected 'Select'"},
    {1023, "Expected expression"},
    {1024, "Expected statement"},
    {1025, "Expected end of statement"},
    {1026, "Expected integer constant"},
    {1027, "Expected 'While' or 'Until'"},
    {1028, "Expected 'While', 'Until' or end of statement"},
    {1029, "Expected 'With'"},
    {1030, "Identifier too long"},
    {1031, "Invalid number"},
    {1032, "Invalid character"},
    {1033, "Unterminated string constant"},
    {1037, "Invalid use of 'Me' keyword"},
    {1039, "Invalid 'exit' statement"},
    {1040, "Invalid 'for' loop control variable"},
    {1041, "Name redefined"},
    {1042, "Must be first statement on the line"},
    {1044, "Cannot use parentheses when calling a Sub"},
    {1045, "Expected literal constant"},
    {1046, "Expected 'In'"},
    {1047, "Expected 'Class'"},
    {1048, "Must be defined inside a Class"},
    {1049, "Expected Let or Set or Get in property declaration"},
    {1050, "Expected 'Property'"},
    {1051, "Number of arguments must be consistent across properties specification"},
    {1052, "Cannot have multiple default property/method in a Class"},
    {1053, "Class initialize or terminate do not have arguments"},
    {1054, "Property set or let must have at least one argument"},
    {1056, "'Default' can be specified only on 'Property' or 'Function' or 'Sub'"},
    {1057, "'Default' specification must also specify 'Public'"},
    {1058, "'Default' specification can only be on Property Get"},
};

// Nesting deeper than the parser and the interpreter recurse.
constexpr int kTooDeep = 28;

// Binary operators with their binding strength; all are left-associative.
struct BinaryOperator {
  // The operator for the tree node; a higher precedence binds tighter, so with 12 for "*" and 9
  // for "+", "1 + 2 * 3" multiplies first.
  Op op;
  int precedence;
};

// Tells whether the token is a binary operator. Word operators such as Mod and And arrive as names
// with a keyword, hence the inner switch. `out` is left as it was when the answer is false.
bool BinaryOf(const Token& t, BinaryOperator& out) {
  switch (t.kind) {
    case Tok::Caret: out = {Op::Power, 14}; return true;
    case Tok::Star: out = {Op::Multiply, 12}; return true;
    case Tok::Slash: out = {Op::Divide, 12}; return true;
    case Tok::Backslash: out = {Op::IntDivide, 11}; return true;
    case Tok::Plus: out = {Op::Add, 9}; return true;
    case Tok::Minus: out = {Op::Subtract, 9}; return true;
    case Tok::Ampersand: out = {Op::Concat, 8}; return true;
    case Tok::Equal: out = {Op::Equal, 7}; return true;
    case Tok::NotEqual: out = {Op::NotEqual, 7}; return true;
    case Tok::Less: out = {Op::Less, 7}; return true;
    case Tok::Greater: out = {Op::Greater, 7}; return true;
    case Tok::LessEqual: out = {Op::LessEqual, 7}; return true;
    case Tok::GreaterEqual: out = {Op::GreaterEqual, 7}; return true;
    case Tok::Name:
      switch (t.keyword) {
        case Kw::Mod: out = {Op::Mod, 10}; return true;
        case Kw::Is: out = {Op::Is, 7}; return true;
        case Kw::And: out = {Op::And, 5}; return true;
        case Kw::Or: out = {Op::Or, 4}; return true;
        case Kw::Xor: out = {Op::Xor, 3}; return true;
        case Kw::Eqv: out = {Op::Eqv, 2}; return true;
        case Kw::Imp: out = {Op::Imp, 1}; return true;
        default: return false;
      }
    default: return false;
  }
}

// Not sits between the comparisons (7) and And (5): "Not a = b And c" reads as "(Not (a = b)) And
// c".
constexpr int kNotPrecedence = 6;
// A sign sits between "^" (14) and "*" (12): "-2 ^ 2" is -(2 ^ 2), that is -4, while "-2 * 3"
// negates the 2 first.
constexpr int kNegatePrecedence = 13;

// The nesting count alone would not catch a long "a & b & c ...": that chain is built in a loop
// without deeper calls, yet its tree grows by one level per operator.
constexpr int kMaxHeight = 1000;  // expression tree height: evaluation recurses this deep

// A null child, such as an argument left out or the object of a leading ".x", adds no height.
int HeightOf(const Expr* e) { return e ? e->height : 0; }

// Makes a node at the token's position. The line is the lexer's own, without m_startingLine,
// unlike the line of a Procedure or of an error that leaves the parser.
template <class T>
std::unique_ptr<T> At(const Token& token) {
  auto node = std::make_unique<T>();
  node->line = token.line;
  node->column = token.column;
  return node;
}

// Calls `visit` on every expression of a statement list, children before parents.
void VisitExpr(Expr* e, const std::function<void(Expr&)>& visit);
void VisitBlock(Block& block, const std::function<void(Expr&)>& visit);

// Walks an expression tree for the binding passes. Because a call's target is visited before the
// call itself, a visitor that must know how a name is used needs a pass of its own first, as in
// BindLocals.
void VisitExpr(Expr* e, const std::function<void(Expr&)>& visit) {
  // Optional parts (a For's step, a Randomize seed, a skipped argument) are null, so callers pass
  // them without checking.
  if (!e) return;
  switch (e->kind) {
    case ExprKind::Member: VisitExpr(static_cast<MemberExpr*>(e)->object.get(), visit); break;
    case ExprKind::Call: {
      auto* c = static_cast<CallExpr*>(e);
      VisitExpr(c->target.get(), visit);
      for (auto& a : c->args) VisitExpr(a.get(), visit);
      break;
    }
    case ExprKind::Unary: VisitExpr(static_cast<UnaryExpr*>(e)->operand.get(), visit); break;
    case ExprKind::Binary:
      VisitExpr(static_cast<BinaryExpr*>(e)->left.get(), visit);
      VisitExpr(static_cast<BinaryExpr*>(e)->right.get(), visit);
      break;
    case ExprKind::Paren: VisitExpr(static_cast<ParenExpr*>(e)->inner.get(), visit); break;
    // Kinds without children here are leaves; they still reach the visitor below, which is how
    // names get bound.
    default: break;
  }
  visit(*e);
}

// Shared by Dim and ReDim. The declared name is visited as well as the bounds, since it must be
// bound to its slot like a use of it.
void VisitItems(std::vector<DimStmt::Item>& items, const std::function<void(Expr&)>& visit) {
  for (auto& item : items) {
    visit(*item.name);
    for (auto& b : item.bounds) VisitExpr(b.get(), visit);
  }
}

// A statement kind that holds expressions or a nested block needs a case here; without one the
// names inside it would stay unbound.
void VisitBlock(Block& block, const std::function<void(Expr&)>& visit) {
  for (auto& s : block) {
    switch (s->kind) {
      case StmtKind::Assign: {
        auto* a = static_cast<AssignStmt*>(s.get());
        VisitExpr(a->target.get(), visit);
        VisitExpr(a->value.get(), visit);
        break;
      }
      case StmtKind::Call: VisitExpr(static_cast<CallStmt*>(s.get())->call.get(), visit); break;
      case StmtKind::Dim: VisitItems(static_cast<DimStmt*>(s.get())->items, visit); break;
      case StmtKind::ReDim: VisitItems(static_cast<ReDimStmt*>(s.get())->items, visit); break;
      case StmtKind::Erase:
        for (auto& n : static_cast<EraseStmt*>(s.get())->names) visit(*n);
        break;
      case StmtKind::If: {
        auto* i = static_cast<IfStmt*>(s.get());
        for (auto& b : i->branches) {
          VisitExpr(b.condition.get(), visit);
          VisitBlock(b.body, visit);
        }
        VisitBlock(i->otherwise, visit);
        break;
      }
      case StmtKind::Select: {
        auto* sel = static_cast<SelectStmt*>(s.get());
        VisitExpr(sel->subject.get(), visit);
        for (auto& c : sel->cases) {
          for (auto& v : c.values) VisitExpr(v.get(), visit);
          VisitBlock(c.body, visit);
        }
        VisitBlock(sel->otherwise, visit);
        break;
      }
      case StmtKind::For: {
        auto* f = static_cast<ForStmt*>(s.get());
        VisitExpr(f->variable.get(), visit);
        VisitExpr(f->from.get(), visit);
        VisitExpr(f->to.get(), visit);
        VisitExpr(f->step.get(), visit);
        VisitBlock(f->body, visit);
        break;
      }
      case StmtKind::ForEach: {
        auto* f = static_cast<ForEachStmt*>(s.get());
        VisitExpr(f->variable.get(), visit);
        VisitExpr(f->collection.get(), visit);
        VisitBlock(f->body, visit);
        break;
      }
      case StmtKind::Do: {
        auto* d = static_cast<DoStmt*>(s.get());
        VisitExpr(d->condition.get(), visit);
        VisitBlock(d->body, visit);
        break;
      }
      case StmtKind::While: {
        auto* w = static_cast<WhileStmt*>(s.get());
        VisitExpr(w->condition.get(), visit);
        VisitBlock(w->body, visit);
        break;
      }
      case StmtKind::With: {
        auto* w = static_cast<WithStmt*>(s.get());
        VisitExpr(w->object.get(), visit);
        VisitBlock(w->body, visit);
        break;
      }
      case StmtKind::Randomize: VisitExpr(static_cast<RandomizeStmt*>(s.get())->seed.get(), visit); break;
      default: break;
    }
  }
}

// Lowers A to Z by adding 32 ("A" is 65, "a" is 97) and leaves other letters alone, so two names
// that differ in the case of an accented letter are different names. Keys of slots, class members
// and constants go through here and must be looked up folded too.
std::u16string Fold(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

}  // namespace

std::u16string Parser::ErrorText(int number) {
  for (const CompileError& e : kCompileErrors)
    if (e.number == number) return Widen(e.text);
  return Widen("Syntax error");
}

// Sets the node's height to one more than its tallest child: children of 3 and 5 give 6. Call it
// after the children are attached, since it reads their heights and does not go down the tree
// again.
void Parser::Finish(Expr& e) {
  int height = 0;
  switch (e.kind) {
    case ExprKind::Member: height = HeightOf(static_cast<MemberExpr&>(e).object.get()); break;
    case ExprKind::Call: {
      auto& c = static_cast<CallExpr&>(e);
      height = HeightOf(c.target.get());
      for (auto& a : c.args) height = std::max(height, HeightOf(a.get()));
      break;
    }
    case ExprKind::Unary: height = HeightOf(static_cast<UnaryExpr&>(e).operand.get()); break;
    case ExprKind::Binary:
      height = std::max(HeightOf(static_cast<BinaryExpr&>(e).left.get()), HeightOf(static_cast<BinaryExpr&>(e).right.get()));
      break;
    case ExprKind::Paren: height = HeightOf(static_cast<ParenExpr&>(e).inner.get()); break;
    default: break;
  }
  e.height = height + 1;
  // Fails at this node with error 28 while the tree is still being built, before a walk has to
  // recurse that deep.
  if (e.height > kMaxHeight) throw SyntaxError{kTooDeep, ErrorText(kTooDeep), e.line, e.column};
}

// Counts one level of recursion for a parsing method. One pair of parentheses costs three levels,
// as ParseBinary, ParseOperand and ParsePostfix each hold a Depth; a nested block costs two, for
// ParseBlock and ParseStatement.
Parser::Depth::Depth(Parser& parser) : m_parser(parser) {
  if (++m_parser.m_depth > kMaxNesting) m_parser.Fail(kTooDeep);
}

// The lexer is built on m_source, so m_source has to be declared before m_lexer: members are
// initialised in the order of their declaration.
Parser::Parser(std::u16string_view source, int startingLine, ConstantLookup globalConstant)
    : m_source(source), m_lexer(m_source), m_startingLine(startingLine), m_globalConstant(std::move(globalConstant)) {}

// Takes a token that Peek already read before asking the lexer for more, otherwise that token
// would be lost. It overwrites m_tok, so methods that need an earlier position keep a copy of the
// token, not a reference.
void Parser::Advance() {
  if (m_hasPeek) {
    m_tok = std::move(m_peek);
    m_hasPeek = false;
  } else {
    m_tok = m_lexer.Next();
  }
}

// Looks one token past m_tok without moving. Repeated calls give the same token, and the reference
// is good until the next Advance moves the token out.
const Token& Parser::Peek() {
  if (!m_hasPeek) {
    m_peek = m_lexer.Next();
    m_hasPeek = true;
  }
  return m_peek;
}

// Throws at the current token and does not return, which is why several switch cases end in it
// without a break.
void Parser::Fail(int number) const { FailAt(number, m_tok); }

// The line given here is relative to the source; Parse and ParseExpressionIn add the starting line
// once as the error passes through them.
void Parser::FailAt(int number, const Token& at) const {
  throw SyntaxError{number, ErrorText(number), at.line, at.column};
}

bool Parser::AtStatementEnd() const {
  return m_tok.kind == Tok::Newline || m_tok.kind == Tok::Colon || m_tok.kind == Tok::End;
}

void Parser::Expect(Tok kind, int number) {
  if (m_tok.kind != kind) Fail(number);
  Advance();
}

void Parser::ExpectKeyword(Kw keyword, int number) {
  if (!IsKeyword(keyword)) Fail(number);
  Advance();
}

// Takes one separator and leaves further ones to SkipSeparators. The end of the text also ends a
// statement but is not consumed, so the loops above still see it.
void Parser::ExpectStatementEnd() {
  if (m_tok.kind == Tok::Newline || m_tok.kind == Tok::Colon) {
    Advance();
    return;
  }
  if (m_tok.kind != Tok::End) Fail(1025);
}

void Parser::SkipSeparators() {
  while (m_tok.kind == Tok::Newline || m_tok.kind == Tok::Colon) Advance();
}

// Refuses keywords with 1010, so it is not used for a member name after a dot, where a keyword is
// allowed. The name comes back as written; folding is up to the caller.
std::u16string Parser::ExpectName() {
  if (m_tok.kind != Tok::Name || m_tok.keyword != Kw::None) Fail(1010);
  std::u16string name = m_tok.text;
  Advance();
  return name;
}

// Runs one parse and gives the program away, leaving m_program null.
std::unique_ptr<Program> Parser::Parse() {
  m_program = std::make_unique<Program>();
  m_program->startingLine = m_startingLine;
  try {
    // The first Advance fills m_tok, which the other methods expect to be loaded. It is inside the
    // try because reading a token can fail as well.
    Advance();
    ParseTopLevel();
  } catch (SyntaxError& error) {
    // An error may be thrown with its number alone; the text is filled in here.
    if (error.description.empty()) error.description = ErrorText(error.number);
    error.line += m_startingLine;
    throw;
  }
  // Procedures carry their own copy of the setting, handed out once they have been read, including
  // those inside classes.
  for (auto& procedure : m_program->procedures) procedure->optionExplicit = m_program->optionExplicit;
  for (auto& decl : m_program->classes)
    for (auto& procedure : decl->procedures) procedure->optionExplicit = m_program->optionExplicit;
  return std::move(m_program);
}

// Parses code for Execute inside a running scope. The scope is set before parsing since MeAllowed
// asks for its owner. Just the top-level body is bound to it: a procedure defined in such code
// does not see the caller's locals.
std::unique_ptr<Program> Parser::ParseIn(const Scope& scope) {
  m_scope = scope;
  std::unique_ptr<Program> program = Parse();
  VisitBlock(program->body, [&](Expr& e) { BindScope(e); });
  return program;
}

// Parses a single expression for Eval. Line ends and colons around it are skipped, but anything
// left after it is error 1025; an empty text fails with 1023 when ParsePrimary meets the end.
ExprPtr Parser::ParseExpressionIn(const Scope& scope) {
  m_scope = scope;
  m_program = std::make_unique<Program>();
  ExprPtr expr;
  try {
    Advance();
    SkipSeparators();
    expr = ParseExpression();
    SkipSeparators();
    if (m_tok.kind != Tok::End) Fail(1025);
  } catch (SyntaxError& error) {
    if (error.description.empty()) error.description = ErrorText(error.number);
    error.line += m_startingLine;
    throw;
  }
  VisitExpr(expr.get(), [&](Expr& e) { BindScope(e); });
  return expr;
}

// A name in code run where Execute or Eval is called: a local of the procedure there, or a
// member of its object.
void Parser::BindScope(Expr& e) const {
  if (e.kind != ExprKind::Name) return;
  auto& name = static_cast<NameExpr&>(e);
  // A name that already has a binding keeps it, so running a later pass cannot replace a nearer
  // meaning.
  if (name.binding != Binding::Unbound) return;
  // The local comes first and hides a member of the same name. A name found in neither place stays
  // unbound.
  if (m_scope.procedure) {
    auto slot = m_scope.procedure->slots.find(name.folded);
    if (slot != m_scope.procedure->slots.end()) {
      name.binding = Binding::Local;
      name.slot = slot->second;
      return;
    }
  }
  if (m_scope.owner) BindMember(e, *m_scope.owner);
}

// Me is allowed in a class's procedures, and in Execute or Eval code run inside an object, but not
// in a procedure which that code itself defines.
bool Parser::MeAllowed() const { return (m_class && m_procedure) || (m_scope.owner && !m_procedure); }

// Option Explicit is accepted here, before anything but separators; met later it is error 1042.
void Parser::ParseTopLevel() {
  SkipSeparators();
  if (IsKeyword(Kw::Option)) {
    Advance();
    ExpectKeyword(Kw::Explicit, 1002);
    m_program->optionExplicit = true;
    ExpectStatementEnd();
  }
  for (;;) {
    SkipSeparators();
    if (m_tok.kind == Tok::End) return;
    bool isPublic = false;
    // The word after Public or Private decides. Before Sub, Function or Const it is dropped
    // without effect; otherwise it stays the current token, because ParseDim steps over it as it
    // would over Dim.
    if (IsKeyword(Kw::Public) || IsKeyword(Kw::Private)) {
      const Kw after = Peek().kind == Tok::Name ? Peek().keyword : Kw::None;
      if (after == Kw::Property) FailAt(1048, Peek());
      if (after == Kw::Sub || after == Kw::Function || after == Kw::Const) {
        Advance();
      } else {
        isPublic = true;  // "Public x" declares as Dim does
      }
    }
    if (IsKeyword(Kw::Sub) || IsKeyword(Kw::Function)) {
      m_program->procedures.push_back(ParseProcedure(IsKeyword(Kw::Function) ? Procedure::Kind::Function
                                                                               : Procedure::Kind::Sub));
      // ParseProcedure has consumed the end of its last line, so going on to ExpectStatementEnd
      // would demand a second one. ParseClass does the same.
      continue;
    }
    if (IsKeyword(Kw::Class) && !isPublic) {
      ParseClass();
      continue;
    }
    if (IsKeyword(Kw::Property)) Fail(1048);
    if (IsKeyword(Kw::Option)) Fail(1042);
    if (isPublic) {
      m_program->body.push_back(ParseDim(false));
    } else if (StmtPtr statement = ParseStatement(false)) {
      m_program->body.push_back(std::move(statement));
    }
    ExpectStatementEnd();
  }
}

// Records a declared name. Inside a procedure it gets the next slot, and a repeated name is error
// 1041; at the top level a repeated variable is accepted and listed once.
void Parser::DeclareLocal(const std::u16string& name, const Token& at, bool readOnly) {
  const std::u16string folded = Fold(name);
  if (m_procedure) {
    if (m_procedure->slots.count(folded)) FailAt(1041, at);
    m_procedure->slots.emplace(folded, m_procedure->slotCount++);
    // readOnly is indexed by slot, so each new slot must push exactly one entry here or later
    // slots would read the wrong flag.
    m_procedure->readOnly.push_back(readOnly);
    return;
  }
  auto& globals = m_program->globals;
  // A top-level constant is only checked against earlier constants; ParseConst adds it to the list
  // once its value is known.
  if (readOnly) {
    for (const auto& c : m_program->constants)
      if (Fold(c.first) == folded) FailAt(1041, at);
    return;
  }
  if (std::none_of(globals.begin(), globals.end(), [&](const std::u16string& g) { return Fold(g) == folded; }))
    globals.push_back(name);
}

// From the procedure's keyword (Sub, Function, Property) to its End line, which is consumed.
std::unique_ptr<Procedure> Parser::ParseProcedure(Procedure::Kind kind) {
  // Copied because the next Advance replaces m_tok, while the procedure's line is taken from its
  // keyword.
  const Token start = m_tok;
  Advance();  // Sub / Function / the Get, Let or Set after Property
  auto procedure = std::make_unique<Procedure>();
  procedure->kind = kind;
  // A Property Get returns a value as a Function does, so it gets a result slot below.
  procedure->isFunction = kind == Procedure::Kind::Function || kind == Procedure::Kind::PropertyGet;
  procedure->line = start.line + m_startingLine;
  procedure->owner = m_class;
  const Token nameToken = m_tok;
  procedure->name = ExpectName();
  procedure->folded = Fold(procedure->name);
  // Subs and Functions of the script share one set of names. Inside a class the check is left to
  // AddMethod, since a property's Get, Let and Set may share a name.
  if (!m_class)
    for (const auto& other : m_program->procedures)
      if (other->folded == procedure->folded) FailAt(1041, nameToken);
  // From here to the end of the body, declarations, constants and Exit checks refer to this
  // procedure.
  m_procedure = procedure.get();
  if (m_tok.kind == Tok::LParen) {
    Advance();
    while (m_tok.kind != Tok::RParen) {
      Procedure::Param param;
      if (IsKeyword(Kw::ByVal)) param.byVal = true, Advance();
      else if (IsKeyword(Kw::ByRef)) Advance();
      const Token at = m_tok;
      param.name = ExpectName();
      if (m_tok.kind == Tok::LParen) {  // an array parameter: name()
        Advance();
        Expect(Tok::RParen, 1006);
      }
      // Parameters are declared before the body is read, so they take the lowest slots in their
      // written order.
      DeclareLocal(param.name, at, false);
      procedure->params.push_back(std::move(param));
      if (m_tok.kind != Tok::Comma) break;
      Advance();
    }
    Expect(Tok::RParen, 1006);
  }
  const bool assigns = kind == Procedure::Kind::PropertyLet || kind == Procedure::Kind::PropertySet;
  // A Let or Set needs at least one parameter to receive the assigned value.
  if (assigns && procedure->params.empty()) FailAt(1054, nameToken);
  ExpectStatementEnd();
  const int savedDo = m_doDepth, savedFor = m_forDepth, savedWith = m_withDepth;
  // A body starts outside loops and With blocks, so Exit Do, Exit For and a leading dot need one
  // of its own around them.
  m_doDepth = m_forDepth = m_withDepth = 0;
  // Stops at the End that closes the procedure: inner blocks such as If consume their own End
  // lines first. At the end of the text it stops as well, and the missing End is reported below.
  ParseBlock(procedure->body, {Kw::End});
  m_doDepth = savedDo, m_forDepth = savedFor, m_withDepth = savedWith;
  const bool property = kind != Procedure::Kind::Sub && kind != Procedure::Kind::Function;
  const int missingEnd = property ? 1050 : kind == Procedure::Kind::Function ? 1015 : 1016;
  ExpectKeyword(Kw::End, missingEnd);
  ExpectKeyword(property ? Kw::Property : kind == Procedure::Kind::Function ? Kw::Function : Kw::Sub, missingEnd);
  // The result slot is added after the body but before BindLocals, so assignments to the
  // function's name find it. For "Function f(a)" with "Dim b" the slots are a = 0, b = 1, f = 2.
  if (procedure->isFunction) {  // the result's slot, named as the function
    procedure->slots.emplace(procedure->folded, procedure->slotCount++);
    procedure->readOnly.push_back(false);
  }
  // Done once the whole body is known, because a Dim may stand below the first use of its name.
  BindLocals(*procedure);
  m_procedure = nullptr;
  ExpectStatementEnd();
  return procedure;
}

// "Class Name" through "End Class": variables ("Dim", "Public", "Private"), Subs, Functions and
// properties, each Public unless said Private, one of them the Default.
void Parser::ParseClass() {
  Advance();  // Class
  const Token nameToken = m_tok;
  auto decl = std::make_unique<ClassDecl>();
  decl->name = ExpectName();
  decl->folded = Fold(decl->name);
  for (const auto& other : m_program->classes)
    if (other->folded == decl->folded) FailAt(1041, nameToken);
  ExpectStatementEnd();
  // Procedures parsed from here on record this class as their owner. The pointer stays good when
  // `decl` is moved into the program, since the object itself does not move.
  m_class = decl.get();
  for (;;) {
    SkipSeparators();
    if (m_tok.kind == Tok::End) Fail(1047);
    if (IsKeyword(Kw::End)) {
      Advance();
      ExpectKeyword(Kw::Class, 1047);
      break;
    }
    const Token at = m_tok;
    const bool visibility = IsKeyword(Kw::Public) || IsKeyword(Kw::Private);
    const bool isPublic = !IsKeyword(Kw::Private);
    if (visibility) Advance();
    bool isDefault = false;
    // Default is no keyword of the lexer, so its text is compared. It counts as the specifier
    // directly after Public or Private; "Dim default" still declares a variable of that name.
    if (visibility && m_tok.kind == Tok::Name && m_tok.keyword == Kw::None && Fold(m_tok.text) == u"default") {
      if (!isPublic) Fail(1057);
      isDefault = true;
      Advance();
    }
    if (IsKeyword(Kw::Sub) || IsKeyword(Kw::Function)) {
      const auto kind = IsKeyword(Kw::Function) ? Procedure::Kind::Function : Procedure::Kind::Sub;
      AddMethod(*decl, ParseProcedure(kind), isPublic, isDefault, at);
      continue;
    }
    if (IsKeyword(Kw::Property)) {
      Advance();
      Procedure::Kind kind = Procedure::Kind::PropertyGet;
      // Property has been consumed, so the current token is Get, Let or Set, which is where
      // ParseProcedure expects to start.
      if (IsKeyword(Kw::Let)) kind = Procedure::Kind::PropertyLet;
      else if (IsKeyword(Kw::Set)) kind = Procedure::Kind::PropertySet;
      else if (!IsKeyword(Kw::Get)) Fail(1049);
      if (isDefault && kind != Procedure::Kind::PropertyGet) Fail(1058);
      AddMethod(*decl, ParseProcedure(kind), isPublic, isDefault, at);
      continue;
    }
    if (isDefault) Fail(1056);
    // Without a visibility word a variable has to begin with Dim. Dim may also follow Public or
    // Private, and is skipped on the next line.
    if (!visibility && !IsKeyword(Kw::Dim)) Fail(1024);
    if (IsKeyword(Kw::Dim)) Advance();
    ParseFields(*decl, isPublic);
    ExpectStatementEnd();
  }
  m_class = nullptr;
  // Binding waits until the class is complete, so a method can use members declared further down.
  // Locals were bound when each procedure ended and are left alone.
  BindClass(*decl);
  m_program->classes.push_back(std::move(decl));
  ExpectStatementEnd();
}

// A class's variables: names, each with its bounds when it is an array.
void Parser::ParseFields(ClassDecl& decl, bool isPublic) {
  for (;;) {
    const Token at = m_tok;
    ClassDecl::Field field;
    field.name = ExpectName();
    if (m_tok.kind == Tok::LParen) {
      field.isArray = true;
      Advance();
      // Empty parentheses leave the bounds empty while isArray is set, which tells "x()" from a
      // plain "x".
      while (m_tok.kind != Tok::RParen) {
        ExprPtr bound = ParseExpression();
        const Var value = FoldConstant(*bound);
        // The bound must fold to a 16- or 32-bit integer; a floating-point constant is refused
        // with 1026 even when it is whole.
        if (value.vt != VT_I2 && value.vt != VT_I4) FailAt(1026, at);
        field.bounds.push_back(value.vt == VT_I2 ? value.iVal : value.lVal);
        // Arrays stop at 60 dimensions, here as in ParseDim.
        if (field.bounds.size() > 60) Fail(kTooDeep);
        if (m_tok.kind != Tok::Comma) break;
        Advance();
      }
      Expect(Tok::RParen, 1006);
    }
    const std::u16string folded = Fold(field.name);
    if (decl.index.count(folded)) FailAt(1041, at);
    // Two numberings meet here: decl.index gives the position among the members, member.field the
    // position among the variables. With "Sub go" followed by "Dim x", x is member 1 but field 0.
    ClassDecl::Member member;
    member.name = field.name;
    member.isPublic = isPublic;
    member.field = static_cast<int>(decl.fields.size());
    decl.index.emplace(folded, static_cast<int>(decl.members.size()));
    decl.members.push_back(std::move(member));
    decl.fields.push_back(std::move(field));
    if (m_tok.kind != Tok::Comma) return;
    Advance();
  }
}

// A procedure of a class under its name: a property's Get, Let and Set share one member.
void Parser::AddMethod(ClassDecl& decl, std::unique_ptr<Procedure> procedure, bool isPublic, bool isDefault,
                       const Token& at) {
  // The plain pointer stays usable after the move; decl.procedures owns the procedure, and the
  // members just point at it.
  Procedure* p = procedure.get();
  decl.procedures.push_back(std::move(procedure));
  // The two event procedures are remembered separately and must be Subs without parameters. They
  // are entered as members like the rest.
  const bool isEvent = p->folded == u"class_initialize" || p->folded == u"class_terminate";
  if (isEvent) {
    if (!p->params.empty()) FailAt(1053, at);
    if (p->kind != Procedure::Kind::Sub) FailAt(1024, at);
    (p->folded == u"class_initialize" ? decl.initialize : decl.terminate) = p;
  }
  auto found = decl.index.find(p->folded);
  ClassDecl::Member* member = nullptr;
  if (found == decl.index.end()) {
    decl.index.emplace(p->folded, static_cast<int>(decl.members.size()));
    decl.members.emplace_back();
    member = &decl.members.back();
    member->name = p->name;
    member->isPublic = isPublic;
  } else {
    // A further procedure of a property joins the existing member, whose visibility stays that of
    // the first declaration.
    member = &decl.members[static_cast<std::size_t>(found->second)];
  }
  Procedure** place = nullptr;
  switch (p->kind) {
    case Procedure::Kind::Sub:
    case Procedure::Kind::Function: place = &member->method; break;
    case Procedure::Kind::PropertyGet: place = &member->get; break;
    case Procedure::Kind::PropertyLet: place = &member->let; break;
    case Procedure::Kind::PropertySet: place = &member->set; break;
  }
  // A member is a variable, a method, or a property with up to one Get, one Let and one Set. So
  // Let after Get is fine, while a Sub after Get or a second Get is error 1041. The comparison
  // relies on Sub and Function standing before the property kinds in the enum.
  const bool taken = *place || member->field >= 0 || (p->kind <= Procedure::Kind::Function ? member->get || member->let || member->set
                                                                                            : member->method != nullptr);
  if (taken) FailAt(1041, at);
  *place = p;
  // A property's assigning procedures take one argument more than its Get: the value.
  const Procedure* get = member->get;
  // Checked after each addition, so the order of declaration does not matter: "Get p(i)" with one
  // parameter needs "Let p(i, v)" with two. Without a Get, Let and Set are not compared.
  for (const Procedure* assign : {member->let, member->set})
    if (get && assign && assign->params.size() != get->params.size() + 1) FailAt(1051, at);
  if (isDefault) {
    if (decl.defaultMember >= 0) FailAt(1052, at);
    decl.defaultMember = decl.index.at(p->folded);
  }
}

// Names in a class's procedures that are no local of theirs but a member of the class are that
// member of the object the procedure runs for.
void Parser::BindClass(ClassDecl& decl) {
  // Visits procedure bodies after BindLocals has run on them; what is still unbound may be a
  // member.
  for (auto& procedure : decl.procedures)
    VisitBlock(procedure->body, [&](Expr& e) { BindMember(e, decl); });
}

void Parser::BindMember(Expr& e, const ClassDecl& decl) {
  if (e.kind != ExprKind::Name) return;
  auto& name = static_cast<NameExpr&>(e);
  if (name.binding != Binding::Unbound) return;
  auto found = decl.index.find(name.folded);
  if (found == decl.index.end()) return;
  const ClassDecl::Member& member = decl.members[static_cast<std::size_t>(found->second)];
  // The meaning of `slot` depends on the binding: for a variable it is the position among the
  // fields, for a method or property the position among the members.
  name.binding = member.field >= 0 ? Binding::Field : Binding::ClassMember;
  name.slot = member.field >= 0 ? member.field : found->second;
}

// Names declared in the procedure (wherever the declaration stands) are its slots. A function's
// own name is its result, except where it is called with arguments.
void Parser::BindLocals(Procedure& procedure) {
  // Names that are called with arguments inside the procedure of the same name. In "fact = n *
  // fact(n - 1)" the first fact is the result slot, and the second stays unbound here so that it
  // means the function.
  std::vector<NameExpr*> calledSelf;
  VisitBlock(procedure.body, [&](Expr& e) {
    if (e.kind == ExprKind::Call) {
      auto& call = static_cast<CallExpr&>(e);
      // Empty parentheses do not count as a call with arguments, so "fact()" is bound to the
      // result.
      if (call.target && call.target->kind == ExprKind::Name && !call.args.empty() &&
          static_cast<NameExpr&>(*call.target).folded == procedure.folded)
        calledSelf.push_back(static_cast<NameExpr*>(call.target.get()));
    }
  });
  VisitBlock(procedure.body, [&](Expr& e) {
    if (e.kind != ExprKind::Name) return;
    auto& name = static_cast<NameExpr&>(e);
    // Compared by address, since the same name may occur elsewhere as the result.
    if (std::find(calledSelf.begin(), calledSelf.end(), &name) != calledSelf.end()) return;
    auto slot = procedure.slots.find(name.folded);
    // What is not local stays unbound here; in a class BindClass tries it next.
    if (slot == procedure.slots.end()) return;
    name.binding = Binding::Local;
    name.slot = slot->second;
  });
}

// Reads statements until one of the stop keywords and leaves that keyword to the caller. The end
// of the text also returns without error, so the caller's ExpectKeyword can say which closing word
// is missing.
void Parser::ParseBlock(Block& block, std::initializer_list<Kw> stops) {
  Depth depth(*this);
  for (;;) {
    SkipSeparators();
    if (m_tok.kind == Tok::End) return;
    if (m_tok.kind == Tok::Name && std::find(stops.begin(), stops.end(), m_tok.keyword) != stops.end()) return;
    // Procedures cannot be nested in a block, and visibility words are refused inside a procedure.
    if (IsKeyword(Kw::Sub) || IsKeyword(Kw::Function) ||
        ((IsKeyword(Kw::Public) || IsKeyword(Kw::Private)) && m_procedure))
      Fail(1024);
    // A null statement means the line was a constant, which is stored in the program or procedure
    // and leaves nothing to run.
    if (StmtPtr statement = ParseStatement(false)) block.push_back(std::move(statement));
    ExpectStatementEnd();
  }
}

// Picks the parser by the first token and leaves the statement's end to the caller. Const gives
// null. `singleLine` marks a statement of a one-line If, where Select is refused.
StmtPtr Parser::ParseStatement(bool singleLine) {
  Depth depth(*this);
  const Token start = m_tok;
  if (m_tok.kind == Tok::Dot) return ParseAssignOrCall(false, false);
  if (m_tok.kind != Tok::Name) Fail(1024);
  switch (m_tok.keyword) {
    case Kw::None: return ParseAssignOrCall(false, false);
    case Kw::Dim: return ParseDim(false);
    case Kw::ReDim: return ParseDim(true);
    case Kw::Erase: return ParseErase();
    case Kw::Const: {
      ParseConst();
      return nullptr;
    }
    case Kw::Public:
    case Kw::Private:
      if (m_procedure) Fail(1024);
      if (Peek().kind == Tok::Name && Peek().keyword == Kw::Const) {
        // ParseConst starts by stepping over the word Const, so Const has to be the current token
        // when it is called.
        Advance();
        ParseConst();
        return nullptr;
      }
      return ParseDim(false);
    case Kw::If: return ParseIf();
    case Kw::Select:
      if (singleLine) Fail(1024);
      return ParseSelect();
    case Kw::For: return ParseFor();
    case Kw::Do: return ParseDo();
    case Kw::While: return ParseWhile();
    case Kw::Exit: return ParseExit();
    case Kw::On: return ParseOnError();
    case Kw::With: return ParseWith();
    case Kw::Set:
      Advance();
      return ParseAssignOrCall(true, false);
    case Kw::Let:
      Advance();
      return ParseAssignOrCall(false, false);
    case Kw::Call:
      Advance();
      return ParseAssignOrCall(false, true);
    case Kw::Randomize: {
      auto statement = At<RandomizeStmt>(start);
      Advance();
      // Else counts as an end too, since in "If a Then Randomize Else b" no separator stands
      // before it.
      if (!AtStatementEnd() && !IsKeyword(Kw::Else)) statement->seed = ParseExpression();
      return statement;
    }
    case Kw::Stop: {
      Advance();
      // Stop keeps its line but becomes a statement that does nothing.
      auto statement = std::make_unique<Stmt>(StmtKind::Nop);
      statement->line = start.line;
      return statement;
    }
    case Kw::Option: Fail(1042);
    case Kw::Me:
      if (!MeAllowed()) Fail(1037);
      return ParseAssignOrCall(false, false);
    default: Fail(1024);
  }
}

// Statements of a one-line If, up to the line end (or Else, for the Then part).
void Parser::ParseSingleLineBody(Block& block, bool stopAtElse) {
  for (;;) {
    // The line end is not consumed: whoever called for the If statement still expects it as the
    // statement's end.
    if (m_tok.kind == Tok::Newline || m_tok.kind == Tok::End) return;
    // Else goes to the nearest open If: in "If a Then If b Then x Else y" the inner one returns
    // here first and takes it.
    if (stopAtElse && IsKeyword(Kw::Else)) return;
    // On one line a colon separates statements of the same branch instead of ending the If.
    if (m_tok.kind == Tok::Colon) {
      Advance();
      continue;
    }
    if (StmtPtr statement = ParseStatement(true)) block.push_back(std::move(statement));
    if (m_tok.kind == Tok::Colon) continue;
    if (m_tok.kind == Tok::Newline || m_tok.kind == Tok::End) return;
    if (stopAtElse && IsKeyword(Kw::Else)) return;
    Fail(1025);
  }
}

StmtPtr Parser::ParseIf() {
  auto statement = At<IfStmt>(m_tok);
  Advance();
  IfStmt::Branch first;
  first.condition = ParseExpression();
  ExpectKeyword(Kw::Then, 1017);
  // What follows Then decides the form. A line end, or a colon, opens the block form that needs
  // End If; anything else starts a one-line If.
  if (m_tok.kind != Tok::Newline && m_tok.kind != Tok::End && m_tok.kind != Tok::Colon) {
    ParseSingleLineBody(first.body, true);
    statement->branches.push_back(std::move(first));
    if (IsKeyword(Kw::Else)) {
      Advance();
      ParseSingleLineBody(statement->otherwise, false);
    }
    if (IsKeyword(Kw::End) && Peek().kind == Tok::Name && Peek().keyword == Kw::If) {  // tolerated after one line
      Advance();
      Advance();
    }
    return statement;
  }
  ParseBlock(first.body, {Kw::ElseIf, Kw::Else, Kw::End});
  statement->branches.push_back(std::move(first));
  while (IsKeyword(Kw::ElseIf)) {
    Advance();
    IfStmt::Branch branch;
    branch.condition = ParseExpression();
    ExpectKeyword(Kw::Then, 1017);
    ParseBlock(branch.body, {Kw::ElseIf, Kw::Else, Kw::End});
    statement->branches.push_back(std::move(branch));
  }
  if (IsKeyword(Kw::Else)) {
    Advance();
    // After Else the block stops at End alone, so a later ElseIf is met as a statement and fails
    // with 1024.
    ParseBlock(statement->otherwise, {Kw::End});
  }
  ExpectKeyword(Kw::End, 1014);
  ExpectKeyword(Kw::If, 1012);
  return statement;
}

StmtPtr Parser::ParseSelect() {
  auto statement = At<SelectStmt>(m_tok);
  Advance();
  ExpectKeyword(Kw::Case, 1021);
  statement->subject = ParseExpression();
  ExpectStatementEnd();
  // Blank lines may stand before the first Case. A statement there is not a Case, so the loop is
  // skipped and the missing End is reported.
  SkipSeparators();
  while (IsKeyword(Kw::Case)) {
    Advance();
    if (IsKeyword(Kw::Else)) {
      Advance();
      // Tells a Case Else with an empty body from a Select that has none.
      statement->hasElse = true;
      ParseBlock(statement->otherwise, {Kw::End, Kw::Case});
      // Case Else has to be last; a Case after it is an error.
      if (IsKeyword(Kw::Case)) Fail(1014);
      break;
    }
    SelectStmt::Case c;
    for (;;) {
      // "Case 1, 2, 3" keeps three values that share one body.
      c.values.push_back(ParseExpression());
      if (m_tok.kind != Tok::Comma) break;
      Advance();
    }
    ParseBlock(c.body, {Kw::End, Kw::Case});
    statement->cases.push_back(std::move(c));
  }
  ExpectKeyword(Kw::End, 1014);
  ExpectKeyword(Kw::Select, 1022);
  return statement;
}

StmtPtr Parser::ParseFor() {
  const Token start = m_tok;
  Advance();
  const bool each = IsKeyword(Kw::Each);
  if (each) Advance();
  // The control variable is a plain name; an element such as "a(1)" passes here with its name and
  // then fails where "=" or In is expected.
  if (m_tok.kind != Tok::Name || m_tok.keyword != Kw::None) Fail(1040);
  ExprPtr variable = MakeName(m_tok);
  Advance();
  // Points into the statement just made. It stays good when the statement is moved into `result`,
  // as the node remains where it was allocated.
  Block* body;
  StmtPtr result;
  if (each) {
    auto statement = At<ForEachStmt>(start);
    statement->variable = std::move(variable);
    ExpectKeyword(Kw::In, 1046);
    statement->collection = ParseExpression();
    body = &statement->body;
    result = std::move(statement);
  } else {
    auto statement = At<ForStmt>(start);
    statement->variable = std::move(variable);
    Expect(Tok::Equal, 1011);
    statement->from = ParseExpression();
    ExpectKeyword(Kw::To, 1013);
    statement->to = ParseExpression();
    // Without Step the pointer stays null, which readers of the tree must allow for.
    if (IsKeyword(Kw::Step)) {
      Advance();
      statement->step = ParseExpression();
    }
    body = &statement->body;
    result = std::move(statement);
  }
  ExpectStatementEnd();
  ++m_forDepth;
  // End is a stop as well, so a For left open before End Sub is reported as a missing Next rather
  // than failing inside the body.
  ParseBlock(*body, {Kw::Next, Kw::End});
  --m_forDepth;
  ExpectKeyword(Kw::Next, 1020);
  if (m_tok.kind == Tok::Name && m_tok.keyword == Kw::None) Advance();  // "Next i" is tolerated
  return result;
}

StmtPtr Parser::ParseDo() {
  auto statement = At<DoStmt>(m_tok);
  Advance();
  if (IsKeyword(Kw::While) || IsKeyword(Kw::Until)) {
    statement->test = IsKeyword(Kw::While) ? DoStmt::WhileBefore : DoStmt::UntilBefore;
    Advance();
    statement->condition = ParseExpression();
  }
  // Junk after Do, or after its condition, gets the message naming While and Until instead of the
  // general one.
  if (!AtStatementEnd()) Fail(1028);
  ExpectStatementEnd();
  ++m_doDepth;
  ParseBlock(statement->body, {Kw::Loop, Kw::End});
  --m_doDepth;
  ExpectKeyword(Kw::Loop, 1019);
  if (IsKeyword(Kw::While) || IsKeyword(Kw::Until)) {
    // The condition may stand at the top or the bottom, not at both. With neither, the test
    // remains None.
    if (statement->test != DoStmt::None) Fail(1025);
    statement->test = IsKeyword(Kw::While) ? DoStmt::WhileAfter : DoStmt::UntilAfter;
    Advance();
    statement->condition = ParseExpression();
  }
  return statement;
}

StmtPtr Parser::ParseWhile() {
  auto statement = At<WhileStmt>(m_tok);
  Advance();
  statement->condition = ParseExpression();
  ExpectStatementEnd();
  // No depth is counted for While because no Exit belongs to it: an Exit Do inside refers to a Do
  // further out.
  ParseBlock(statement->body, {Kw::Wend, Kw::End});
  ExpectKeyword(Kw::Wend, 1018);
  return statement;
}

StmtPtr Parser::ParseExit() {
  auto statement = At<ExitStmt>(m_tok);
  Advance();
  switch (m_tok.kind == Tok::Name ? m_tok.keyword : Kw::None) {
    case Kw::Do:
      // Loops are counted by kind, not as a stack: inside a Do within a For, both Exit Do and Exit
      // For are accepted.
      if (m_doDepth == 0) Fail(1039);
      statement->what = ExitStmt::Do;
      break;
    case Kw::For:
      if (m_forDepth == 0) Fail(1039);
      statement->what = ExitStmt::For;
      break;
    case Kw::Sub:
      if (!m_procedure || m_procedure->kind != Procedure::Kind::Sub) Fail(1039);
      statement->what = ExitStmt::Sub;
      break;
    case Kw::Function:
      if (!m_procedure || m_procedure->kind != Procedure::Kind::Function) Fail(1039);
      statement->what = ExitStmt::Function;
      break;
    case Kw::Property:
      // One Exit Property serves Get, Let and Set; the exact kind is not told apart.
      if (!m_procedure || m_procedure->kind == Procedure::Kind::Sub || m_procedure->kind == Procedure::Kind::Function)
        Fail(1039);
      statement->what = ExitStmt::Property;
      break;
    default: Fail(1039);
  }
  Advance();
  return statement;
}

StmtPtr Parser::ParseOnError() {
  auto statement = At<OnErrorStmt>(m_tok);
  Advance();
  ExpectKeyword(Kw::Error, 1002);
  if (IsKeyword(Kw::Resume)) {
    Advance();
    ExpectKeyword(Kw::Next, 1002);
    statement->resumeNext = true;
    return statement;
  }
  ExpectKeyword(Kw::GoTo, 1002);
  // After GoTo just the literal integer 0 is accepted, which switches the handling off; a label or
  // another number is a syntax error.
  if (m_tok.kind != Tok::Number || m_tok.value.vt != VT_I2 || m_tok.value.iVal != 0) Fail(1002);
  Advance();
  statement->resumeNext = false;
  return statement;
}

StmtPtr Parser::ParseWith() {
  auto statement = At<WithStmt>(m_tok);
  Advance();
  // Parsed before the depth is raised, so a leading dot in the object refers to the With outside
  // this one.
  statement->object = ParseExpression();
  ExpectStatementEnd();
  ++m_withDepth;
  ParseBlock(statement->body, {Kw::End});
  --m_withDepth;
  ExpectKeyword(Kw::End, 1014);
  ExpectKeyword(Kw::With, 1029);
  return statement;
}

StmtPtr Parser::ParseDim(bool redim) {
  const Token start = m_tok;
  Advance();  // Dim, ReDim, Public, Private
  bool preserve = false;
  if (redim && IsKeyword(Kw::Preserve)) {
    preserve = true;
    Advance();
  }
  std::vector<DimStmt::Item> items;
  for (;;) {
    const Token at = m_tok;
    DimStmt::Item item;
    // The node is made from the token before ExpectName checks it and moves on; if the check
    // throws, the node goes with it.
    item.name = MakeName(m_tok);
    ExpectName();
    if (m_tok.kind == Tok::LParen) {
      item.isArray = true;
      Advance();
      if (m_tok.kind != Tok::RParen) {
        for (;;) {
          // Bounds are kept as expressions, for Dim as for ReDim, and are not folded as those of a
          // class's variables are.
          item.bounds.push_back(ParseExpression());
          if (item.bounds.size() > 60) Fail(kTooDeep);
          if (m_tok.kind != Tok::Comma) break;
          Advance();
        }
      }
      Expect(Tok::RParen, 1006);
    }
    // "Dim a()" may leave the size open, but ReDim has to give at least one bound.
    if (redim && item.bounds.empty()) FailAt(1026, at);
    // ReDim does not declare its name here; it is bound like any other use, to a local if one is
    // declared.
    if (!redim) DeclareLocal(item.name->name, at, false);
    items.push_back(std::move(item));
    if (m_tok.kind != Tok::Comma) break;
    Advance();
  }
  if (redim) {
    auto statement = At<ReDimStmt>(start);
    statement->preserve = preserve;
    statement->items = std::move(items);
    return statement;
  }
  auto statement = At<DimStmt>(start);
  statement->items = std::move(items);
  return statement;
}

StmtPtr Parser::ParseErase() {
  auto statement = At<EraseStmt>(m_tok);
  Advance();
  for (;;) {
    statement->names.push_back(MakeName(m_tok));
    ExpectName();
    if (m_tok.kind != Tok::Comma) break;
    Advance();
  }
  return statement;
}

void Parser::ParseConst() {
  Advance();  // Const
  for (;;) {
    const Token at = m_tok;
    const std::u16string name = ExpectName();
    Expect(Tok::Equal, 1011);
    ExprPtr value = ParseExpression();
    // Folded before the name is declared, so inside a procedure "Const a = a + 1" still finds a
    // constant a from outside; if there is none, it is error 1045.
    Var constant = FoldConstant(*value);
    DeclareLocal(name, at, true);
    if (m_procedure)
      m_procedure->constants.emplace_back(m_procedure->slots[Fold(name)], std::move(constant));
    else {
      // Kept twice: under the folded name for FoldConstant to look up, and in the program's list
      // under the name as written. The copy must come before the move below.
      m_topConstants[Fold(name)] = constant;
      m_program->constants.emplace_back(name, std::move(constant));
    }
    if (m_tok.kind != Tok::Comma) break;
    Advance();
  }
}

// A constant's value: literals and earlier constants joined by operators.
Var Parser::FoldConstant(const Expr& expr) {
  // Works up from the leaves: in "2 + 3 * 4" the inner node gives 12 and the outer one 14. Calls,
  // members and names that are no constant end in error 1045 at their own position.
  switch (expr.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(expr).value;
    case ExprKind::Paren: return FoldConstant(*static_cast<const ParenExpr&>(expr).inner);
    case ExprKind::Name: {
      const auto& name = static_cast<const NameExpr&>(expr);
      // Looked up from near to far: the procedure's constants, then the script's, then those
      // m_globalConstant knows, if one was given.
      if (m_procedure) {
        auto slot = m_procedure->slots.find(name.folded);
        if (slot != m_procedure->slots.end())
          for (const auto& c : m_procedure->constants)
            if (c.first == slot->second) return c.second;
      }
      auto top = m_topConstants.find(name.folded);
      if (top != m_topConstants.end()) return top->second;
      if (m_globalConstant)
        if (const Var* value = m_globalConstant(name.folded)) return *value;
      break;
    }
    case ExprKind::Unary:
      // An operator that raises a run-time error on these values is reported as 1045 for this
      // node, so run-time errors do not escape from parsing.
      try {
        return Unary(static_cast<const UnaryExpr&>(expr).op, FoldConstant(*static_cast<const UnaryExpr&>(expr).operand));
      } catch (const Error&) {
      }
      break;
    case ExprKind::Binary:
      try {
        const auto& b = static_cast<const BinaryExpr&>(expr);
        return Binary(b.op, FoldConstant(*b.left), FoldConstant(*b.right));
      } catch (const Error&) {
      }
      break;
    default: break;
  }
  throw SyntaxError{1045, ErrorText(1045), expr.line, expr.column};
}

// An assignment ("x = 1", "Set o = ...", "a(1) = 2", "obj.p = 3") or a call ("Foo 1, 2",
// "obj.Method", "Call Foo(1)").
StmtPtr Parser::ParseAssignOrCall(bool isSet, bool isCall) {
  const Token start = m_tok;
  // Reads no binary operators: a full expression would take the "=" of "x = 1" as a comparison.
  // For the same reason "Foo -1" calls Foo with -1 and does not subtract.
  ExprPtr target = ParsePostfix();
  if (!isCall && m_tok.kind == Tok::Equal) {
    if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Call)
      FailAt(1002, start);
    Advance();
    auto statement = At<AssignStmt>(start);
    statement->target = std::move(target);
    // Here "=" does compare, so "a = b = c" stores in a whether b equals c.
    statement->value = ParseExpression();
    statement->isSet = isSet;
    return statement;
  }
  if (isSet) Fail(1011);
  auto statement = At<CallStmt>(start);
  // ParsePostfix ignores a blank before "(", so "Foo (a)" arrives as a call too; the branches
  // below sort out what the parentheses meant.
  const bool lastIsCall = target->kind == ExprKind::Call;
  if (AtStatementEnd() || IsKeyword(Kw::Else)) {
    if (lastIsCall && !isCall) {
      auto& call = static_cast<CallExpr&>(*target);
      // "Foo(1, 2)" as a statement is an error, while "Call Foo(1, 2)" is fine.
      if (call.args.size() > 1) FailAt(1044, start);
      // "Foo(x)" passes x by value: the parentheses belong to the argument.
      if (call.args.size() == 1 && call.args[0] && call.args[0]->kind != ExprKind::Paren) {
        auto paren = std::make_unique<ParenExpr>();
        paren->line = call.args[0]->line;
        paren->column = call.args[0]->column;
        paren->inner = std::move(call.args[0]);
        Finish(*paren);
        call.args[0] = std::move(paren);
      }
    }
    statement->call = std::move(target);
    return statement;
  }
  if (isCall) Fail(1025);
  auto call = At<CallExpr>(start);
  if (lastIsCall) {
    // "Foo (a) + 1, b": what looked like Foo's parentheses starts the first argument.
    auto& first = static_cast<CallExpr&>(*target);
    // Several values in the leading parentheses, as in "Foo (a, b), c", cannot be one argument.
    if (first.args.size() != 1 || !first.args[0]) Fail(1025);
    auto paren = std::make_unique<ParenExpr>();
    paren->line = first.args[0]->line;
    paren->column = first.args[0]->column;
    paren->inner = std::move(first.args[0]);
    Finish(*paren);
    call->target = std::move(first.target);
    // Continues the expression with the parenthesised value as its left side: for "Foo (a) + 1, b"
    // this gives "(a) + 1", and b follows after the comma.
    call->args.push_back(ParseBinaryRest(std::move(paren), 1));
    if (m_tok.kind == Tok::Comma) {
      Advance();
      ParseArguments(call->args, Tok::End);
    }
  } else {
    call->target = std::move(target);
    ParseArguments(call->args, Tok::End);
  }
  if (!AtStatementEnd() && !IsKeyword(Kw::Else)) Fail(1025);
  Finish(*call);
  statement->call = std::move(call);
  return statement;
}

// Arguments separated by commas, some left out; `close` is ")" inside parentheses, End for a
// statement's argument list (ended by the statement end).
void Parser::ParseArguments(std::vector<ExprPtr>& args, Tok close) {
  // Else also ends a statement's list, since a one-line If may continue right after it.
  auto atEnd = [&] { return close == Tok::End ? (AtStatementEnd() || IsKeyword(Kw::Else)) : m_tok.kind == close; };
  if (atEnd()) return;
  for (;;) {
    if (m_tok.kind == Tok::Comma) {
      // An argument left out is kept as null so that the later ones hold their places: "f(1, , 3)"
      // gives 1, null, 3.
      args.push_back(nullptr);
    } else {
      args.push_back(ParseExpression());
    }
    if (args.size() > 10000) Fail(kTooDeep);
    if (m_tok.kind != Tok::Comma) break;
    Advance();
    // A comma right before the end stands for one more argument left out: "f(1, )" has two.
    if (atEnd()) {
      args.push_back(nullptr);
      break;
    }
  }
}

// 1 is the weakest strength, that of Imp, so every binary operator is taken.
ExprPtr Parser::ParseExpression() { return ParseBinary(1); }

ExprPtr Parser::ParseBinary(int minPrecedence) {
  Depth depth(*this);
  return ParseBinaryRest(ParseOperand(), minPrecedence);
}

// Extends `left` for as long as operators of at least the given strength follow. A weaker one
// stays the current token for a caller further out.
ExprPtr Parser::ParseBinaryRest(ExprPtr left, int minPrecedence) {
  BinaryOperator op{};
  while (BinaryOf(m_tok, op) && op.precedence >= minPrecedence) {
    const Token at = m_tok;
    Advance();
    auto node = At<BinaryExpr>(at);
    node->op = op.op;
    node->left = std::move(left);
    // One more than the operator's own strength keeps equals grouping to the left: in "10 - 4 - 3"
    // the right side stops after 4, the loop takes the second minus, and the result is 3, not 9.
    node->right = ParseBinary(op.precedence + 1);
    Finish(*node);
    left = std::move(node);
  }
  return left;
}

// Signs and Not are handled here, in operand position, so they may also follow an operator: "2 ^
// -1" has the power -1.
ExprPtr Parser::ParseOperand() {
  Depth depth(*this);
  if (IsKeyword(Kw::Not)) {
    auto node = At<UnaryExpr>(m_tok);
    Advance();
    node->op = Op::Not;
    node->operand = ParseBinary(kNotPrecedence + 1);
    Finish(*node);
    return node;
  }
  if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
    auto node = At<UnaryExpr>(m_tok);
    node->op = m_tok.kind == Tok::Minus ? Op::Negate : Op::Plus;
    Advance();
    node->operand = ParseBinary(kNegatePrecedence + 1);
    Finish(*node);
    return node;
  }
  return ParsePostfix();
}

// Does not check that the token is a name, so callers do that themselves, before or right after.
std::unique_ptr<NameExpr> Parser::MakeName(const Token& token) {
  auto name = At<NameExpr>(token);
  name->name = token.text;
  name->folded = Fold(token.text);
  return name;
}

ExprPtr Parser::ParsePrimary() {
  const Token start = m_tok;
  switch (m_tok.kind) {
    case Tok::Number:
    case Tok::Date: {
      auto literal = At<LiteralExpr>(start);
      literal->value = m_tok.value;
      Advance();
      return literal;
    }
    case Tok::String: {
      auto literal = At<LiteralExpr>(start);
      literal->value = Var::Str(m_tok.text);
      Advance();
      return literal;
    }
    case Tok::LParen: {
      Advance();
      // The parentheses stay in the tree as a node, because around an argument they mean passing
      // by value.
      auto paren = At<ParenExpr>(start);
      paren->inner = ParseExpression();
      Expect(Tok::RParen, 1006);
      Finish(*paren);
      return paren;
    }
    case Tok::Dot: {
      if (m_withDepth == 0) Fail(1002);  // ".x" belongs inside With
      Advance();
      if (m_tok.kind != Tok::Name) Fail(1010);
      // The object stays null, which stands for the object of the enclosing With.
      auto member = At<MemberExpr>(start);
      member->name = m_tok.text;
      Advance();
      return member;
    }
    case Tok::Name: {
      // Made ahead for the keywords that are plain values. A fresh literal already holds Empty, so
      // that case sets nothing.
      auto literal = At<LiteralExpr>(start);
      switch (m_tok.keyword) {
        case Kw::None: {
          auto name = MakeName(m_tok);
          Advance();
          return name;
        }
        case Kw::True: literal->value = Var::Bool(true); break;
        case Kw::False: literal->value = Var::Bool(false); break;
        case Kw::Empty: break;
        case Kw::Null: literal->value = Var::Null(); break;
        case Kw::Nothing: literal->value = Var::Object(nullptr); break;
        case Kw::Me: {
          if (!MeAllowed()) Fail(1037);
          Advance();
          return At<MeExpr>(start);
        }
        case Kw::New: {
          Advance();
          auto made = At<NewExpr>(start);
          // The class name is not looked up, so it may be declared further down.
          made->name = ExpectName();
          made->folded = Fold(made->name);
          return made;
        }
        default: Fail(1023);
      }
      Advance();
      return literal;
    }
    default: Fail(1023);
  }
}

// Reads a primary and then member accesses and argument lists in the order written, each wrapping
// what came before: "a.b(1).c" ends as member c of a call on member b of a.
ExprPtr Parser::ParsePostfix() {
  Depth depth(*this);
  ExprPtr expr = ParsePrimary();
  for (;;) {
    if (m_tok.kind == Tok::Dot) {
      // Inside With, " .x" after a blank starts an argument, not a member of what went before.
      if (m_tok.spaceBefore && m_withDepth > 0) return expr;
      const Token at = m_tok;
      Advance();
      if (m_tok.kind != Tok::Name) Fail(1010);  // keywords are fine as member names
      auto member = At<MemberExpr>(at);
      member->object = std::move(expr);
      member->name = m_tok.text;
      Advance();
      Finish(*member);
      expr = std::move(member);
      continue;
    }
    // A literal cannot be called or indexed, so a "(" after one is left for the caller.
    if (m_tok.kind == Tok::LParen && expr->kind != ExprKind::Literal) {
      const Token at = m_tok;
      Advance();
      auto call = At<CallExpr>(at);
      // A call is placed where its target starts, not at the parenthesis.
      call->line = expr->line;
      call->column = expr->column;
      call->target = std::move(expr);
      ParseArguments(call->args, Tok::RParen);
      Expect(Tok::RParen, 1006);
      Finish(*call);
      expr = std::move(call);
      continue;
    }
    return expr;
  }
}

}  // namespace vbs
