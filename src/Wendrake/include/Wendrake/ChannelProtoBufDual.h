// ChannelProtoBufDual ("Channel.ProtoBufDual.1"): the socket channel with two connections to the
// same server, A for data requests and their replies, B for registrations and pushes, each with
// a receive thread. It connects both whenever a request finds either down, and registers B's
// keys again when B connects anew after a connection of its own was lost.
#pragma once

#include <memory>

#include "Wendrake/SocketChannel.h"

class ChannelProtoBufDual : public SocketChannel {
 public:
  static constexpr const char* kProgID = "Channel.ProtoBufDual.1";

  ChannelProtoBufDual();
  ~ChannelProtoBufDual() override;

  const char* GetProgID() override { return kProgID; }
  BOOL Connect() override;

  OrvexSocket* GetSocketA() { return m_pSocketA.get(); }
  OrvexSocket* GetSocketB() { return m_pSocketB.get(); }

 protected:
  void MakeSockets() override;
  void HandleRequest(QueuedRequest request) override;
  OrvexSocket* SocketToSend(WPARAM which) override { return which ? m_pSocketB.get() : m_pSocketA.get(); }
  OrvexSocket* PushSocket() override { return m_pSocketB.get(); }

 private:
  std::unique_ptr<OrvexSocket> m_pSocketA;
  std::unique_ptr<OrvexSocket> m_pSocketB;
  bool m_bConnectedBefore = false;
};
