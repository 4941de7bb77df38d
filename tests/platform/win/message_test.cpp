// The message queue: retrieval order, sending across threads, timers, paint coalescing, quit.
#include <atomic>
#include <thread>

#include "platform/replywait.h"
#include "platform/sync.h"
#include "win_fixture.h"

using namespace wintest;
using orvex::display::PumpUntil;
using orvex::display::PumpUntilIdle;

namespace {

// Fixture for queue tests. The tests create windows through the WinTest helpers, put a handler in
// Hooks() where a reply or a side effect is needed, then pump and read the Log() through Count().
// A hook that returns std::nullopt declines the message; any other value is the answer to it. Most
// drains and clears before the measured step are there so that messages from window creation do
// not enter the counts.
class Messages : public WinTest {};

// The first pump drains what creating the window queued, and clearing the log leaves only what the
// four calls below cause.
TEST_F(Messages, PostedBeforePaintBeforeTimerAndQuitLast) {
  HWND top = TopLevel(0, 0, 50, 50);
  PumpUntilIdle();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  PostMessage(top, WM_USER + 1, 0, 0);
  PostMessage(top, WM_USER + 2, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  std::vector<UINT> order;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    order.push_back(msg.message);
    DispatchMessage(&msg);
  }
  // GetMessage returns 0 for WM_QUIT but still fills msg, so the loop body never sees the quit and
  // it has to be recorded here.
  order.push_back(msg.message);
  EXPECT_EQ(msg.wParam, 3u);
  // Posted messages first, then WM_QUIT ahead of the pending paint.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT}));
  // The loop ended with the paint still pending, since leaving a GetMessage loop does not validate
  // the window. Pumping again delivers it, exactly once.
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_PAINT), 1);
}

TEST_F(Messages, PeekFiltersAndNoRemove) {
  HWND a = TopLevel(0, 0, 10, 10, WS_POPUP);
  HWND b = TopLevel(0, 0, 10, 10, WS_POPUP);
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostThreadMessage(GetWindowThreadProcessId(a, nullptr), WM_USER + 3, 0, 0);
  MSG msg;
  // The window filter skips the message for a although it was posted earlier. PM_NOREMOVE leaves
  // the match queued, so the next call finds it again.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  // Two messages are still queued, but neither the one for a nor the thread message with its null
  // window matches b.
  EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  // A null window filter admits thread messages too. The range with equal ends selects WM_USER + 3
  // past the older WM_USER + 1, which the last peek then finds.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
}

TEST_F(Messages, PaintIsCoalescedIntoOneMessage) {
  HWND top = TopLevel(0, 0, 200, 100);
  PumpUntilIdle();
  RECT painted{};
  // BeginPaint validates the update region. A hook that answered WM_PAINT without it would leave
  // the window dirty, and the paint message would keep coming back.
  Hooks()[top] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    EndPaint(h, &ps);
    return 0;
  };
  Log().clear();
  RECT r1{10, 10, 20, 20}, r2{50, 30, 60, 40};
  InvalidateRect(top, &r1, FALSE);
  InvalidateRect(top, &r2, FALSE);
  // Repeating r1 adds nothing to the region. The bounding box of r1 and r2 runs from the smaller
  // left and top, 10 and 10, to the larger right and bottom, 60 and 40.
  InvalidateRect(top, &r1, FALSE);
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_EQ(Count(top, WM_ERASEBKGND), 0);
  // The cast turns the temporary into an lvalue, because std::addressof rejects rvalues. The
  // temporary lives until the end of the full expression, which is long enough for EqualRect.
  EXPECT_TRUE(EqualRect(&painted, std::addressof(static_cast<const RECT&>(RECT{10, 10, 60, 40}))));
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_PAINT), 1);  // validated: nothing more

  // Validating part leaves the rest; UpdateWindow paints at once, without the queue.
  InvalidateRect(top, nullptr, TRUE);
  // The left 100 columns are validated, so the remaining update region starts at x = 100. The
  // erase request made with TRUE survives this, which is why one WM_ERASEBKGND is counted below.
  RECT left{0, 0, 100, 100};
  ValidateRect(top, &left);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  UpdateWindow(top);
  EXPECT_EQ(Count(top, WM_PAINT), 2);
  EXPECT_EQ(Count(top, WM_ERASEBKGND), 1);
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
}

