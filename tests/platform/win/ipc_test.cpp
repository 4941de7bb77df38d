// Windows of other processes: finding them, sending and posting to them, senders, and what
// happens when the other process dies.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "ipc_fixture.h"
#include "platform/crossprocess.h"
#include "platform/edit.h"
#include "platform/listview.h"
#include "platform/session.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"
#include "support/NoProcessLeftBehind.h"
#include "support/TempFolder.h"

using namespace ipctest;

namespace {

// The peers of the cross-process tests.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// The socket a window's process of our desktop listens on: the handle's top bits name its slot.
std::string SocketOf(HWND hwnd) {
  return std::string(orvex::session::Directory().GetString()) + "/slot-" + std::to_string(HandleToULong(hwnd) >> 22) +
         "@" + orvex::session::Desktop().GetString() + ".sock";
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A figure of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"), or -1.
long MemoryKiB(DWORD pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

LRESULT SendBlock(HWND to, HWND from, ULONG_PTR tag, const std::string& block) {
  COPYDATASTRUCT data{tag, static_cast<DWORD>(block.size()), block.empty() ? nullptr : const_cast<char*>(block.data())};
  return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

// Serves the messages of this thread until `process` ends (bounded).
void ServeUntilEnded(HANDLE process) {
  for (int round = 0; round < 2000 && WaitForSingleObject(process, 0) != WAIT_OBJECT_0; ++round) {
    MsgWaitForMultipleObjects(1, &process, FALSE, 10000, QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
}

}  // namespace

TEST(CrossProcessPeers, TwoProgramsFindEachOtherExchangeBlocksAndCloseEachOther) {
  // Each peer checks what it sees and exits 0 only when all held (see ipc_peer.cpp): 1 MiB blocks
  // both ways, 200 sends each way at the same time with sends nested inside the handlers, and
  // WM_CLOSE to each other.
  HANDLE peers[2] = {StartPeer("peer Alpha Beta"), StartPeer("peer Beta Alpha")};
  ASSERT_NE(peers[0], nullptr);
  ASSERT_NE(peers[1], nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, peers, TRUE, 90000), static_cast<DWORD>(WAIT_OBJECT_0));
  for (HANDLE peer : peers) {
    EXPECT_EQ(ExitCodeAfter(peer, 0), 0u);
    TerminateProcess(peer, 1);
    WaitForSingleObject(peer, 10000);
    CloseHandle(peer);
  }
}

TEST_F(CrossProcess, FindsWindowsOfOtherProcessesAndReadsTheirFacts) {
  DWORD pid = 0;
  HWND first = StartWindowPeer("facts", nullptr, &pid);
  HWND second = StartWindowPeer("more facts");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FindWindow(ipcpeer::kClass, "facts"), first);
  EXPECT_EQ(FindWindow("orvexipcpeer", "facts"), first);
  EXPECT_EQ(FindWindow(nullptr, "more facts"), second);
  EXPECT_EQ(FindWindow(ipcpeer::kClass, "no such title"), nullptr);
  // FindWindowEx walks on after a window of another process.
  HWND found = FindWindowEx(nullptr, nullptr, ipcpeer::kClass, nullptr);
  HWND next = FindWindowEx(nullptr, found, ipcpeer::kClass, nullptr);
  EXPECT_TRUE((found == first && next == second) || (found == second && next == first));
  EXPECT_EQ(FindWindowEx(nullptr, next, ipcpeer::kClass, nullptr), nullptr);

  EXPECT_TRUE(IsWindow(first));
  DWORD owner = 0;
  EXPECT_NE(GetWindowThreadProcessId(first, &owner), 0u);
  EXPECT_EQ(owner, pid);
  char text[32] = {};
  EXPECT_EQ(GetWindowText(first, text, sizeof text), 5);
  EXPECT_STREQ(text, "facts");
  EXPECT_EQ(GetWindowTextLength(second), 10);
  EXPECT_EQ(GetClassName(first, text, sizeof text), 12);
  EXPECT_STREQ(text, ipcpeer::kClass);

  EXPECT_TRUE(SetWindowText(first, "renamed"));  // WM_SETTEXT carries its text across
  EXPECT_EQ(FindWindow(ipcpeer::kClass, "renamed"), first);
  EXPECT_EQ(FindWindow(ipcpeer::kClass, "facts"), nullptr);
}

TEST_F(CrossProcess, CopyDataArrivesWholeAndNamesItsSender) {
  HWND peer = StartWindowPeer("copies");
  ASSERT_NE(peer, nullptr);
  for (std::size_t size : {std::size_t{0}, std::size_t{64}, std::size_t{1} << 20}) {
    const std::string block = ipcpeer::Pattern(size, 9);
    EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagBlock, block), ipcpeer::Checksum(block.data(), size)) << size;
  }
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagSenderPid, ""), static_cast<LRESULT>(getpid()));
  // This test program and the helper live in the same bin folder.
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagSenderIsOurs, ""), 1);
}

