// Message queues: sending (also across threads), posting, retrieval in Windows priority order
// (sent, posted, input, quit, paint, timers), dispatch, timers and registered messages.
#include "queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/crossprocess.h"
#include "platform/thread.h"

#include "backend.h"
#include "input_internal.h"
#include "ipc.h"

namespace orvex::win {

namespace {

std::mutex g_registryMutex;
std::map<DWORD, std::weak_ptr<ThreadQueue>>& Registry() {
  static auto* registry = new std::map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *registry;
}

void Complete(SentMessage& sm, LRESULT result, bool delivered = true) {
  if (sm.remote) {
    sm.remote->Reply(result, delivered);
    return;
  }
  if (sm.notify || !sm.sender) return;
  std::lock_guard<std::mutex> lock(sm.sender->m);
  if (sm.done) return;
  sm.result = result;
  sm.done = true;
  sm.sender->cv.notify_all();
}

// Marks the thread's queue dead when the thread ends, so senders waiting on it are released.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<SentMessage>> orphans;
    {
      std::lock_guard<std::mutex> lock(queue->m);
      queue->alive = false;
      orphans.swap(queue->sent);
    }
    for (auto& sm : orphans) Complete(*sm, 0, false);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Registry().erase(queue->threadId);
  }
};
thread_local QueueHolder t_queue;

}  // namespace

// The thread's id is remembered by the base library (and looked up again in a forked child).
DWORD CurrentThreadId() { return ::GetCurrentThreadId(); }

DWORD NowMs() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = CurrentThreadId();
    t_queue.queue = q;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Registry()[q->threadId] = q;
  }
  return t_queue.queue;
}

namespace {
// This thread's queue without a copy of its shared pointer; null while the thread has none.
ThreadQueue* ThisQueueIfAny() { return t_queue.queue.get(); }
}  // namespace

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

namespace {
thread_local bool t_readingInOwnWait = false;
}  // namespace

ReadingInOwnWait::ReadingInOwnWait() { t_readingInOwnWait = true; }
ReadingInOwnWait::~ReadingInOwnWait() { t_readingInOwnWait = false; }

void ThreadQueue::Wake() {
  cv.notify_all();
  // The owner that reads another process's message inside its own wait looks at its queue as
  // soon as that wait returns: a signal to itself would cost a system call, and another to take
  // it back, on every message.
  if (fdWaiting.load() && !(t_readingInOwnWait && threadId == CurrentThreadId())) eventfd_write(wakeFd.load(), 1);
}

int ThreadQueue::WakeFd() {
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return wakeFd;
}

ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) close(wakeFd);
}

OriginScope::OriginScope(ThreadQueue& q, const MessageSender* sender, bool sentFromElsewhere) : m_queue(q) {
  q.origins.push_back(sender);
  q.sentFromElsewhere.push_back(sentFromElsewhere);
}
OriginScope::~OriginScope() {
  m_queue.origins.pop_back();
  m_queue.sentFromElsewhere.pop_back();
}

bool ServeOneSentMessage(ThreadQueue& q) {
  std::shared_ptr<SentMessage> sm;
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (q.sent.empty()) return false;
    sm = q.sent.front();
    q.sent.pop_front();
  }
  q.receiving.push_back(sm.get());
  LRESULT result;
  {
    OriginScope origin(q, sm->remote ? &sm->remote->Sender() : nullptr, true);
    result = SendLocal(sm->hwnd, sm->msg, sm->wp, sm->lp);
  }
  q.receiving.pop_back();
  Complete(*sm, result);
  return true;
}

bool ServeSentMessages(ThreadQueue& q) {
  bool served = false;
  while (ServeOneSentMessage(q)) served = true;
  return served;
}

void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, POINT screenPt) {
  std::shared_ptr<ThreadQueue> q;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    q = w->queue;
  }
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->input.push_back(MSG{hwnd, msg, wp, lp, NowMs(), screenPt});
  }
  q->Wake();
}

