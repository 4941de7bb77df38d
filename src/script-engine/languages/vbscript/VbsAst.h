// The parsed form of VBScript code: expressions, statements, procedures, classes and the program
// (one piece of code given to the engine). Names inside a procedure are bound to the procedure's
// slots when it is parsed, and inside a class's procedure to the class's members; other names
// are looked up when they run (globals, procedures, named items, built-ins) and remember what
// they found.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VbsValue.h"

namespace vbs {

struct Procedure;
struct Program;
struct Global;
struct ClassDecl;
class Instance;

enum class ExprKind { Literal, Name, Member, Call, Unary, Binary, Paren, Me, New };

struct Expr {
  explicit Expr(ExprKind k) : kind(k) {}
  virtual ~Expr() = default;
  ExprKind kind;
  int line = 0;
  int column = 0;
  int height = 1;  // of the tree below, this node included
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr final : Expr {
  LiteralExpr() : Expr(ExprKind::Literal) {}
  Var value;
};

// What a name stands for, found when the code is parsed (Local, Field, ClassMember) or when it
// first runs. ItemMember: a member of a named item whose members are global names. Field and
// ClassMember: inside a class's procedure, a variable or another member of the object (Me).
enum class Binding { Unbound, Local, Global, Procedure, Item, ItemMember, Builtin, Constant, Field, ClassMember };

struct NameExpr final : Expr {
  NameExpr() : Expr(ExprKind::Name) {}
  std::u16string name;    // as written
  std::u16string folded;  // lower case, for look-ups
  Binding binding = Binding::Unbound;
  int slot = -1;                    // Local: the frame's slot; Field, ClassMember: the class's
  Global* global = nullptr;         // Global
  Procedure* procedure = nullptr;   // Procedure
  void* item = nullptr;             // Item, ItemMember: the engine's named item
  DISPID member = 0;                // ItemMember: the member's identifier
  int builtin = -1;                 // Builtin or Constant
};

struct MemberExpr final : Expr {
  MemberExpr() : Expr(ExprKind::Member) {}
  ExprPtr object;  // null: the object of the innermost With
  std::u16string name;
  // The host object this member was last looked up on and its identifier there. The reference
  // keeps the object (so its address) from being reused by another while the identifier is kept.
  mutable CComPtr<IDispatch> lastObject;
  mutable DISPID lastId = DISPID_UNKNOWN;
  // For objects of the script's classes the member depends on the class alone; no reference is
  // kept, so that the object ends at its last reference in the script.
  mutable const ClassDecl* lastClass = nullptr;
  mutable DISPID lastClassId = DISPID_UNKNOWN;
};

struct CallExpr final : Expr {
  CallExpr() : Expr(ExprKind::Call) {}
  ExprPtr target;
  std::vector<ExprPtr> args;  // a null entry is an argument left out
};

struct UnaryExpr final : Expr {
  UnaryExpr() : Expr(ExprKind::Unary) {}
  Op op = Op::Negate;
  ExprPtr operand;
};

struct BinaryExpr final : Expr {
  BinaryExpr() : Expr(ExprKind::Binary) {}
  Op op = Op::Add;
  ExprPtr left, right;
};

// Parentheses around an argument pass it by value.
struct ParenExpr final : Expr {
  ParenExpr() : Expr(ExprKind::Paren) {}
  ExprPtr inner;
};

// The object whose procedure runs.
struct MeExpr final : Expr {
  MeExpr() : Expr(ExprKind::Me) {}
};

// "New Name": an object of a script class, or of the language's RegExp.
struct NewExpr final : Expr {
  NewExpr() : Expr(ExprKind::New) {}
  std::u16string name;
  std::u16string folded;
};

enum class StmtKind { Assign, Call, Dim, ReDim, Erase, If, Select, For, ForEach, Do, While, Exit, OnError, With, Randomize, Nop };

struct Stmt {
  explicit Stmt(StmtKind k) : kind(k) {}
  virtual ~Stmt() = default;
  StmtKind kind;
  int line = 0;
  int column = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt final : Stmt {
  AssignStmt() : Stmt(StmtKind::Assign) {}
  ExprPtr target;
  ExprPtr value;
  bool isSet = false;
};

struct CallStmt final : Stmt {
  CallStmt() : Stmt(StmtKind::Call) {}
  ExprPtr call;  // a Name, Member or Call expression
};

struct DimStmt final : Stmt {
  DimStmt() : Stmt(StmtKind::Dim) {}
  struct Item {
    std::unique_ptr<NameExpr> name;
    bool isArray = false;           // "()" or bounds given
    std::vector<ExprPtr> bounds;    // upper bounds; none for a dynamic array
  };
  std::vector<Item> items;
};

struct ReDimStmt final : Stmt {
  ReDimStmt() : Stmt(StmtKind::ReDim) {}
  bool preserve = false;
  std::vector<DimStmt::Item> items;
};

struct EraseStmt final : Stmt {
  EraseStmt() : Stmt(StmtKind::Erase) {}
  std::vector<std::unique_ptr<NameExpr>> names;
};

struct IfStmt final : Stmt {
  IfStmt() : Stmt(StmtKind::If) {}
  struct Branch {
    ExprPtr condition;
    Block body;
  };
  std::vector<Branch> branches;
  Block otherwise;
};

struct SelectStmt final : Stmt {
  SelectStmt() : Stmt(StmtKind::Select) {}
  ExprPtr subject;
  struct Case {
    std::vector<ExprPtr> values;
    Block body;
  };
  std::vector<Case> cases;
  bool hasElse = false;
  Block otherwise;
};

struct ForStmt final : Stmt {
  ForStmt() : Stmt(StmtKind::For) {}
  ExprPtr variable;  // a Name
  ExprPtr from, to, step;
  Block body;
};

struct ForEachStmt final : Stmt {
  ForEachStmt() : Stmt(StmtKind::ForEach) {}
  ExprPtr variable;
  ExprPtr collection;
  Block body;
};

struct DoStmt final : Stmt {
  DoStmt() : Stmt(StmtKind::Do) {}
  enum Test { None, WhileBefore, UntilBefore, WhileAfter, UntilAfter } test = None;
  ExprPtr condition;
  Block body;
};

struct WhileStmt final : Stmt {
  WhileStmt() : Stmt(StmtKind::While) {}
  ExprPtr condition;
  Block body;
};

struct ExitStmt final : Stmt {
  ExitStmt() : Stmt(StmtKind::Exit) {}
  enum What { Do, For, Sub, Function, Property } what = Do;
};

struct OnErrorStmt final : Stmt {
  OnErrorStmt() : Stmt(StmtKind::OnError) {}
  bool resumeNext = true;
};

struct WithStmt final : Stmt {
  WithStmt() : Stmt(StmtKind::With) {}
  ExprPtr object;
  Block body;
};

struct RandomizeStmt final : Stmt {
  RandomizeStmt() : Stmt(StmtKind::Randomize) {}
  ExprPtr seed;  // may be null
};

struct Procedure {
  enum class Kind { Sub, Function, PropertyGet, PropertyLet, PropertySet };
  std::u16string name;
  std::u16string folded;
  Kind kind = Kind::Sub;
  bool isFunction = false;  // gives a value: a Function or a Property Get
  struct Param {
    std::u16string name;
    bool byVal = false;
  };
  std::vector<Param> params;
  Block body;
  // Slots: the parameters, then the names declared with Dim and Const.
  int slotCount = 0;
  std::unordered_map<std::u16string, int> slots;  // folded name -> slot
  std::vector<std::pair<int, Var>> constants;       // slot -> value, set when a call starts
  std::vector<bool> readOnly;                       // per slot: a Const
  bool optionExplicit = false;
  int line = 0;
  const Program* program = nullptr;  // the program that declares it
  ClassDecl* owner = nullptr;        // the class it belongs to
};

// A class: its variables and members. A member is a variable, a Sub or Function, or a property
// (its Get, Let and Set under one name); members are found by lower-case name.
struct ClassDecl {
  std::u16string name;
  std::u16string folded;
  struct Field {
    std::u16string name;
    bool isArray = false;
    std::vector<LONG> bounds;  // upper bounds; none for a dynamic array
  };
  std::vector<Field> fields;
  struct Member {
    std::u16string name;
    bool isPublic = true;
    int field = -1;  // a variable: its index in fields
    Procedure* method = nullptr;
    Procedure* get = nullptr;
    Procedure* let = nullptr;
    Procedure* set = nullptr;
  };
  std::vector<Member> members;
  std::unordered_map<std::u16string, int> index;  // folded name -> member
  int defaultMember = -1;
  Procedure* initialize = nullptr;
  Procedure* terminate = nullptr;
  std::vector<std::unique_ptr<Procedure>> procedures;
  const Program* program = nullptr;
};

// A global variable or constant of the engine.
struct Global {
  std::u16string name;
  Var value;
  bool isConst = false;
};

// One piece of code: its top-level statements and the procedures it declares.
struct Program {
  Block body;
  std::vector<std::unique_ptr<Procedure>> procedures;
  std::vector<std::unique_ptr<ClassDecl>> classes;
  std::vector<std::pair<std::u16string, Var>> constants;  // global Consts, in order
  std::vector<std::u16string> globals;                    // global Dim names, in order
  bool optionExplicit = false;
  std::u16string source;
  int startingLine = 0;
};

}  // namespace vbs
