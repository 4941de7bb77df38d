/*
 * Tests loading shared libraries under their Windows names. Names are first checked as plain text
 * mapping, then a small fixture library is loaded by several spellings and its one function called
 * to prove that the handle works. Failures are read back through GetLastError and the library
 * error text. The file name found for the loaded library is used again later, as the source of a
 * copy placed in a folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/dynlib.h"
#include "platform/error.h"
#include "platform/path.h"
#include "support/TempFolder.h"

namespace {

using AnswerFn = int (*)();

// Returns -1 when the export is missing, so a failed lookup shows as a wrong answer instead of a
// call through null. The lookup by plain name works because the fixture declares its function
// extern "C".
int CallAnswer(HMODULE module) {
  FARPROC proc = GetProcAddress(module, "OrvexFixtureAnswer");
  return proc ? reinterpret_cast<AnswerFn>(proc)() : -1;
}

}  // namespace

TEST(DynLib, MapsWindowsLibraryNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The .dll ending is recognised in either case, "lib" goes before the last path part only, and
  // backslashes become slashes. Names ending in .so or .ocx pass through unchanged.
  const Case cases[] = {
      {"Brushwright.dll", "libBrushwright.so"}, {"CHART.DLL", "libCHART.so"},
      {"Brushwright", "libBrushwright.so"},     {"plugins\\Channel.dll", "plugins/libChannel.so"},
      {"/opt/x/libY.so", "/opt/x/libY.so"},     {"Module.ocx", "Module.ocx"},
  };
  for (const Case& c : cases) EXPECT_EQ(orvex::MapLibraryName(c.in), c.out) << c.in;
}

TEST(DynLib, LoadsByDllNameBareNameAndFolder) {
  HMODULE byDll = LoadLibrary("OrvexDynFixture.dll");
  ASSERT_NE(byDll, nullptr) << orvex::GetLibraryErrorText().GetString();
  EXPECT_EQ(CallAnswer(byDll), 42);
  HMODULE bare = LoadLibraryEx("OrvexDynFixture", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(bare, nullptr);
  // Both spellings lead to the same library, so the second load gives the same handle.
  EXPECT_EQ(bare, byDll);

  EXPECT_EQ(GetModuleHandle("OrvexDynFixture.dll"), byDll);
  char path[4096];
  const DWORD length = GetModuleFileName(byDll, path, sizeof path);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(orvex::path::FileName(path), "libOrvexDynFixture.so");
  char cut[8];
  // On truncation the return value equals the buffer size, 8, and the text is cut to 7 characters
  // plus the NUL.
  EXPECT_EQ(GetModuleFileName(byDll, cut, sizeof cut), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::strlen(cut), 7u);

  EXPECT_EQ(GetProcAddress(byDll, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_FALSE(orvex::GetLibraryErrorText().IsEmpty());
  // Windows passes an ordinal as a small integer in the pointer argument. It must be refused
  // without being read as a string.
  EXPECT_EQ(GetProcAddress(byDll, reinterpret_cast<LPCSTR>(1001)), nullptr);  // ordinal
  // Two loads need two frees, even though the handles are equal.
  EXPECT_TRUE(FreeLibrary(bare));
  EXPECT_TRUE(FreeLibrary(byDll));

  // A folder in front of the name is kept.
  TempFolder dir;
  std::filesystem::create_directory(dir / "plug");
  // The path obtained above is plain text and stays usable after the library is released.
  std::filesystem::copy_file(path, dir / "plug/libOrvexDynFixture.so");
  const std::string windowsStyle = dir.path() + "\\plug\\OrvexDynFixture.dll";
  HMODULE fromFolder = LoadLibrary(windowsStyle.c_str());
  ASSERT_NE(fromFolder, nullptr) << orvex::GetLibraryErrorText().GetString();
  EXPECT_EQ(CallAnswer(fromFolder), 42);
  FreeLibrary(fromFolder);
}

TEST(DynLib, MissingLibrariesAndTheProgramItself) {
  EXPECT_EQ(LoadLibrary("NoSuchOrvexLibrary.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The text names the mapped file, not the .dll name that was asked for.
  EXPECT_NE(orvex::GetLibraryErrorText().Find("libNoSuchOrvexLibrary.so"), -1);
  EXPECT_EQ(GetModuleHandle("NoSuchOrvexLibrary.dll"), nullptr);

  // A null name stands for the running program, here and in GetModuleFileName below.
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);
  char self[4096];
  ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
  // Tied to the name of the test executable, so renaming that build target breaks this line.
  EXPECT_EQ(orvex::path::FileName(self), "test_platform_base");
  EXPECT_EQ(orvex::GetProgramFolder(), orvex::path::Folder(self));
}
