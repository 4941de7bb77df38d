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
    for (const auto& procedure : program->procedures)
      if (procedure->slotCount != static_cast<int>(procedure->slots.size()) ||
          procedure->readOnly.size() != procedure->slots.size())
        fuzz::Finding("a procedure's slots do not add up");
  } catch (const vbs::SyntaxError& error) {
    if (error.number < 1001 || error.number > 1060) fuzz::Finding("a compile error with an unknown number");
    if (error.line < 0 || error.line > lines || error.column < 0) fuzz::Finding("a compile error outside the text");
    if (error.description.empty()) fuzz::Finding("a compile error without its text");
  }
  return 0;
}
