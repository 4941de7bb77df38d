// The server thread: takes connections from processes of our user on our slots' sockets, answers
// their questions about our windows at once, and hands their messages to the threads that own
// the windows (sent messages through the sent queue, posted ones through the posted queue), so
// that window procedures run where they always run. Sent messages are answered by the owner
// thread when the procedure returns.
#include <limits.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include "ipc_internal.h"
#include "platform/crossprocess.h"
#include "platform/session.h"
#include "queue.h"

namespace orvex::win::ipc {

namespace {

constexpr auto kReplyTime = std::chrono::seconds(2);  // a sender that stops reading is given up
constexpr std::uint64_t kListenerMark = std::uint64_t{1} << 32;
constexpr std::uint64_t kConnectionMark = std::uint64_t{1} << 33;  // in the display thread's wait set
// Connections at once: each thread of each process that talks to us keeps one.
constexpr std::size_t kMaxPeers = 512;
// Messages from other processes that may wait for one thread at once without anyone waiting
// for them (posted and notified ones), as Windows caps a thread's posted messages.
constexpr std::size_t kMaxWaitingFromOthers = 10000;

CString ProgramOf(pid_t pid) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? CString(buffer, static_cast<int>(n)) : CString();
}

Frame ReplyTo(const Frame& question, Status status) {
  Frame reply;
  reply.kind = static_cast<std::uint16_t>(Kind::Reply);
  reply.seq = question.seq;
  reply.status = static_cast<std::uint32_t>(status);
  return reply;
}

// One connected process. Owner threads write answers while the server thread reads, so writes
// are serialised; the descriptor lives as long as any message from the peer is still queued.
struct Peer {
  explicit Peer(int descriptor) : fd(descriptor), reader(allowance) {}
  ~Peer() { close(fd); }
  void Write(Frame frame, std::string_view payload = {}) {
    frame.size = static_cast<std::uint32_t>(payload.size());
    std::lock_guard<std::mutex> lock(writeLock);
    WriteFrame(fd, frame, payload, Clock::now() + kReplyTime);
  }

  const int fd;
  std::shared_ptr<RemoteSender> sender = std::make_shared<RemoteSender>();
  std::mutex writeLock;
  std::shared_ptr<PeerAllowance> allowance = std::make_shared<PeerAllowance>();
  FrameReader reader;  // server thread only
};

class IncomingSend : public RemoteOrigin {
 public:
  IncomingSend(std::shared_ptr<Peer> peer, const Frame& frame, std::string payload, Charge charge, bool answered)
      : m_peer(std::move(peer)),
        m_frame(frame),
        m_payload(std::move(payload)),
        m_charge(std::move(charge)),
        m_answered(answered) {}

  // The lParam the window procedure gets: our own copy of the data, valid during the call.
  LPARAM Param() {
    if (m_frame.flags & kNullPointer) return 0;
    switch (CarryOf(m_frame.message)) {
      case Carry::CopyData:
        m_copy.dwData = static_cast<ULONG_PTR>(m_frame.tag);
        m_copy.cbData = static_cast<DWORD>(m_payload.size());
        m_copy.lpData = m_payload.empty() ? nullptr : m_payload.data();
        return reinterpret_cast<LPARAM>(&m_copy);
      case Carry::Text: return reinterpret_cast<LPARAM>(m_payload.c_str());
      default: return static_cast<LPARAM>(m_frame.lParam);
    }
  }

  void Reply(LRESULT result, bool delivered) override {
    if (m_answered.exchange(true)) return;
    Frame reply = ReplyTo(m_frame, delivered ? Status::Ok : Status::NoWindow);
    reply.lParam = result;
    m_peer->Write(reply);
  }

  const MessageSender& Sender() const override { return *m_peer->sender; }

