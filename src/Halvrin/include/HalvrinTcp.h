// CHalvrinTcp ("Halvrin.ProtocolBuf.1"): the XML data source. It sends its input fields as the
// arguments of a web-service call (URL, method) on the data channel, where the web-service
// channel posts it, and fills its output fields from the XML reply; only a reply with result 200
// counts. Like the other data sources it is a small static window (seen in the designer only)
// that goes on at once (Async 1) or waits for the reply while the form's input is held back;
// that request road is the one of every channel data source (CFeedwellChannelSource).
#pragma once

#include <string>

#include "FeedwellChannelSource.h"
#include "ParserXML.h"

class CHalvrinTcp : public CFeedwellChannelSource {
 public:
  static constexpr const char* kProgID = "Halvrin.ProtocolBuf.1";

  CHalvrinTcp();
  ~CHalvrinTcp() override = default;

  IParser* GetRealtimeParser() override;
  void InitTypeLibrary() override;

  virtual int getQueryType(std::u16string& out);
  virtual int setQueryType(const std::u16string& text);
  virtual int getURL(std::u16string& out);
  virtual int setURL(const std::u16string& text);
  virtual int getMethod(std::u16string& out);
  virtual int setMethod(const std::u16string& text);
  virtual int getNameSpace(std::u16string& out);
  virtual int setNameSpace(const std::u16string& text);
  virtual int getEnCrypt(std::u16string& out);
  virtual int setEnCrypt(const std::u16string& text);

  CParserXML& GetParser() { return m_parser; }

  // The 16-byte SEED key: the text of "WebService" "SeedKey" (at most 12 characters) followed
  // by zero bytes. False when it is not set or too long.
  static bool SeedKey(char key[16]);

 protected:
  IParser* PrepareParser() override;
  CString WindowText() override { return "DSQVP"; }
  // The request's log copy is the whole packet, channel header included, as this source has
  // always written it; the CAT and JSON sources log the body alone.
  BOOL LogsChannelHeader() override { return TRUE; }
  void HandleReply(const ChannelPacketHeader& header, const char* body, int length) override;

  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;

 private:
  CString m_strUrl;
  CString m_strMethod;
  int m_nQueryType = 0;
  int m_nEncrypt = XML_ENCRYPT_SEED;
  CString m_strNameSpace;
  CParserXML m_parser;
};
