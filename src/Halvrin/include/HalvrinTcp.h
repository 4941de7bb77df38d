// CHalvrinTcp ("Halvrin.ProtocolBuf.1"): the XML data source. It sends its input fields as the
// arguments of a web-service call (URL, method) on the data channel, where the web-service
// channel posts it, and fills its output fields from the XML reply; only a reply with result 200
// counts. Like the other data sources it is a small static window (seen in the designer only)
// that goes on at once (Async 1) or waits for the reply while the form's input is held back.
// Replies are taken only from the channel manager the request went to.
#pragma once

#include <string>

#include "FeedwellImpl.h"
#include "ParserXML.h"
#include "api/Channel.h"
#include "platform/static.h"

class CHalvrinTcp : public CStatic, public CFeedwellImpl {
 public:
  static constexpr const char* kProgID = "Halvrin.ProtocolBuf.1";
  // How long a request may stay unanswered (also the timer of an asynchronous one).
  static constexpr DWORD kWaitMs = 30000;
  static constexpr UINT_PTR kReplyTimer = 1;

  CHalvrinTcp();
  ~CHalvrinTcp() override;

  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  BOOL Open() override;
  BOOL Close() override;
  BOOL SendAndReceive(int reserved, int direction) override;
  IParser* GetRealtimeParser() override;
  void InitTypeLibrary() override;

  virtual int getAsync(std::u16string& out);
  virtual int setAsync(const std::u16string& text);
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

  BOOL IsBusy() const { return m_bBusy; }
  const CString& GetLogText() const { return m_strLogText; }
  CParserXML& GetParser() { return m_parser; }
  void SetWaitMs(DWORD ms) { m_dwWaitMs = ms; }

  // The 16-byte SEED key: the text of "WebService" "SeedKey" (at most 12 characters) followed
  // by zero bytes. False when it is not set or too long.
  static bool SeedKey(char key[16]);

 protected:
  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void PrepareParser();
  BOOL SendPacket(const BYTE* packet, int length);
  void HandleReply(const ChannelPacketHeader& header, const char* body, int length);
  // With "Application" "LogPacket" "Yes": the bytes to "inbuf.xml" or "outbuf.xml" of the log folder.
  void DumpPacket(const char* name, const void* bytes, std::size_t length);
  // The request as the packet log shows it: the values of secret fields masked.
  std::vector<BYTE> LogCopy();
  void Warn(const CString& text);

  int m_nAsync = 1;
  CString m_strUrl;
  CString m_strMethod;
  int m_nQueryType = 0;
  int m_nEncrypt = XML_ENCRYPT_SEED;
  CString m_strNameSpace;

  int m_bBusy = 0;
  HANDLE m_hReplyEvent = nullptr;
  CString m_strLogText;
  DWORD m_dwManagerProcess = 0;
  DWORD m_dwWaitMs = kWaitMs;
  CParserXML m_parser;
};