 private:
  std::shared_ptr<Peer> m_peer;
  Frame m_frame;
  std::string m_payload;
  Charge m_charge;  // the payload's bytes count against the peer until the message is handled
  COPYDATASTRUCT m_copy{};
  std::atomic<bool> m_answered;
};

// The queue of the window a message from another process is for, or null with the status that
// answers the message.
// A SendBatch frame: the blocks, handed to the window's thread as one sent message each and
// answered in one reply once every one of them was handled (or could not be).
class IncomingBatch {
 public:
  IncomingBatch(std::shared_ptr<Peer> peer, const Frame& frame, std::string payload, Charge charge)
      : m_peer(std::move(peer)), m_frame(frame), m_payload(std::move(payload)), m_charge(std::move(charge)) {}

  // Cuts the payload into its blocks; false when it does not hold whole entries.
  bool Parse() {
    std::size_t at = 0;
    while (at < m_payload.size()) {
      if (m_payload.size() - at < kBatchEntryHead || m_blocks.size() >= kMaxBatch) return false;
      std::uint64_t tag = 0;
      std::uint32_t size = 0;
      std::memcpy(&tag, m_payload.data() + at, sizeof tag);
      std::memcpy(&size, m_payload.data() + at + sizeof tag, sizeof size);
      at += kBatchEntryHead;
      if (size > m_payload.size() - at) return false;
      m_blocks.push_back(COPYDATASTRUCT{static_cast<ULONG_PTR>(tag), size, size ? m_payload.data() + at : nullptr});
      at += size;
    }
    m_results.assign(m_blocks.size(), 0);
    m_left = static_cast<int>(m_blocks.size());
    return true;
  }

  std::size_t Count() const { return m_blocks.size(); }
  LPARAM Param(std::size_t i) { return reinterpret_cast<LPARAM>(&m_blocks[i]); }
  const MessageSender& Sender() const { return *m_peer->sender; }

  void Done(std::size_t i, LRESULT result, bool delivered) {
    m_results[i] = result;
    if (delivered) ++m_handled;
    if (--m_left == 0) Answer();
  }

  void Answer() {
    Frame reply = ReplyTo(m_frame, m_handled ? Status::Ok : Status::NoWindow);
    reply.lParam = m_handled;
    std::string results(m_results.size() * sizeof(std::int64_t), '\0');
    for (std::size_t i = 0; i < m_results.size(); ++i) {
      const std::int64_t value = m_results[i];
      std::memcpy(results.data() + i * sizeof value, &value, sizeof value);
    }
    m_peer->Write(reply, results);
  }

 private:
  std::shared_ptr<Peer> m_peer;
  Frame m_frame;
  std::string m_payload;
  Charge m_charge;
  std::vector<COPYDATASTRUCT> m_blocks;
  std::vector<LRESULT> m_results;  // each written once, by the thread that handled its block
  std::atomic<int> m_left{0};
  std::atomic<int> m_handled{0};
};

class BatchBlock : public RemoteOrigin {
 public:
  BatchBlock(std::shared_ptr<IncomingBatch> batch, std::size_t index) : m_batch(std::move(batch)), m_index(index) {}
  void Reply(LRESULT result, bool delivered) override {
    if (!m_answered.exchange(true)) m_batch->Done(m_index, result, delivered);
  }
  const MessageSender& Sender() const override { return m_batch->Sender(); }