bool AttachTextToKeyDown(HWND hwnd, const std::u32string& text) {
  std::shared_ptr<ThreadQueue> q;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return false;
    q = w->queue;
  }
  std::lock_guard<std::mutex> lock(q->m);
  if (q->input.empty()) return false;
  const MSG& last = q->input.back();
  if (last.hwnd != hwnd || (last.message != WM_KEYDOWN && last.message != WM_SYSKEYDOWN)) return false;
  // Keys taken without TranslateMessage leave their text behind; a short history is plenty.
  constexpr size_t kMaxPending = 16;
  if (q->keyText.size() >= kMaxPending) q->keyText.pop_front();
  q->keyText.emplace_back(last, text);
  return true;
}

namespace {

bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam && a.time == b.time;
}

// The characters typed with this key-down, taken out of the queue's pending text.
std::u32string TakeKeyText(ThreadQueue& q, const MSG& key) {
  for (auto it = q.keyText.begin(); it != q.keyText.end(); ++it) {
    if (!SameMessage(it->first, key)) continue;
    std::u32string text = std::move(it->second);
    q.keyText.erase(it);
    return text;
  }
  return {};
}

}  // namespace

void MarkPaintPending(Window* w, bool pending) {
  auto q = w->queue;
  if (!q) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (pending)
      wake = q->paintPending.insert(w->hwnd).second;
    else
      q->paintPending.erase(w->hwnd);
  }
  if (wake) q->Wake();
}

void KillWindowTimers(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->queue) return;
  std::lock_guard<std::mutex> lock(w->queue->m);
  auto& timers = w->queue->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wp, LPARAM lp) {
  return proc ? proc(hwnd, msg, wp, lp) : 0;
}

LRESULT SendLocal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return CallProc(hwnd, proc, msg, wp, lp);
}

}  // namespace orvex::win

using namespace orvex::win;

namespace {

// Sends to a window of another thread and waits for its reply, serving messages sent to this
// thread meanwhile so that two threads sending to each other cannot deadlock.
bool SendAcross(std::shared_ptr<ThreadQueue> target, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs,
                bool serve, LRESULT* result) {
  auto me = CurrentQueue();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wp = wp;
  sm->lp = lp;
  sm->sender = me;
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (!target->alive) return false;
    target->sent.push_back(sm);
  }
  target->Wake();
  auto deadline = timeoutMs == INFINITE ? Clock::time_point::max()
                                        : Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto ready = [&] { return sm->done || (serve && !me->sent.empty()); };
  for (;;) {
    if (serve) ServeSentMessages(*me);
    std::unique_lock<std::mutex> lock(me->m);
    if (sm->done) break;
    if (serve && !me->sent.empty()) continue;
    if (deadline == Clock::time_point::max()) {
      me->cv.wait(lock, ready);
      continue;
    }
    if (!me->cv.wait_until(lock, deadline, ready)) {
      lock.unlock();
      std::lock_guard<std::mutex> tlock(target->m);
      auto& queue = target->sent;
      queue.erase(std::remove(queue.begin(), queue.end(), sm), queue.end());
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
  if (result) *result = sm->result;
  return true;
}

// A send to a window of this thread: whoever caused the sending handler, this process sends.
LRESULT SendOwn(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  OriginScope origin(*CurrentQueue(), nullptr);
  return SendLocal(hwnd, msg, wp, lp);
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w ? w->queue : nullptr;
}

// Windows a filter admits: the filter window and its descendants. Computed before the queue
// lock is taken, because the tree lock must never be taken under it.
struct Filter {
  HWND hwnd = nullptr;
  std::set<HWND> allowed;
  bool Admits(HWND h) const {
    if (!hwnd) return true;
    if (hwnd == reinterpret_cast<HWND>(-1)) return h == nullptr;
    return allowed.count(h) != 0;
  }
};

void AddSubtree(HWND h, std::set<HWND>& out) {
  Window* w = Find(h);
  if (!w) return;
  out.insert(h);
  for (HWND c : w->children) AddSubtree(c, out);
}

Filter MakeFilter(HWND hwnd) {
  Filter f;
  f.hwnd = hwnd;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1)) {
    Guard lock(S().mutex);
    AddSubtree(hwnd, f.allowed);
  }
  return f;
}

