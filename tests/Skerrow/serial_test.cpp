// The serial port on a pseudo-terminal and the COM-port control that writes a script's texts to
// it: control names become their bytes, texts go out in the configured code page with a zero
// byte after each, only configured port names open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <termios.h>

#include "Memory/MemoryImpl.h"
#include "SerialControl.h"
#include "SerialPort.h"
#include "platform/messagebox.h"
#include "skerrow_fixture.h"

namespace {

// A pseudo-terminal whose device is configured as the port "COM9"; the test reads and writes
// the other end.
struct FakeLine {
  int master = -1;
  FakeLine() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    CMemoryImpl::SetValue("SerialPort", "COM9", ::ptsname(master));
  }
  ~FakeLine() {
    TheSerialPort().Close();
    CMemoryImpl::SetValue("SerialPort", "COM9", "");
    ::close(master);
  }
  // What arrived within the time; stops early once `expected` bytes are there.
  std::string Received(std::size_t expected, int timeoutMs = 2000) const {
    std::string bytes;
    pollfd p{master, POLLIN, 0};
    while (bytes.size() < expected && ::poll(&p, 1, timeoutMs) > 0) {
      char buffer[256];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
};

}  // namespace

TEST(SerialPort, OpensOnlyConfiguredNamesOnceAndChecksItsCalls) {
  FakeLine line;
  CSerialPort port;
  EXPECT_EQ(port.Setup(9600, 8, NOPARITY, ONESTOPBIT), ERROR_INVALID_HANDLE) << "closed";
  EXPECT_EQ(port.Open("/etc/passwd"), ERROR_FILE_NOT_FOUND) << "a path is no port name";
  EXPECT_EQ(port.Open("COM8"), ERROR_FILE_NOT_FOUND) << "an unmapped name";
  EXPECT_EQ(CSerialPort::CheckPort("COM8"), CSerialPort::EPortNotAvailable);
  ASSERT_EQ(port.Open("COM9"), 0);
  EXPECT_EQ(port.Open("COM9"), ERROR_ALREADY_INITIALIZED);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(CSerialPort::CheckPort("COM9"), CSerialPort::EPortInUse);

  // A pseudo-terminal keeps the speed; its line itself is always 8 bits without parity.
  EXPECT_EQ(port.Setup(19200, 7, EVENPARITY, TWOSTOPBITS), 0);
  EXPECT_EQ(port.GetBaudrate(), 19200);
  EXPECT_EQ(port.Setup(9600, 9, NOPARITY, ONESTOPBIT), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(port.SetupHandshaking(CSerialPort::EHandshakeSoftware), 0);
  EXPECT_EQ(port.GetHandshaking(), CSerialPort::EHandshakeSoftware);
  EXPECT_EQ(port.SetupHandshaking(7), E_INVALIDARG);
  EXPECT_EQ(port.WaitEvent(1000), ERROR_INVALID_FUNCTION) << "not opened for overlapped use";

  DWORD written = 0;
  EXPECT_EQ(port.Write("AB", &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(line.Received(3), std::string("AB\0", 3));
  EXPECT_EQ(port.Close(), 0);
}

TEST(SerialPort, OverlappedWaitsTakeTimeOutsAndEventsFollowTheMask) {
  FakeLine line;
  CSerialPort port;
  ASSERT_EQ(port.Open("COM9", 0, 0, TRUE), 0);
  char buffer[8];
  DWORD read = 0;
  ASSERT_EQ(port.SetupReadTimeouts(CSerialPort::EReadTimeoutBlocking), 0);
  EXPECT_EQ(port.Read(buffer, sizeof buffer, &read, 50), ERROR_TIMEOUT);
  EXPECT_EQ(::write(line.master, "xy", 2), 2);
  EXPECT_EQ(port.WaitEvent(2000), 0);
  EXPECT_EQ(port.GetEventType(), EV_RXCHAR);
  EXPECT_EQ(port.GetEventType(), 0u) << "the events are taken once";
  ASSERT_EQ(port.SetupReadTimeouts(CSerialPort::EReadTimeoutNonblocking), 0);
  EXPECT_EQ(port.Read(buffer, sizeof buffer, &read, 1000), 0);
  EXPECT_EQ(std::string(buffer, read), "xy");
  port.SetMask(EV_ERR);
  EXPECT_EQ(::write(line.master, "z", 1), 1);
  EXPECT_EQ(port.WaitEvent(2000), 0);
  EXPECT_EQ(port.GetEventType(), 0u) << "RXCHAR is not in the mask";
}

TEST(SerialPort, OpenKeepsTheLineSettingsTheDeviceWasSetUpWith) {
  FakeLine line;
  {
    const int device = ::open(::ptsname(line.master), O_RDWR | O_NOCTTY);
    ASSERT_GE(device, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(device, &tio), 0);
    ::cfsetispeed(&tio, B1200);
    ::cfsetospeed(&tio, B1200);
    tio.c_cflag |= CSTOPB;
    tio.c_iflag |= IXON | IXOFF;
    ASSERT_EQ(::tcsetattr(device, TCSANOW, &tio), 0);
    ::close(device);
  }
  CSerialPort port;
  ASSERT_EQ(port.Open("COM9"), 0);
  EXPECT_EQ(port.GetBaudrate(), 1200);
  EXPECT_EQ(port.GetStopBits(), TWOSTOPBITS);
  EXPECT_EQ(port.GetHandshaking(), CSerialPort::EHandshakeSoftware);
}

namespace {

// Counts a test makes up for a line, where a pseudo-terminal's driver keeps none.
SerialLineCounts g_counts;
bool MadeUpCounts(int, SerialLineCounts& counts) {
  counts = g_counts;
  return true;
}

struct CountsOfTheTest {
  SerialCountReader before = CSerialPort::SetCountReader(MadeUpCounts);
  CountsOfTheTest() { g_counts = SerialLineCounts{}; }
  ~CountsOfTheTest() { CSerialPort::SetCountReader(before); }
};

}  // namespace

TEST(SerialPort, LineErrorsAreReportedOnceAsTheirFlagsAndWakeAWait) {
  struct Case {
    DWORD SerialLineCounts::*count;
    DWORD error;
    DWORD event;
  };
  const Case cases[] = {{&SerialLineCounts::frame, CE_FRAME, EV_ERR},
                        {&SerialLineCounts::overrun, CE_OVERRUN, EV_ERR},
                        {&SerialLineCounts::parity, CE_RXPARITY, EV_ERR},
                        {&SerialLineCounts::bufferOverrun, CE_RXOVER, EV_ERR},
                        {&SerialLineCounts::breaks, CE_BREAK, EV_BREAK}};
  FakeLine line;
  CountsOfTheTest counts;
  g_counts.frame = 7;  // counted before the open: not this opener's
  CSerialPort port;
  ASSERT_EQ(port.Open("COM9", 0, 0, TRUE), 0);
  EXPECT_EQ(port.GetError(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    g_counts.*c.count += 2;
    EXPECT_EQ(port.GetError(), c.error);
    EXPECT_EQ(port.GetError(), 0u) << "reported once";
    // A break or a damaged byte comes with a byte on the line, which wakes the wait.
    ASSERT_EQ(::write(line.master, "\0", 1), 1);
    ASSERT_EQ(port.WaitEvent(2000), 0);
    EXPECT_EQ(port.GetEventType(), EV_RXCHAR | c.event);
    char byte;
    ASSERT_EQ(port.Read(&byte, 1), 0);
  }
  g_counts.frame++;
  g_counts.parity++;
  EXPECT_EQ(port.GetError(), static_cast<DWORD>(CE_FRAME | CE_RXPARITY));
}

TEST(SerialPort, APseudoTerminalHasNoLineToErrOn) {
  FakeLine line;
  CSerialPort port;
  ASSERT_EQ(port.Open("COM9"), 0);
  EXPECT_EQ(port.GetError(), 0u);
  EXPECT_EQ(port.GetLastError(), 0);
  port.Close();
  EXPECT_EQ(port.GetError(), 0u);
  EXPECT_EQ(port.GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(SerialPort, AWaitNoticesTheEventCharacterAndReadsGetEveryByteInOrder) {
  FakeLine line;
  CSerialPort port;
  ASSERT_EQ(port.Open("COM9", 4, 0, TRUE), 0) << "an input queue of 4 bytes";
  ASSERT_EQ(port.SetEventChar('\r'), 0);
  EXPECT_EQ(port.GetEventMask(), static_cast<DWORD>(EV_BREAK | EV_ERR | EV_RXCHAR | EV_RXFLAG));
  ASSERT_EQ(::write(line.master, "AB", 2), 2);
  ASSERT_EQ(port.WaitEvent(2000), 0);
  EXPECT_EQ(port.GetEventType(), EV_RXCHAR) << "no event character yet";

  // The wait takes at most the queue's size; the rest stays on the line for the read.
  ASSERT_EQ(::write(line.master, "C\rDEFGH", 7), 7);
  DWORD events = 0;
  while (!(events & EV_RXFLAG)) {
    ASSERT_EQ(port.WaitEvent(2000), 0) << "the event character was not noticed";
    events |= port.GetEventType();
  }
  char buffer[16];
  DWORD read = 0;
  std::string bytes;
  while (bytes.size() < 9) {
    ASSERT_EQ(port.Read(buffer, sizeof buffer, &read, 2000), 0);
    bytes.append(buffer, read);
  }
  EXPECT_EQ(bytes, "ABC\rDEFGH");
}

TEST(ComPort, WritesTextsWithControlNamesAndOneZeroByteAfterEach) {
  FakeLine line;
  skerrow_test::ControlForm<CSerialControl> form("COM1", R"(<Com Left="0" Top="0" Width="40" Height="20" />)");
  EXPECT_FALSE(form.control->IsWindowVisible()) << "invisible at run time";
  ASSERT_TRUE(form.Script("COM1.Open('COM9')\nCOM1.Write('{A}', '$SOH DATA$EOT ')\nCOM1.Write('', 'x}}y')\n"));
  EXPECT_EQ(line.Received(15), std::string("\x1B" "A\n\0" "\x01" "DATA\x04\0" "x\ny\0", 15));

  // Text beyond ASCII goes out in the configured code page (949: Korean), not as UTF-8.
  ASSERT_TRUE(form.Script("COM1.Write(u'\\ud55c\\uae00 {')\n"));
  EXPECT_EQ(line.Received(7), std::string("\xC7\xD1\xB1\xDB \x1B\0", 7));

  // A second Open keeps the port; destroying a control closes it for every control.
  ASSERT_TRUE(form.Script("COM1.Open('COM8')\nCOM1.Write('B')\n"));
  EXPECT_EQ(line.Received(2), std::string("B\0", 2));
  form.control.reset();
  EXPECT_FALSE(TheSerialPort().IsOpen());
}

TEST(ComPort, AnUnknownPortTellsTheUserAndSendsNothing) {
  skerrow_test::ControlForm<CSerialControl> form("COM1", R"(<Com Left="0" Top="0" Width="40" Height="20" />)");
  form.Script("COM1.Open('COM7')\n");
  const auto boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Unable to open COM-port");
  EXPECT_FALSE(TheSerialPort().IsOpen());
  EXPECT_EQ(CSerialControl::ReplaceControlNames("{$GS $RS }"), "\x1B\x1D\x1E\n");
}
