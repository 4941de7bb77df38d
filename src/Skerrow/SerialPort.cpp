/*
 * Drives a serial line through a Linux terminal device while reporting Win32-style error codes,
 * event masks and line settings. Open locks the device, puts it in raw mode and takes the error
 * counters as a baseline; the settings calls then edit the terminal attributes in place. WaitEvent
 * moves arrived bytes into a read-ahead buffer to look for the event character, and Read empties
 * that buffer before it touches the line again. Events gather until GetEventType takes them, while
 * GetError keeps a baseline of its own. Public calls mostly reset the last error first, so it
 * describes the latest call.
 */
#include "SerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "Memory/MemoryImpl.h"

namespace {

struct BaudRate {
  DWORD rate;
  speed_t code;
};
// Setup accepts only the rates listed here, and GetBaudrate maps back through the same table, so a
// rate added here works in both directions.
constexpr BaudRate kBaudRates[] = {{110, B110},       {300, B300},       {600, B600},       {1200, B1200},
                                   {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
                                   {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400}};

// An errno without a case of its own becomes ERROR_GEN_FAILURE, so a failure never turns into 0,
// which callers read as success.
LONG ErrnoToError(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
  }
}

// On failure the counts stay as the caller set them, so Open keeps its zeroed baseline when the
// driver has no counters.
bool DriverCounts(int fd, SerialLineCounts& counts) {
  serial_icounter_struct driver{};
  if (::ioctl(fd, TIOCGICOUNT, &driver) != 0) return false;
  counts.frame = static_cast<DWORD>(driver.frame);
  counts.overrun = static_cast<DWORD>(driver.overrun);
  counts.parity = static_cast<DWORD>(driver.parity);
  counts.breaks = static_cast<DWORD>(driver.brk);
  counts.bufferOverrun = static_cast<DWORD>(driver.buf_overrun);
  return true;
}

// Shared by all ports and atomic, so it can be exchanged while another thread reads the counters.
std::atomic<SerialCountReader> g_countReader{DriverCounts};

// The read-ahead holds what the opener asked the input queue to hold, within reason.
constexpr size_t kDefaultReadAhead = 4096;
constexpr size_t kMaxReadAhead = 1 << 20;

// The cap matters because poll takes a negative timeout as endless: 0x80000000 ms cast straight to
// int would wait forever instead of about 25 days.
int PollTimeout(DWORD timeout) { return timeout == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeout, 0x7FFFFFFF)); }

}  // namespace

CSerialPort::~CSerialPort() {
  if (IsOpen()) Close();
}

// The result is empty for a null or empty name; CheckPort and Open both take an empty path as a
// port that does not exist.
CString CSerialPort::DevicePath(const char* name) {
  if (!name || !*name) return CString();
  return CMemoryImpl::GetValue("SerialPort", name);
}

// Probes by really opening and locking the device, then closing it, which drops the lock again. A
// port this process already holds also reports in use, because flock conflicts between separate
// opens even within one process.
int CSerialPort::CheckPort(const char* name) {
  const CString device = DevicePath(name);
  if (device.IsEmpty()) return EPortNotAvailable;
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENXIO || errno == ENODEV ? EPortNotAvailable
                     : errno == EACCES || errno == EBUSY               ? EPortInUse
                                                                       : EPortUnknownError;
  const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return inUse ? EPortInUse : EPortAvailable;
}

LONG CSerialPort::FromErrno() { return Fail(ErrnoToError(errno)); }

// Returns the reader that was in place, so a caller can put it back later; null restores the
// driver's own counters.
SerialCountReader CSerialPort::SetCountReader(SerialCountReader reader) {
  return g_countReader.exchange(reader ? reader : DriverCounts);
}

