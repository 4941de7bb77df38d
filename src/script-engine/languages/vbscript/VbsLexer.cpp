/*
 * Turns VBScript source into tokens, one for each call of Lexer::Next, and throws SyntaxError at
 * text that forms none. Next first drops blanks, continued lines and comments, then picks a reader
 * by the first character and hands it a token already stamped with its place, so errors point at
 * the token's start. The readers share m_pos, and code that passes a line end must also move
 * m_line and m_lineStart, from which columns are counted. Keywords are ordinary names that a table
 * lookup, blind to case, marks with their Kw.
 */
#include "VbsLexer.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace vbs {

namespace {

struct KeywordEntry {
  const char* text;
  Kw keyword;
};

const KeywordEntry kKeywords[] = {
    {"and", Kw::And}, {"byref", Kw::ByRef}, {"byval", Kw::ByVal}, {"call", Kw::Call}, {"case", Kw::Case},
    {"class", Kw::Class}, {"const", Kw::Const}, {"dim", Kw::Dim}, {"do", Kw::Do}, {"each", Kw::Each},
    {"else", Kw::Else}, {"elseif", Kw::ElseIf}, {"empty", Kw::Empty}, {"end", Kw::End}, {"eqv", Kw::Eqv},
    {"erase", Kw::Erase}, {"error", Kw::Error}, {"exit", Kw::Exit}, {"explicit", Kw::Explicit},
    {"false", Kw::False}, {"for", Kw::For}, {"function", Kw::Function}, {"get", Kw::Get}, {"goto", Kw::GoTo},
    {"if", Kw::If}, {"imp", Kw::Imp}, {"in", Kw::In}, {"is", Kw::Is}, {"let", Kw::Let}, {"loop", Kw::Loop},
    {"me", Kw::Me}, {"mod", Kw::Mod}, {"new", Kw::New}, {"next", Kw::Next}, {"not", Kw::Not},
    {"nothing", Kw::Nothing}, {"null", Kw::Null}, {"on", Kw::On}, {"option", Kw::Option}, {"or", Kw::Or},
    {"preserve", Kw::Preserve}, {"private", Kw::Private}, {"property", Kw::Property}, {"public", Kw::Public},
    {"randomize", Kw::Randomize}, {"redim", Kw::ReDim}, {"rem", Kw::Rem}, {"resume", Kw::Resume},
    {"select", Kw::Select}, {"set", Kw::Set}, {"step", Kw::Step}, {"stop", Kw::Stop}, {"sub", Kw::Sub},
    {"then", Kw::Then}, {"to", Kw::To}, {"true", Kw::True}, {"until", Kw::Until}, {"wend", Kw::Wend},
    {"while", Kw::While}, {"with", Kw::With}, {"xor", Kw::Xor},
};

const std::unordered_map<std::u16string, Kw>& KeywordTable() {
  static const std::unordered_map<std::u16string, Kw> table = [] {
    std::unordered_map<std::u16string, Kw> t;
    for (const KeywordEntry& e : kKeywords) t.emplace(Widen(e.text), e.keyword);
    return t;
  }();
  return table;
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == 0xA0 || c == 0x3000; }

constexpr std::size_t kMaxName = 255;

}  // namespace

Kw KeywordOf(std::u16string_view name) {
  // Spares long names the copy and the lookup. The longest keyword in the table, "randomize", has
  // 9 letters; a new one of more than 12 would need a higher limit here.
  if (name.size() > 12) return Kw::None;
  std::u16string folded(name);
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  auto found = KeywordTable().find(folded);
  return found == KeywordTable().end() ? Kw::None : found->second;
}

const char* KeywordText(Kw keyword) {
  for (const KeywordEntry& e : kKeywords)
    if (e.keyword == keyword) return e.text;
  return "";
}

void Lexer::Fail(int number, int line, int column) const {
  throw SyntaxError{number, {}, line, column};
}

// Blanks and " _" line continuations; true when blanks were skipped.
bool Lexer::SkipBlanksAndContinuations() {
  bool skipped = false;
  for (;;) {
    while (IsBlank(Peek())) {
      ++m_pos;
      skipped = true;
    }
    // ReadName takes underscores into a name, so a '_' seen here is not glued to one: "a_" before
    // a line end is a name, while "a _" continues the line.
    if (Peek() != u'_') return skipped;
    // "_" continues the line when only blanks stand between it and the line end.
    std::size_t ahead = 1;
    while (IsBlank(Peek(ahead))) ++ahead;
    // Peek gives u'\0' past the end, so a '_' as the last thing in the source counts as a
    // continuation too. Before other text the '_' stays unread, and Next then rejects it with
    // 1032.
    const char16_t after = Peek(ahead);
    if (after != u'\r' && after != u'\n' && after != u'\0') return skipped;
    m_pos += ahead;
    if (Peek() == u'\r') ++m_pos;
    if (Peek() == u'\n') ++m_pos;
    ++m_line;
    m_lineStart = m_pos;
    skipped = true;
  }
}