// Many blocks for one window in one hand-over: each reaches the procedure whole, in order, from
// its sender, and each answer comes back.
TEST_F(CrossProcess, CopyDataBatchArrivesInOrderInOneHandOver) {
  HWND peer = StartWindowPeer("batch");
  ASSERT_NE(peer, nullptr);
  std::vector<std::string> bytes;
  std::vector<COPYDATASTRUCT> blocks;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{70000}, std::size_t{100}}) {
    bytes.push_back(ipcpeer::Pattern(size, static_cast<unsigned>(size)));
  }
  for (const std::string& b : bytes)
    blocks.push_back({ipcpeer::kTagBlock, static_cast<DWORD>(b.size()), b.empty() ? nullptr : const_cast<char*>(b.data())});
  for (int i = 0; i < 300; ++i) blocks.push_back({ipcpeer::kTagSequence, 0, nullptr});
  blocks.push_back({ipcpeer::kTagSenderPid, 0, nullptr});
  std::vector<LRESULT> results(blocks.size(), -1);
  ASSERT_EQ(orvex::SendCopyDataBatch(peer, m_window, blocks.data(), static_cast<UINT>(blocks.size()), 10000,
                                     results.data()),
            blocks.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(results[i], ipcpeer::Checksum(bytes[i].data(), bytes[i].size())) << i;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(results[bytes.size() + i], i) << "block " << i << " out of order";
  EXPECT_EQ(results.back(), static_cast<LRESULT>(getpid()));

  // To a window that is gone: nothing handled, and the reason.
  SendMessage(peer, WM_CLOSE, 0, 0);
  SetLastError(0);
  EXPECT_EQ(orvex::SendCopyDataBatch(peer, m_window, blocks.data(), 3, 1000, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// A handler asks whether the window a message names is the sender's: asked again and again, as
// a requester names its window with every request, the answer stays right for the sender's own
// window, for the receiver's and for a third process's, whatever was asked before.
TEST_F(CrossProcess, WindowNamedByAMessageIsTheSendersOrNot) {
  HWND peer = StartWindowPeer("asks");
  HWND third = StartWindowPeer("third");
  ASSERT_NE(peer, nullptr);
  ASSERT_NE(third, nullptr);
  const struct {
    HWND named;
    LRESULT senders;
  } cases[] = {{m_window, 1}, {peer, 0}, {third, 0}, {m_window, 1}, {third, 0}, {nullptr, 0}, {m_window, 1}};
  for (const auto& c : cases) {
    COPYDATASTRUCT data{ipcpeer::kTagFromSender, 0, nullptr};
    EXPECT_EQ(SendMessage(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(c.named), reinterpret_cast<LPARAM>(&data)),
              c.senders)
        << "window " << HandleToULong(c.named);
  }
}

// A batch handed over without waiting: the sender goes on at once, a message it sends next is
// taken after every block of the batch, and the answer is there to take afterwards; a batch for a
// window that is gone is answered with nothing taken.
TEST_F(CrossProcess, CopyDataBatchHandedOverAnsweredLater) {
  HWND peer = StartWindowPeer("handed");
  ASSERT_NE(peer, nullptr);
  std::vector<COPYDATASTRUCT> blocks(200, COPYDATASTRUCT{ipcpeer::kTagSequence, 0, nullptr});
  UINT handled = 99;
  const ULONG_PTR ticket = orvex::BeginCopyDataBatch(peer, m_window, blocks.data(), 200, 10000, &handled);
  ASSERT_NE(ticket, 0u);
  EXPECT_EQ(handled, 0u);
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagSequence, ""), 200) << "the message overtook the batch";
  EXPECT_EQ(orvex::FinishCopyDataBatch(ticket), 200u);
  EXPECT_EQ(orvex::FinishCopyDataBatch(ticket), 0u) << "a ticket is answered once";

  SendMessage(peer, WM_CLOSE, 0, 0);
  const ULONG_PTR late = orvex::BeginCopyDataBatch(peer, m_window, blocks.data(), 3, 1000, &handled);
  EXPECT_EQ(late ? orvex::FinishCopyDataBatch(late) : handled, 0u);
}

// A batch answered in time and taken in only after its time-out (the sender had nothing else to
// do meanwhile) counts as taken: the answer waiting unread is read before the deadline is held
// against it.
TEST_F(CrossProcess, CopyDataBatchAnsweredInTimeAndTakenInLateCountsAsTaken) {
  HWND peer = StartWindowPeer("taken late");
  ASSERT_NE(peer, nullptr);
  constexpr UINT kTimeoutMs = 300;
  std::vector<COPYDATASTRUCT> blocks(5, COPYDATASTRUCT{ipcpeer::kTagSequence, 0, nullptr});
  UINT handled = 0;
  const auto begun = std::chrono::steady_clock::now();
  const ULONG_PTR ticket = orvex::BeginCopyDataBatch(peer, m_window, blocks.data(), 5, kTimeoutMs, &handled);
  ASSERT_NE(ticket, 0u);
  // Another thread (its own link, so this thread's answer stays unread) sees the batch handled.
  std::thread([&] {
    COPYDATASTRUCT probe{ipcpeer::kTagSequence, 0, nullptr};
    for (int i = 0; i < 1000; ++i) {
      if (SendMessage(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&probe)) >= 5) return;
      Sleep(10);
    }
  }).join();
  while (std::chrono::steady_clock::now() < begun + std::chrono::milliseconds(2 * kTimeoutMs)) Sleep(20);
  EXPECT_EQ(orvex::FinishCopyDataBatch(ticket), 5u);
}

