// CFeedwellCatImpl ("Feedwell.Cat.1"): the data source whose requests and replies are delimited
// text (CParserCat). A reply is copied (decompressed when the channel says so) and re-posted to
// its own window as message 2024, so that the channel's send returns at once; the re-posted
// copy is parsed into the output records.
#pragma once

#include "FeedwellSendBase.h"
#include "ParserCat.h"

// The re-post of a copied reply: wParam the byte count, lParam the heap copy (freed by the receiver).
#define WM_FEEDWELL_REPLY 2024

class CFeedwellCatImpl : public CFeedwellSendBase {
 public:
  CFeedwellCatImpl();
  ~CFeedwellCatImpl() override = default;

  void InitTypeLibrary() override;
  // Also renames the window once it exists.
  int setName(const std::u16string& name) override;
  BOOL Close() override;
  IParser* GetRealtimeParser() override;

  virtual int getDelimiter(std::u16string& out);
  virtual int setDelimiter(const std::u16string& text);
  virtual int getEncrypt(std::u16string& out);
  virtual int setEncrypt(const std::u16string& text);

  CParserCat& GetParser() { return m_parser; }

 protected:
  IParser* PrepareParser() override;
  CString BusyText() override { return m_strName + " Busy"; }
  CString WindowText() override { return m_strName; }
  CString PacketLogName(BOOL in) override { return m_strName + (in ? "_inbuf.xml" : "_outbuf.xml"); }
  void OnSent() override;
  void HandleReply(const ChannelPacketHeader& header, const char* body, int length) override;

  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strDelimiter = "|";
  int m_bEncrypt = 0;
  CParserCat m_parser;
};