// Stops in front of the line end, which the caller still needs as the end of the statement. A " _"
// that closes a comment is skipped with it and continues nothing.
void Lexer::SkipComment() {
  while (m_pos < m_source.size() && Peek() != u'\r' && Peek() != u'\n') ++m_pos;
}

Token Lexer::Next() {
  Token token;
  for (;;) {
    // The flag survives a second round: in "x 'note" the blank before the comment still counts for
    // the line end token that follows it.
    token.spaceBefore = SkipBlanksAndContinuations() || token.spaceBefore;
    if (Peek() == u'\'') {
      SkipComment();
      continue;
    }
    break;
  }
  token.line = m_line;
  token.column = static_cast<int>(m_pos - m_lineStart);
  // The token still has its default kind, Tok::End; m_pos does not move, so further calls give End
  // again.
  if (m_pos >= m_source.size()) return token;  // End
  const char16_t c = Peek();
  if (c == u'\r' || c == u'\n') {
    if (c == u'\r' && Peek(1) == u'\n') ++m_pos;
    ++m_pos;
    ++m_line;
    m_lineStart = m_pos;
    token.kind = Tok::Newline;
    return token;
  }
  if (IsLetter(c) || c == u'[') return ReadName(std::move(token));
  if (IsDigit(c) || (c == u'.' && IsDigit(Peek(1)))) return ReadNumber(std::move(token));
  // An '&' directly before H, O or a digit starts a number, not the operator: "a & h1" joins two
  // names, but "a &h1" is a name followed by the number 1.
  if (c == u'&' && (Peek(1) == u'H' || Peek(1) == u'h' || Peek(1) == u'O' || Peek(1) == u'o' || IsDigit(Peek(1))))
    return ReadHexOrOctal(std::move(token));
  if (c == u'"') return ReadString(std::move(token));
  if (c == u'#') return ReadDate(std::move(token));
  ++m_pos;
  switch (c) {
    case u':': token.kind = Tok::Colon; return token;
    case u'(': token.kind = Tok::LParen; return token;
    case u')': token.kind = Tok::RParen; return token;
    case u',': token.kind = Tok::Comma; return token;
    case u'.': token.kind = Tok::Dot; return token;
    case u'+': token.kind = Tok::Plus; return token;
    case u'-': token.kind = Tok::Minus; return token;
    case u'*': token.kind = Tok::Star; return token;
    case u'/': token.kind = Tok::Slash; return token;
    case u'\\': token.kind = Tok::Backslash; return token;
    case u'^': token.kind = Tok::Caret; return token;
    case u'&': token.kind = Tok::Ampersand; return token;
    case u'=': token.kind = Tok::Equal; return token;
    case u'<':
      if (Peek() == u'>') ++m_pos, token.kind = Tok::NotEqual;
      else if (Peek() == u'=') ++m_pos, token.kind = Tok::LessEqual;
      else token.kind = Tok::Less;
      return token;
    case u'>':
      if (Peek() == u'=') ++m_pos, token.kind = Tok::GreaterEqual;
      else if (Peek() == u'<') ++m_pos, token.kind = Tok::NotEqual;
      else token.kind = Tok::Greater;
      return token;
    default: break;
  }
  Fail(1032, token.line, token.column);  // Invalid character
}

Token Lexer::ReadName(Token token) {
  token.kind = Tok::Name;
  // The keyword stays Kw::None on this path, so [end] is a plain name although "end" is a keyword.
  if (Peek() == u'[') {  // [any name]
    ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_source.size() && Peek() != u']' && Peek() != u'\r' && Peek() != u'\n') ++m_pos;
    if (Peek() != u']') Fail(1007, token.line, token.column);
    token.text = std::u16string(m_source.substr(start, m_pos - start));
    ++m_pos;
    if (token.text.size() > kMaxName) Fail(1030, token.line, token.column);
    return token;
  }
  const std::size_t start = m_pos;
  while (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == u'_') ++m_pos;
  token.text = std::u16string(m_source.substr(start, m_pos - start));
  if (token.text.size() > kMaxName) Fail(1030, token.line, token.column);
  token.keyword = KeywordOf(token.text);
  // The whole word was read first, so "Remark" starts no remark. The line end is taken along with
  // the text, and one token stands for both, placed where Rem began.
  if (token.keyword == Kw::Rem) {
    SkipComment();
    token.kind = Tok::Newline;  // the line end after the remark ends the statement
    token.keyword = Kw::None;
    if (m_pos < m_source.size()) {
      if (Peek() == u'\r' && Peek(1) == u'\n') ++m_pos;
      ++m_pos;
      ++m_line;
      m_lineStart = m_pos;
    } else {
      token.kind = Tok::End;
    }
  }
  return token;
}