bool InFilter(const MSG& m, const Filter& filter, UINT min, UINT max) {
  if (min || max) {
    if (m.message < min || m.message > max) return false;
  }
  return filter.Admits(m.hwnd);
}

// Called with the queue's lock held, for a posted message just taken out of the queue.
void TakeForeignPost(ThreadQueue& q, const MSG& taken) {
  q.takenForeign = {};
  for (auto it = q.foreignPosts.begin(); it != q.foreignPosts.end(); ++it) {
    if (!SameMessage(it->first, taken)) continue;
    q.takenForeign = std::move(*it);
    q.foreignPosts.erase(it);
    return;
  }
}

bool RangeHas(UINT message, UINT min, UINT max) { return (!min && !max) || (message >= min && message <= max); }

// Whether a look at the queue for messages in [min, max] can take a message that input makes
// (the mouse's, the keys', the input method's). Raw input becomes a message for a window only
// when the thread looks for input: which window it goes to depends on the capture, the focus and
// the activation that the input before it set once handled. A look for paint, a quit or a message
// of the program's own routes none ahead: a release and a press behind a click would follow the
// capture the click's press had left (a band drawn on a form would reach the list just clicked).
bool RangeTakesInput(UINT min, UINT max) {
  if (!min && !max) return true;
  constexpr UINT kInput[][2] = {{WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK},
                                {WM_KEYFIRST, WM_IME_KEYLAST},
                                {WM_MOUSEFIRST, WM_MOUSELAST},
                                {WM_IME_SETCONTEXT, WM_IME_KEYUP}};
  for (const auto& range : kInput)
    if (min <= range[1] && max >= range[0]) return true;
  return false;
}

bool TakeFrom(std::deque<MSG>& queue, MSG* out, const Filter& filter, UINT min, UINT max, bool remove) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!InFilter(*it, filter, min, max)) continue;
    *out = *it;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

// The window to paint next: one whose ancestors need no paint, so parents paint before children.
// Read in place: a form's first paint has hundreds of windows pending and takes them one by one.
HWND PickPaint(ThreadQueue& q, const Filter& filter) {
  Guard lock(S().mutex);
  std::lock_guard<std::mutex> qlock(q.m);
  // A transparent window paints after the others, so that what lies under it shows through.
  for (const bool transparent : {false, true}) {
    for (HWND h : q.paintPending) {
      Window* w = Find(h);
      if (!w || ((w->exStyle & WS_EX_TRANSPARENT) != 0) != transparent) continue;
      if (!filter.Admits(h)) continue;
      Window* chosen = w;
      for (Window* a = w->IsChild() ? Find(w->parent) : nullptr; a; a = a->IsChild() ? Find(a->parent) : nullptr)
        if (a->queue.get() == &q && q.paintPending.count(a->hwnd) != 0 && filter.Admits(a->hwnd)) chosen = a;
      return chosen->hwnd;
    }
  }
  return nullptr;
}

bool TakeTimer(ThreadQueue& q, MSG* out, const Filter& filter, bool remove) {
  std::lock_guard<std::mutex> lock(q.m);
  auto now = Clock::now();
  Timer* best = nullptr;
  for (Timer& t : q.timers) {
    if (t.due > now) continue;
    if (filter.hwnd && !filter.Admits(t.hwnd)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), NowMs(), {}};
  if (remove) best->due = now + std::chrono::milliseconds(best->elapse);
  return true;
}

