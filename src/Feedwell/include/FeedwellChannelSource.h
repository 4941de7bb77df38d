// CFeedwellChannelSource: the request road every data source of the channel manager shares. A
// data source that is also a small static window (shown in the designer only): it sends its input
// records to the channel manager on the data channel, either going on at once (Async 1) or
// waiting for the reply while the form's input is held back (Async 0), and writes packet logs
// when "LogPacket" is "Yes". Replies arrive at its window as WM_COPYDATA; the derived classes
// read them and hand them on with TakeReply.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FeedwellImpl.h"
#include "api/Channel.h"
#include "platform/static.h"

class IParser;

namespace feedwell {

// The channel manager's main window: titled as configured ("Application::Brevant"), else
// "Brevant"; null when it is not running. Looked up for every request, so that a manager that
// started or restarted since is found.
HWND FindChannelManager();
// Sends the packet to the manager on the data channel with `from` as the requester; the
// manager's answer (non-zero when it queued the request).
LRESULT SendToManager(HWND manager, HWND from, const BYTE* packet, int length);

}  // namespace feedwell

class CFeedwellChannelSource : public CStatic, public CFeedwellImpl {
 public:
  // How long a request may stay unanswered. A request that goes on at once (Async 1) waits as
  // long on a timer, so that a lost reply does not keep the source busy.
  static constexpr DWORD kWaitMs = 30000;
  static constexpr UINT_PTR kReplyTimer = 1;

  CFeedwellChannelSource();
  ~CFeedwellChannelSource() override;

  // Makes the static window (visible in the designer only) at the zoomed rectangle.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  // Only at run time (the form's engine is ready).
  BOOL Open() override;
  // Ends the request: not busy, not open; ends a synchronous wait. The base closes again after
  // the answer's handlers; a request they sent meanwhile stays out.
  BOOL Close() override;
  // A request that the manager does not take, or whose reply does not come in time, fails
  // through OnError; the reply of one that timed out is still handled when it comes.
  BOOL SendAndReceive(int reserved, int direction) override;
  // The answered request ends before the screen's handlers run, so that they can ask again at once.
  void OnReceived() override;
  void OnError() override;
  // Only a source that asked before asks again, and with the inputs it asked with: a screen's
  // inputs may have been left unasked (an account without its password) or changed since.
  int AskAgainIfStale() override;
  void InitTypeLibrary() override;

  virtual int getAsync(std::u16string& out);
  virtual int setAsync(const std::u16string& text);

  BOOL IsBusy() const { return m_bBusy; }
  const CString& GetLogText() const { return m_strLogText; }
  // Tests shorten the wait for a reply (the asynchronous timer follows).
  void SetWaitMs(DWORD ms) { m_dwWaitMs = ms; }
  // Whether "Application" "LogPacket" asks for packet logs.
  static BOOL IsPacketLogOn();

 protected:
  // Copies the settings into the parser and readies it for a request; the parser.
  virtual IParser* PrepareParser() = 0;
  // The log text of a request refused while another is outstanding.
  virtual CString BusyText() { return "Busy"; }
  // The window's text.
  virtual CString WindowText() = 0;
  // The packet-log file of the log folder: in (the request) or out (the reply).
  virtual CString PacketLogName(BOOL in) { return in ? "inbuf.xml" : "outbuf.xml"; }
  // Whether the request's log copy keeps the channel header in front of the body.
  virtual BOOL LogsChannelHeader() { return FALSE; }
  // Called right after the manager took the request.
  virtual void OnSent() {}

  // The reply's body handed to the parser; reports success or failure through the base.
  virtual void HandleReply(const ChannelPacketHeader& header, const char* body, int length) = 0;
  // True when the WM_COPYDATA being handled comes from the channel manager's process that the
  // outstanding request went to; anything else is dropped with a log line.
  bool IsFromManager();
  // Whether a reply is expected now: a request is out, or one timed out and its reply may still
  // come. Otherwise the reply is dropped with a log line.
  bool TakesReply();
  // Checks a reply block and hands it to HandleReply; a block that is no reply, or a reply
  // that no request expects, is dropped with a log line.
  void TakeReply(const BYTE* block, int length);
  // Whether an answer's handlers sent a request that is still out: the close after them leaves
  // that request alone.
  bool AskedAgainWhileAnswering() const { return m_bAnswering && m_bBusy && m_nRequest != m_nAnswered; }
  // Writes the bytes to the packet log when packet logs are on.
  void DumpPacket(BOOL in, const void* bytes, int length);

  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  int m_nAsync = 1;
  int m_bBusy = 0;
  HANDLE m_hReplyEvent = nullptr;
  CString m_strLogText;

 private:
  BOOL SendPacket(const BYTE* packet, int length, const std::string& logCopy);
  // The request for the packet log, with the values of secret fields masked.
  std::string LogCopy(IParser* parser);
  void Warn(const CString& text);
  void Fail(const CString& text);
  // Closes the answered request, then hands the answer on as the base does: a good reply, or a
  // failure when `failed`.
  void Answer(bool failed);
  // The input records' values by "record.field".
  using InputValues = std::vector<std::pair<CString, std::vector<CString>>>;
  InputValues ReadInputs();
  void WriteInputs(const InputValues& values);


  DWORD m_dwWaitMs = kWaitMs;
  DWORD m_managerProcess = 0;  // the process of the manager the last request went to
  bool m_bClearOnReply = false;  // the output of stale data is emptied when the reply comes
  std::string m_strOutRequest;    // the body of the request out
  std::string m_strShownRequest;  // the body of the request whose answer the output shows
  bool m_bLateReplyOwed = false;  // a request timed out; its reply is still taken when it comes
  bool m_bBusyLogged = false;  // a refusal while busy is in the log, and no request has succeeded since
  unsigned m_nRequest = 0;      // counts the requests sent
  bool m_bAnswering = false;    // an answer's handlers run
  unsigned m_nAnswered = 0;     // the request they answer
  bool m_bAsked = false;        // a request was sent
  bool m_bAskedByUpdate = false;  // the request out was made by a push or a timer
  InputValues m_asked;          // the inputs of the last request sent
};