 private:
  std::shared_ptr<IncomingBatch> m_batch;
  std::size_t m_index;
  std::atomic<bool> m_answered{false};
};

std::shared_ptr<ThreadQueue> QueueFor(const Frame& frame, Status* refusal) {
  Guard lock(S().mutex);
  Window* w = Find(ULongToHwnd(frame.hwnd));
  if (!w || !w->queue) {
    *refusal = Status::NoWindow;
    return nullptr;
  }
  if (IsPrivateMessage(frame.message) && !w->acceptsFromOthers.count(frame.message)) {
    *refusal = Status::NotAccepted;
    return nullptr;
  }
  return w->queue;
}

// Whether a thread's queue takes one more message from another process that nobody waits for,
// with those of `waiting` (one of its lists, read with its lock held) there already.
template <typename List>
Status Room(ThreadQueue& queue, const List& waiting) {
  std::lock_guard<std::mutex> lock(queue.m);
  if (!queue.alive) return Status::NoWindow;
  return waiting.size() >= kMaxWaitingFromOthers ? Status::Full : Status::Ok;
}

// Puts a message in a thread's queue (`put`, with its lock held) and wakes the thread. Only this
// server's reading puts messages nobody waits for, one at a time, so the room found for it is
// still there; a thread that ended meanwhile takes nothing, as its windows are gone.
template <typename Put>
void Queue(ThreadQueue& queue, Put put) {
  {
    std::lock_guard<std::mutex> lock(queue.m);
    if (!queue.alive) return;
    put();
  }
  queue.Wake();
}

void Deliver(const std::shared_ptr<Peer>& peer, const Frame& frame, std::string payload, Charge charge) {
  const bool notify = frame.kind == static_cast<std::uint16_t>(Kind::Notify);
  const Carry carry = CarryOf(frame.message);
  if (carry == Carry::Refused || (notify && carry != Carry::Numbers)) {
    peer->Write(ReplyTo(frame, Status::Refused));
    return;
  }
  Status refusal = Status::NoWindow;
  std::shared_ptr<ThreadQueue> queue = QueueFor(frame, &refusal);
  if (!queue) {
    peer->Write(ReplyTo(frame, refusal));
    return;
  }
  auto origin = std::make_shared<IncomingSend>(peer, frame, std::move(payload), std::move(charge), notify);
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = ULongToHwnd(frame.hwnd);
  sent->msg = frame.message;
  sent->wp = static_cast<WPARAM>(frame.wParam);
  sent->lp = origin->Param();
  sent->notify = notify;
  sent->remote = origin;
  if (notify) {
    // Answered before the window's thread can take it, as a post is (Post).
    const Status status = Room(*queue, queue->sent);
    peer->Write(ReplyTo(frame, status));
    if (status == Status::Ok) Queue(*queue, [&] { queue->sent.push_back(sent); });
    return;
  }
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(queue->m);
    if (queue->alive) {
      queue->sent.push_back(sent);
      queued = true;
    }
  }
  if (!queued) {
    peer->Write(ReplyTo(frame, Status::NoWindow));
    return;
  }
  queue->Wake();
}

void DeliverBatch(const std::shared_ptr<Peer>& peer, const Frame& frame, std::string payload, Charge charge) {
  auto batch = std::make_shared<IncomingBatch>(peer, frame, std::move(payload), std::move(charge));
  if (frame.message != WM_COPYDATA || !batch->Parse()) {
    peer->Write(ReplyTo(frame, Status::Refused));
    return;
  }
  Status refusal = Status::NoWindow;
  std::shared_ptr<ThreadQueue> queue = QueueFor(frame, &refusal);
  if (!queue || !batch->Count()) {
    peer->Write(ReplyTo(frame, queue ? Status::Ok : refusal));
    return;
  }
  std::vector<std::shared_ptr<SentMessage>> messages;
  messages.reserve(batch->Count());
  for (std::size_t i = 0; i < batch->Count(); ++i) {
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = ULongToHwnd(frame.hwnd);
    sent->msg = WM_COPYDATA;
    sent->wp = static_cast<WPARAM>(frame.wParam);
    sent->lp = batch->Param(i);
    sent->remote = std::make_shared<BatchBlock>(batch, i);
    messages.push_back(std::move(sent));
  }
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(queue->m);
    if (queue->alive) {
      queue->sent.insert(queue->sent.end(), messages.begin(), messages.end());
      queued = true;
    }
  }
  if (!queued) {
    peer->Write(ReplyTo(frame, Status::NoWindow));
    return;
  }
  queue->Wake();
}

