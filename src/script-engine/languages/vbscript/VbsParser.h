// The VBScript parser: source text to a Program, or a SyntaxError with the language's compile
// error number and the place. Nesting of expressions and statements is bounded, so hostile
// input cannot exhaust the stack.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "VbsAst.h"
#include "VbsLexer.h"

namespace vbs {

class Parser {
 public:
  // Where code given to Execute or Eval runs.
  struct Scope {
    const Procedure* procedure = nullptr;  // whose locals the code may name
    const ClassDecl* owner = nullptr;      // whose members the code may name, whose object Me is
  };

  // `globalConstant` answers the value of a global constant declared by earlier code (for
  // constants defined in terms of others); it may be empty.
  using ConstantLookup = std::function<const Var*(const std::u16string& folded)>;
  Parser(std::u16string_view source, int startingLine, ConstantLookup globalConstant = {});
  // Throws SyntaxError.
  std::unique_ptr<Program> Parse();
  // Statements for Execute: names at the top of the code that are locals of the scope's
  // procedure, or members of its class, are those.
  std::unique_ptr<Program> ParseIn(const Scope& scope);
  // One expression, for Eval, named as ParseIn names.
  ExprPtr ParseExpressionIn(const Scope& scope);

  static constexpr int kMaxNesting = 200;
  // The standard text of a compile error number.
  static std::u16string ErrorText(int number);

 private:
  // tokens
  void Advance();
  const Token& Peek();  // the token after the current one
  bool IsKeyword(Kw keyword) const { return m_tok.kind == Tok::Name && m_tok.keyword == keyword; }
  bool AtStatementEnd() const;
  [[noreturn]] void Fail(int number) const;
  [[noreturn]] void FailAt(int number, const Token& at) const;
  void Expect(Tok kind, int number);
  void ExpectKeyword(Kw keyword, int number);
  void ExpectStatementEnd();
  void SkipSeparators();
  std::u16string ExpectName();

  // statements
  void ParseTopLevel();
  std::unique_ptr<Procedure> ParseProcedure(Procedure::Kind kind);
  void ParseClass();
  void ParseFields(ClassDecl& decl, bool isPublic);
  void AddMethod(ClassDecl& decl, std::unique_ptr<Procedure> procedure, bool isPublic, bool isDefault, const Token& at);
  // Statements until one of the stop keywords begins a statement (not consumed).
  void ParseBlock(Block& block, std::initializer_list<Kw> stops);
  StmtPtr ParseStatement(bool singleLine);
  void ParseSingleLineBody(Block& block, bool stopAtElse);
  StmtPtr ParseIf();
  StmtPtr ParseSelect();
  StmtPtr ParseFor();
  StmtPtr ParseDo();
  StmtPtr ParseWhile();
  StmtPtr ParseExit();
  StmtPtr ParseOnError();
  StmtPtr ParseWith();
  StmtPtr ParseDim(bool redim);
  StmtPtr ParseErase();
  void ParseConst();
  StmtPtr ParseAssignOrCall(bool isSet, bool isCall);

  // expressions
  ExprPtr ParseExpression();
  ExprPtr ParseBinary(int minPrecedence);
  ExprPtr ParseBinaryRest(ExprPtr left, int minPrecedence);
  ExprPtr ParseOperand();
  ExprPtr ParsePostfix();
  ExprPtr ParsePrimary();
  void ParseArguments(std::vector<ExprPtr>& args, Tok close);
  std::unique_ptr<NameExpr> MakeName(const Token& token);
  // Sets the node's height from its children's; throws when the tree grows too high.
  static void Finish(Expr& e);

  // names
  void DeclareLocal(const std::u16string& name, const Token& at, bool readOnly);
  void BindLocals(Procedure& procedure);
  static void BindClass(ClassDecl& decl);
  static void BindMember(Expr& e, const ClassDecl& decl);
  void BindScope(Expr& e) const;
  bool MeAllowed() const;
  Var FoldConstant(const Expr& expr);

  struct Depth {
    explicit Depth(Parser& parser);
    ~Depth() { --m_parser.m_depth; }
    Parser& m_parser;
  };

  std::u16string m_source;  // the lexer reads this copy
  Lexer m_lexer;
  Token m_tok;
  Token m_peek;
  bool m_hasPeek = false;
  int m_startingLine;
  ConstantLookup m_globalConstant;
  std::unique_ptr<Program> m_program;
  Procedure* m_procedure = nullptr;
  ClassDecl* m_class = nullptr;
  Scope m_scope;
  std::unordered_map<std::u16string, Var> m_topConstants;
  int m_depth = 0;
  int m_doDepth = 0;
  int m_forDepth = 0;
  int m_withDepth = 0;
};

}  // namespace vbs