// Microseconds until the next timer is due, rounded up (-1: no timer). Waits are timed to the
// microsecond: rounded up to whole milliseconds, a timer came up to a millisecond late, which is
// what a screen repainted on a timer showed on top of its period.
long long UsUntilNextTimer(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.m);
  if (q.timers.empty()) return -1;
  auto next = std::min_element(q.timers.begin(), q.timers.end(),
                               [](const Timer& a, const Timer& b) { return a.due < b.due; })->due;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now()).count();
  return us < 0 ? 0 : us + 1;
}

bool HasWork(ThreadQueue& q) {
  return !q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit || !q.paintPending.empty();
}

// The display thread's sleep: in poll() on the queue's eventfd and the display's events, so a
// message from another thread or process wakes it at once. `ready` is looked at after the
// eventfd is armed: work queued after that look signals the eventfd.
template <typename Ready>
void DisplayWait(ThreadQueue& q, long long timeoutUs, Ready ready) {
  backend::PresentAll();
  int fd = q.WakeFd();
  q.fdWaiting = true;
  eventfd_t stale;
  eventfd_read(fd, &stale);  // signals from before this look are covered by it
  if (!ready()) backend::Wait(timeoutUs, fd);
  q.fdWaiting = false;
}

void WaitForWork(ThreadQueue& q) {
  constexpr long long kLongestUs = 100 * 1000;
  long long timeout = UsUntilNextTimer(q);
  if (q.display) {
    DisplayWait(q, timeout < 0 ? kLongestUs : std::min(timeout, kLongestUs), [&] {
      if (backend::HasRawInput()) return true;
      std::lock_guard<std::mutex> lock(q.m);
      return HasWork(q);
    });
    return;
  }
  std::unique_lock<std::mutex> lock(q.m);
  auto pred = [&] { return HasWork(q); };
  if (timeout < 0)
    q.cv.wait(lock, pred);
  else
    q.cv.wait_for(lock, std::chrono::microseconds(timeout), pred);
}

// One pass over the queue in priority order; true with *out filled when a message is ready.
bool RetrieveOnce(ThreadQueue& q, MSG* out, HWND filterHwnd, UINT min, UINT max, bool remove) {
  ServeSentMessages(q);
  Filter filter = MakeFilter(filterHwnd);
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (TakeFrom(q.posted, out, filter, min, max, remove)) {
      if (remove) TakeForeignPost(q, *out);
      return true;
    }
  }
  for (;;) {
    bool got;
    {
      std::lock_guard<std::mutex> lock(q.m);
      got = TakeFrom(q.input, out, filter, min, max, remove);
    }
    if (got) {
      if (remove) orvex::win::input::OnInputRemoved(*out);
      return true;
    }
    if (!q.display) break;
    backend::Pump();
    if (!backend::RouteOne(RangeTakesInput(min, max))) break;
    ServeSentMessages(q);
  }
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (q.quit && RangeHas(WM_QUIT, min, max)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, NowMs(), {}};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (RangeHas(WM_PAINT, min, max)) {
    if (HWND h = filterHwnd == reinterpret_cast<HWND>(-1) ? nullptr : PickPaint(q, filter)) {
      *out = MSG{h, WM_PAINT, 0, 0, NowMs(), {}};
      return true;
    }
  }
  if (RangeHas(WM_TIMER, min, max) && TakeTimer(q, out, filter, remove)) return true;
  return false;
}