// A program's statics outlive its threads' kept links: a destructor at exit can still ask after a
// window whose process has gone and send to a live one, and the program ends cleanly.
TEST_F(CrossProcess, SendFromADestructorAtExitArrives) {
  DWORD peerPid = 0;
  HWND peer = StartWindowPeer("late", nullptr, &peerPid);
  ASSERT_NE(peer, nullptr);
  HANDLE process = StartPeer("late " + std::to_string(HandleToULong(m_window)) + " " +
                             std::to_string(HandleToULong(peer)) + " " + std::to_string(peerPid));
  ASSERT_NE(process, nullptr);
  m_processes.push_back(process);
  // Serve its sends until it ends.
  for (int round = 0; round < 2000 && WaitForSingleObject(process, 0) != WAIT_OBJECT_0; ++round) {
    MsgWaitForMultipleObjects(1, &process, FALSE, 10000, QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  EXPECT_EQ(ExitCodeAfter(process, 0), 0u);
  EXPECT_EQ(TheInbox().addOnes, 2);
}

// Another program sets 4 MB of text into an edit of ours: the edit takes what its limit allows,
// as it does of typing, answers FALSE for the rest, and this process goes on answering.
TEST_F(CrossProcess, AnEditTakesTextFromAnotherProcessOnlyUpToItsLimit) {
  HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 300, 24, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  HANDLE process = StartPeer("settext " + std::to_string(HandleToULong(edit)) + " " + std::to_string(4 << 20));
  ASSERT_NE(process, nullptr);
  m_processes.push_back(process);
  ServeUntilEnded(process);
  EXPECT_EQ(ExitCodeAfter(process, 0), 10u) << "the send answers FALSE: the text was cut";
  EXPECT_EQ(GetWindowTextLength(edit), 30000);
  // Typing's own limit, set lower, holds for the next text from outside just the same.
  SendMessage(edit, EM_LIMITTEXT, 12, 0);
  process = StartPeer("settext " + std::to_string(HandleToULong(edit)) + " 5");
  ASSERT_NE(process, nullptr);
  m_processes.push_back(process);
  ServeUntilEnded(process);
  EXPECT_EQ(ExitCodeAfter(process, 0), 11u);
  EXPECT_EQ(GetWindowTextLength(edit), 5);
  DestroyWindow(edit);
}

TEST_F(CrossProcess, ServesSendsWhileWaitingAndDeliversPostsInOrder) {
  HWND peer = StartWindowPeer("nested");
  ASSERT_NE(peer, nullptr);
  // The helper's handler asks our window before it answers; we serve that while we wait.
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAskBack, 41, reinterpret_cast<LPARAM>(m_window)), 1042);

  for (WPARAM value : {1, 2, 3}) EXPECT_TRUE(PostMessage(peer, ipcpeer::kRecordPost, value, 0));
  EXPECT_TRUE(PostMessage(peer, ipcpeer::kReportPosts, reinterpret_cast<WPARAM>(m_window), 0));
  ASSERT_TRUE(PumpUntil([] { return TheInbox().postsReport != -1; }));
  EXPECT_EQ(TheInbox().postsReport, 123);
  // A notify message is served before any posted message that follows it.
  TheInbox().postsReport = -1;
  EXPECT_TRUE(SendNotifyMessage(peer, ipcpeer::kRecordPost, 4, 0));
  EXPECT_TRUE(PostMessage(peer, ipcpeer::kReportPosts, reinterpret_cast<WPARAM>(m_window), 0));
  ASSERT_TRUE(PumpUntil([] { return TheInbox().postsReport != -1; }));
  EXPECT_EQ(TheInbox().postsReport, 1234);  // The helper's handler of a posted message knows who posted it.
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagPostSender, ""), static_cast<LRESULT>(getpid()));
}

