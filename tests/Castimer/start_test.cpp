// The command line the browser accepts and what it stores, and the refusal of anything else.
#include <gtest/gtest.h>

#include <vector>

#include "CastimerApp.h"
#include "Memory/MemoryImpl.h"
#include "StartArgs.h"
#include "platform/messagebox.h"
#include "platform/window.h"

namespace {

// Builds argument vectors in the form main() receives them, runs them through ReadStartArgs, and
// checks the parsed fields row by row. Parsed results then go to StoreStartArgs, whose effect is
// read back from the CMemoryImpl values that the steps of that test share. The last test registers
// the main window class twice.
castimer::StartArgs Read(std::vector<const char*> args) {
  args.insert(args.begin(), "Castimer");
  return castimer::ReadStartArgs(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(StartArgs, AcceptsOnlyMainThenOneMore) {
  struct Case {
    std::vector<const char*> args;
    bool accepted;
    bool offline;
    bool hasServer;
    const char* server;
  };
  const Case cases[] = {
      {{"-main", "-offline"}, true, true, false, ""},
      {{"-main", "-Server1"}, true, false, true, "Server1"},
      // The first character is dropped whatever it is.
      {{"-main", "-"}, true, false, true, ""},
      {{"-main", "Xreal"}, true, false, true, "real"},
      {{"-main", "-OFFLINE"}, true, false, true, "OFFLINE"},
      {{"-main", ""}, true, false, false, ""},
      {{"-main"}, false, false, false, ""},
      {{}, false, false, false, ""},
      {{"-main", "-offline", "-x"}, false, false, false, ""},
      {{"-Main", "-offline"}, false, false, false, ""},
      {{"main", "-offline"}, false, false, false, ""},
  };
  for (const Case& c : cases) {
    const castimer::StartArgs got = Read(c.args);
    // The row with no arguments has no args[0] to read, so it gets a label of its own.
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    // Most rows begin with "-main", so the argument count helps tell a failing row apart.
    EXPECT_EQ(got.accepted, c.accepted) << label << " " << c.args.size();
    EXPECT_EQ(got.offline, c.offline) << label;
    EXPECT_EQ(got.hasServer, c.hasServer) << label;
    EXPECT_STREQ(got.server, c.server) << label;
  }
}

TEST(StartArgs, StoresOfflineOrServer) {
  castimer::StoreStartArgs(Read({"-main", "-Alpha"}));
  EXPECT_STREQ(CMemoryImpl::GetValue("Application", "FTPServer"), "Alpha");
  EXPECT_STREQ(CMemoryImpl::GetValue("Application", "OffLine"), "");

  // Clears the "Alpha" stored above; otherwise the later check that an offline start leaves
  // FTPServer empty would fail on the old value.
  CMemoryImpl::SetValue("Application", "FTPServer", "");
  castimer::StoreStartArgs(Read({"-main", "-offline"}));
  EXPECT_STREQ(CMemoryImpl::GetValue("Application", "OffLine"), "1");
  EXPECT_STREQ(CMemoryImpl::GetValue("Login", "USERSYSTEM"), "49");
  EXPECT_FALSE(CMemoryImpl::IsSavedNameSpace("Login"));
  EXPECT_STREQ(CMemoryImpl::GetValue("Application", "FTPServer"), "");
  // The stored values outlive the StartArgs they came from, so the flag is emptied by hand.
  CMemoryImpl::SetValue("Application", "OffLine", "");
}

TEST(StartArgs, MainWindowClassIsRegisteredOnceAndReused) {
  ASSERT_TRUE(castimer::RegisterMainWindowClass(castimer::kWindowClass));
  WNDCLASS first{};
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), castimer::kWindowClass, &first));
  // Without CS_DBLCLKS, windows of this class would get no double-click messages.
  EXPECT_TRUE(first.style & CS_DBLCLKS);
  // A second browser finds the class there already.
  EXPECT_TRUE(castimer::RegisterMainWindowClass(castimer::kWindowClass));
}

}  // namespace