TEST_F(Messages, ParentPaintsBeforeChildren) {
  HWND top = TopLevel(0, 0, 200, 100);
  HWND child = Child(top, 1, 10, 10, 50, 50);
  PumpUntilIdle();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);  // no WS_CLIPCHILDREN: the child is invalidated too
  PumpUntilIdle();
  std::vector<HWND> painted;
  for (const Entry& e : Log())
    if (e.msg == WM_PAINT) painted.push_back(e.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND>{top, child}));

  // With WS_CLIPCHILDREN set, invalidating the parent leaves out the area of its children, so the
  // child gets no paint this time.
  SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(Count(child, WM_PAINT), 0);
}

// The timers are started in the order 3, 1, 2 with periods of 60, 20 and 40 ms, so neither
// creation order nor a lucky sequence of calls can give 1, 2, 3.
TEST_F(Messages, TimersFireInOrderOfDueTime) {
  HWND top = TopLevel(0, 0, 10, 10, WS_POPUP);
  std::vector<UINT_PTR> fired;
  Hooks()[top] = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    fired.push_back(wp);
    // Killing the timer on its first tick makes it fire once. Otherwise timer 1 would be due again
    // at 40 ms, before timer 3 at 60 ms, and would add extra entries.
    KillTimer(h, wp);
    return 0;
  };
  SetTimer(top, 3, 60, nullptr);
  SetTimer(top, 1, 20, nullptr);
  SetTimer(top, 2, 40, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return fired.size() == 3; }, 5000));
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{1, 2, 3}));

  // A timer repeats until killed; a timer procedure replaces WM_TIMER to the window.
  static int procCalls = 0;
  // The counter is static because a lambda must capture nothing to convert to a TIMERPROC. It is
  // reset since a static keeps its value if the test runs again in the same process.
  procCalls = 0;
  SetTimer(top, 7, 10, [](HWND h, UINT m, UINT_PTR id, DWORD) {
    if (m == WM_TIMER && ++procCalls == 3) KillTimer(h, id);
  });
  ASSERT_TRUE(PumpUntil([&] { return procCalls == 3; }, 5000));
  // The size is still 3, so none of the ticks of timer 7 reached the window's hook. KillTimer then
  // fails because the procedure already removed the timer on its third call.
  EXPECT_EQ(fired.size(), 3u);
  EXPECT_FALSE(KillTimer(top, 7));

  // Without a window the requested ID is ignored and the returned one identifies the timer, so
  // that value is needed both to match the message and to kill the timer.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, nullptr);
  ASSERT_NE(threadTimer, 0u);
  MSG msg;
  // A window filter of -1 matches only messages whose window is null, which is how a timer without
  // a window reports its ticks.
  ASSERT_TRUE(PumpUntil([&] { return PeekMessage(&msg, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE); }, 5000));
  EXPECT_EQ(msg.wParam, threadTimer);
  KillTimer(nullptr, threadTimer);
}

TEST_F(Messages, ForgedTimerProcIsNotCalled) {
  HWND top = TopLevel(0, 0, 10, 10, WS_POPUP);
  static bool called = false;
  TIMERPROC proc = [](HWND, UINT, UINT_PTR, DWORD) { called = true; };
  // The lParam holds a real function address, but no SetTimer call registered it for timer 99.
  // Dispatching must therefore not treat the address as a procedure to call.
  MSG forged{top, WM_TIMER, 99, reinterpret_cast<LPARAM>(proc), 0, {}};
  DispatchMessage(&forged);
  EXPECT_FALSE(called);
}