// A process that answers our send and then sends us a message (the channel manager taking a
// request, then its channel delivering the reply): our send returns before that message is
// handled, even when this thread finds the answer and the message waiting together.
TEST_F(CrossProcess, AnAnswerIsTakenBeforeAMessageSentAfterIt) {
  HWND peer = StartWindowPeer("answer then send");
  ASSERT_NE(peer, nullptr);
  for (UINT msg : {ipcpeer::kHold, ipcpeer::kAfterAnswer}) orvex::AcceptFromOtherProcesses(m_window, msg);
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAnswerThenSend, reinterpret_cast<WPARAM>(m_window), 0), 1);
  TheInbox().order.push_back("returned");
  ASSERT_TRUE(PumpUntil([] { return TheInbox().order.size() == 3; }));
  const auto& order = TheInbox().order;
  const auto at = [&](const char* what) { return std::find(order.begin(), order.end(), what) - order.begin(); };
  EXPECT_LT(at("returned"), at("after"));
}

// A program of our user that writes the session sockets' frames itself throws the messages that
// carry pointers at windows that would follow them: the controls' own, the browser's and the data
// sources'. Sent, notified or posted, none reaches a window procedure; the helper lives on, and
// what may cross (WM_SETTEXT, WM_COPYDATA) still does.
TEST_F(CrossProcess, PrivateMessagesFromAForeignProgramAreRefused) {
  HANDLE process = nullptr;
  ASSERT_TRUE(StartTargets(&process));
  const std::vector<HWND>& targets = TheInbox().targets;
  const std::pair<HWND, UINT> attacks[] = {
      {targets[1], SB_SETTEXT},     {targets[2], TVM_INSERTITEM}, {targets[2], TVM_SETITEM},
      {targets[3], LVM_INSERTITEM}, {targets[3], LVM_SETITEMTEXT}, {targets[4], TB_ADDBUTTONS},
      {targets[4], TB_SETBUTTONINFO}};
  std::vector<std::string> args = {"/usr/bin/python3", std::string(ORVEX_TEST_DIR) + "/foreign_client.py", "private",
                                   orvex::session::Directory().GetString()};
  for (UINT msg : ipcpeer::kPointerMessages)
    args.push_back(std::to_string(HandleToULong(targets[0])) + ":" + std::to_string(msg));
  for (const auto& [hwnd, msg] : attacks) args.push_back(std::to_string(HandleToULong(hwnd)) + ":" + std::to_string(msg));
  e2e::ChildProcess client;
  ASSERT_TRUE(client.Start(args));
  ASSERT_FALSE(client.WaitLine([](const std::string& l) { return l.rfind("unknown ", 0) == 0; }, 30000).empty());
  const std::size_t attempts = 3 * (std::size(ipcpeer::kPointerMessages) + std::size(attacks));
  ASSERT_FALSE(client.WaitLine([](const std::string& l) { return l.rfind("badbatch ", 0) == 0; }).empty());
  ASSERT_EQ(client.Lines().size(), attempts + 3);
  for (std::size_t i = 0; i < attempts; ++i) EXPECT_EQ(client.Lines()[i].substr(client.Lines()[i].rfind(' ')), " 3") << client.Lines()[i];
  EXPECT_EQ(client.Lines()[attempts], "huge closed");
  EXPECT_EQ(client.Lines()[attempts + 1], "unknown 2");
  EXPECT_EQ(client.Lines()[attempts + 2], "badbatch 2");
  EXPECT_EQ(client.WaitExit(10000), 0);

  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the helper died";
  EXPECT_EQ(SendBlock(targets[0], m_window, ipcpeer::kTagPrivateSeen, ""), 0);
  EXPECT_TRUE(SetWindowText(targets[0], "still here"));
  char text[32] = {};
  EXPECT_EQ(GetWindowText(targets[0], text, sizeof text), 10);

  // Our own programs are refused the same way, with the reason.
  SetLastError(0);
  EXPECT_EQ(SendMessage(targets[0], WM_USER + 1, 1, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_FALSE(PostMessage(targets[0], 2024, 1, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SendBlock(targets[0], m_window, ipcpeer::kTagPrivateSeen, ""), 0);
}

// Another program of our user opens many connections, each announcing a message just under the
// largest one and sending part of it: the receiver holds only what arrived, up to what one peer
// and all peers may hold, cuts off the peers past that, and answers the others all along.
TEST_F(CrossProcess, ManyConnectionsAnnouncingNearlyTheLargestMessageCannotExhaustMemory) {
  constexpr long kLargestMessage = 96l << 20;  // what one frame may carry
  constexpr long kHeldByAll = 2 * kLargestMessage;
  constexpr int kConnections = 24;
  constexpr long kSentEach = 12l << 20;
  HANDLE process = nullptr;
  DWORD pid = 0;
  HWND peer = StartWindowPeer("flooded", &process, &pid);
  ASSERT_NE(peer, nullptr);
  const long before = MemoryKiB(pid, "VmRSS");
  ASSERT_GT(before, 0);

  e2e::ChildProcess flood;
  ASSERT_TRUE(flood.Start({"/usr/bin/python3", std::string(ORVEX_TEST_DIR) + "/foreign_client.py", "flood",
                           orvex::session::Directory().GetString(), std::to_string(HandleToULong(peer)),
                           std::to_string(kConnections), std::to_string(kLargestMessage - 1),
                           std::to_string(kSentEach)}));
  const std::string counts = flood.WaitLineWith("held ", 120000);
  ASSERT_FALSE(counts.empty()) << "the flood did not end";
  int held = 0, dropped = 0;
  ASSERT_EQ(std::sscanf(counts.c_str(), "held %d dropped %d", &held, &dropped), 2) << counts;
  EXPECT_GT(held, 0) << counts;
  EXPECT_GT(dropped, 0) << "more was held than all peers may hold: " << counts;
  // Held or not, the ordinary traffic goes on.
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAddOne, 41, 0), 42);
  const std::string small = ipcpeer::Pattern(4096, 3);
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagBlock, small), ipcpeer::Checksum(small.data(), small.size()));

  flood.WriteLine("close");
  ASSERT_FALSE(flood.WaitLineWith("closed", 30000).empty());
  EXPECT_EQ(flood.WaitExit(10000), 0);
  // The receiver has seen the ends of the connections before this message, and so freed what
  // they held: a large message is taken whole.
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAddOne, 1, 0), 2);
  const std::string large = ipcpeer::Pattern(32u << 20, 5);
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagBlock, large), ipcpeer::Checksum(large.data(), large.size()));

  // Its peak: the helper as it started, what all peers may hold, the large message (and its copy
  // as it grew), and room for the rest of the traffic.
  const long peak = MemoryKiB(pid, "VmHWM");
  EXPECT_LT(peak - before, (kHeldByAll + 3 * (32l << 20) + (32l << 20)) / 1024) << "KiB before " << before;
  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the helper died";
}

