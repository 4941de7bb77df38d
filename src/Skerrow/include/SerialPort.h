// CSerialPort: one serial communications port on a terminal device (termios). A port is named
// as on the trading desks' machines ("COM1"); the configuration's "SerialPort" section maps each
// name to its device ("COM1" = "/dev/ttyS0"), and only mapped names open, so a form script can
// never open an arbitrary file. Every operation keeps the error of its last failure and returns
// it (0 for success) unless it returns a value. A port opened for overlapped use takes time-outs
// on its waits, reads and writes; one opened without takes only INFINITE.
#pragma once

#include "platform/cstring.h"
#include "platform/error.h"
#include "platform/types.h"

#include <string>

// Event bits of the event mask.
constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_BREAK = 0x0040;
constexpr DWORD EV_ERR = 0x0080;
constexpr LONG ERROR_ALREADY_INITIALIZED = 1247L;
// Line errors as GetError reports them.
constexpr DWORD CE_RXOVER = 0x0001, CE_OVERRUN = 0x0002, CE_RXPARITY = 0x0004, CE_FRAME = 0x0008, CE_BREAK = 0x0010;
// Line settings as the device control block gives them.
constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;

// What the terminal driver has counted on a line since the device was set up.
struct SerialLineCounts {
  DWORD frame = 0, overrun = 0, parity = 0, breaks = 0, bufferOverrun = 0;
};
// Reads a device's counts; false where the driver keeps none. The driver's own read is the
// default; tests hand in counts for lines a pseudo-terminal cannot have.
using SerialCountReader = bool (*)(int fd, SerialLineCounts& counts);

class CSerialPort {
 public:
  enum EHandshake { EHandshakeOff = 0, EHandshakeHardware = 1, EHandshakeSoftware = 2 };
  enum EReadTimeout { EReadTimeoutNonblocking = 0, EReadTimeoutBlocking = 1 };
  enum EPort { EPortAvailable = 0, EPortNotAvailable = 1, EPortInUse = 2, EPortUnknownError = -1 };

  CSerialPort() = default;
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  virtual LONG Open(const char* name, DWORD inQueue = 0, DWORD outQueue = 0, BOOL overlapped = FALSE);
  virtual LONG Close();
  virtual LONG Setup(DWORD baudrate, BYTE dataBits, BYTE parity, BYTE stopBits);
  virtual LONG SetEventChar(BYTE eventChar, BOOL adjustMask = TRUE);
  virtual LONG SetMask(DWORD mask);
  virtual LONG WaitEvent(DWORD timeout = INFINITE);
  virtual LONG SetupHandshaking(int kind);
  virtual LONG SetupReadTimeouts(int kind);
  virtual int GetBaudrate();
  virtual int GetDataBits();
  virtual int GetParity();
  virtual int GetStopBits();
  virtual int GetHandshaking();
  virtual DWORD GetEventMask();
  virtual BYTE GetEventChar();
  // The text and its terminating zero byte.
  virtual LONG Write(const char* text, DWORD* written = nullptr, DWORD timeout = INFINITE);
  virtual LONG Write(const void* data, size_t length, DWORD* written = nullptr, DWORD timeout = INFINITE);
  virtual LONG Read(void* buffer, size_t length, DWORD* read = nullptr, DWORD timeout = INFINITE);

  // 0 available, 1 no such port, 2 in use (or not allowed), -1 any other error.
  static int CheckPort(const char* name);
  // The device a port name is mapped to; empty for a name the configuration does not map.
  static CString DevicePath(const char* name);

  LONG Purge();
  LONG Break();
  DWORD GetEventType();
  DWORD GetError();
  BOOL GetCTS();
  BOOL GetDSR();
  BOOL GetRing();
  BOOL GetRLSD();
  BOOL IsOpen() const { return m_fd >= 0; }
  LONG GetLastError() const { return m_lastError; }

  // Returns the reader in place before; nullptr restores the driver's own.
  static SerialCountReader SetCountReader(SerialCountReader reader);

 private:
  // Runs the check shared by reads, writes and waits; 0 when the call may go on.
  LONG CheckCall(DWORD timeout);
  LONG Fail(LONG error) { return m_lastError = error; }
  LONG FromErrno();
  // Waits until the port can be read (or written); ERROR_TIMEOUT when the time runs out.
  LONG WaitFor(short events, DWORD timeout);
  BOOL ModemLine(int bit);
  // The line errors and breaks counted since `since`, as CE_ bits; `since` moves to now.
  DWORD NewLineErrors(SerialLineCounts& since);
  // Takes what has arrived into the read-ahead, up to its size, noting the event character.
  void ReadAhead();

  LONG m_lastError = 0;
  int m_fd = -1;
  BOOL m_overlapped = FALSE;
  DWORD m_receivedEvents = 0;
  DWORD m_eventMask = 0;
  BYTE m_eventChar = 0;
  int m_readTimeout = EReadTimeoutNonblocking;
  // Bytes a wait took off the line to look for the event character; reads take them first.
  std::string m_readAhead;
  size_t m_readAheadSize = 0;
  SerialLineCounts m_errorsSeen;  // what GetError last reported from
  SerialLineCounts m_eventsSeen;  // what WaitEvent last reported from
};

// The library's one port, shared by every COM-port control of the process.
CSerialPort& TheSerialPort();