TEST_F(Messages, SendFromAnotherThreadRunsOnOwnerThread) {
  HWND top = TopLevel(0, 0, 10, 10, WS_POPUP);
  // Plain variables are enough here, because the hook runs on the thread that owns the window, the
  // same one that reads them afterwards. Only what the worker writes is atomic.
  std::thread::id handlerThread;
  BOOL inSend = FALSE;
  Hooks()[top] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER + 9) return std::nullopt;
    handlerThread = std::this_thread::get_id();
    inSend = InSendMessage();
    return static_cast<LRESULT>(wp * 2);
  };
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // This blocks until the main thread pumps. The result is stored before done is set, so once
    // the pump below sees done, the value 21 * 2 = 42 is there.
    result = SendMessage(top, WM_USER + 9, 21, 0);
    done = true;
  });
  // Pumping has to come before the join: joining first would wait for a worker that is itself
  // waiting for this thread to serve its message.
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_TRUE(inSend);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(Messages, ThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = TopLevel(0, 0, 10, 10, WS_POPUP);
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<LRESULT> workerGot{0};
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 1) return 100 + static_cast<LRESULT>(w);
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "WorkerWindow";
  RegisterClass(&wc);
  // The chain is worker, this hook, worker again: the inner send carries 5 and gets 100 + 5 = 105,
  // and the hook adds 1, so the worker receives 106. It works only if a thread blocked in
  // SendMessage still serves sends coming in to it.
  Hooks()[mine] = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // While the worker waits for this answer, ask the worker something back.
    if (m == WM_USER + 2) return SendMessage(theirs.load(), WM_USER + 1, 5, 0) + 1;
    return std::nullopt;
  };
  std::thread worker([&] {
    HWND w = CreateWindowEx(0, "WorkerWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The handle is published before the send, because the hook on the main thread reads it while
    // answering that send.
    theirs = w;
    workerGot = SendMessage(mine, WM_USER + 2, 0, 0);
    while (!stop) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      // Setting stop queues no message and so wakes nothing. The 20 ms limit bounds how long the
      // worker can sleep before it checks the flag again.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    // A window can be destroyed only by the thread that created it, so this belongs to the worker,
    // before it ends.
    DestroyWindow(w);
  });
  ASSERT_TRUE(PumpUntil([&] { return workerGot.load() != 0; }, 5000));
  EXPECT_EQ(workerGot.load(), 106);
  // A send from here while the worker pumps, with a time-out that is not reached.
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeout(theirs.load(), WM_USER + 1, 1, 0, SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(answer, 101u);
  stop = true;
  worker.join();
}

TEST_F(Messages, SendToBusyThreadTimesOutAndToDeadThreadFails) {
  std::atomic<HWND> target{nullptr};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    HWND w = CreateWindowEx(0, RecordClass(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    target = w;
    while (!release) std::this_thread::yield();  // busy: never looks at its queue
  });
  while (!target) std::this_thread::yield();
  DWORD_PTR answer = 0;
  // The worker spins without serving sends, so the 30 ms run out and the call returns FALSE. The
  // worker is released only after this, which keeps it busy for the whole wait.
  EXPECT_FALSE(SendMessageTimeout(target.load(), WM_USER, 0, 0, SMTO_NORMAL, 30, &answer));
  release = true;
  worker.join();
  // The thread ended: its window stays as a handle, but nothing can be delivered.
  EXPECT_EQ(SendMessage(target.load(), WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(target.load(), WM_USER, 0, 0));
}

TEST_F(Messages, NotifyMessageDoesNotWait) {
  HWND top = TopLevel(0, 0, 10, 10, WS_POPUP);
  std::atomic<bool> sent{false};
  std::thread worker([&] {
    SendNotifyMessage(top, WM_USER + 4, 0, 0);
    sent = true;
  });
  // If SendNotifyMessage waited for the handler, this join would hang. The count of 0 after it
  // shows that the message has not run, and the pump then delivers it.
  worker.join();  // returned without this thread pumping
  EXPECT_TRUE(sent);
  EXPECT_EQ(Count(top, WM_USER + 4), 0);
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_USER + 4), 1);
}

TEST_F(Messages, MsgWaitWakesForAnEventOrAMessage) {
  HWND top = TopLevel(0, 0, 10, 10, WS_POPUP);
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // A zero time-out only polls. It proves that neither the event nor leftover queue input would
  // satisfy the waits that follow.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  std::thread setter([&] { SetEvent(event); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 5000, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();
  // The event is manual-reset and stays signalled after the wait. Left set, it would end the next
  // wait with index 0 instead of the message result.
  ResetEvent(event);
  std::thread poster([&] { PostMessage(top, WM_USER + 3, 0, 0); });
  // With one handle in the array, index 0 stands for the event and WAIT_OBJECT_0 + 1, the handle
  // count, stands for input in the queue.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 5000, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  poster.join();
  CloseHandle(event);
}