// A window kept to its installation (as the channel manager's is) is found by the programs of
// that installation, whatever path they name it by, and by programs that belong to none, but not
// by those of another installation; other windows are found by all.
TEST_F(CrossProcess, AWindowKeptToItsInstallationIsFoundOnlyByItsPrograms) {
  const TempFolder scratch;
  const std::string base = scratch.path();
  const std::string installed = base + "/installation-a";
  std::filesystem::create_directories(installed);
  std::filesystem::create_directories(base + "/installation-b");
  TheInbox().announced = nullptr;
  HANDLE process = StartPeer("installed \"kept manager\" " + std::to_string(HandleToULong(m_window)) + " \"" + installed + "\"");
  ASSERT_NE(process, nullptr);
  m_processes.push_back(process);
  ASSERT_TRUE(PumpUntil([] { return TheInbox().announced != nullptr; }));
  const HWND kept = TheInbox().announced;
  HWND open = StartWindowPeer("open window");
  ASSERT_NE(open, nullptr);

  const struct {
    std::string ours;
    bool found;
  } cases[] = {
      {"", true},
      {installed, true},
      {base + "/installation-b/../installation-a/.", true},
      {base + "/installation-b", false},
  };
  for (const auto& c : cases) {
    orvex::session::SetInstallation(c.ours.c_str());
    const std::string as = "as a program of \"" + c.ours + "\"";
    EXPECT_EQ(FindWindow(nullptr, "kept manager"), c.found ? kept : nullptr) << as;
    EXPECT_EQ(FindWindow(ipcpeer::kClass, "kept manager"), c.found ? kept : nullptr) << as;
    EXPECT_EQ(orvex::IsOfOurInstallation(kept), c.found) << as;
    EXPECT_EQ(FindWindow(nullptr, "open window"), open) << as;
    EXPECT_TRUE(orvex::IsOfOurInstallation(open)) << as;
    // Messages reach it whatever the installation: it is only not found.
    EXPECT_EQ(SendMessage(kept, ipcpeer::kAddOne, 1, 0), 2) << as;
  }
  orvex::session::SetInstallation("");
}

