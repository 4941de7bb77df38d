// The update server's files as the form download dialog and the updater read them: any bytes
// as MainVerTbl.xml and as AutoUpdate.xml give entries or a refusal, deep nesting included.
#include "FuzzSupport.h"
#include "ThessalDialog/UpdateFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("update.xml", fuzz::Bytes(data, size));
  std::vector<orvex::update::VersionEntry> entries;
  CString error;
  orvex::update::ReadVersionTable(path.c_str(), [](const orvex::update::VersionEntry&) { return true; }, &entries, &error);
  std::vector<orvex::update::UpdateServer> servers;
  orvex::update::ReadServerList(path.c_str(), &servers, &error);
  std::uint32_t crc = 0;
  if (orvex::update::FileCrc32(path.c_str(), &crc) != 0) fuzz::Finding("the file just written cannot be read");
  if (crc != orvex::update::Crc32(data, size)) fuzz::Finding("the file's CRC differs from its bytes'");
  return 0;
}