bool Retrieve(MSG* out, HWND filter, UINT min, UINT max, UINT flags, bool wait) {
  auto q = CurrentQueue();
  bool remove = (flags & PM_REMOVE) != 0;
  for (;;) {
    if (RetrieveOnce(*q, out, filter, min, max, remove)) {
      q->msgTime = out->time;
      q->msgPos = out->pt;
      return true;
    }
    if (!wait) {
      if (q->display) backend::PresentAll();
      return false;
    }
    WaitForWork(*q);
  }
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nearly every send goes to a window of this thread (a thread without a queue has made no
  // window): its queue and procedure are read in one look-up under the window lock and the
  // procedure is called at once, without copying the queue pointers.
  ThreadQueue* me = ThisQueueIfAny();
  std::shared_ptr<ThreadQueue> target;
  WNDPROC own = nullptr;
  bool mine = false;
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) {
      mine = me && w->queue.get() == me;
      if (mine)
        own = w->proc;
      else
        target = w->queue;
    }
  }
  if (mine) {
    OriginScope origin(*me, nullptr);
    return CallProc(hwnd, own, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (!target) {
    if (orvex::win::ipc::IsForeign(hwnd)) orvex::win::ipc::Send(hwnd, message, wParam, lParam, 0, INFINITE, &result);
    return result;
  }
  SendAcross(target, hwnd, message, wParam, lParam, INFINITE, true, &result);
  return result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
  auto target = QueueOfWindow(hwnd);
  LRESULT r = 0;
  if (!target) {
    if (!orvex::win::ipc::IsForeign(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!orvex::win::ipc::Send(hwnd, message, wParam, lParam, flags, timeoutMs, &r)) return 0;
  } else if (target == CurrentQueue()) {
    r = SendOwn(hwnd, message, wParam, lParam);
  } else if (!SendAcross(target, hwnd, message, wParam, lParam, timeoutMs, !(flags & SMTO_BLOCK), &r)) {
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto target = QueueOfWindow(hwnd);
  if (!target) return orvex::win::ipc::IsForeign(hwnd) && orvex::win::ipc::Post(hwnd, message, wParam, lParam, true);
  if (target == CurrentQueue()) {
    SendOwn(hwnd, message, wParam, lParam);
    return TRUE;
  }
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{hwnd, message, wParam, lParam, 0, false, true, nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (!target->alive) return FALSE;
    target->sent.push_back(sm);
  }
  target->Wake();
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessage(CurrentThreadId(), message, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      Guard lock(S().mutex);
      tops = S().topLevels;
    }
    for (HWND top : tops) PostMessage(top, message, wParam, lParam);
    return TRUE;
  }
  auto q = QueueOfWindow(hwnd);
  if (!q) return orvex::win::ipc::IsForeign(hwnd) && orvex::win::ipc::Post(hwnd, message, wParam, lParam, false);
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->alive) return FALSE;
    q->posted.push_back(MSG{hwnd, message, wParam, lParam, NowMs(), {}});
  }
  q->Wake();
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto q = threadId == CurrentThreadId() ? CurrentQueue() : QueueOfThread(threadId);
  if (!q) return FALSE;
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->alive) return FALSE;
    q->posted.push_back(MSG{nullptr, message, wParam, lParam, NowMs(), {}});
  }
  q->Wake();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q->m);
  q->quit = true;
  q->quitCode = exitCode;
}

BOOL InSendMessage() { return CurrentQueue()->receiving.empty() ? FALSE : TRUE; }

namespace orvex {
bool HandlingSentFromElsewhere() {
  auto q = orvex::win::CurrentQueue();
  return !q->sentFromElsewhere.empty() && q->sentFromElsewhere.back();
}
}  // namespace orvex

DWORD InSendMessageEx(void*) { return InSendMessage() ? ISMEX_SEND : ISMEX_NOSEND; }

