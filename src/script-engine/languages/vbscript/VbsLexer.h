// The tokens of VBScript source: names (keywords are names the parser knows), numbers, texts,
// date literals, operators, and the two statement ends (a line end and ':'). Comments ("'" and
// Rem) and line continuations (" _" before a line end) never reach the parser.
#pragma once

#include <string>
#include <string_view>

#include "VbsValue.h"

namespace vbs {

enum class Tok {
  End,
  Newline,
  Colon,
  Name,     // identifiers and keywords; `keyword` tells which
  Number,   // `value` holds it (Integer, Long or Double)
  String,   // `text`
  Date,     // `value`
  LParen, RParen, Comma, Dot,
  Plus, Minus, Star, Slash, Backslash, Caret, Ampersand,
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
};

enum class Kw {
  None,
  And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End, Eqv, Erase, Error,
  Exit, Explicit, False, For, Function, Get, GoTo, If, Imp, In, Is, Let, Loop, Me, Mod, New, Next, Not,
  Nothing, Null, On, Option, Or, Preserve, Private, Property, Public, Randomize, ReDim, Rem, Resume,
  Select, Set, Step, Stop, Sub, Then, To, True, Until, Wend, While, With, Xor,
};

struct Token {
  Tok kind = Tok::End;
  Kw keyword = Kw::None;
  std::u16string text;   // names as written, texts without quotes
  Var value;
  int line = 0;          // from 0
  int column = 0;        // from 0, in UTF-16 units
  bool spaceBefore = false;
};

// A compile error: its number, text and place.
struct SyntaxError {
  int number;
  std::u16string description;
  int line;
  int column;
};

class Lexer {
 public:
  explicit Lexer(std::u16string_view source) : m_source(source) {}
  // The next token; throws SyntaxError for characters that start none.
  Token Next();

 private:
  char16_t Peek(std::size_t ahead = 0) const {
    return m_pos + ahead < m_source.size() ? m_source[m_pos + ahead] : u'\0';
  }
  [[noreturn]] void Fail(int number, int line, int column) const;
  bool SkipBlanksAndContinuations();
  void SkipComment();
  Token ReadNumber(Token token);
  Token ReadHexOrOctal(Token token);
  Token ReadString(Token token);
  Token ReadDate(Token token);
  Token ReadName(Token token);

  std::u16string_view m_source;
  std::size_t m_pos = 0;
  int m_line = 0;
  std::size_t m_lineStart = 0;
};

// The keyword a name is (Kw::None for a plain name); case does not count.
Kw KeywordOf(std::u16string_view name);
const char* KeywordText(Kw keyword);

}  // namespace vbs
