// CFeedwellJsonImpl ("Feedwell.Json.1"): the data source whose requests and replies are JSON in
// one of three packet types (CParserJson). Replies are parsed inside the channel's copy-data
// message.
#pragma once

#include "FeedwellSendBase.h"
#include "ParserJson.h"

class CFeedwellJsonImpl : public CFeedwellSendBase {
 public:
  CFeedwellJsonImpl();
  ~CFeedwellJsonImpl() override = default;

  void InitTypeLibrary() override;
  IParser* GetRealtimeParser() override;

  virtual int getPacketType(std::u16string& out);
  virtual int setPacketType(const std::u16string& text);

  CParserJson& GetParser() { return m_parser; }

 protected:
  IParser* PrepareParser() override;
  CString WindowText() override { return "DSJson"; }
  void HandleReply(const ChannelPacketHeader& header, const char* body, int length) override;

  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;

 private:
  int m_nPacketType = PACKET_HORIZONTAL;
  CParserJson m_parser;
};