// The display thread sleeps in its own wait, not on the queue's condition variable: a send, a post
// and a made-up input event from another thread must each end that wait.
// A reply handed to this thread as a message is taken by the wait that handles it, already queued
// or not, with no sleep first; the input held off the waiting window is dropped on the way.
TEST_F(Messages, AReplyWaitTakesAQueuedReplyAtOnceAndDropsTheHeldInput) {
  constexpr UINT kReply = WM_USER + 7;
  // The two kinds differ after a successful wait: an auto-reset event is cleared by it, a
  // manual-reset one stays set. The reply has to be noticed once and correctly with either.
  for (const BOOL resetsByHand : {TRUE, FALSE}) {
    SCOPED_TRACE(resetsByHand ? "manual-reset event" : "auto-reset event");
    HANDLE event = CreateEvent(nullptr, resetsByHand, FALSE, nullptr);
    HWND top = TopLevel(0, 0, 20, 20);
    PumpUntilIdle();
    Log().clear();
    Hooks()[top] = [event](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != kReply) return std::nullopt;
      SetEvent(event);
      return 0;
    };
    // The key is queued ahead of the reply, so the wait has to get past it. Since blocked names
    // this window, the key is discarded and never reaches the hook or the log.
    PostMessage(top, WM_KEYDOWN, 'A', 0);
    PostMessage(top, kReply, 0, 0);
    orvex::ReplyWait wait;
    wait.event = event;
    wait.timeoutMs = 0;  // no time to sleep: only a reply taken without one counts
    wait.blocked = top;
    EXPECT_TRUE(orvex::WaitForReply(wait));
    EXPECT_EQ(Count(top, kReply), 1);
    EXPECT_EQ(Count(top, WM_KEYDOWN), 0);
    // With the reply spent, a wait that nothing answers runs out.
    ResetEvent(event);
    wait.timeoutMs = 20;
    EXPECT_FALSE(orvex::WaitForReply(wait));
    CloseHandle(event);
  }
}

TEST_F(Messages, DisplayThreadWaitEndsForWorkFromAnotherThread) {
  HWND top = TopLevel(0, 0, 40, 40);
  PumpUntilIdle();
  bool servedHere = false;
  Hooks()[top] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER + 9) return std::nullopt;
    servedHere = true;
    return static_cast<LRESULT>(wp * 2);
  };
  std::atomic<LRESULT> result{0};
  std::thread sender([&] {
    result = SendMessage(top, WM_USER + 9, 21, 0);
    PostMessage(top, WM_USER + 10, 7, 0);
  });
  MSG msg{};
  // The filter admits only WM_USER + 10, yet the send is still served, because sent messages are
  // run inside GetMessage whatever its filter. The sender posts only after its send has returned,
  // so a retrieved post implies an answered send.
  ASSERT_EQ(GetMessage(&msg, top, WM_USER + 10, WM_USER + 10), TRUE);  // the send is served inside
  sender.join();
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(servedHere);
  EXPECT_EQ(result.load(), 42);

  std::thread clicker([&] { orvex::display::Click(top, 5, 5); });
  ASSERT_EQ(GetMessage(&msg, top, WM_LBUTTONDOWN, WM_LBUTTONDOWN), TRUE);
  clicker.join();
  EXPECT_EQ(msg.hwnd, top);
}

TEST_F(Messages, RegisteredMessagesAreStableAndDistinct) {
  // The names differ only in case between a and b, and registration ignores case, so both give one
  // number. Registered messages lie in the range from 0xC000 to 0xFFFF.
  UINT a = RegisterWindowMessage("MSH_SCROLL_LINES_MSG");
  UINT b = RegisterWindowMessage("msh_scroll_lines_msg");
  UINT c = RegisterWindowMessage("commdlg_FindReplace");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