// The desktop a program's windows belong to, as its display settings name it: one X screen
// however it is written, each display and screen its own, and every program without a display on
// one desktop of their own.
TEST(CrossProcessDesktops, EachDisplayAndScreenIsADesktopOfItsOwn) {
  const struct {
    const char* driver;
    const char* x;
    const char* wayland;
    const char* desktop;
  } cases[] = {
      {"x11", ":1", nullptr, ":1.0"},
      {"x11", ":1.0", nullptr, ":1.0"},
      {"x11", "unix:1.0", nullptr, ":1.0"},
      {"x11", ":01", nullptr, ":1.0"},
      {"x11", ":1.1", nullptr, ":1.1"},
      {"x11", ":10", nullptr, ":10.0"},
      {"X11", "localhost:10.0", nullptr, "localhost:10.0"},
      {nullptr, ":2", "wayland-0", ":2.0"},
      {"", ":2", nullptr, ":2.0"},
      {"x11,wayland", ":3", "wayland-1", ":3.0"},
      {"wayland", ":3", "wayland-1", "wayland:wayland-1"},
      {nullptr, nullptr, "wayland-1", "wayland:wayland-1"},
      {"offscreen", ":1", nullptr, "offscreen"},
      {"dummy", ":1", nullptr, "offscreen"},
      {"x11", nullptr, nullptr, "offscreen"},
      {"x11", "", nullptr, "offscreen"},
      {nullptr, nullptr, nullptr, "offscreen"},
      {"x11", "odd-name", nullptr, "odd-name"},
      {"x11", ":1.x", nullptr, ":1.x"},
  };
  for (const auto& c : cases) {
    const std::string as = std::string(c.driver ? c.driver : "(none)") + " " + (c.x ? c.x : "(none)") + " " +
                           (c.wayland ? c.wayland : "(none)");
    EXPECT_STREQ(orvex::session::DesktopOf(c.driver, c.x, c.wayland).GetString(), c.desktop) << as;
  }
}

