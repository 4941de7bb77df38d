// The stock-code combo's code files (code=name lines with 0x7F-separated fields, from the ini
// folder) and the user's LastCode.xml: any bytes read; every code has its name; remembered codes
// written and read again come back unchanged.
#include <string>

#include "CodeTables.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  kettrin::CodeTable table;
  kettrin::ParseCodeFile(bytes, table);
  if (table.codes.size() != table.names.size()) fuzz::Finding("codes and names differ in number");

  kettrin::LastCodes codes;
  codes.LoadOnce(fuzz::WriteScratch("LastCode.xml", bytes).c_str());
  const std::string saved = fuzz::ScratchDir() + "/saved.xml";
  if (!codes.Save(saved.c_str())) return 0;
  kettrin::LastCodes again;
  again.LoadOnce(saved.c_str());
  const std::string resaved = fuzz::ScratchDir() + "/resaved.xml";
  if (!again.Save(resaved.c_str())) fuzz::Finding("remembered codes read back cannot be saved");
  if (fuzz::ReadFile(saved) != fuzz::ReadFile(resaved)) fuzz::Finding("remembered codes changed on saving");
  return 0;
}
