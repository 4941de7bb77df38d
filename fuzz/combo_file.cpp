// Combo data files of the form grid's cells (code=text lines with 0x7F-separated fields, from a
// user's ini folder): any bytes read, and every line kept gives one key and one label.
#include <string>

#include "FuzzSupport.h"
#include "MirrowCell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CString keys, labels;
  CCellType::ParseComboFile(std::string(fuzz::Bytes(data, size)), keys, labels);
  if (keys.IsEmpty() != labels.IsEmpty()) fuzz::Finding("keys and labels disagree on whether any line was kept");
  if (!keys.IsEmpty() && (keys.GetString()[keys.GetLength() - 1] != ',' || labels.GetString()[labels.GetLength() - 1] != ','))
    fuzz::Finding("a combo list does not end with its separator");
  return 0;
}