TEST_F(CrossProcess, AWindowAcceptsOnlyThePrivateMessagesItNamed) {
  HWND peer = StartWindowPeer("named");
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAddOne, 5, 0), 6);
  SetLastError(0);
  EXPECT_EQ(SendMessage(peer, ipcpeer::kNotAccepted, 5, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_FALSE(SendNotifyMessage(peer, ipcpeer::kNotAccepted, 5, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagPrivateSeen, ""), 0);
  // Only private numbers can be named, and only for a window of this process.
  EXPECT_FALSE(orvex::AcceptFromOtherProcesses(m_window, WM_GETTEXT));
  EXPECT_FALSE(orvex::AcceptFromOtherProcesses(m_window, 0xC000));
  EXPECT_FALSE(orvex::AcceptFromOtherProcesses(peer, WM_USER + 50));
  EXPECT_TRUE(orvex::AcceptFromOtherProcesses(m_window, WM_APP + 5));
}

TEST_F(CrossProcess, RefusesMessagesWhoseParametersArePointers) {
  HWND peer = StartWindowPeer("pointers");
  ASSERT_NE(peer, nullptr);
  char buffer[32] = {};
  COPYDATASTRUCT data{1, 0, nullptr};
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  };
  const Case cases[] = {
      {"send WM_GETTEXT", [&] { return static_cast<BOOL>(SendMessage(peer, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer))); },
       ERROR_INVALID_PARAMETER},
      {"post WM_COPYDATA", [&] { return PostMessage(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)); },
       ERROR_MESSAGE_SYNC_ONLY},
      {"post WM_SETTEXT", [&] { return PostMessage(peer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")); },
       ERROR_MESSAGE_SYNC_ONLY},
      {"notify WM_SETTEXT", [&] { return SendNotifyMessage(peer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")); },
       ERROR_MESSAGE_SYNC_ONLY},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAddOne, 1, 0), 2);
  EXPECT_EQ(GetWindowTextLength(peer), 8);  // no WM_SETTEXT got through
}

TEST_F(CrossProcess, SendTimesOutOnABusyReceiver) {
  HWND peer = StartWindowPeer("busy");
  ASSERT_NE(peer, nullptr);
  bool hanging = false;
  TheInbox().onHanging = [&] { hanging = true; };
  COPYDATASTRUCT data{ipcpeer::kTagHang, 0, nullptr};
  DWORD_PTR result = 7;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeout(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data),
                               SMTO_NORMAL, 300, &result),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 7u);
  EXPECT_TRUE(PumpUntil([&] { return hanging; }));  // the helper really was stuck in its handler
  // SMTO_BLOCK: nothing is served while waiting, and the time-out still holds.
  EXPECT_EQ(SendMessageTimeout(peer, ipcpeer::kAddOne, 1, 0, SMTO_BLOCK, 100, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
}

TEST_F(CrossProcess, SendToAKilledProcessFailsAtOnceAndItsEntryIsCleaned) {
  HANDLE process = nullptr;
  HWND peer = StartWindowPeer("doomed", &process);
  ASSERT_NE(peer, nullptr);
  // The helper hangs in its handler after telling us; we kill it from the handler we serve
  // while our send waits, so the send can only end because the process died.
  TheInbox().onHanging = [&] { TerminateProcess(process, 9); };
  SetLastError(0);
  EXPECT_EQ(SendBlock(peer, m_window, ipcpeer::kTagHang, ""), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(ExitCodeAfter(process), 9u);

  const std::string socket = SocketOf(peer);
  EXPECT_TRUE(Exists(socket));  // a killed process cannot remove its own entry
  EXPECT_FALSE(IsWindow(peer));
  EXPECT_FALSE(Exists(socket));  // whoever meets the stale entry removes it
  EXPECT_EQ(FindWindow(ipcpeer::kClass, "doomed"), nullptr);
  SetLastError(0);
  EXPECT_EQ(SendMessage(peer, ipcpeer::kAddOne, 1, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessage(peer, ipcpeer::kAddOne, 1, 0));
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeout(peer, ipcpeer::kAddOne, 1, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
  char text[8];
  EXPECT_EQ(GetWindowText(peer, text, sizeof text), 0);
}

// A program meets many others in its life (a channel manager answers every program started and
// ended beside it, and looks through all of them for its clients every few seconds). It keeps no
// connection to those that have ended: each held a descriptor and a read buffer for good. A
// WM_CLOSE posted to each, which ends it at once, is said to have arrived.
TEST_F(CrossProcess, ConnectionsToProgramsThatEndedAreLetGo) {
  const auto sockets = [] {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
      if (std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0) ++count;
    return count;
  };
  HWND first = StartWindowPeer("first met");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(FindWindow(nullptr, "first met"), first);
  const int before = sockets();
  for (int i = 0; i < 12; ++i) {
    const std::string title = "passing " + std::to_string(i);
    HANDLE process = nullptr;
    HWND peer = StartWindowPeer(title, &process);
    ASSERT_NE(peer, nullptr) << title;
    EXPECT_EQ(FindWindow(nullptr, title.c_str()), peer) << title;
    // It ends as a program ends: its window closed, its entry in the session folder taken away.
    EXPECT_TRUE(PostMessage(peer, WM_CLOSE, 0, 0)) << title << " error " << GetLastError();
    EXPECT_EQ(ExitCodeAfter(process), 0u) << title;
  }
  // One more met: the one met first, still there, and this one are all that is kept.
  HWND last = StartWindowPeer("last met");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(FindWindow(nullptr, "last met"), last);
  EXPECT_EQ(FindWindow(nullptr, "first met"), first);
  // This one's link to it and its link to us.
  EXPECT_LE(sockets(), before + 2);
}

TEST(CrossProcessSenders, OwnProgramsAreOurUsersProgramsFromOurFolder) {
  const orvex::MessageSender self = orvex::GetMessageSender();  // not handling a message: this process
  EXPECT_EQ(self.processId, static_cast<DWORD>(getpid()));
  EXPECT_TRUE(orvex::IsOwnProgram(self));
  const CString folder = orvex::GetProgramFolder();
  struct Case {
    DWORD userId;
    CString path;
    bool own;
  };
  const Case cases[] = {
      {static_cast<DWORD>(getuid()), folder + "/Brevant", true},
      {static_cast<DWORD>(getuid()) + 1, folder + "/Brevant", false},
      {static_cast<DWORD>(getuid()), "/usr/bin/python3", false},
      {static_cast<DWORD>(getuid()), folder + "/sub/Brevant", false},
      {static_cast<DWORD>(getuid()), "", false},
  };
  for (const Case& c : cases) {
    orvex::MessageSender sender;
    sender.processId = 1;
    sender.userId = c.userId;
    sender.programPath = c.path;
    EXPECT_EQ(orvex::IsOwnProgram(sender), c.own) << c.path.GetString() << " uid " << c.userId;
  }
}
