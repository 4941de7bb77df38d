// Starting programs without a shell: argument splitting, exit codes, termination, and the
// ShellExecute and WinExec results the Parts check.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ipc_fixture.h"

using namespace ipctest;

namespace {

// Owns a fresh, uniquely named directory for one test and deletes it with everything in it at the
// end of the scope. A copy would delete the same directory too, so keep one object per folder and
// don't pass it by value.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-ipc-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    // remove_all deletes a symbolic link itself and not what it points to, so a link to the helper
    // program can be placed in the folder.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Keeps blank lines as empty strings, which is how an empty argument stays visible in a
// comparison. A file that can't be opened gives an empty list, not an error.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const char* line) {
  std::vector<std::string> out;
  for (const CString& arg : orvex::SplitCommandLine(line)) out.emplace_back(arg.GetString());
  return out;
}

// Runs a command line and waits for its exit code. A failed start returns the last error with the
// top bit set, so error 2 becomes 0x80000002 and can't pass for a program that exited with 2. The
// line is taken by value because CreateProcess wants a writable buffer.
DWORD RunToEnd(std::string line) {
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    return GetLastError() | 0x80000000u;
  }
  const DWORD code = ExitCodeAfter(info.hProcess);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

}  // namespace

TEST(Programs, CommandLinesSplitTheWindowsWay) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Backslashes count as escapes only in front of a quote: a\\b keeps both, while two before a
  // closing quote become one and the quote still closes. Quotes may open in the middle of a word,
  // and an empty pair is an argument of its own.
  const Case cases[] = {
      {"a.exe -main -run", {"a.exe", "-main", "-run"}},
      {"  spaced\t out  ", {"spaced", "out"}},
      {"\"C:\\Program Files\\x.exe\" \"two words\"", {"C:\\Program Files\\x.exe", "two words"}},
      {"say \"\" end", {"say", "", "end"}},
      {"q \\\"quoted\\\" a\\\\b", {"q", "\"quoted\"", "a\\\\b"}},
      {"\"ends with\\\\\" next", {"ends with\\", "next"}},
      {"half\" quoted\"word", {"half quotedword"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

// Each argument is quoted and set between two plain ones, so bad quoting shows as a damaged
// neighbour as well. In "ends with\" the last backslash has to be doubled inside the quotes,
// otherwise it would escape the closing quote and swallow the word after it.
TEST(Programs, QuotedArgumentsSplitBackWhole) {
  const char* const arguments[] = {"plain", "-Primary Site", "", "tab\there", "say \"hi\"", "a\\b", "ends with\\",
                                   "\\\"", "C:\\Program Files\\", "-서버 1"};
  for (const char* argument : arguments) {
    const std::string line = std::string("-main ") + orvex::QuoteArgument(argument).GetString() + " last";
    EXPECT_EQ(Split(line.c_str()), (std::vector<std::string>{"-main", argument, "last"})) << line;
  }
  // An argument that needs no quotes is passed on unchanged.
  EXPECT_EQ(std::string(orvex::QuoteArgument("plain").GetString()), "plain");
}

TEST(Programs, StartWithArgumentsAndNoShell) {
  TempFolder folder;
  const std::string out = folder / "args.txt";
  const std::string marker = folder / "made-by-a-shell";
  // Shell syntax stays plain text: no shell ever sees this line.
  const std::string line = "\"" + PeerProgram() + "\" args \"" + out + "\" plain \"with blank\" \"quo\\\"te\" \"\" $(touch " +
                           marker + ") ;exit";
  PROCESS_INFORMATION info{};
  std::string writable = line;
  ASSERT_TRUE(CreateProcess(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 30000), static_cast<DWORD>(WAIT_OBJECT_0));  // the same process
  EXPECT_EQ(ExitCodeAfter(info.hProcess), 7u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // The unquoted $(touch ...) is split at its blank like any other text, giving two arguments.
  // This counts on a temporary path without blanks, since the marker stands unquoted in the line.
  const std::vector<std::string> expected = {"plain", "with blank", "quo\"te", "", "$(touch", marker + ")", ";exit"};
  EXPECT_EQ(Lines(out), expected);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Programs, ExitCodesAndTermination) {
  EXPECT_EQ(RunToEnd(PeerProgram() + " exit 0"), 0u);
  EXPECT_EQ(RunToEnd(PeerProgram() + " exit 3"), 3u);
  EXPECT_EQ(RunToEnd(PeerProgram() + " exit -1"), 255u);  // exit codes are one byte here

  DWORD pid = 0;
  HANDLE running = StartPeer("window idle 0", &pid);  // runs until it is closed
  ASSERT_NE(running, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(running, &code));
  // STILL_ACTIVE is 259, above the one-byte range, so no real exit code can be mistaken for it
  // here.
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(running, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(running, 42));
  // Waiting here makes sure the process is over before the second TerminateProcess, which must
  // then be refused with ERROR_ACCESS_DENIED.
  EXPECT_EQ(ExitCodeAfter(running), 42u);
  SetLastError(0);
  EXPECT_FALSE(TerminateProcess(running, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(running));
  EXPECT_FALSE(GetExitCodeProcess(running, &code));
}

// Without quotes the end of the program name is ambiguous: ".../with" could be the program and
// "blank/peer" its argument. Longer prefixes have to be tried until one names a file. Only "peer"
// exists in the folder, so the second call also needs ".exe" to be dropped.
TEST(Programs, UnquotedProgramPathWithBlanksIsFoundAsWindowsFindsIt) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "with blank");
  std::filesystem::create_symlink(PeerProgram(), folder / "with blank/peer");
  EXPECT_EQ(RunToEnd(folder / "with blank/peer exit 6"), 6u);
  EXPECT_EQ(RunToEnd(folder / "with blank/peer.exe exit 5"), 5u);
}

TEST(Programs, ShellExecuteAndWinExecResults) {
  TempFolder folder;
  const std::string text = folder / "notes.txt";
  std::ofstream(text) << "not a program\n";
  struct Case {
    const char* verb;
    std::string file;
    std::uintptr_t result;
  };
  // The text file isn't executable yet, so opening it finds no association. The print verb fails
  // even for a program that would run with "open".
  const Case failures[] = {
      {"open", folder / "missing", SE_ERR_FNF},
      {"open", folder / "nofolder/missing", SE_ERR_PNF},
      {"open", text, SE_ERR_NOASSOC},
      {"print", PeerProgram(), SE_ERR_NOASSOC},
  };
  for (const Case& c : failures) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, c.verb, c.file.c_str(), "exit 0", nullptr, 1)),
              c.result)
        << c.file;
  }

  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  // SEE_MASK_NOCLOSEPROCESS is what makes ShellExecuteEx hand back hProcess; the caller then has
  // to close it.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
  info.lpVerb = "open";
  const std::string exeName = PeerProgram() + ".exe";  // "Name.exe" runs "Name"
  info.lpFile = exeName.c_str();
  info.lpParameters = " exit 4";
  info.nShow = 1;
  ASSERT_TRUE(ShellExecuteEx(&info));
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
  EXPECT_EQ(ExitCodeAfter(info.hProcess), 4u);
  CloseHandle(info.hProcess);

  EXPECT_EQ(WinExec((folder / "missing -main -run").c_str(), 0), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(WinExec((folder / "nofolder/missing").c_str(), 0), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  // With the execute bit set, the file gets past the permission check and fails on its content
  // instead, which gives ERROR_BAD_FORMAT.
  chmod(text.c_str(), 0755);
  EXPECT_EQ(WinExec(text.c_str(), 0), static_cast<UINT>(ERROR_BAD_FORMAT));
  // WinExec reports success as a value above 31 and gives no handle, so this process is not waited
  // for.
  EXPECT_GT(WinExec((PeerProgram() + " exit 0").c_str(), 0), 31u);
}