void Post(const std::shared_ptr<Peer>& peer, const Frame& frame) {
  if (CarryOf(frame.message) != Carry::Numbers) {
    peer->Write(ReplyTo(frame, Status::Refused));
    return;
  }
  Status refusal = Status::NoWindow;
  std::shared_ptr<ThreadQueue> queue = QueueFor(frame, &refusal);
  if (!queue) {
    peer->Write(ReplyTo(frame, refusal));
    return;
  }
  // Answered before the window's thread can take it: the message may end that process (WM_CLOSE,
  // WM_QUIT) before this thread writes, and the poster would then hear only its connection close
  // and take a post that arrived for one that failed.
  const Status status = Room(*queue, queue->foreignPosts);
  peer->Write(ReplyTo(frame, status));
  if (status != Status::Ok) return;
  Queue(*queue, [&] {
    const MSG msg{ULongToHwnd(frame.hwnd), frame.message, static_cast<WPARAM>(frame.wParam),
                  static_cast<LPARAM>(frame.lParam), NowMs(), {}};
    queue->posted.push_back(msg);
    queue->foreignPosts.emplace_back(msg, peer->sender);
  });
}

void AnswerFind(const std::shared_ptr<Peer>& peer, const Frame& frame, const std::string& payload) {
  const std::size_t split = payload.find('\0');
  const std::string className = Lower(payload.substr(0, split));
  const std::string title = split == std::string::npos ? std::string() : payload.substr(split + 1);
  Frame reply = ReplyTo(frame, Status::NoWindow);
  {
    Guard lock(S().mutex);
    bool started = frame.hwnd == 0;
    for (HWND h : S().topLevels) {
      if (!started) {
        started = Key(h) == frame.hwnd;
        continue;
      }
      Window* w = Find(h);
      if (!w || w->destroying) continue;
      if ((frame.flags & kHasClass) && Lower(w->cls->name) != className) continue;
      if ((frame.flags & kHasTitle) && w->text != title) continue;
      if (w->installation && frame.tag && w->installation != frame.tag) continue;
      reply.status = static_cast<std::uint32_t>(Status::Ok);
      reply.hwnd = Key(h);
      break;
    }
  }
  peer->Write(reply);
}

void AnswerInfo(const std::shared_ptr<Peer>& peer, const Frame& frame) {
  Frame reply = ReplyTo(frame, Status::NoWindow);
  std::string facts;
  {
    Guard lock(S().mutex);
    if (Window* w = Find(ULongToHwnd(frame.hwnd))) {
      reply.status = static_cast<std::uint32_t>(Status::Ok);
      reply.wParam = w->queue ? w->queue->threadId : 0;
      reply.tag = static_cast<std::uint64_t>(getpid());
      reply.lParam = static_cast<std::int64_t>(orvex::session::InstallationKey());
      facts = w->text + '\0' + w->cls->name;
    }
  }
  peer->Write(reply, facts);
}

void Handle(const std::shared_ptr<Peer>& peer, const Frame& frame, std::string payload, Charge charge) {
  switch (static_cast<Kind>(frame.kind)) {
    case Kind::Send:
    case Kind::Notify: Deliver(peer, frame, std::move(payload), std::move(charge)); return;
    case Kind::Post: Post(peer, frame); return;
    case Kind::SendBatch: DeliverBatch(peer, frame, std::move(payload), std::move(charge)); return;
    case Kind::Find: AnswerFind(peer, frame, payload); return;
    case Kind::Info: AnswerInfo(peer, frame); return;
    default: peer->Write(ReplyTo(frame, Status::Refused)); return;
  }
}

// Connections are read by the server thread, or by the display thread when its wait set woke
// for one; `m_lock` makes them take turns.
class Server {
 public:
  void AddListener(int fd) {
    std::call_once(m_started, [this] {
      m_epoll = epoll_create1(EPOLL_CLOEXEC);
      std::thread([this] { Run(); }).detach();
    });
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenerMark | static_cast<std::uint32_t>(fd);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
  }

