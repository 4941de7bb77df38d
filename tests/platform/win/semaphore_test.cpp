// Semaphores: counts and limits, names shared across processes, and the launcher's
// single-instance check, which must end with the process that holds it.
#include <unistd.h>

#include "ipc_fixture.h"

using namespace ipctest;

TEST(Semaphores, CountAndLimitWithOrWithoutAName) {
  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would not let the list type be deduced.
  for (const char* name : {static_cast<const char*>(nullptr), "IpcCountTest"}) {
    SCOPED_TRACE(name ? name : "unnamed");
    HANDLE semaphore = CreateSemaphore(nullptr, 1, 2, name);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    SetLastError(0);
    // The count is already at its limit of 2, so one more is refused and must change nothing. The
    // waits below prove it: exactly two succeed and the third times out.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    // The same handle stands in both slots. A wait for any of them takes a single count and
    // reports the lowest signalled index, hence WAIT_OBJECT_0 both times.
    HANDLE both[] = {semaphore, semaphore};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(semaphore));
  }
  SetLastError(0);
  EXPECT_EQ(CreateSemaphore(nullptr, 3, 2, "IpcBadCounts"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Semaphores, NamedSemaphoreLivesWhileAHandleIsOpen) {
  HANDLE first = CreateSemaphore(nullptr, 0, 1, "IpcShared");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The name exists already, so this opens the first semaphore and ignores the initial count of 1.
  // The call succeeds, and only ERROR_ALREADY_EXISTS tells the two cases apart.
  HANDLE second = CreateSemaphore(nullptr, 1, 1, "IpcShared");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // the first's count holds
  EXPECT_TRUE(ReleaseSemaphore(first, 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE opened = OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, "IpcShared");
  EXPECT_NE(opened, nullptr);
  // The name goes away with the last handle, so all three must be closed before the open below can
  // fail.
  for (HANDLE h : {first, second, opened}) CloseHandle(h);

  SetLastError(0);
  EXPECT_EQ(OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, "IpcShared"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE again = CreateSemaphore(nullptr, 1, 1, "IpcShared");  // a fresh one, with its own count
  // The failed open left ERROR_FILE_NOT_FOUND behind, so this also checks that creating a new
  // semaphore resets the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(again);
  HANDLE odd = CreateSemaphore(nullptr, 0, 1, "Local\\Odd/Name: \xED\x95\x9C");
  EXPECT_NE(odd, nullptr);
  CloseHandle(odd);
}

TEST(Semaphores, SingleInstanceCheckEndsWithItsHolder) {
  // The process id keeps test runs side by side from meeting in the same system-wide name.
  const std::string name = "IpcLauncherSem" + std::to_string(getpid());
  const std::string readyName = name + "Ready";
  HANDLE ready = CreateSemaphore(nullptr, 0, 1, readyName.c_str());
  ASSERT_NE(ready, nullptr);
  // All three helpers get the same arguments, so only the order in which they start decides which
  // one holds the check.
  const std::string args = "single " + name + " " + readyName;

  HANDLE holder = StartPeer(args);
  ASSERT_NE(holder, nullptr);
  // Another process releases it: the wait must see that.
  ASSERT_EQ(WaitForSingleObject(ready, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE second = StartPeer(args);
  EXPECT_EQ(ExitCodeAfter(second), 255u);  // exits at once with -1
  CloseHandle(second);

  TerminateProcess(holder, 1);  // a holder that dies releases the check
  // Termination may still be under way when TerminateProcess returns. The name is looked up only
  // after the process has ended, otherwise the check could run too early.
  ExitCodeAfter(holder);
  CloseHandle(holder);
  EXPECT_EQ(OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str()), nullptr);

  HANDLE third = StartPeer(args);
  ASSERT_EQ(WaitForSingleObject(ready, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  // The window is looked up only after the ready signal, so the helper must have created it before
  // signalling.
  HWND window = FindWindow(ipcpeer::kClass, "single");
  ASSERT_NE(window, nullptr);
  // This holder ends by itself with code 0, unlike the killed one above, and the name must be gone
  // in both cases.
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(third), 0u);
  CloseHandle(third);
  EXPECT_EQ(OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str()), nullptr);
  CloseHandle(ready);
}
