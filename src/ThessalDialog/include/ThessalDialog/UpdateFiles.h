// The update server's two files and the checksum they are compared by, read the same way by the
// form download dialog and the updater: the version table MainVerTbl.xml (one MAINVER element
// per file, nested elements allowed, the file's CRC-32 as the element's text), the server list
// AutoUpdate.xml ("server"/"serverhttp" elements), and the standard CRC-32 of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/xmlnode.h"

namespace orvex::update {

// CRC-32 of IEEE 802.3 (reflected, initial value all ones, final complement): zlib's crc32.
// Continue a running value by passing it as `crc`.
std::uint32_t Crc32(const void* data, std::size_t length, std::uint32_t crc = 0);
// The CRC-32 of the whole file, read in 4096-byte blocks. A file that cannot be opened gives 0
// and its errno as the result; otherwise the result is 0 (an empty file also gives 0).
int FileCrc32(const char* path, std::uint32_t* crc);
// As the table writes it: upper-case hexadecimal without leading zeros ("%X").
CString CrcText(std::uint32_t crc);

struct VersionEntry {
  CString name;   // NAME: file name on the server (".bz": compressed)
  CString path;   // PATH: folder relative to the application folder, "/"-separated
  CString rerun;  // RERUN: read, without effect
  CString crc;    // the element's own text, trimmed
};

// Whether an entry counts; an entry that does not is skipped together with its nested entries.
using VersionFilter = std::function<bool(const VersionEntry&)>;

// The MAINVER children of the root (names of elements and attributes in any letter case), in
// document order, each followed by its own nested entries when `keep` takes it. False, with the
// reason, when the file cannot be read or parsed.
bool ReadVersionTable(const char* path, const VersionFilter& keep, std::vector<VersionEntry>* entries,
                      CString* error);
// The same from the root element of a table already loaded.
void ReadVersionEntries(const XmlNode& root, const VersionFilter& keep, std::vector<VersionEntry>* entries);

struct UpdateServer {
  CString address;   // the element's text: FTP host, or a URL beginning "http"
  CString name;
  CString user;      // attribute id
  CString password;
  CString root;
  int port = 21;
  CString versionFile = "MainVerTbl.xml";  // attribute verFile
};

// Every "server" and "serverhttp" child of the root (any letter case), in document order, those
// without a name included. False, with the reason, when the file cannot be read or parsed.
bool ReadServerList(const char* path, std::vector<UpdateServer>* servers, CString* error);
// The same from the root element of a list already loaded.
void ReadServerEntries(const XmlNode& root, std::vector<UpdateServer>* servers);

}  // namespace orvex::update