  void WatchFrom(int set) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_displaySet >= 0 || set < 0) return;
    m_displaySet = set;
    // A waiter added earlier is woken first: the connections made so far go to the back.
    for (const auto& [fd, peer] : m_peers) {
      epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
      Watch(fd);
    }
  }

  void ReadFromDisplay(int fd) {
    std::lock_guard<std::mutex> lock(m_lock);
    ReadingInOwnWait reading;
    Read(fd);
  }

 private:
  void Run() {
    epoll_event events[32];
    for (;;) {
      const int n = epoll_wait(m_epoll, events, 32, -1);
      std::lock_guard<std::mutex> lock(m_lock);
      for (int i = 0; i < n; ++i) {
        const int fd = static_cast<int>(events[i].data.u64 & 0xFFFFFFFFu);
        if (events[i].data.u64 & kListenerMark) {
          Accept(fd);
        } else {
          Read(fd);
        }
      }
    }
  }

  // Watches a connection from the display thread's wait set, then from ours; false when ours
  // cannot.
  bool Watch(int fd) {
    const std::uint32_t exclusive = m_displaySet >= 0 ? EPOLLEXCLUSIVE : 0;
    epoll_event event{};
    if (m_displaySet >= 0) {
      event.events = EPOLLIN | EPOLLEXCLUSIVE;
      event.data.u64 = kConnectionMark | static_cast<std::uint32_t>(fd);
      epoll_ctl(m_displaySet, EPOLL_CTL_ADD, fd, &event);
    }
    event.events = EPOLLIN | exclusive;
    event.data.u64 = static_cast<std::uint32_t>(fd);
    return epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
  }

  void Accept(int listener) {
    for (;;) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      if (m_peers.size() >= kMaxPeers) {
        if (!m_full) std::fprintf(stderr, "platform_win: %zu connections from other processes; more are refused\n", m_peers.size());
        m_full = true;
        close(fd);
        continue;
      }
      m_full = false;
      ucred credentials{};
      socklen_t length = sizeof credentials;
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid()) {
        std::fprintf(stderr, "platform_win: refused a connection from uid %u\n", credentials.uid);
        close(fd);
        continue;
      }
      auto peer = std::make_shared<Peer>(fd);
      peer->sender->processId = static_cast<DWORD>(credentials.pid);
      peer->sender->userId = static_cast<DWORD>(credentials.uid);
      peer->sender->programPath = ProgramOf(credentials.pid);
      if (!Watch(fd)) {
        if (m_displaySet >= 0) epoll_ctl(m_displaySet, EPOLL_CTL_DEL, fd, nullptr);
        continue;
      }
      m_peers[fd] = std::move(peer);
    }
  }

  void Read(int fd) {
    auto found = m_peers.find(fd);
    if (found == m_peers.end()) return;
    std::shared_ptr<Peer> peer = found->second;
    const bool open = peer->reader.Pump(fd, [&](const Frame& frame, std::string payload, Charge charge) {
      Handle(peer, frame, std::move(payload), std::move(charge));
    });
    if (open) return;
    if (peer->reader.Overrun()) {
      std::fprintf(stderr, "platform_win: process %lu sent more than it may have us hold; its connection is closed\n",
                   static_cast<unsigned long>(peer->sender->processId));
    }
    // Answers still owed to this peer go nowhere; its descriptor closes with the last of them.
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    if (m_displaySet >= 0) epoll_ctl(m_displaySet, EPOLL_CTL_DEL, fd, nullptr);
    shutdown(fd, SHUT_RDWR);
    m_peers.erase(found);
  }

  std::once_flag m_started;
  int m_epoll = -1;
  std::mutex m_lock;       // the members below, and reading the connections
  int m_displaySet = -1;   // the display thread's wait set, once it watches the connections
  bool m_full = false;  // the refusal of connections was logged
  std::unordered_map<int, std::shared_ptr<Peer>> m_peers;
};

Server& TheServer() {
  static Server* server = new Server;  // its thread runs to the end of the process
  return *server;
}

}  // namespace

void ServeListener(int listenFd) { TheServer().AddListener(listenFd); }

void WatchConnectionsFrom(int epollFd) { TheServer().WatchFrom(epollFd); }

bool IsConnectionEvent(std::uint64_t data) { return (data & kConnectionMark) != 0; }

void ServeConnection(std::uint64_t data) { TheServer().ReadFromDisplay(static_cast<int>(data & 0xFFFFFFFFu)); }

}  // namespace orvex::win::ipc
