// Scratch folders and file helpers shared by the XML tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Owns a uniquely named folder for the length of a test and deletes it with everything inside on
// destruction, so files opened in it should be closed by then.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp overwrites the X's in place, which is why it needs a modifiable string. If it fails,
    // the path is left empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-xml-XXXXXX").string();
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes can be read back right
  // after the call.
  std::ofstream(path, std::ios::binary) << bytes;
}

// xmllint is the independent judge of well-formedness; its complaint is the failure message.
inline ::testing::AssertionResult XmllintAccepts(const std::string& path) {
  const std::string errors = path + ".xmllint";
  const std::string command = "xmllint --noout '" + path + "' 2>'" + errors + "'";
  if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xmllint rejects " << path << ":\n" << ReadBytes(errors);
}

// UTF-8 text as UTF-16 bytes in either order.
inline std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  std::string out;
  for (char16_t u : text) {
    // For '<', 0x003C, the low byte is 3C and the high byte 00: little-endian gives 3C 00,
    // big-endian 00 3C. Surrogates pass through as two separate units.
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}
