/*
 * Turns update XML files into plain records and computes CRC-32 checksums. The two file readers
 * load a document and hand its root element to the matching entry reader, which appends to the
 * caller's vector without clearing it. The document lives just for that call, so the records take
 * their texts from it before it goes. On the checksum side, FileCrc32 feeds Crc32 block by block,
 * and both rest on one lookup table built at first use.
 */
#include "ThessalDialog/UpdateFiles.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/xmldocument.h"

namespace orvex::update {

namespace {

constexpr std::size_t kCrcBlock = 4096;

const std::array<std::uint32_t, 256>& CrcTable() {
  // Built on first use by a static initialiser, which C++ runs once even when several threads
  // arrive together.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Each round shifts one bit out and, if it was 1, folds in the reflected polynomial. For n =
      // 128, seven rounds shift it down to 1 and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The text nodes directly inside the element (nested entries keep theirs), trimmed.
CString OwnText(const XmlNode& element) {
  CString text;
  for (XmlNode child = element.GetFirstChild(); child; child = child.GetNextSibling())
    if (child.GetNodeType() == XML_NODE_TEXT || child.GetNodeType() == XML_NODE_CDATA) text += child.GetNodeValue();
  // Trimming waits until the pieces are joined, so blanks between two text nodes stay.
  text.Trim();
  return text;
}

// Attributes with other names are passed over, and a missing one leaves its field empty. RERUN is
// stored but decides nothing here.
VersionEntry ReadEntry(const XmlNode& element) {
  VersionEntry entry;
  entry.crc = OwnText(element);
  for (const XmlNode& attribute : element.GetAttributes()) {
    const CString name = attribute.GetNodeName();
    if (name.CompareNoCase("NAME") == 0) entry.name = attribute.GetNodeValue();
    else if (name.CompareNoCase("PATH") == 0) entry.path = attribute.GetNodeValue();
    else if (name.CompareNoCase("RERUN") == 0) entry.rerun = attribute.GetNodeValue();
  }
  return entry;
}

bool Load(XmlDocument& document, const char* path, CString* error) {
  if (document.Load(path)) return true;
  // The reason is optional: callers may pass null for `error`.
  if (error) *error = document.GetErrorText();
  return false;
}

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t length, std::uint32_t crc) {
  const auto& table = CrcTable();
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Undoes the final complement of the previous call, so Crc32(b, n, Crc32(a, m)) equals the
  // checksum of a followed by b. A start of 0 becomes all ones, and a length of 0 returns `crc`
  // unchanged.
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

int FileCrc32(const char* path, std::uint32_t* crc) {
  *crc = 0;
  // A null path becomes an empty name, which fails to open and takes the error return below.
  std::FILE* file = std::fopen(path ? path : "", "rb");
  // ENOENT stands in when errno was not set, so a failed open cannot return 0, the success value.
  if (!file) return errno ? errno : ENOENT;
  unsigned char block[kCrcBlock];
  std::uint32_t value = 0;
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) value = Crc32(block, n, value);
  std::fclose(file);
  *crc = value;
  return 0;
}

CString CrcText(std::uint32_t crc) { return CString::Formatted("%X", crc); }

bool ReadVersionTable(const char* path, const VersionFilter& keep, std::vector<VersionEntry>* entries,
                      CString* error) {
  XmlDocument document;
  if (!Load(document, path, error)) return false;
  ReadVersionEntries(document.GetDocumentElement(), keep, entries);
  return true;
}

void ReadVersionEntries(const XmlNode& root, const VersionFilter& keep, std::vector<VersionEntry>* entries) {
  // Depth first in document order, without recursion: a table nested deeply cannot exhaust the stack.
  std::vector<XmlNode> pending;
  auto pushChildren = [&](const XmlNode& parent) {
    std::vector<XmlNode> children = parent.SelectChildren("MAINVER", true);
    // Pushed in reverse because the stack is taken from the back. With children A and B, A is
    // popped first and its nested entries land above B, so they come out before B.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  };
  pushChildren(root);
  while (!pending.empty()) {
    const XmlNode element = pending.back();
    pending.pop_back();
    VersionEntry entry = ReadEntry(element);
    // Skipping here also leaves the element's children unpushed, which drops the whole subtree.
    if (!keep(entry)) continue;
    // The filter has already seen the entry, so its texts can be moved out now.
    entries->push_back(std::move(entry));
    pushChildren(element);
  }
}

bool ReadServerList(const char* path, std::vector<UpdateServer>* servers, CString* error) {
  XmlDocument document;
  if (!Load(document, path, error)) return false;
  ReadServerEntries(document.GetDocumentElement(), servers);
  return true;
}

void ReadServerEntries(const XmlNode& root, std::vector<UpdateServer>* servers) {
  for (XmlNode element = root.GetFirstChildElement(); element; element = element.GetNextSiblingElement()) {
    const CString kind = element.GetNodeName();
    if (kind.CompareNoCase("server") != 0 && kind.CompareNoCase("serverhttp") != 0) continue;
    // Starts from the struct's defaults, so an element without port or verFile keeps 21 and
    // MainVerTbl.xml.
    UpdateServer server;
    server.address = OwnText(element);
    for (const XmlNode& attribute : element.GetAttributes()) {
      const CString name = attribute.GetNodeName();
      const CString value = attribute.GetNodeValue();
      if (name.CompareNoCase("name") == 0) server.name = value;
      else if (name.CompareNoCase("id") == 0) server.user = value;
      else if (name.CompareNoCase("password") == 0) server.password = value;
      else if (name.CompareNoCase("root") == 0) server.root = value;
      else if (name.CompareNoCase("port") == 0) server.port = std::atoi(value);
      else if (name.CompareNoCase("verFile") == 0) server.versionFile = value;
    }
    servers->push_back(std::move(server));
  }
}

}  // namespace orvex::update
