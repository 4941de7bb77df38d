// ChannelProtoBuf ("Channel.ProtoBuf.1"): the socket channel with one connection for data
// requests, registrations and pushes. It connects on the first request, and its reconnect
// thread (one per process) restores a lost connection and registers the keys again.
#pragma once

#include <condition_variable>
#include <memory>
#include <thread>

#include "Wendrake/SocketChannel.h"

class ChannelProtoBuf : public SocketChannel {
 public:
  static constexpr const char* kProgID = "Channel.ProtoBuf.1";

  ChannelProtoBuf();
  ~ChannelProtoBuf() override;

  const char* GetProgID() override { return kProgID; }
  BOOL Connect() override;

  OrvexSocket* GetSocket() { return m_pSocket.get(); }

 protected:
  void MakeSockets() override;
  void HandleRequest(QueuedRequest request) override;
  OrvexSocket* SocketToSend(WPARAM) override { return m_pSocket.get(); }
  OrvexSocket* PushSocket() override { return m_pSocket.get(); }
  bool AwaitsConnection(WPARAM) override { return m_reconnecting && !m_stopping; }
  bool CanWriteAtOnce(const QueuedRequest& request) override;

 private:
  void StartReconnectThread();
  void ReconnectMain();
  // Waits while the channel lives; false once it is being destroyed. `untilLost` also ends the
  // wait when the receive thread has seen the connection end.
  bool WaitAlive(std::chrono::milliseconds time, bool untilLost = false);
  void OnConnectionLost();
  // Asks the window to go over the queue (after a connect, or when the reconnect thread ends).
  void WakeQueue();
  bool SaysEachAttempt() const;

  std::unique_ptr<OrvexSocket> m_pSocket;
  std::mutex m_threadMutex;
  std::thread m_reconnectThread;
  std::atomic<bool> m_reconnectDone{false};
  std::atomic<bool> m_reconnecting{false};  // this channel's reconnect thread is running
  std::atomic<bool> m_stopping{false};
  bool m_lost = false;  // under m_stopMutex
  std::atomic<bool> m_retrying{false};  // a connect failed, and none has succeeded since
  std::mutex m_stopMutex;
  std::condition_variable m_stopSignal;
};
