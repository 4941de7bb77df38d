// SocketChannel: what the two socket channel kinds share. The channel is a window (a child of the
// manager's window) that takes the manager's requests (message 1025) and sends its sockets'
// queues (message 1152); it keeps the trading server's address, the push window and the
// connect-failed flag, and runs the channel's own configuration command.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Wendrake/OrvexSocket.h"
#include "api/Channel.h"
#include "api/ConnectionStatus.h"
#include "platform/mfc.h"

// Posted by the channel to itself: send the queued requests (wParam picks the socket).
#define WM_CHANNEL_SEND 1152  // WM_USER + 128
// Posted by the channel to itself: pass the status texts of its other threads on.
#define WM_CHANNEL_STATUS 1153

class SocketChannel : public CWnd, public IChannelPlugIn {
 public:
  SocketChannel();
  ~SocketChannel() override;

  BOOL Init(CWnd* owner) override;
  HWND GetHwnd() override { return m_hWnd; }
  void SetRealHandle(HWND window) override;
  virtual BOOL Connect() = 0;

  CString GetHost();
  int GetPort();
  bool IsConnectFailed() const { return m_connectFailed; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Makes the sockets once the window exists.
  virtual void MakeSockets() = 0;
  virtual void HandleRequest(QueuedRequest request) = 0;
  virtual OrvexSocket* SocketToSend(WPARAM which) = 0;
  // The socket that takes push windows.
  virtual OrvexSocket* PushSocket() = 0;
  // True while something is restoring the connection of socket `which`: a request that finds it
  // down waits in the queue for it (until kQueueLimit) instead of being answered at once.
  virtual bool AwaitsConnection(WPARAM) { return false; }
  // True when `request` would leave at once on a connection that is up, with nothing queued
  // before it and room in the socket for it: no wait on the network.
  virtual bool CanWriteAtOnce(const QueuedRequest&) { return false; }
  // Requests larger than this are always posted: their write could wait for the server to read.
  static constexpr std::int32_t kMaxWriteAtOnce = 16 * 1024;

  // Status texts for the manager's window (never sent while a lock is held). From the window's
  // own thread they go at once; other threads queue them for the window's thread, so that a
  // reply or push never waits for the manager's thread.
  void Status(const char* text);
  void Status(const std::vector<CString>& texts);
  // The connection's state for the tray tip: "TRAY:" + word + ">host:port".
  CString ServerStatus(const char* word);
  OrvexSocket::StatusSink StatusSink() {
    return [this](const char* text) { Status(text); };
  }

  // A request that may leave: its frame is whole and its length field says so.
  static bool IsSendableFrame(const QueuedRequest& request);
  static bool IsRegistration(const QueuedRequest& request);
  // A request whose frame cannot leave: logged, and a data request is answered "bad request".
  static void RefuseUnsendable(OrvexSocket& socket, const QueuedRequest& request);
  // A data request whose service field begins with "config" (registrations have no service
  // field: their key bytes lie there).
  static bool IsConfigCommand(const QueuedRequest& request);
  // Runs the configuration command; `storeKeys` also keeps the ip and qk values.
  void RunConfigCommand(QueuedRequest& request, OrvexSocket& replySocket, bool storeKeys);
  // Registers the requester, queues the request and asks for a send.
  void Queue(OrvexSocket& socket, QueuedRequest request, WPARAM which);
  // Sends what is queued. A request that cannot leave for want of a connection waits for the
  // next one or is answered "connect fail"; none is lost without a word to its requester.
  void SendQueue(OrvexSocket& socket, WPARAM which);
  // Queues the registrations of `socket`'s table again (after a new connection).
  void QueueReRegistrations(OrvexSocket& socket, WPARAM which);

  HWND m_owner = nullptr;
  HWND m_realWnd = nullptr;
  std::atomic<bool> m_connectFailed{false};
  std::mutex m_connectMutex;

 private:
  void OnChannelRequest(ChannelRequest* request);
  // WM_CHANNEL_REQUEST_NOW: takes the request (true) when CanWriteAtOnce says it may go now.
  bool TakeRequestNow(ChannelRequest* request);
  // A request the connection could not take: waits for the next connection when one is coming,
  // else is given up (see GiveUp). True when it waits.
  bool NotSent(OrvexSocket& socket, QueuedRequest request, WPARAM which, const char* reason);
  // Logs the loss (a reason once between two connections) and answers a data request's
  // requester with `answer` ("connect fail", "encrypt fail"). A registration is only logged: the
  // table registers it again on the next connection.
  void GiveUp(OrvexSocket& socket, const QueuedRequest& request, const char* answer, const char* reason);
  void PassStatusOn();
  // Whether the log has not said this tip's word since the connection was last made.
  bool IsNewTip(const char* tip);
  // Whether the log has not said `what` since the connection was last made; marks it said.
  bool IsNewSinceConnected(const std::string& what);
  // While requests wait for the connection, the queue is gone over every second, so that one
  // that waited too long is answered on time even when nothing else comes to the channel.
  void WatchQueue();
  void OnQueueTimer();

  DWORD m_windowThread = 0;
  // Requests left to the manager's post and not handled yet (the window's thread only).
  int m_postsComing = 0;
  std::mutex m_statusMutex;
  std::deque<CString> m_statusQueue;

  std::set<std::string> m_said;  // what the log said since the last connection (m_statusMutex)
  std::mutex m_serverMutex;
  CString m_host;
  int m_port = 0;
};
