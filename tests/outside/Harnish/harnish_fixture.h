// A scratch installation for the data manager's tests: config.xml with its folders, the log
// in a file the test can read, and the signed-in role cleared. The menu and the lists come from
// dist/Data (the installation that ships) unless a test writes its own files into Data.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Harnish/HarnishImpl.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "support/ChangedLines.h"

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16LE with byte-order mark back to UTF-8 (the files the lists write).
inline std::string Utf16File(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return std::string();
  const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  return CString::FromUtf16(text).str();
}

class HarnishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-harnish-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    std::filesystem::create_directories(Path("UserData"));
    std::filesystem::create_directories(Path("Bin"));
    UseData(std::string(ORVEX_SOURCE_DIR) + "/dist/Data");
    CMemoryImpl::SetValue("Login", "ROLE", "");
    CMemoryImpl::SetValue("AccessRight", "Type", "");
  }
  void TearDown() override {
    CMemoryImpl::SetValue("Login", "ROLE", "");
    CLog::SetLogFile("", FALSE);
    CLog::SetLogDir("");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  // Rewrites config.xml with the data folder and extra File values, and loads it.
  void UseData(const std::string& dataDir, const std::string& fileValues = "") {
    WriteBytes(Path("config.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
                                   "<NameSpace Name=\"Directory\">\n"
                                   "<Value Key=\"Data\">" + dataDir + "</Value>\n"
                                   "<Value Key=\"Form\">" + std::string(ORVEX_SOURCE_DIR) + "/dist/Form</Value>\n"
                                   "<Value Key=\"UserData\">UserData</Value>\n"
                                   "<Value Key=\"Bin\">Bin</Value>\n"
                                   "</NameSpace>\n<NameSpace Name=\"File\">" + fileValues + "</NameSpace>\n"
                                   "</Configuration>\n");
    ASSERT_TRUE(m_memory.Init(Path("config.xml").c_str()));
    CLog::SetLogFile(Path("test.log").c_str(), FALSE);
  }

  // A menu of the test's own in Data/MainMenu.xml.
  void UseMenu(const std::string& body) {
    WriteBytes(Path("Data/MainMenu.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MainMenu>\n" + body + "</MainMenu>\n");
    UseData(Path("Data"));
  }

  std::string Log() const { return ReadBytes(Path("test.log")); }

  // A data manager loaded from the configured files.
  std::unique_ptr<CHarnishImpl> LoadAll() {
    auto harnish = std::make_unique<CHarnishImpl>();
    harnish->Load();
    return harnish;
  }

  std::string m_dir;
  CMemoryImpl m_memory;
};
