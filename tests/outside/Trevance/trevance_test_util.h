// Shared helpers of the Trevance tests: a scratch folder, file reading and xmllint.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Owns a temporary folder for one test and deletes it with its contents at scope end. Copying is
// deleted because two owners would both remove the same folder.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the same
    // string then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-trevance-XXXXXX").string();
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    // With an error_code remove_all reports failure through ec, so the destructor does not throw a
    // filesystem error.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so a reader opened next finds the
  // bytes written out.
  std::ofstream(path, std::ios::binary) << bytes;
}

// xmllint judges well-formedness independently of our parser.
inline ::testing::AssertionResult XmllintAccepts(const std::string& path) {
  const std::string errors = path + ".xmllint";
  const std::string command = "xmllint --noout '" + path + "' 2>'" + errors + "'";
  if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xmllint: " << ReadBytes(errors);
}