BOOL ReplyMessage(LRESULT result) {
  auto q = CurrentQueue();
  if (q->receiving.empty()) return FALSE;
  SentMessage* sm = q->receiving.back();
  if (sm->remote) {
    sm->remote->Reply(result, true);
    return TRUE;
  }
  if (sm->notify || !sm->sender) return FALSE;
  std::lock_guard<std::mutex> lock(sm->sender->m);
  if (sm->done) return FALSE;
  sm->result = result;
  sm->done = true;
  sm->sender->cv.notify_all();
  return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(hwnd, proc, message, wParam, lParam);
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  static std::mutex m;
  static std::map<std::string, UINT> names;
  std::lock_guard<std::mutex> lock(m);
  std::string key = Lower(name);
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  if (id > 0xFFFF) return 0;
  names[key] = id;
  return id;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  Retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  MSG local{};
  return Retrieve(msg ? msg : &local, hwnd, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  MSG msg;
  Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, true);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  DWORD status = 0;
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->posted.empty()) status |= QS_POSTMESSAGE;
    if (!q->sent.empty()) status |= QS_SENDMESSAGE;
    if (!q->paintPending.empty()) status |= QS_PAINT;
    for (const MSG& m : q->input) {
      if (m.message >= WM_KEYFIRST && m.message <= WM_IME_KEYLAST) status |= QS_KEY;
      else if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) status |= QS_MOUSEMOVE;
      else status |= QS_MOUSEBUTTON;
    }
    auto now = Clock::now();
    for (const Timer& t : q->timers)
      if (t.due <= now) status |= QS_TIMER;
  }
  if (q->display && backend::HasRawInput()) status |= QS_INPUT;
  return (status & flags) | ((status & flags) << 16);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  if (count > 0 && !handles) return WAIT_FAILED;
  auto q = CurrentQueue();
  auto deadline = timeoutMs == INFINITE ? Clock::time_point::max()
                                        : Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (count > 0) {
      DWORD r = WaitForMultipleObjects(count, handles, waitAll, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    if (q->display) backend::Pump();
    if (GetQueueStatus(wakeMask) & 0xFFFF) return WAIT_OBJECT_0 + count;
    if (Clock::now() >= deadline) return WAIT_TIMEOUT;
    // Kernel objects cannot wake a message wait: with handles, look again every few ms. Without,
    // the wait lasts until a message, a due timer or the deadline.
    long long stepUs = 5000;
    if (count == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count() + 1;
      const long long timer = UsUntilNextTimer(*q);
      stepUs = std::min<long long>(left, 100 * 1000);
      if (timer >= 0) stepUs = std::min(stepUs, timer);
    }
    if (q->display) {
      DisplayWait(*q, stepUs, [&] { return (GetQueueStatus(wakeMask) & 0xFFFF) != 0; });
    } else {
      std::unique_lock<std::mutex> lock(q->m);
      auto until = std::min(deadline, Clock::now() + std::chrono::microseconds(stepUs));
      q->cv.wait_until(lock, until, [&] { return HasWork(*q); });
    }
  }
}

DWORD GetMessageTime() { return CurrentQueue()->msgTime; }

