// The VBScript parser: any text parses into a program or stops with a compile error that names
// a known error number and a place inside the text; deep nesting and long chains are refused,
// never followed into a stack overflow.
#include "FuzzSupport.h"
#include "VbsParser.h"
#include "platform/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = CString(std::string(fuzz::Bytes(data, size))).ToUtf16();
  int lines = 1;
  for (char16_t c : text)
    if (c == u'\n' || c == u'\r') ++lines;
  try {
    vbs::Parser parser(text, 0);
    std::unique_ptr<vbs::Program> program = parser.Parse();
    auto check = [](const vbs::Procedure& procedure) {
      if (procedure.slotCount != static_cast<int>(procedure.slots.size()) ||
          procedure.readOnly.size() != procedure.slots.size())
        fuzz::Finding("a procedure's slots do not add up");
    };
    for (const auto& procedure : program->procedures) check(*procedure);
    for (const auto& decl : program->classes) {
      for (const auto& procedure : decl->procedures) check(*procedure);
      for (const auto& member : decl->members)
        if (member.field >= static_cast<int>(decl->fields.size())) fuzz::Finding("a class member names no variable");
    }
  } catch (const vbs::SyntaxError& error) {
    // 28: nesting deeper than the interpreter goes ("Out of stack space").
    if (error.number != 28 && (error.number < 1001 || error.number > 1060))
      fuzz::Finding("a compile error with an unknown number");
    if (error.line < 0 || error.line > lines || error.column < 0) fuzz::Finding("a compile error outside the text");
    if (error.description.empty()) fuzz::Finding("a compile error without its text");
  }
  return 0;
}