LONG CSerialPort::Open(const char* name, DWORD inQueue, DWORD, BOOL overlapped) {
  m_lastError = 0;
  if (IsOpen()) return Fail(ERROR_ALREADY_INITIALIZED);
  const CString device = DevicePath(name);
  if (device.IsEmpty()) return Fail(ERROR_FILE_NOT_FOUND);
  // O_NONBLOCK keeps the open from waiting for a carrier, and stays on because ReadAhead, Read and
  // Write rely on calls that return at once. O_CLOEXEC keeps started programs from inheriting the
  // descriptor, and the lock with it.
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  // No sharing: a second opener of the device, in this process or another, is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
    // A device that is not a terminal reports an invalid handle even when the lock failed as well.
    const LONG error = ::isatty(fd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
    ::close(fd);
    return Fail(error);
  }
  // A serial line carries bytes as they are: no echo, no line editing, no newline translation.
  // Its line settings (speed, character size, parity, stop bits, flow control) are the device's
  // default configuration, as the system set it up, and stay until the opener changes them.
  termios tio{};
  if (::tcgetattr(fd, &tio) == 0) {
    // Copied first because cfmakeraw forces eight data bits without parity and turns IXON off: a
    // device set to 7 bits, even parity would otherwise come up as 8 bits, no parity.
    const termios device = tio;
    ::cfmakeraw(&tio);
    constexpr tcflag_t kLineControl = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    constexpr tcflag_t kLineInput = IXON | IXOFF | INPCK;
    // CLOCAL makes the line ignore carrier loss, and CREAD turns the receiver on.
    tio.c_cflag = (tio.c_cflag & ~kLineControl) | (device.c_cflag & kLineControl) | CLOCAL | CREAD;
    tio.c_iflag = (tio.c_iflag & ~kLineInput) | (device.c_iflag & kLineInput);
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  m_fd = fd;
  m_overlapped = overlapped;
  m_receivedEvents = 0;
  m_readAhead.clear();
  // An inQueue of 0 gives 4096 bytes, and a request for 2 MiB is cut to 1 MiB.
  m_readAheadSize = inQueue ? std::min<size_t>(inQueue, kMaxReadAhead) : kDefaultReadAhead;
  // Errors counted before this open belong to whoever had the line before.
  m_errorsSeen = SerialLineCounts{};
  g_countReader.load()(m_fd, m_errorsSeen);
  // Two baselines start out equal but advance separately, so an error seen by WaitEvent is still
  // there for GetError, and the other way round.
  m_eventsSeen = m_errorsSeen;
  // SetMask and SetupReadTimeouts refuse a closed port, so they can run only after m_fd is set.
  SetMask(EV_BREAK | EV_ERR | EV_RXCHAR);
  if (m_lastError == 0) SetupReadTimeouts(EReadTimeoutNonblocking);
  return m_lastError;
}

// Closing the descriptor also releases the lock taken in Open. Closing a port that is not open
// succeeds and does nothing.
LONG CSerialPort::Close() {
  m_lastError = 0;
  if (IsOpen()) {
    ::close(m_fd);
    m_fd = -1;
    m_readAhead.clear();
  }
  return m_lastError;
}

// Arguments are checked before the device is changed, and the settings go out in one tcsetattr, so
// a refused value leaves the line as it was. Flow control flags are not touched, so this may run
// before or after SetupHandshaking.
LONG CSerialPort::Setup(DWORD baudrate, BYTE dataBits, BYTE parity, BYTE stopBits) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  termios tio{};
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno();
  const BaudRate* rate = nullptr;
  for (const BaudRate& r : kBaudRates)
    if (r.rate == baudrate) rate = &r;
  if (!rate || dataBits < 5 || dataBits > 8 || parity > SPACEPARITY || stopBits > TWOSTOPBITS)
    return Fail(ERROR_INVALID_PARAMETER);
  ::cfsetispeed(&tio, rate->code);
  ::cfsetospeed(&tio, rate->code);
  // Indexed by dataBits - 5, so 7 data bits pick index 2, CS7; the range check above keeps the
  // index within 0 to 3.
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  tio.c_cflag = (tio.c_cflag & ~CSIZE) | kSizes[dataBits - 5];
  tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
  if (parity != NOPARITY) tio.c_cflag |= PARENB;
  if (parity == ODDPARITY || parity == MARKPARITY) tio.c_cflag |= PARODD;
  // CMSPAR turns odd and even into fixed parity: with PARODD the bit is always 1 (mark), without
  // it always 0 (space).
  if (parity == MARKPARITY || parity == SPACEPARITY) tio.c_cflag |= CMSPAR;
  tio.c_iflag = parity != NOPARITY ? (tio.c_iflag | INPCK) : (tio.c_iflag & ~INPCK);
  // One and a half and two stop bits share the CSTOPB flag, so GetStopBits reports both as two.
  tio.c_cflag = stopBits == ONESTOPBIT ? (tio.c_cflag & ~CSTOPB) : (tio.c_cflag | CSTOPB);
  if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) return FromErrno();
  return m_lastError;
}

