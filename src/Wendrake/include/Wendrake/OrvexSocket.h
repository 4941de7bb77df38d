// OrvexSocket: one connection of the socket channel to the trading server. Besides the TCP
// client it holds, under one lock, what the channel's threads share: the queue of requests
// waiting to be sent, the requests sent and not yet answered, the windows that get pushes, the
// windows that made requests (the only ones a reply may go to), and the registration table. Its
// receive thread reads the server's frames and delivers replies, pushes and status texts by
// window message: the pushes of one read go to each push window in one hand-over, in order. A
// frame that stays incomplete too long ends the connection; requests sent on a connection that
// ends are answered "connection lost".
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Wendrake/FrameReceiver.h"
#include "Wendrake/RegistrationTable.h"
#include "Wendrake/WSClient.h"
#include "platform/cstring.h"
#include "platform/types.h"

// A request taken over from the manager, waiting to be sent.
struct QueuedRequest {
  HWND requester = nullptr;
  std::vector<BYTE> packet;  // ChannelPacketHeader + frame
  std::chrono::steady_clock::time_point queued;
  bool waiting = false;  // put back to wait for the connection (said once in the log)
};

class OrvexSocket : public CUT_WSClient, private IFrameSink {
 public:
  using StatusSink = std::function<void(const char* text)>;
  using LostSink = std::function<void()>;
  // Status texts go to `status` (the channel passes them on to the manager's window);
  // deliveries name senderWindow.
  OrvexSocket(StatusSink status, HWND senderWindow);
  ~OrvexSocket() override;

  int Connect(unsigned port, const char* host, long timeoutSec = 10, int family = AF_INET,
              int type = SOCK_STREAM) override;
  int OnError(int error) override;

  // Push windows in the order of registration; a window registered twice gets every push twice.
  void AddPushWindow(HWND window);
  std::vector<HWND> GetPushWindows();
  // Requesters: a reply is delivered only to a window that made a request on this socket.
  void AddRequester(HWND window);
  bool IsRequester(HWND window);

  void Enqueue(QueuedRequest request);
  bool TakeRequest(QueuedRequest* request);
  std::size_t QueueSize();

  // A data request about to leave: it waits for its reply from now on. Send it with
  // SendInFlight, which keeps the connection it went on, or forgets it when it did not go.
  int SendInFlight(HWND requester, const char* frame, int length);
  std::size_t InFlight();

  // How long a frame begun may go without a byte, and the search after a wrong length without a
  // find, before the connection is given up.
  static constexpr std::chrono::milliseconds kFrameTimeout{5000};
  void SetFrameTimeout(std::chrono::milliseconds limit) { m_frameTimeout = limit; }

  // The registration table under the lock. From HoldRegistrations (a new connection is coming)
  // until ReRegistrations, registrations of replayed numbers only change the table: the
  // re-registration sends them.
  void FilterRegistration(std::vector<BYTE>& packet, std::vector<CString>& status);
  void HoldRegistrations();
  std::vector<std::vector<BYTE>> ReRegistrations(std::vector<CString>& status);

  // A status text for the manager's window. Never called with the lock held.
  void Status(const char* text);
  // A header-only reply (277 bytes) to a requester.
  void ReplyHeaderOnly(HWND requester, int result, const char* message);

  // Called on the receive thread whenever the connection it was reading ends, so that the
  // channel can reconnect at once instead of at its next check.
  void SetLostHandler(LostSink lost) { m_lost = std::move(lost); }

  void StartReceiveThread();
  bool HasReceiveThread() const { return m_receiveThread.joinable(); }
  // Ends the receive thread; serves messages sent to this thread meanwhile, since the receive
  // thread may be sending to a window of this thread.
  void StopReceiveThread();
  // Waits for `done`, serving the messages other threads send to this thread's windows.
  static void ServeSentMessagesUntil(const std::atomic<bool>& done);

 private:
  struct Sent {
    HWND requester;
    unsigned connection;
  };

  void ReceiveMain();
  void OnReply(const BYTE window[4], const std::vector<BYTE>& block) override;
  void OnPush(const std::vector<BYTE>& block) override;
  void OnStatus(const char* text) override { Status(text); }
  // SendMessage of a tag-100 block; FALSE when the window is gone or did not answer in time.
  BOOL Deliver(HWND window, const std::vector<BYTE>& block, const char* delayText);
  // Hands the pushes gathered so far to every push window, one hand-over per window, once the
  // windows have taken the last batch.
  void FlushPushes();
  // Waits until every push window has taken the batch handed over last.
  void TakePushAnswers();
  void PushesNotTaken(HWND window, UINT count, UINT handled);
  void DropPushWindow(HWND window);
  void ConnectionEnded(const std::shared_ptr<Connection>& connection);
  // The requests sent on a connection that has ended get their answer: "connection lost".
  void AnswerLost(unsigned connectionNumber);
  // A reply for `requester` came: its oldest request is answered.
  void Answered(HWND requester);

  StatusSink m_status;
  LostSink m_lost;
  HWND m_senderWindow;

  std::mutex m_lock;
  std::deque<QueuedRequest> m_queue;
  std::deque<Sent> m_inFlight;
  std::vector<HWND> m_pushWindows;
  std::set<HWND> m_requesters;
  std::size_t m_pruneAt = 256;
  RegistrationTable m_table;
  bool m_holdRegistrations = false;

  FrameReceiver m_receiver;
  std::chrono::milliseconds m_frameTimeout = kFrameTimeout;
  // Pushes of the current read (receive thread only): the blocks back to back, and where each ends.
  std::vector<BYTE> m_pushBytes;
  std::vector<std::size_t> m_pushEnds;
  // The batch handed over last, not yet answered: a ticket per window (receive thread only). The
  // receive thread does not sleep for the answer; it takes it in before the next batch, or a
  // moment after the hand-over when the server is quiet, so that the time a delivery took is what
  // the slow-delivery line measures.
  struct Handed {
    HWND window;
    ULONG_PTR ticket;
  };
  std::vector<Handed> m_handed;
  UINT m_handedCount = 0;
  // The receive thread's: pushes were dropped with no push window, and it was said.
  bool m_saidNoPushWindow = false;
  std::chrono::steady_clock::time_point m_handedAt;
  std::thread m_receiveThread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_receiveDone{false};
  std::mutex m_waitMutex;
  std::condition_variable m_connected;
};
