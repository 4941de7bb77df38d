// CFeedwellSendBase: what the CAT and JSON data sources share. A data source that is also a small
// static window (shown in the designer only): it sends its input records to the channel manager
// on the data channel, either going on at once (Async 1) or waiting for the reply while the
// form's input is held back (Async 0), and writes packet logs when "LogPacket" is "Yes".
// Replies arrive at its window as WM_COPYDATA; the derived classes read them.
#pragma once

#include <string>

#include "FeedwellImpl.h"
#include "api/Channel.h"
#include "platform/static.h"

class IParser;

class CFeedwellSendBase : public CStatic, public CFeedwellImpl {
 public:
  // How long a request may stay unanswered: passes of about 10 ms (about 30 seconds). A
  // request that goes on at once (Async 1) waits as long on a timer, so that a lost reply does
  // not keep the source busy.
  static constexpr int kWaitPasses = 3000;
  static constexpr UINT_PTR kReplyTimer = 1;

  CFeedwellSendBase();
  ~CFeedwellSendBase() override;

  // Makes the static window (visible in the designer only) at the zoomed rectangle.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  // Only at run time (the form's engine is ready).
  BOOL Open() override;
  // Ends the request: not busy, not open; ends a synchronous wait.
  BOOL Close() override;
  BOOL SendAndReceive(int reserved, int direction) override;
  void InitTypeLibrary() override;

  virtual int getAsync(std::u16string& out);
  virtual int setAsync(const std::u16string& text);
  virtual int getRouting(std::u16string& out);
  virtual int setRouting(const std::u16string& text);
  virtual int getScreen(std::u16string& out);
  virtual int setScreen(const std::u16string& text);
  virtual int getService(std::u16string& out);
  virtual int setService(const std::u16string& text);

  BOOL IsBusy() const { return m_bBusy; }
  const CString& GetLogText() const { return m_strLogText; }
  // Tests shorten the wait for a reply (passes of about 10 ms; the asynchronous timer follows).
  void SetWaitPasses(int passes) { m_nWaitPasses = passes; }
  // Whether "Application" "LogPacket" asks for packet logs.
  static BOOL IsPacketLogOn();

 protected:
  // Copies the settings into the parser and readies it for a request; the parser.
  virtual IParser* PrepareParser() = 0;
  // The log text of a request refused while another is outstanding.
  virtual CString BusyText() = 0;
  // The window's text.
  virtual CString WindowText() = 0;
  // The packet-log file: in "_inbuf.xml" or out "_outbuf.xml" (CAT), "inbuf.xml" (JSON).
  virtual CString PacketLogName(BOOL in) = 0;
  // Called right after the manager took the request.
  virtual void OnSent() {}

  // The reply's body handed to the parser; reports success or failure through the base.
  virtual void HandleReply(const ChannelPacketHeader& header, const char* body, int length) = 0;
  // True when the WM_COPYDATA being handled comes from the channel manager's process that the
  // outstanding request went to; anything else is dropped with a log line.
  bool IsFromManager();
  // Checks a reply block and hands it to HandleReply; a block that is no reply, or a reply
  // with no request outstanding (one that timed out), is dropped with a log line.
  void TakeReply(const BYTE* block, int length);
  // Writes the bytes to the packet log when packet logs are on.
  void DumpPacket(BOOL in, const void* bytes, int length);

  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  int m_nAsync = 1;
  CString m_strRouting;
  CString m_strScreen;
  CString m_strService;
  int m_bBusy = 0;
  HANDLE m_hReplyEvent = nullptr;
  CString m_strLogText;

 private:
  BOOL SendPacket(const BYTE* packet, int length, const std::string& logBody);
  BOOL WaitForReply();
  // The request body for the packet log, with the values of secret fields masked.
  std::string LogBody(IParser* parser);
  void Warn(const CString& text);

  int m_nWaitPasses = kWaitPasses;
  DWORD m_managerProcess = 0;  // the process of the manager the last request went to
  bool m_bClearOnReply = false;  // the output of stale data is emptied when the reply comes
};