DWORD GetMessagePos() {
  POINT pt = CurrentQueue()->msgPos;
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto q = CurrentQueue();
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::lock_guard<std::mutex> lock(q->m);
  std::u32string text = TakeKeyText(*q, *msg);
  if (text.empty()) {
    UINT ch = orvex::win::input::ControlCharFor(static_cast<UINT>(msg->wParam));
    if (!ch) return FALSE;
    text.push_back(static_cast<char32_t>(ch));
  }
  // The characters come next, before anything posted earlier, as they would from the keyboard.
  for (auto it = text.rbegin(); it != text.rend(); ++it)
    q->posted.push_front(MSG{msg->hwnd, charMsg, static_cast<WPARAM>(*it), msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a timer procedure this thread registered may be called, never an address from a message.
    auto q = CurrentQueue();
    TIMERPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lock(q->m);
      for (const Timer& t : q->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) proc = t.proc;
    }
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, NowMs());
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto q = CurrentQueue();
  {
    Guard lock(S().mutex);
    Window* w = Find(msg->hwnd);
    if (!w || w->queue != q) return 0;
  }
  // The sender of a message another process posted stays known while its handler runs.
  std::shared_ptr<const orvex::MessageSender> foreign;
  if (q->takenForeign.second && SameMessage(q->takenForeign.first, *msg)) foreign = std::move(q->takenForeign.second);
  q->takenForeign = {};
  LRESULT result;
  {
    OriginScope origin(*q, foreign.get());
    result = SendLocal(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  }
  if (msg->message == WM_PAINT) {
    // A window that did not validate would get WM_PAINT forever.
    Guard lock(S().mutex);
    if (Window* w = Find(msg->hwnd)) {
      if (w->update) {
        DeleteObject(w->update);
        w->update = nullptr;
      }
      w->erase = w->ncPaint = w->internalPaint = false;
      MarkPaintPending(w, false);
    }
  }
  return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    q = QueueOfWindow(hwnd);
    if (!q) return 0;
  } else {
    q = CurrentQueue();
  }
  elapseMs = std::max<UINT>(elapseMs, 10);
  std::lock_guard<std::mutex> lock(q->m);
  if (!hwnd) {
    bool exists = std::any_of(q->timers.begin(), q->timers.end(),
                              [&](const Timer& t) { return !t.hwnd && t.id == id && id != 0; });
    if (!exists) id = ++q->nextThreadTimer;
  }
  auto due = Clock::now() + std::chrono::milliseconds(elapseMs);
  for (Timer& t : q->timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapseMs;
      t.proc = proc;
      t.due = due;
      return id ? id : 1;
    }
  q->timers.push_back(Timer{hwnd, id, elapseMs, proc, due});
  q->cv.notify_all();
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto q = hwnd ? QueueOfWindow(hwnd) : CurrentQueue();
  if (!q) return FALSE;
  std::lock_guard<std::mutex> lock(q->m);
  auto& timers = q->timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) {
      if (processId) *processId = ::GetCurrentProcessId();
      return w->queue ? w->queue->threadId : 0;
    }
  }
  orvex::win::ipc::WindowInfo info;
  if (!orvex::win::ipc::IsForeign(hwnd) || !orvex::win::ipc::QueryWindow(hwnd, &info)) return 0;
  if (processId) *processId = info.processId;
  return info.threadId;
}

namespace orvex {

UINT SendCopyDataBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, UINT timeoutMs,
                       LRESULT* results) {
  if (!count) return 0;
  if (!blocks) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!QueueOfWindow(hwnd) && orvex::win::ipc::IsForeign(hwnd)) {
    UINT handled = 0;
    orvex::win::ipc::SendBatch(hwnd, from, blocks, count, timeoutMs, &handled, results);
    return handled;
  }
  // Within the process each block is a send of its own; the deadline holds for all of them.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (UINT i = 0; i < count; ++i) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    DWORD_PTR answer = 0;
    if (left <= 0) {
      SetLastError(ERROR_TIMEOUT);
      return i;
    }
    if (!SendMessageTimeout(hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                            reinterpret_cast<LPARAM>(const_cast<COPYDATASTRUCT*>(&blocks[i])), SMTO_NORMAL,
                            timeoutMs == INFINITE ? INFINITE : static_cast<UINT>(left), &answer))
      return i;
    if (results) results[i] = static_cast<LRESULT>(answer);
  }
  return count;
}

ULONG_PTR BeginCopyDataBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, UINT timeoutMs,
                             UINT* handled) {
  *handled = 0;
  if (count && blocks && !QueueOfWindow(hwnd) && orvex::win::ipc::IsForeign(hwnd))
    return static_cast<ULONG_PTR>(orvex::win::ipc::BeginBatch(hwnd, from, blocks, count, timeoutMs));
  *handled = SendCopyDataBatch(hwnd, from, blocks, count, timeoutMs, nullptr);
  return 0;
}

UINT FinishCopyDataBatch(ULONG_PTR ticket) {
  UINT handled = 0;
  if (ticket) orvex::win::ipc::FinishBatch(ticket, &handled, nullptr);
  return handled;
}

}  // namespace orvex
