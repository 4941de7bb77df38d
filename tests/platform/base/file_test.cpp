/*
 * Covers the file layer from the CFile classes down to the Win32-style calls, working on real
 * files in temporary folders and on memory buffers. Helpers that use only standard streams write
 * the input and read back the raw bytes, so the layer is not checked by means of itself. Most
 * tests follow one file, handle or folder through a fixed sequence, and each step relies on the
 * position or content left by the one before. Failures are checked by their error codes as well as
 * by their return values.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/archive.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/filefind.h"
#include "platform/memfile.h"
#include "platform/stdiofile.h"
#include "support/TempFolder.h"

namespace {

// Opened in binary mode so that line ends come back exactly as they are stored.
std::string ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream replaces earlier content and closes at the end of the statement, so the
  // bytes are in the file when the helper returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(File, WritesReadsSeeksAndResizes) {
  TempFolder dir;
  // The name is built Windows-style; the layer normalises it.
  const std::string name = dir.path() + "\\data.bin";
  CFile file;
  ASSERT_TRUE(file.Open(name.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  EXPECT_EQ(file.GetFilePath(), CString(dir / "data.bin"));
  EXPECT_EQ(file.GetFileName(), "data.bin");
  EXPECT_EQ(file.GetFileTitle(), "data");
  EXPECT_TRUE(file.Write("0123456789", 10));
  EXPECT_EQ(file.GetLength(), 10u);
  EXPECT_EQ(file.GetPosition(), 10u);
  // Four bytes back from a length of 10 gives position 6, and Seek returns that new position.
  EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
  // Zero-filled, so the four bytes read below are followed by a NUL and can be compared as a
  // string.
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);  // short read at the end
  EXPECT_STREQ(buffer, "6789");
  file.SeekToBegin();
  EXPECT_EQ(file.Read(buffer, 2), 2u);
  // A target before the start is refused with -1, and the position stays at 2 where the last read
  // ended.
  EXPECT_EQ(file.Seek(-5, CFile::begin), static_cast<ULONGLONG>(-1));
  EXPECT_EQ(file.GetPosition(), 2u);
  // Cuts the file to its first three bytes, "012", which the raw read after Close confirms.
  EXPECT_TRUE(file.SetLength(3));
  EXPECT_EQ(file.SeekToEnd(), 3u);
  CFileStatus status;
  EXPECT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 3u);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadAllBytes(dir / "data.bin"), "012");

  // modeNoTruncate keeps the contents; modeCreate alone empties the file.
  ASSERT_TRUE(file.Open(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 3u);
  file.Close();
  CFile truncating(name.c_str(), CFile::modeCreate | CFile::modeWrite);
  // A constructor cannot return a failure, so success is read from the handle.
  ASSERT_NE(truncating.m_hFile, CFile::hFileNull);
  EXPECT_EQ(truncating.GetLength(), 0u);
}

TEST(File, MissingFilesFoldersAndEmptyFilesReportClearly) {
  TempFolder dir;
  CFile file;
  // One object serves several failed opens, so each Open has to overwrite the cause left by the
  // previous one.
  CFileException error;
  EXPECT_FALSE(file.Open((dir / "missing.txt").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
  // The message names the whole path, and a checkout (so the suite's TMPDIR) may sit deep.
  char message[4096];
  EXPECT_TRUE(error.GetErrorMessage(message, sizeof message));
  EXPECT_NE(std::strstr(message, "missing.txt"), nullptr);

  // The parent folder is missing, which is reported as a bad path and not as a missing file.
  EXPECT_FALSE(file.Open((dir / "no/such/folder.txt").c_str(), CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_FALSE(file.Open(dir.path().c_str(), CFile::modeRead, &error));  // a folder is no file
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  // After failed opens the handle is null, and reading then gives 0 bytes and writing gives FALSE.
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(file.Read(message, 4), 0u);
  EXPECT_FALSE(file.Write("x", 1));

  WriteBytes(dir / "empty", "");
  ASSERT_TRUE(file.Open((dir / "empty").c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(file.Read(message, sizeof message), 0u);
  CStdioFile text;
  ASSERT_TRUE(text.Open((dir / "empty").c_str(), CFile::modeRead));
  // Starts with text so that the check below shows ReadString clearing it even when there is no
  // line to return.
  CString line("old");
  EXPECT_FALSE(text.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(File, TextModeWritesCrLfAndReadsLinesWithoutTheirEnds) {
  TempFolder dir;
  const std::string name = dir / "lines.csv";
  {
    // The inner block closes the file through the destructor, before its raw bytes are read back
    // below.
    CStdioFile out;
    ASSERT_TRUE(out.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    EXPECT_TRUE(out.WriteString("종목,가격\n"));
    EXPECT_TRUE(out.WriteString("005930,70000\nlast"));
  }
  // Each "\n" was stored as "\r\n", and the last line, written without an end, gets none added.
  EXPECT_EQ(ReadAllBytes(name), "종목,가격\r\n005930,70000\r\nlast");

  CStdioFile in(name.c_str(), CFile::modeRead);
  CString line;
  std::vector<CString> lines;
  while (in.ReadString(line)) lines.push_back(line);
  // The last line has no line end and is still returned; the loop stops only at the call after it.
  EXPECT_EQ(lines, (std::vector<CString>{"종목,가격", "005930,70000", "last"}));

  // The buffer form keeps "\n" (translated from "\r\n") and stops at the buffer's size.
  in.SeekToBegin();
  char buffer[8];
  ASSERT_NE(in.ReadString(buffer, sizeof buffer), nullptr);
  // Seven bytes plus the NUL fill the buffer. They are the first two Korean letters, three bytes
  // each, and the comma, so no character is cut here.
  EXPECT_EQ(std::strlen(buffer), 7u);
  // The offset counts stored bytes, 13 for the text and 2 for "\r\n", so it lands on the start of
  // the second line.
  in.Seek(std::strlen("종목,가격\r\n"), CFile::begin);
  ASSERT_NE(in.ReadString(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "005930,");
  // Goes on where the full buffer stopped, in the middle of the line, and so returns the rest
  // together with its "\n".
  ASSERT_NE(in.ReadString(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "70000\n");

  // Binary mode writes what it is given; ReadString still drops a "\r\n".
  WriteBytes(name, "a\r\nb\n");
  CStdioFile binary(name.c_str(), CFile::modeRead | CFile::typeBinary);
  char raw[8] = {};
  // All five stored bytes arrive, including the "\r" that text mode would have dropped.
  EXPECT_EQ(binary.Read(raw, sizeof raw), 5u);
  binary.SeekToBegin();
  EXPECT_TRUE(binary.ReadString(line));
  EXPECT_EQ(line, "a");
}

TEST(File, MemFileGrowsAttachesAndDetaches) {
  CMemFile grown(4);
  EXPECT_TRUE(grown.Write("hello", 5));
  // Seeking past the end is allowed. Length 5 grows to 9 only with the write, leaving bytes 5 to 7
  // as the gap.
  grown.Seek(8, CFile::begin);
  EXPECT_TRUE(grown.Write("!", 1));  // the gap reads as zeros
  EXPECT_EQ(grown.GetLength(), 9u);
  grown.SeekToBegin();
  char buffer[16] = {};
  EXPECT_EQ(grown.Read(buffer, sizeof buffer), 9u);
  // Both strings are given an explicit length because the zeros in the gap would end a C string
  // early.
  EXPECT_EQ(std::string(buffer, 9), std::string("hello\0\0\0!", 9));
  // Detach passes the buffer to the caller, who must release it with free, and leaves the file
  // empty.
  BYTE* detached = grown.Detach();
  EXPECT_EQ(std::memcmp(detached, "hello", 5), 0);
  EXPECT_EQ(grown.GetLength(), 0u);
  std::free(detached);

  // A lent buffer with no growth is the whole file and cannot be extended.
  BYTE fixed[4] = {'a', 'b', 'c', 'd'};
  CMemFile lent(fixed, sizeof fixed);
  EXPECT_EQ(lent.GetLength(), 4u);
  EXPECT_TRUE(lent.Write("XY", 2));
  // The position is 2, so three more bytes would need 5 of the 4 available. The write fails as a
  // whole, and "cd" stays in place.
  EXPECT_FALSE(lent.Write("123", 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(std::memcmp(fixed, "XYcd", 4), 0);
  // The lent array itself comes back, so here there is nothing to free.
  EXPECT_EQ(lent.Detach(), fixed);

  // A lent buffer that may grow is copied, never reallocated.
  BYTE small[2] = {};
  CMemFile growing;
  // With a growth step the buffer counts as empty room, so the length starts at 0. Without one, as
  // above, the buffer's content is the file.
  growing.Attach(small, sizeof small, 16);
  EXPECT_EQ(growing.GetLength(), 0u);
  EXPECT_TRUE(growing.Write("0123456789", 10));
  // Ten bytes did not fit into two, so this is a separate allocation that the caller frees, while
  // small stays with the test.
  BYTE* copy = growing.Detach();
  EXPECT_NE(copy, small);
  EXPECT_EQ(std::memcmp(copy, "0123456789", 10), 0);
  std::free(copy);
}

TEST(File, ArchiveRoundTripsNumbersAndStrings) {
  CMemFile memory;
  const CString longText(std::string(300, 'x'));
  {
    CArchive ar(&memory, CArchive::store);
    // The casts fix the stored width of each value: LONG and DWORD take 4 bytes here, and a plain
    // int also takes 4.
    ar << static_cast<BYTE>(7) << static_cast<WORD>(0xBEEF) << -5 << static_cast<LONG>(-70000)
       << static_cast<DWORD>(0xDEADBEEF) << 1.5f << 2.25 << CString("한글") << longText << CString();
    ar.Close();
    EXPECT_FALSE(ar.HasError());
  }
  // 1+2+4+4+4+4+8, "한글": 1 + 6, 300 chars: 3 + 300, empty: 1
  EXPECT_EQ(memory.GetLength(), 27u + 7u + 303u + 1u);

  // Loading begins at the current position, which storing left at the end.
  memory.SeekToBegin();
  CArchive ar(&memory, CArchive::load);
  BYTE b;
  WORD w;
  int i;
  LONG l;
  DWORD d;
  float f;
  double g;
  CString korean, text, empty("x");
  // Values carry no type marks, so they must be read in the same order and with the same types as
  // they were stored.
  ar >> b >> w >> i >> l >> d >> f >> g >> korean >> text >> empty;
  EXPECT_FALSE(ar.HasError());
  EXPECT_EQ(b, 7);
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_EQ(i, -5);
  EXPECT_EQ(l, -70000);
  EXPECT_EQ(d, 0xDEADBEEFu);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(g, 2.25);
  EXPECT_EQ(korean, "한글");
  EXPECT_EQ(text, longText);
  EXPECT_TRUE(empty.IsEmpty());
  // Nothing is left to read. The error is recorded and i becomes 0 instead of keeping -5.
  ar >> i;
  EXPECT_TRUE(ar.HasError());
  EXPECT_EQ(i, 0);
}

TEST(File, ArchiveRejectsDamagedStringLengthsAndReadsUtf16Strings) {
  // A length of 0x10000000 with three bytes behind it must fail without allocating.
  BYTE damaged[] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 'a', 'b', 'c'};
  CMemFile bad(damaged, sizeof damaged);
  CArchive badLoad(&bad, CArchive::load);
  CString value;
  badLoad >> value;
  EXPECT_TRUE(badLoad.HasError());
  EXPECT_TRUE(value.IsEmpty());

  // 0xFF 0xFFFE marks UTF-16; a second marker is refused.
  BYTE wide[] = {0xFF, 0xFE, 0xFF, 2, 0x5C, 0xD5, 'a', 0};
  CMemFile good(wide, sizeof wide);
  CArchive wideLoad(&good, CArchive::load);
  wideLoad >> value;
  EXPECT_FALSE(wideLoad.HasError());
  EXPECT_EQ(value, "한a");
  BYTE twice[] = {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0};
  CMemFile repeated(twice, sizeof twice);
  CArchive repeatedLoad(&repeated, CArchive::load);
  repeatedLoad >> value;
  EXPECT_TRUE(repeatedLoad.HasError());
}

TEST(FileFind, MatchesWildcardsAndReportsEntries) {
  TempFolder dir;
  WriteBytes(dir / "a.xml", "12345");
  WriteBytes(dir / "B.XML", "");
  WriteBytes(dir / "c.xml.bak", "");
  WriteBytes(dir / "noext", "");
  WriteBytes(dir / ".hidden", "");
  // A folder whose name fits the mask, to show that folders are reported along with files.
  mkdir((dir / "sub.xml").c_str(), 0777);

  CFileFind finder;
  std::vector<CString> found;
  // FindFile only tells whether there is a match. FindNextFile then loads an entry and returns
  // whether another follows, so its result is kept in more and the entry handled even when that is
  // FALSE; otherwise the last match would be lost.
  BOOL more = finder.FindFile((dir.path() + "\\*.xml").c_str());
  while (more) {
    more = finder.FindNextFile();
    found.push_back(finder.GetFileName() + (finder.IsDirectory() ? "/" : ""));
    if (finder.GetFileName() == "a.xml") {
      EXPECT_EQ(finder.GetLength(), 5u);
      EXPECT_EQ(finder.GetFilePath(), CString(dir / "a.xml"));
      EXPECT_EQ(finder.GetFileTitle(), "a");
      CTime written;
      EXPECT_TRUE(finder.GetLastWriteTime(written));
      EXPECT_LE((CTime::GetCurrentTime() - written).GetTotalSeconds(), 60);
    }
  }
  // Matching ignores case but the order does not, so "B.XML" comes before "a.xml". The .bak file
  // is left out because the mask must cover the whole name.
  EXPECT_EQ(found, (std::vector<CString>{"B.XML", "a.xml", "sub.xml/"}));

  struct Case {
    const char* mask;
    std::vector<CString> names;
  };
  // "*.*" also matches names without a dot, as on Windows, and "*." gives just the names without
  // an extension, with "." and ".." among them.
  const Case cases[] = {
      {"*.*", {".", "..", ".hidden", "B.XML", "a.xml", "c.xml.bak", "noext", "sub.xml"}},
      {"?.xml", {"B.XML", "a.xml"}},
      {"*.", {".", "..", "noext"}},
      {"noext", {"noext"}},
  };
  for (const Case& c : cases) {
    std::vector<CString> names;
    for (more = finder.FindFile((dir / c.mask).c_str()); more;) {
      more = finder.FindNextFile();
      names.push_back(finder.GetFileName());
      if (finder.GetFileName() == ".hidden") {
        EXPECT_TRUE(finder.IsHidden());
      }
      if (finder.GetFileName() == "..") {
        EXPECT_TRUE(finder.IsDots());
      }
    }
    EXPECT_EQ(names, c.names) << c.mask;
  }

  // An existing folder without a match and a missing folder give different errors, so callers can
  // tell the two apart.
  EXPECT_FALSE(finder.FindFile((dir / "*.none").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(finder.FindFile((dir / "nofolder/*.xml").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATA data;
  // Unlike FindFile above, this call already fills in the first entry, so data is checked before
  // FindNextFile is called.
  HANDLE find = FindFirstFile((dir / "*.xml").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "B.XML");
  EXPECT_TRUE(FindNextFile(find, &data));
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_TRUE(FindNextFile(find, &data));
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  // The three matches are used up. The end of the list is an ordinary FALSE, told from a real
  // failure by the error code.
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
}

TEST(FileApi, FoldersAndFilesAreCreatedMovedCopiedAndRemoved) {
  TempFolder dir;
  // The doubled separator must not produce a folder with an empty name.
  const std::string deep = dir.path() + "\\user\\layouts\\\\daily";
  EXPECT_TRUE(orvex::CreateFolders(deep.c_str()));
  EXPECT_TRUE(orvex::CreateFolders(deep.c_str()));  // already there
  EXPECT_EQ(GetFileAttributes(deep.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // CreateDirectory treats an existing folder as an error, while CreateFolders above accepts it.
  EXPECT_FALSE(CreateDirectory(deep.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  WriteBytes(dir / "blocker", "");
  // A plain file stands where a parent folder is needed, so creation has to fail.
  EXPECT_FALSE(orvex::CreateFolders((dir / "blocker/below").c_str()));

  const std::string a = dir / "a.txt";
  const std::string b = dir / "b.txt";
  WriteBytes(a, "alpha");
  EXPECT_EQ(GetFileAttributes(a.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  // TRUE means fail if the target exists, so the first copy succeeds and the same call fails the
  // second time.
  EXPECT_TRUE(CopyFile(a.c_str(), b.c_str(), TRUE));
  EXPECT_FALSE(CopyFile(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFile(a.c_str(), a.c_str(), FALSE));  // never truncates its own source
  EXPECT_EQ(ReadAllBytes(a), "alpha");

  // Different content, so that the check after the replacing move shows which file survived.
  WriteBytes(b, "beta");
  EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileEx(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadAllBytes(b), "alpha");
  // Moves the file back to its first name, which leaves nothing at b for the DeleteFile below.
  EXPECT_TRUE(CFile::Rename(b.c_str(), a.c_str()));
  EXPECT_FALSE(DeleteFile(b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // The folder still contains "layouts", and only empty folders can be removed.
  EXPECT_FALSE(RemoveDirectory((dir / "user").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(RemoveDirectory(deep.c_str()));
  EXPECT_TRUE(CFile::Remove(a.c_str()));
  EXPECT_EQ(GetFileAttributes(a.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileApi, HandleCallsReadWriteAndSize) {
  TempFolder dir;
  const std::string name = dir / "dat.bin";
  HANDLE file = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 6u);
  EXPECT_TRUE(CloseHandle(file));
  // The first call gave up the handle, so closing it again must report failure.
  EXPECT_FALSE(CloseHandle(file));
  // CREATE_NEW refuses an existing file, so the six bytes written above survive for the reads that
  // follow.
  EXPECT_EQ(CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  file = CreateFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Starts at 1 so that the zero checked below must have been written by the call.
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(file, &high), 6u);
  EXPECT_EQ(high, 0u);
  // Two bytes back from a size of 6 gives 4, so the larger read that follows returns just "ef".
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 4u);
  char buffer[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 2u);
  EXPECT_STREQ(buffer, "ef");
  CloseHandle(file);
  EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

TEST(FileApi, BufferCallsReportNeededSizes) {
  char small[4];
  ASSERT_TRUE(SetEnvironmentVariable("ORVEX_TEST_VALUE", "abcdef"));
  // When the buffer is too small the result is the size needed with the NUL, 7. When it fits, as
  // below, the result is the length without it, 6.
  EXPECT_EQ(GetEnvironmentVariable("ORVEX_TEST_VALUE", small, sizeof small), 7u);
  char buffer[64];
  EXPECT_EQ(GetEnvironmentVariable("ORVEX_TEST_VALUE", buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "abcdef");
  // A null value removes the variable, and the next lookup then reports it as not found.
  ASSERT_TRUE(SetEnvironmentVariable("ORVEX_TEST_VALUE", nullptr));
  EXPECT_EQ(GetEnvironmentVariable("ORVEX_TEST_VALUE", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  char temp[4096];  // TMPDIR may be a long path
  const DWORD length = GetTempPath(sizeof temp, temp);
  ASSERT_GT(length, 0u);
  // A length below the buffer size means the path was not cut, so its last character can be
  // checked.
  ASSERT_LT(length, sizeof temp);
  EXPECT_EQ(temp[length - 1], '/');

  TempFolder dir;
  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  char before[4096];
  ASSERT_GT(GetCurrentDirectory(sizeof before, before), 0u);
  ASSERT_TRUE(SetCurrentDirectory(dir.path().c_str()));
  char now[4096];
  GetCurrentDirectory(sizeof now, now);
  // The system reports the directory with symbolic links resolved, so the expected path is
  // resolved too.
  EXPECT_EQ(std::string(now), std::filesystem::canonical(dir.path()).string());
  // Two bytes cannot hold the path, so the call returns the size needed, including the NUL.
  EXPECT_EQ(GetCurrentDirectory(2, now), std::strlen(now) + 1);
  ASSERT_TRUE(SetCurrentDirectory(before));
}