// The new character is looked for only in bytes taken off the line from now on; those already in
// the read-ahead are not searched again.
LONG CSerialPort::SetEventChar(BYTE eventChar, BOOL adjustMask) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  m_eventChar = eventChar;
  if (adjustMask) SetMask(m_eventMask | EV_RXFLAG);
  return m_lastError;
}

// The mask filters when GetEventType reports, not when events are gathered, so a change also
// affects events already pending.
LONG CSerialPort::SetMask(DWORD mask) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  m_eventMask = mask;
  return m_lastError;
}

// Common entry check of WaitEvent, Read and Write. A port opened without overlapped mode accepts
// only INFINITE; a finite timeout there fails with ERROR_INVALID_FUNCTION.
LONG CSerialPort::CheckCall(DWORD timeout) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  if (!m_overlapped && timeout != INFINITE) return Fail(ERROR_INVALID_FUNCTION);
  return 0;
}

LONG CSerialPort::WaitFor(short events, DWORD timeout) {
  pollfd p{m_fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, PollTimeout(timeout));
    if (n > 0) return 0;
    if (n == 0) return Fail(ERROR_TIMEOUT);
    if (errno != EINTR) return FromErrno();
  }
}

// Waits for activity on the line itself; bytes already in the read-ahead do not end the wait. The
// events found are collected with GetEventType.
LONG CSerialPort::WaitEvent(DWORD timeout) {
  if (CheckCall(timeout)) return m_lastError;
  if (WaitFor(POLLIN | POLLPRI, timeout)) return m_lastError;
  // A terminal cannot be peeked: the wait takes the bytes off the line to look for the event
  // character, and reads hand them out first.
  m_receivedEvents |= EV_RXCHAR;
  ReadAhead();
  const DWORD errors = NewLineErrors(m_eventsSeen);
  if (errors & CE_BREAK) m_receivedEvents |= EV_BREAK;
  if (errors & ~CE_BREAK) m_receivedEvents |= EV_ERR;
  return m_lastError;
}

// Stops when the line has nothing more to give or the buffer is full. With a limit of 4096 and
// 4000 bytes held, the next read asks for 96, not 512; what does not fit stays in the system's
// queue.
void CSerialPort::ReadAhead() {
  while (m_readAhead.size() < m_readAheadSize) {
    char buffer[512];
    const size_t room = std::min(sizeof buffer, m_readAheadSize - m_readAhead.size());
    const ssize_t n = ::read(m_fd, buffer, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (std::memchr(buffer, m_eventChar, static_cast<size_t>(n))) m_receivedEvents |= EV_RXFLAG;
    m_readAhead.append(buffer, static_cast<size_t>(n));
  }
}

// Turns counter changes into CE_ flags and moves the baseline on, so each change is reported once
// per baseline. Three parity errors since the last call give a single CE_RXPARITY.
DWORD CSerialPort::NewLineErrors(SerialLineCounts& since) {
  SerialLineCounts now;
  // A line whose driver counts nothing (a pseudo-terminal has no line at all) reports none.
  if (!g_countReader.load()(m_fd, now)) return 0;
  DWORD errors = 0;
  if (now.bufferOverrun != since.bufferOverrun) errors |= CE_RXOVER;
  if (now.overrun != since.overrun) errors |= CE_OVERRUN;
  if (now.parity != since.parity) errors |= CE_RXPARITY;
  if (now.frame != since.frame) errors |= CE_FRAME;
  if (now.breaks != since.breaks) errors |= CE_BREAK;
  // Must follow the comparisons, which need the old counts.
  since = now;
  return errors;
}

LONG CSerialPort::SetupHandshaking(int kind) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  if (kind < EHandshakeOff || kind > EHandshakeSoftware) return Fail(E_INVALIDARG);
  termios tio{};
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno();
  // Both kinds are cleared first, so a new choice replaces the old one instead of adding to it.
  tio.c_cflag &= ~CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF);
  if (kind == EHandshakeHardware) tio.c_cflag |= CRTSCTS;
  if (kind == EHandshakeSoftware) tio.c_iflag |= IXON | IXOFF;
  if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) return FromErrno();
  return m_lastError;
}

