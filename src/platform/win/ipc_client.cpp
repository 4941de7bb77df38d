// Reaching windows of other processes. Each thread keeps its own connection to each process it
// talks to and reads its answers itself, so an answer wakes the waiting thread directly; while it
// waits for a sent message it still serves messages sent to its own windows (from other threads
// or processes), so two processes sending to each other at once cannot deadlock.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <set>

#include "ipc_internal.h"
#include "platform/crossprocess.h"
#include "platform/dynlib.h"
#include "platform/installationwindow.h"
#include "platform/path.h"
#include "platform/session.h"
#include "platform/thread.h"
#include "queue.h"

namespace orvex::win::ipc {

namespace {

// A live process answers questions from its server thread at once; this only bounds the wait
// for one that is stopped or stuck.
constexpr auto kAnswerTime = std::chrono::seconds(5);

struct Answer {
  Frame frame;
  std::string payload;
};

// This thread's connection to one other process. Answers are matched by seq: an answer to an
// outer wait may arrive while a nested send (made by a handler we serve) waits on the same link.
struct Link {
  explicit Link(int descriptor) : fd(descriptor) {}
  ~Link() { close(fd); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  const int fd;
  std::uint32_t nextSeq = 1;
  std::set<std::uint32_t> pending;
  std::map<std::uint32_t, Answer> arrived;
  FrameReader reader;
  bool broken = false;
};

// This thread's kept links. A thread's thread_local objects die before the program's statics, and
// a static's destructor may still send to another process at exit: once the map is gone, each
// send makes a link of its own that ends with it.
thread_local bool t_linksGone = false;
struct KeptLinks {
  std::map<std::uint32_t, std::shared_ptr<Link>> bySlot;
  ~KeptLinks() { t_linksGone = true; }
};
thread_local KeptLinks t_links;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Lets go of the kept links to processes that have ended (their end hung up) or that broke. A
// thread meets many processes in its life (a manager answers every program started and ended
// beside it, and looks through all of them for its clients), and each link holds a descriptor
// and a read buffer: it keeps those of the live ones only. A link still waited on stays with
// its waiter.
void LetGoOfEndedLinks(std::map<std::uint32_t, std::shared_ptr<Link>>& links) {
  for (auto it = links.begin(); it != links.end();) {
    pollfd p{it->second->fd, POLLRDHUP, 0};
    const bool ended = it->second->broken || (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    it = ended ? links.erase(it) : std::next(it);
  }
}

// The kept link to `slot`, or a new one (`fresh`).
std::shared_ptr<Link> LinkTo(std::uint32_t slot, bool* fresh) {
  *fresh = true;
  if (t_linksGone) {
    const int fd = ConnectSlot(slot);
    return fd < 0 ? nullptr : std::make_shared<Link>(fd);
  }
  auto& links = t_links.bySlot;
  auto found = links.find(slot);
  if (found != links.end() && !found->second->broken) {
    *fresh = false;
    return found->second;
  }
  const int fd = ConnectSlot(slot);
  if (fd < 0) {
    links.erase(slot);
    return nullptr;
  }
  // Links are made as this thread meets new processes: the ones it met before may have gone.
  LetGoOfEndedLinks(links);
  auto link = std::make_shared<Link>(fd);
  links[slot] = link;
  return link;
}

bool ReadAnswers(Link& link) {
  return link.reader.Pump(link.fd, [&](const Frame& frame, std::string payload, Charge) {
    if (frame.kind != static_cast<std::uint16_t>(Kind::Reply) || !link.pending.erase(frame.seq)) return;
    link.arrived[frame.seq] = Answer{frame, std::move(payload)};
  });
}

bool TakeArrived(Link& link, std::uint32_t seq, Answer* answer) {
  auto found = link.arrived.find(seq);
  if (found == link.arrived.end()) return false;
  *answer = std::move(found->second);
  link.arrived.erase(found);
  return true;
}

int MillisecondsUntil(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>((left + 999) / 1000, 60 * 1000));
}

// Sleeps until the link has data, the deadline passes, or (with `serve`) a message is sent to
// this thread: the queue's wakers signal its eventfd while we sit in poll(). True when the link
// has something to read (or has closed). With a sent message already waiting it only looks at
// the link, without sleeping: the link is always looked at after a sent message came and before
// it is served, so that an answer written before that message was sent is taken first.
bool WaitForLink(const Link& link, ThreadQueue& queue, bool serve, Clock::time_point deadline) {
  pollfd fds[2] = {{link.fd, POLLIN, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  int timeoutMs = MillisecondsUntil(deadline);
  if (serve) {
    const int wakeFd = queue.WakeFd();  // made before wakers are told to use it
    queue.fdWaiting = true;
    bool sentWaiting = false;
    {
      std::lock_guard<std::mutex> lock(queue.m);
      sentWaiting = !queue.sent.empty();
    }
    if (sentWaiting) {
      queue.fdWaiting = false;
      serve = false;
      timeoutMs = 0;
    } else {
      fds[1].fd = wakeFd;
      count = 2;
    }
  }
  if (poll(fds, count, timeoutMs) < 0) fds[0].revents = 0;
  if (serve) {
    queue.fdWaiting = false;
    if (fds[1].revents & POLLIN) {
      eventfd_t drained;
      eventfd_read(queue.wakeFd, &drained);
    }
  }
  return fds[0].revents != 0;
}

bool Await(const std::shared_ptr<Link>& link, std::uint32_t seq, bool serve, Clock::time_point deadline,
           Answer* answer) {
  auto queue = CurrentQueue();
  for (;;) {
    // Our answer before the messages sent to us meanwhile: a process that answered us and then
    // sent us something (a manager that took a request, then its channel with the reply) is
    // heard in that order, and our send returns before the reply is handled.
    if (TakeArrived(*link, seq, answer)) return true;
    if (link->broken) break;
    // An answer that came in time may still wait unread on the link (a batch taken in long after
    // it was answered): once past the deadline, the link is looked at once more, without waiting.
    const bool late = Clock::now() >= deadline;
    const bool linkReady = WaitForLink(*link, *queue, serve && !late, deadline);
    if (linkReady && !ReadAnswers(*link)) break;
    // One at a time: the link is looked at again before the next, which may have come after
    // our answer while this one was handled.
    if (!linkReady && serve) ServeOneSentMessage(*queue);
    if (!late) continue;
    if (TakeArrived(*link, seq, answer)) return true;
    link->pending.erase(seq);  // a late answer is dropped when it comes
    return Fail(ERROR_TIMEOUT);
  }
  link->broken = true;
  link->pending.erase(seq);
  return Fail(ERROR_INVALID_WINDOW_HANDLE);
}

// Writes `frame` to the process holding `slot`: the link its answer will come on (`frame.seq`
// names it), or null with the last error set.
std::shared_ptr<Link> Hand(std::uint32_t slot, Frame& frame, std::string_view payload, Clock::time_point deadline) {
  bool fresh = false;
  std::shared_ptr<Link> link = LinkTo(slot, &fresh);
  if (!link) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  frame.seq = link->nextSeq++;
  frame.size = static_cast<std::uint32_t>(payload.size());
  link->pending.insert(frame.seq);
  if (WriteFrame(link->fd, frame, payload, deadline)) return link;
  // Part of the frame may be out: the stream is no longer in step.
  link->broken = true;
  link->pending.erase(frame.seq);
  if (Clock::now() >= deadline) {
    Fail(ERROR_TIMEOUT);
    return nullptr;
  }
  // The process behind a kept link has gone; another may hold its slot by now.
  if (!fresh) return Hand(slot, frame, payload, deadline);
  Fail(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

// Sends `frame` to the process holding `slot` and waits for its answer.
bool Transact(std::uint32_t slot, Frame frame, std::string_view payload, bool serve, Clock::time_point deadline,
              Answer* answer) {
  std::shared_ptr<Link> link = Hand(slot, frame, payload, deadline);
  return link && Await(link, frame.seq, serve, deadline, answer);
}

// Batches handed over and not yet answered, by ticket (this thread's).
struct HandedBatch {
  std::shared_ptr<Link> link;
  std::uint32_t seq = 0;
  UINT count = 0;
  Clock::time_point deadline;
};
thread_local std::map<std::uint64_t, HandedBatch> t_handed;
thread_local std::uint64_t t_nextTicket = 1;

Clock::time_point DeadlineAfter(DWORD timeoutMs) {
  return timeoutMs == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Puts the message's parameters in the frame; false for a message whose pointer cannot cross.
bool Marshal(UINT msg, WPARAM wp, LPARAM lp, Frame& frame, std::string_view& payload) {
  frame.message = msg;
  frame.wParam = wp;
  frame.lParam = lp;
  switch (CarryOf(msg)) {
    case Carry::Numbers: return true;
    case Carry::CopyData: {
      frame.lParam = 0;
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (!data) {
        frame.flags |= kNullPointer;
        return true;
      }
      if ((data->cbData && !data->lpData) || data->cbData > kMaxPayload) return false;
      frame.tag = data->dwData;
      payload = std::string_view(static_cast<const char*>(data->lpData), data->cbData);
      return true;
    }
    case Carry::Text:
      frame.lParam = 0;
      payload = lp ? std::string_view(reinterpret_cast<const char*>(lp)) : std::string_view();
      return true;
    case Carry::Refused: return false;
  }
  return false;
}

bool Ask(HWND hwnd, Frame frame, std::string_view payload, Answer* answer) {
  frame.hwnd = Key(hwnd);
  return Transact(SlotOf(hwnd), frame, payload, false, Clock::now() + kAnswerTime, answer);
}

// The outcome of a send or post by the receiving process's answer.
bool Answered(const Frame& answer, LRESULT* result) {
  switch (static_cast<Status>(answer.status)) {
    case Status::Ok:
      if (result) *result = static_cast<LRESULT>(answer.lParam);
      return true;
    case Status::Refused: return Fail(ERROR_INVALID_PARAMETER);
    case Status::NotAccepted: return Fail(ERROR_ACCESS_DENIED);
    case Status::Full: return Fail(ERROR_TOO_MANY_POSTS);
    default: return Fail(ERROR_INVALID_WINDOW_HANDLE);
  }
}

HWND FindIn(std::uint32_t slot, HWND after, LPCSTR className, LPCSTR title) {
  Frame frame;
  frame.kind = static_cast<std::uint16_t>(Kind::Find);
  frame.hwnd = Key(after);
  frame.tag = orvex::session::InstallationKey();
  std::string payload;
  if (className) {
    frame.flags |= kHasClass;
    payload = className;
  }
  payload += '\0';
  if (title) {
    frame.flags |= kHasTitle;
    payload += title;
  }
  Answer answer;
  if (!Transact(slot, frame, payload, false, Clock::now() + kAnswerTime, &answer)) return nullptr;
  if (answer.frame.status != static_cast<std::uint32_t>(Status::Ok)) return nullptr;
  return ULongToHwnd(answer.frame.hwnd);
}

}  // namespace

HandleRange ClaimRange() {
  int listener = -1;
  const std::uint32_t slot = ClaimSlot(&listener);
  if (slot) {
    ServeListener(listener);
    return HandleRange{(slot << kSlotShift) | 4, (slot + 1) << kSlotShift};
  }
  // No session: a range below the first slot, which no other process hands out.
  std::fprintf(stderr, "platform_win: windows of this process cannot be reached by other processes\n");
  return HandleRange{0x00010010, kSlotSize};
}

bool IsForeign(HWND hwnd) {
  const std::uint32_t slot = SlotOf(hwnd);
  return slot >= 1 && slot <= kLastSlot && !IsOwnSlot(slot) && orvex::session::DirectoryFd() >= 0;
}

bool Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT flags, DWORD timeoutMs, LRESULT* result) {
  Frame frame;
  std::string_view payload;
  if (!Marshal(msg, wp, lp, frame, payload)) {
    std::fprintf(stderr, "platform_win: message 0x%04X cannot be sent to another process\n", msg);
    return Fail(ERROR_INVALID_PARAMETER);
  }
  frame.kind = static_cast<std::uint16_t>(Kind::Send);
  frame.hwnd = Key(hwnd);
  Answer answer;
  if (!Transact(SlotOf(hwnd), frame, payload, !(flags & SMTO_BLOCK), DeadlineAfter(timeoutMs), &answer)) {
    return false;
  }
  return Answered(answer.frame, result);
}

std::uint64_t BeginBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, DWORD timeoutMs) {
  if (count > kMaxBatch) return Fail(ERROR_INVALID_PARAMETER);
  std::size_t total = 0;
  for (UINT i = 0; i < count; ++i) {
    if (blocks[i].cbData && !blocks[i].lpData) return Fail(ERROR_INVALID_PARAMETER);
    total += kBatchEntryHead + blocks[i].cbData;
  }
  if (total > kMaxPayload) return Fail(ERROR_INVALID_PARAMETER);
  std::string payload;
  payload.reserve(total);
  for (UINT i = 0; i < count; ++i) {
    const std::uint64_t tag = blocks[i].dwData;
    const std::uint32_t size = blocks[i].cbData;
    payload.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    payload.append(reinterpret_cast<const char*>(&size), sizeof size);
    payload.append(static_cast<const char*>(blocks[i].lpData), size);
  }
  Frame frame;
  frame.kind = static_cast<std::uint16_t>(Kind::SendBatch);
  frame.hwnd = Key(hwnd);
  frame.message = WM_COPYDATA;
  frame.wParam = reinterpret_cast<std::uintptr_t>(from);
  const Clock::time_point deadline = DeadlineAfter(timeoutMs);
  std::shared_ptr<Link> link = Hand(SlotOf(hwnd), frame, payload, deadline);
  if (!link) return 0;
  const std::uint64_t ticket = t_nextTicket++;
  t_handed[ticket] = HandedBatch{std::move(link), frame.seq, count, deadline};
  return ticket;
}

bool FinishBatch(std::uint64_t ticket, UINT* handled, LRESULT* results) {
  *handled = 0;
  auto found = t_handed.find(ticket);
  if (found == t_handed.end()) return Fail(ERROR_INVALID_PARAMETER);
  const HandedBatch batch = std::move(found->second);
  t_handed.erase(found);
  Answer answer;
  if (!Await(batch.link, batch.seq, true, batch.deadline, &answer)) return false;
  if (answer.frame.status != static_cast<std::uint32_t>(Status::Ok)) return Answered(answer.frame, nullptr);
  *handled = static_cast<UINT>(std::min<std::int64_t>(std::max<std::int64_t>(answer.frame.lParam, 0), batch.count));
  if (results) {
    const std::size_t answers = std::min<std::size_t>(answer.payload.size() / sizeof(std::int64_t), batch.count);
    for (std::size_t i = 0; i < answers; ++i) {
      std::int64_t value = 0;
      std::memcpy(&value, answer.payload.data() + i * sizeof value, sizeof value);
      results[i] = static_cast<LRESULT>(value);
    }
  }
  if (*handled < batch.count) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return true;
}

bool SendBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, DWORD timeoutMs, UINT* handled,
               LRESULT* results) {
  *handled = 0;
  const std::uint64_t ticket = BeginBatch(hwnd, from, blocks, count, timeoutMs);
  return ticket && FinishBatch(ticket, handled, results);
}

bool Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool notify) {
  if (CarryOf(msg) != Carry::Numbers) return Fail(ERROR_MESSAGE_SYNC_ONLY);
  Frame frame;
  frame.kind = static_cast<std::uint16_t>(notify ? Kind::Notify : Kind::Post);
  frame.message = msg;
  frame.wParam = wp;
  frame.lParam = lp;
  Answer answer;
  if (!Ask(hwnd, frame, {}, &answer)) return false;
  return Answered(answer.frame, nullptr);
}

bool QueryWindow(HWND hwnd, WindowInfo* info) {
  Frame frame;
  frame.kind = static_cast<std::uint16_t>(Kind::Info);
  Answer answer;
  if (!Ask(hwnd, frame, {}, &answer)) return false;
  if (answer.frame.status != static_cast<std::uint32_t>(Status::Ok)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  const std::size_t split = answer.payload.find('\0');
  info->threadId = static_cast<DWORD>(answer.frame.wParam);
  info->processId = static_cast<DWORD>(answer.frame.tag);
  info->installation = static_cast<std::uint64_t>(answer.frame.lParam);
  info->text = answer.payload.substr(0, split);
  info->className = split == std::string::npos ? std::string() : answer.payload.substr(split + 1);
  return true;
}

HWND FindForeign(HWND after, LPCSTR className, LPCSTR title) {
  const std::uint32_t afterSlot = after ? SlotOf(after) : 0;
  for (std::uint32_t slot : ListForeignSlots()) {
    if (slot < afterSlot) continue;
    if (HWND found = FindIn(slot, slot == afterSlot ? after : nullptr, className, title)) return found;
  }
  return nullptr;
}

}  // namespace orvex::win::ipc

namespace orvex {

MessageSender GetMessageSender() {
  auto queue = orvex::win::CurrentQueue();
  if (!queue->origins.empty() && queue->origins.back()) return *queue->origins.back();
  MessageSender sender;
  char program[4096];
  const DWORD length = GetModuleFileName(nullptr, program, sizeof program);
  sender.processId = ::GetCurrentProcessId();
  sender.userId = static_cast<DWORD>(getuid());
  sender.programPath = length > 0 && length < sizeof program ? CString(program) : CString();
  return sender;
}

BOOL AcceptFromOtherProcesses(HWND hwnd, UINT message) {
  if (!orvex::win::ipc::IsPrivateMessage(message)) return FALSE;
  orvex::win::Guard lock(orvex::win::S().mutex);
  orvex::win::Window* w = orvex::win::Find(hwnd);
  if (!w) return FALSE;
  w->acceptsFromOthers.insert(message);
  return TRUE;
}

BOOL KeepToInstallation(HWND hwnd) {
  const std::uint64_t key = orvex::session::InstallationKey();
  if (!key) return FALSE;
  orvex::win::Guard lock(orvex::win::S().mutex);
  orvex::win::Window* w = orvex::win::Find(hwnd);
  if (!w || w->IsChild()) return FALSE;
  w->installation = key;
  return TRUE;
}

bool IsOfOurInstallation(HWND hwnd) {
  const std::uint64_t ours = orvex::session::InstallationKey();
  if (!ours) return true;
  {
    orvex::win::Guard lock(orvex::win::S().mutex);
    if (orvex::win::Find(hwnd)) return true;
  }
  orvex::win::ipc::WindowInfo info;
  if (!orvex::win::ipc::IsForeign(hwnd) || !orvex::win::ipc::QueryWindow(hwnd, &info)) return true;
  return !info.installation || info.installation == ours;
}

HWND FindWindowOfOurInstallation(LPCSTR className, LPCSTR title) {
  constexpr int kMaxLooked = 64;
  HWND window = nullptr;
  for (int looked = 0; looked < kMaxLooked; ++looked) {
    window = ::FindWindowEx(nullptr, window, className, title);
    if (!window || IsOfOurInstallation(window)) return window;
  }
  return nullptr;
}

bool IsOwnProgram(const MessageSender& sender) {
  static const DWORD ourUser = static_cast<DWORD>(getuid());  // asked on every request a manager gets
  if (sender.userId != ourUser || sender.programPath.IsEmpty()) return false;
  return orvex::path::Folder(sender.programPath) == orvex::GetProgramFolder();
}

bool IsWindowOfSender(HWND hwnd) {
  auto queue = orvex::win::CurrentQueue();
  const MessageSender* sender = queue->origins.empty() ? nullptr : queue->origins.back();
  DWORD owner = 0;
  if (!sender) return GetWindowThreadProcessId(hwnd, &owner) != 0 && owner == ::GetCurrentProcessId();
  // Every sender a handler is told of came over a connection to our server.
  const auto& remote = static_cast<const orvex::win::ipc::RemoteSender&>(*sender);
  if (!orvex::win::ipc::IsForeign(hwnd)) return false;
  const std::uint32_t slot = orvex::win::ipc::SlotOf(hwnd);
  if (remote.Holds(slot)) return true;
  if (GetWindowThreadProcessId(hwnd, &owner) == 0 || owner != sender->processId) return false;
  remote.Found(slot);
  return true;
}

}  // namespace orvex