Token Lexer::ReadNumber(Token token) {
  token.kind = Tok::Number;
  const std::size_t start = m_pos;
  bool integral = true;
  while (IsDigit(Peek())) ++m_pos;
  if (Peek() == u'.') {
    integral = false;
    ++m_pos;
    while (IsDigit(Peek())) ++m_pos;
  }
  if (Peek() == u'E' || Peek() == u'e') {
    // The exponent is checked before it is taken: in "1e+" no digit follows, m_pos stays at the
    // 'e', and the letter check below raises 1031.
    std::size_t ahead = 1;
    if (Peek(ahead) == u'+' || Peek(ahead) == u'-') ++ahead;
    if (IsDigit(Peek(ahead))) {
      integral = false;
      m_pos += ahead;
      while (IsDigit(Peek())) ++m_pos;
    }
  }
  if (IsLetter(Peek()) || Peek() == u'_') Fail(1031, token.line, token.column);  // Invalid number
  std::string ascii;
  for (std::size_t i = start; i < m_pos; ++i) ascii += static_cast<char>(m_source[i]);
  const double value = std::strtod(ascii.c_str(), nullptr);
  if (!std::isfinite(value)) Fail(1031, token.line, token.column);
  // 2147483647 still fits an int, while 2147483648 becomes a Double; 5.0 and 5e0 are Double as
  // well, because a dot or exponent clears integral.
  if (integral && value <= 2147483647.0)
    token.value = Var::Int(static_cast<int>(value));
  else
    token.value = Var::Double(value);
  return token;
}

// &Hhex or &Ooctal (or &octal), with an optional trailing "&"; four hexadecimal digits make a
// 16-bit number and eight a 32-bit one, so &HFFFF is -1 and &H8000 is -32768.
Token Lexer::ReadHexOrOctal(Token token) {
  token.kind = Tok::Number;
  ++m_pos;  // &
  bool hex = false;
  if (Peek() == u'H' || Peek() == u'h') hex = true, ++m_pos;
  else if (Peek() == u'O' || Peek() == u'o') ++m_pos;
  unsigned long long value = 0;
  int digits = 0;
  for (;; ++m_pos) {
    const char16_t c = Peek();
    int digit = -1;
    if (IsDigit(c)) digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0 || (!hex && digit > 7)) break;
    value = value * (hex ? 16 : 8) + static_cast<unsigned>(digit);
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication by 16
    // or 8 and cannot overflow its 64 bits.
    if (value > 0xFFFFFFFFull) Fail(1031, token.line, token.column);
    ++digits;
  }
  if (digits == 0) Fail(1031, token.line, token.column);
  if (Peek() == u'&') ++m_pos;
  // The size follows from the value, not from the digits written: &H10000 is 65536, &HFFFFFFFF is
  // -1 and &O17 is 15. The casts through the unsigned types keep the bit pattern and let its top
  // bit become the sign.
  if (value <= 0xFFFF)
    token.value = Var::Int(static_cast<SHORT>(static_cast<std::uint16_t>(value)));
  else
    token.value = Var::Long(static_cast<LONG>(static_cast<std::uint32_t>(value)));
  return token;
}

Token Lexer::ReadString(Token token) {
  token.kind = Tok::String;
  ++m_pos;
  for (;;) {
    if (m_pos >= m_source.size() || Peek() == u'\r' || Peek() == u'\n') Fail(1033, token.line, token.column);
    const char16_t c = m_source[m_pos++];
    if (c == u'"') {
      // A doubled quote puts one quote into the text and reading goes on: "say ""hi""" yields say
      // "hi".
      if (Peek() != u'"') break;
      ++m_pos;
    }
    token.text += c;
  }
  return token;
}

Token Lexer::ReadDate(Token token) {
  token.kind = Tok::Date;
  ++m_pos;
  const std::size_t start = m_pos;
  while (m_pos < m_source.size() && Peek() != u'#' && Peek() != u'\r' && Peek() != u'\n') ++m_pos;
  // A date must close on its own line: without the second '#' the error is 1032, while closed text
  // that ParseDate refuses gives 1045.
  if (Peek() != u'#') Fail(1032, token.line, token.column);
  DATE date = 0;
  if (!orvex::com::ParseDate(m_source.substr(start, m_pos - start), &date)) Fail(1045, token.line, token.column);
  ++m_pos;
  token.value = Var::Date(date);
  return token;
}

}  // namespace vbs