LONG CSerialPort::SetupReadTimeouts(int kind) {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  if (kind != EReadTimeoutNonblocking && kind != EReadTimeoutBlocking) return Fail(E_INVALIDARG);
  // Only stored here; Read consults it, and the device is not touched.
  m_readTimeout = kind;
  return m_lastError;
}

int CSerialPort::GetBaudrate() {
  m_lastError = 0;
  termios tio{};
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), -1;
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno(), -1;
  const speed_t code = ::cfgetospeed(&tio);
  for (const BaudRate& r : kBaudRates)
    if (r.code == code) return static_cast<int>(r.rate);
  // A speed outside the table gives -1 with the last error still 0, which tells it apart from a
  // failed call.
  return -1;
}

int CSerialPort::GetDataBits() {
  m_lastError = 0;
  termios tio{};
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), -1;
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno(), -1;
  switch (tio.c_cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
  }
}

int CSerialPort::GetParity() {
  m_lastError = 0;
  termios tio{};
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), -1;
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno(), -1;
  if (!(tio.c_cflag & PARENB)) return NOPARITY;
  if (tio.c_cflag & CMSPAR) return tio.c_cflag & PARODD ? MARKPARITY : SPACEPARITY;
  return tio.c_cflag & PARODD ? ODDPARITY : EVENPARITY;
}

int CSerialPort::GetStopBits() {
  m_lastError = 0;
  termios tio{};
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), -1;
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno(), -1;
  return tio.c_cflag & CSTOPB ? TWOSTOPBITS : ONESTOPBIT;
}

int CSerialPort::GetHandshaking() {
  m_lastError = 0;
  termios tio{};
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), -1;
  if (::tcgetattr(m_fd, &tio) != 0) return FromErrno(), -1;
  if (tio.c_cflag & CRTSCTS) return EHandshakeHardware;
  // Software handshaking needs both directions; a line with only IXON or only IXOFF set reads as
  // off.
  if ((tio.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF)) return EHandshakeSoftware;
  return EHandshakeOff;
}

DWORD CSerialPort::GetEventMask() {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), 0;
  return m_eventMask;
}

BYTE CSerialPort::GetEventChar() {
  m_lastError = 0;
  // 0 can also be a real event character, so only the last error shows that the port was closed.
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), 0;
  return m_eventChar;
}

// The terminating zero is sent too: "AB" puts three bytes on the line, and a null text puts out
// one.
LONG CSerialPort::Write(const char* text, DWORD* written, DWORD timeout) {
  const char* bytes = text ? text : "";
  return Write(bytes, std::strlen(bytes) + 1, written, timeout);
}

LONG CSerialPort::Write(const void* data, size_t length, DWORD* written, DWORD timeout) {
  DWORD count = 0;
  // Refers straight to the caller's counter, so after a failure or timeout it still tells how many
  // bytes were accepted.
  DWORD& done = written ? *written : count;
  done = 0;
  if (CheckCall(timeout)) return m_lastError;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout == INFINITE ? 0 : timeout);
  const char* bytes = static_cast<const char*>(data);
  while (done < length) {
    const ssize_t n = ::write(m_fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return FromErrno();
    DWORD left = INFINITE;
    if (timeout != INFINITE) {
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // Each wait gets only what is left of the total: with a timeout of 500 ms and 200 ms gone,
      // 300 remain. At 0, poll checks once without waiting.
      left = remaining.count() > 0 ? static_cast<DWORD>(remaining.count()) : 0;
    }
    if (WaitFor(POLLOUT, left)) return m_lastError;
  }
  ::tcdrain(m_fd);
  return m_lastError;
}

LONG CSerialPort::Read(void* buffer, size_t length, DWORD* read, DWORD timeout) {
  DWORD count = 0;
  DWORD& done = read ? *read : count;
  done = 0;
  if (CheckCall(timeout)) return m_lastError;
  char* bytes = static_cast<char*>(buffer);
  // Held bytes arrived before those still on the line, so they go out first to keep the order.
  // With 10 held and a length of 4, four are handed out and six stay.
  if (!m_readAhead.empty()) {
    const size_t taken = std::min(length, m_readAhead.size());
    std::memcpy(bytes, m_readAhead.data(), taken);
    m_readAhead.erase(0, taken);
    done = static_cast<DWORD>(taken);
  }
  while (done < length) {
    const ssize_t n = ::read(m_fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return FromErrno();
    // Non-blocking reads take what has arrived; blocking ones wait for the whole buffer.
    if (m_readTimeout == EReadTimeoutNonblocking && !m_overlapped) break;
    // In overlapped mode a non-blocking read waits for the first bytes, then returns with what it
    // has.
    if (m_readTimeout == EReadTimeoutNonblocking && done > 0) break;
    // The timeout starts afresh for each wait, so it limits a silence on the line, not the whole
    // read.
    if (WaitFor(POLLIN, timeout)) return m_lastError;
  }
  return m_lastError;
}

LONG CSerialPort::Purge() {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  // The read-ahead counts as received input, so it is dropped along with the system's queues.
  m_readAhead.clear();
  if (::tcflush(m_fd, TCIOFLUSH) != 0) return FromErrno();
  return m_lastError;
}

LONG CSerialPort::Break() {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE);
  // A break of 100 ms, as the line's devices expect; the terminal's own break lasts longer.
  if (::ioctl(m_fd, TIOCSBRK) != 0) return FromErrno();
  // The line stays in the break state until TIOCCBRK clears it, and the calling thread is held
  // meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (::ioctl(m_fd, TIOCCBRK) != 0) return FromErrno();
  return m_lastError;
}

// Taking the events clears them all, including those the mask hides, so a hidden event does not
// show up after a later SetMask.
DWORD CSerialPort::GetEventType() {
  const DWORD events = m_receivedEvents & m_eventMask;
  m_receivedEvents = 0;
  return events;
}

DWORD CSerialPort::GetError() {
  m_lastError = 0;
  if (!IsOpen()) return Fail(ERROR_INVALID_HANDLE), 0;
  return NewLineErrors(m_errorsSeen);
}

// FALSE means either a low line or a failed query; the last error tells which. After Close the
// descriptor is -1, so the query fails with ERROR_INVALID_HANDLE.
BOOL CSerialPort::ModemLine(int bit) {
  m_lastError = 0;
  int lines = 0;
  if (::ioctl(m_fd, TIOCMGET, &lines) != 0) return FromErrno(), FALSE;
  return (lines & bit) ? TRUE : FALSE;
}

BOOL CSerialPort::GetCTS() { return ModemLine(TIOCM_CTS); }
BOOL CSerialPort::GetDSR() { return ModemLine(TIOCM_DSR); }
BOOL CSerialPort::GetRing() { return ModemLine(TIOCM_RNG); }
BOOL CSerialPort::GetRLSD() { return ModemLine(TIOCM_CD); }

// One port for the whole process, built on the first call, so its users share the open state and
// settings; its destructor closes the line at exit.
CSerialPort& TheSerialPort() {
  static CSerialPort port;
  return port;
}
