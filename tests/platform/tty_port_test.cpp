// The driver backend against a fake driver: no test here opens a device.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/serial_devices.h"
#include "platform/tty_port.h"

namespace kestrova {
namespace {

// A serial driver as the backend sees it: modem outputs, modem inputs (or the
// outputs looped back, as the 16550 does with TIOCM_LOOP), termios, and a
// log of the calls that change something.
struct FakeDriver {
  static constexpr int kFd = 42;
  int open_errno = 0;
  int tiocmget_errno = 0;
  int open_flags = 0;
  std::string opened_path;
  int opens = 0, closes = 0;
  bool exclusive = false;
  bool locked = false;
  bool locked_elsewhere = false;
  int outputs = kTiocmOut2;  // the 8250 driver sets OUT2 on open
  int inputs = 0;
  termios tio{};
  int setattrs = 0;
  int tiocm_writes = 0;
  int breaks_on = 0, breaks_off = 0;

  int Tiocm() const {
    if (!(outputs & kTiocmLoop)) return outputs | inputs;
    int in = 0;
    if (outputs & TIOCM_RTS) in |= TIOCM_CTS;
    if (outputs & TIOCM_DTR) in |= TIOCM_DSR;
    if (outputs & kTiocmOut1) in |= TIOCM_RNG;
    if (outputs & kTiocmOut2) in |= TIOCM_CAR;
    return outputs | in;
  }
};

FakeDriver* g_drv = nullptr;

constexpr int kOutputMask = TIOCM_DTR | TIOCM_RTS | kTiocmOut1 | kTiocmOut2 | kTiocmLoop;

int FakeOpen(const char* path, int flags) {
  g_drv->opened_path = path;
  g_drv->open_flags = flags;
  if (g_drv->open_errno) {
    errno = g_drv->open_errno;
    return -1;
  }
  ++g_drv->opens;
  return FakeDriver::kFd;
}
int FakeClose(int fd) {
  EXPECT_EQ(fd, FakeDriver::kFd);
  ++g_drv->closes;
  return 0;
}
int FakeIoctlInt(int fd, unsigned long req, int* arg) {
  EXPECT_EQ(fd, FakeDriver::kFd);
  switch (req) {
    case TIOCMGET:
      if (g_drv->tiocmget_errno) {
        errno = g_drv->tiocmget_errno;
        return -1;
      }
      *arg = g_drv->Tiocm();
      return 0;
    case TIOCMSET: g_drv->outputs = *arg & kOutputMask; break;
    case TIOCMBIS: g_drv->outputs |= *arg & kOutputMask; break;
    case TIOCMBIC: g_drv->outputs &= ~(*arg & kOutputMask); break;
    default: ADD_FAILURE() << "unexpected ioctl " << req; return -1;
  }
  ++g_drv->tiocm_writes;
  return 0;
}
int FakeIoctlNone(int fd, unsigned long req) {
  EXPECT_EQ(fd, FakeDriver::kFd);
  if (req == TIOCEXCL) g_drv->exclusive = true;
  else if (req == TIOCNXCL) g_drv->exclusive = false;
  else if (req == TIOCSBRK) ++g_drv->breaks_on;
  else if (req == TIOCCBRK) ++g_drv->breaks_off;
  else ADD_FAILURE() << "unexpected ioctl " << req;
  return 0;
}
int FakeTcGetAttr(int, termios* t) {
  *t = g_drv->tio;
  return 0;
}
int FakeTcSetAttr(int, int, const termios* t) {
  g_drv->tio = *t;
  ++g_drv->setattrs;
  return 0;
}

int FakeFlock(int, int op) {
  if (op == LOCK_UN) {
    g_drv->locked = false;
    return 0;
  }
  EXPECT_EQ(op, LOCK_EX | LOCK_NB);
  if (g_drv->locked_elsewhere) {
    errno = EWOULDBLOCK;
    return -1;
  }
  g_drv->locked = true;
  return 0;
}

const TTySysCalls kFakeSys{FakeOpen, FakeClose, FakeIoctlInt, FakeIoctlNone,
                           FakeTcGetAttr, FakeTcSetAttr, FakeFlock};

constexpr uint16_t kBase = 0x2F8;

class TtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drv = &drv;
    // A port left cooked and at 9600 7E1 by whoever used it before.
    drv.tio.c_iflag = ICRNL | IXON;
    drv.tio.c_oflag = OPOST;
    drv.tio.c_lflag = ICANON | ECHO | ISIG;
    drv.tio.c_cflag = CS7 | PARENB | CREAD | HUPCL | CRTSCTS;
    cfsetispeed(&drv.tio, B9600);
    cfsetospeed(&drv.tio, B9600);
  }
  void TearDown() override {
    port.Close();
    g_drv = nullptr;
  }

  void OpenPort() { ASSERT_TRUE(port.Open(kBase)) << port.LastError(); }
  uint8_t Msr() { return port.In(kBase + kUartMsr); }
  uint8_t Mcr() { return port.In(kBase + kUartMcr); }
  // The capture's set-up: latch on, divisor 1 as one word, 8N1.
  void ProgramLikeCapture(uint16_t divisor = 1, uint8_t lcr = 0x03) {
    port.Out(kBase + kUartLcr, 0x80 | lcr);
    port.Out(kBase + kUartData, divisor & 0xFF);
    port.Out(kBase + kUartIer, divisor >> 8);
    port.Out(kBase + kUartLcr, lcr);
  }

  FakeDriver drv;
  TTyPort port{"/dev/ttyS1", kFakeSys};
};

TEST_F(TtyPortTest, OpenHoldsTheDeviceExclusivelyInRawModeWithoutFlowControl) {
  OpenPort();
  EXPECT_TRUE(port.Opened());
  EXPECT_EQ(drv.opened_path, "/dev/ttyS1");
  EXPECT_EQ(drv.open_flags, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_TRUE(drv.exclusive);
  EXPECT_TRUE(drv.locked);
  EXPECT_TRUE(port.LastError().empty());
  // RTS must follow the MCR alone, and closing must not drop the lines.
  EXPECT_FALSE(drv.tio.c_cflag & CRTSCTS);
  EXPECT_FALSE(drv.tio.c_cflag & HUPCL);
  EXPECT_TRUE(drv.tio.c_cflag & CLOCAL);
  EXPECT_FALSE(drv.tio.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(drv.tio.c_iflag & (ICRNL | IXON));
  // The line format the port had shows in the LCR until the program sets one.
  EXPECT_EQ(port.In(kBase + kUartLcr), 0x02 | 0x08 | 0x10);

  port.Close();
  EXPECT_FALSE(port.Opened());
  EXPECT_FALSE(drv.exclusive);
  EXPECT_FALSE(drv.locked);
  EXPECT_EQ(drv.closes, 1);
  port.Close();
  EXPECT_EQ(drv.closes, 1);
}

TEST_F(TtyPortTest, FailedOpenExplainsWhyAndLeavesNothingOpen) {
  struct Case {
    int err;
    const char* needle;
  };
  const Case cases[] = {
      {ENOENT, "не найдено"},
      {EACCES, "dialout"},
      {EPERM, "dialout"},
      {EBUSY, "занято"},
      {ENXIO, "нет последовательного порта"},
      {EIO, "/dev/ttyS1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    drv.open_errno = c.err;
    EXPECT_FALSE(port.Open(kBase));
    EXPECT_FALSE(port.Opened());
    EXPECT_NE(port.LastError().find(c.needle), std::string::npos) << port.LastError();
    EXPECT_EQ(port.In(kBase + kUartMsr), 0);
  }
  EXPECT_EQ(drv.opens, 0);

  // Held by another program's lock: busy, and that program's TIOCEXCL and
  // lines are left alone.
  drv.open_errno = 0;
  drv.locked_elsewhere = true;
  EXPECT_FALSE(port.Open(kBase));
  EXPECT_NE(port.LastError().find("занято"), std::string::npos) << port.LastError();
  EXPECT_FALSE(drv.exclusive);
  EXPECT_EQ(drv.opens, drv.closes);
  drv.locked_elsewhere = false;

  // A tty without modem lines (a pseudo-terminal, say) is refused, and the
  // descriptor and lock are not kept.
  drv.tiocmget_errno = ENOTTY;
  EXPECT_FALSE(port.Open(kBase));
  EXPECT_FALSE(port.LastError().empty());
  EXPECT_EQ(drv.opens, drv.closes);
  EXPECT_FALSE(drv.locked);
  EXPECT_FALSE(drv.exclusive);

  drv.tiocmget_errno = 0;
  OpenPort();
  EXPECT_TRUE(port.LastError().empty());

  TTyPort unnamed("", kFakeSys);
  EXPECT_FALSE(unnamed.Open(kBase));
  EXPECT_FALSE(unnamed.LastError().empty());
}

TEST_F(TtyPortTest, RegistersExistOnlyWhileOpenAndOnlyAtTheEightAddresses) {
  drv.inputs = TIOCM_CTS | TIOCM_CAR;
  EXPECT_EQ(port.In(kBase + kUartMsr), 0);
  port.Out(kBase + kUartMcr, 0x03);
  EXPECT_EQ(drv.tiocm_writes, 0);

  OpenPort();
  EXPECT_EQ(port.In(kBase - 1), 0);
  EXPECT_EQ(port.In(kBase + 8), 0);
  port.Out(kBase + 8 + kUartMcr, 0x03);
  port.Out(kBase - 8 + kUartMcr, 0x03);
  EXPECT_EQ(drv.tiocm_writes, 0);
  EXPECT_EQ(Msr() & 0xF0, 0x90);

  // Addresses are 16-bit sums: a base near the top wraps round to 0.
  port.Close();
  ASSERT_TRUE(port.Open(0xFFFC));
  EXPECT_EQ(port.In(0x0002) & 0xF0, 0x90);  // 0xFFFC + 6
  EXPECT_EQ(port.In(0xFFFB), 0);
  port.Out(0x0000, 0x03);  // MCR at 0xFFFC + 4
  EXPECT_EQ(drv.outputs & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
  port.Close();
  EXPECT_EQ(port.In(0x0002), 0);
}

TEST_F(TtyPortTest, StatusBitsAndChangeBitsFollowTheUart) {
  OpenPort();
  struct Step {
    int inputs;
    uint8_t msr;
  };
  const Step steps[] = {
      {0, 0x00},
      {TIOCM_CTS, 0x11},                 // CTS rises: DCTS
      {TIOCM_CTS, 0x10},                 // read cleared it
      {TIOCM_CTS | TIOCM_DSR, 0x32},     // DDSR
      {TIOCM_CTS | TIOCM_DSR | TIOCM_RNG, 0x70},  // RI leading edge: no bit
      {TIOCM_CTS | TIOCM_DSR, 0x34},     // RI trailing edge: TERI
      {TIOCM_CTS | TIOCM_DSR | TIOCM_CAR, 0xB8},  // DDCD
      {TIOCM_DSR | TIOCM_CAR, 0xA1},     // CTS falls: DCTS too
      {0, 0x0A},
      {0, 0x00},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    drv.inputs = steps[i].inputs;
    EXPECT_EQ(Msr(), steps[i].msr);
  }
}

TEST_F(TtyPortTest, ChangesSeenByOtherReadsWaitForTheNextStatusRead) {
  OpenPort();
  // Reading the MCR also samples the lines; a pulse seen only then must not
  // be lost, because the UART keeps its change bits until the MSR is read.
  drv.inputs = TIOCM_RNG | TIOCM_DSR;
  Mcr();
  drv.inputs = 0;
  Mcr();
  EXPECT_EQ(Msr(), 0x06);
  EXPECT_EQ(Msr(), 0x00);

  // A change that happened before the port was opened is no change.
  port.Close();
  drv.inputs = TIOCM_CTS;
  OpenPort();
  EXPECT_EQ(Msr(), 0x10);
}

TEST_F(TtyPortTest, FailedStatusReadGivesZeroLikeAFailedPortRead) {
  OpenPort();
  drv.inputs = TIOCM_CTS;
  drv.tiocmget_errno = EIO;  // adapter unplugged
  EXPECT_EQ(Msr(), 0);
  EXPECT_EQ(Mcr(), 0);
  drv.tiocmget_errno = 0;
  EXPECT_EQ(Msr(), 0x11);
}

TEST_F(TtyPortTest, ModemControlWritesReachTheDriverOnlyWhenTheyChangeSomething) {
  OpenPort();
  EXPECT_EQ(Mcr(), 0x08);  // OUT2, set by the driver

  // The capture's sequence: drop DTR and RTS, hold both, pulse RTS.
  port.Out(kBase + kUartMcr, Mcr() & 0xFC);
  EXPECT_EQ(drv.tiocm_writes, 0);
  for (int pass = 0; pass < 5; ++pass) port.Out(kBase + kUartMcr, Mcr() | 0x01);
  EXPECT_EQ(drv.outputs, kTiocmOut2 | TIOCM_DTR);
  EXPECT_EQ(drv.tiocm_writes, 1);
  const uint8_t m = Mcr();
  port.Out(kBase + kUartMcr, m | 0x02);
  EXPECT_EQ(drv.outputs, kTiocmOut2 | TIOCM_DTR | TIOCM_RTS);
  for (int pass = 0; pass < 5; ++pass) port.Out(kBase + kUartMcr, m);
  EXPECT_EQ(drv.outputs, kTiocmOut2 | TIOCM_DTR);
  EXPECT_EQ(drv.tiocm_writes, 3);

  // OUT2 gates the driver's interrupt: a plain 0 must not clear it.
  port.Out(kBase + kUartMcr, 0x00);
  EXPECT_EQ(drv.outputs, kTiocmOut2);
  port.Out(kBase + kUartMcr, 0xE7);  // bits 5-7 do not exist
  EXPECT_EQ(drv.outputs, kTiocmOut2 | TIOCM_DTR | TIOCM_RTS | kTiocmOut1);
  EXPECT_EQ(Mcr(), 0x0F);

  // Closing leaves the lines as they are.
  const int before = drv.outputs;
  port.Close();
  EXPECT_EQ(drv.outputs, before);
}

TEST_F(TtyPortTest, LoopBackShowsTheOutputsOnTheInputs) {
  OpenPort();
  port.Out(kBase + kUartMcr, 0x10 | 0x08);
  EXPECT_EQ(drv.outputs & kTiocmLoop, kTiocmLoop);
  EXPECT_EQ(Mcr() & 0x10, 0x10);
  EXPECT_EQ(Msr() & 0xF0, 0x80);  // OUT2 -> DCD
  port.Out(kBase + kUartMcr, Mcr() | 0x02);
  EXPECT_EQ(Msr(), 0x91);  // RTS -> CTS
  port.Out(kBase + kUartMcr, (Mcr() & ~0x02) | 0x01);
  EXPECT_EQ(Msr(), 0xA3);  // CTS fell, DSR rose
  port.Out(kBase + kUartMcr, Mcr() | 0x04);
  port.Out(kBase + kUartMcr, Mcr() & ~0x04);
  EXPECT_EQ(Msr(), 0xA4);  // an RI pulse leaves TERI behind
}

TEST_F(TtyPortTest, LineSettingsReachTermiosWhenTheLatchCloses) {
  OpenPort();
  const int after_open = drv.setattrs;
  port.Out(kBase + kUartLcr, 0x83);
  port.Out(kBase + kUartData, 12);
  EXPECT_EQ(port.In(kBase + kUartData), 12);  // the latch reads back
  port.Out(kBase + kUartIer, 0);
  EXPECT_EQ(drv.setattrs, after_open) << "half a divisor must not reach the driver";
  port.Out(kBase + kUartLcr, 0x03);
  EXPECT_EQ(drv.setattrs, after_open + 1);
  EXPECT_EQ(cfgetospeed(&drv.tio), B9600);
  EXPECT_EQ(port.AppliedBaud(), 9600u);
  EXPECT_EQ(port.In(kBase + kUartLcr), 0x03);
  EXPECT_EQ(port.In(kBase + kUartData), 0) << "no latch: the data register";

  struct Case {
    uint16_t divisor;
    uint8_t lcr;
    speed_t speed;
    tcflag_t size;
    bool stop2, parity, odd;
  };
  const Case cases[] = {
      {1, 0x03, B115200, CS8, false, false, false},
      {2, 0x1B, B57600, CS8, false, true, false},  // 8E1
      {96, 0x0A, B1200, CS7, false, true, true},   // 7O1
      {384, 0x04, B300, CS5, true, false, false},  // 5N2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    ProgramLikeCapture(c.divisor, c.lcr);
    EXPECT_EQ(cfgetospeed(&drv.tio), c.speed);
    EXPECT_EQ(cfgetispeed(&drv.tio), c.speed);
    EXPECT_EQ(drv.tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(bool(drv.tio.c_cflag & CSTOPB), c.stop2);
    EXPECT_EQ(bool(drv.tio.c_cflag & PARENB), c.parity);
    EXPECT_EQ(bool(drv.tio.c_cflag & PARODD), c.odd);
    EXPECT_TRUE(drv.tio.c_cflag & CLOCAL);
    EXPECT_FALSE(drv.tio.c_cflag & CRTSCTS);
  }

  // The same settings again cost nothing.
  const int settled = drv.setattrs;
  ProgramLikeCapture(384, 0x04);
  EXPECT_EQ(drv.setattrs, settled);

  // Divisor 0 has no rate; the speed stays (B0 would hang the line up).
  ProgramLikeCapture(0, 0x03);
  EXPECT_EQ(cfgetospeed(&drv.tio), B300);
  EXPECT_EQ(drv.tio.c_cflag & CSIZE, tcflag_t(CS8));

  // The break bit maps to the driver's break.
  port.Out(kBase + kUartLcr, 0x43);
  port.Out(kBase + kUartLcr, 0x43);
  port.Out(kBase + kUartLcr, 0x03);
  EXPECT_EQ(drv.breaks_on, 1);
  EXPECT_EQ(drv.breaks_off, 1);
}

TEST_F(TtyPortTest, OtherRegistersAreHarmless) {
  OpenPort();
  const int writes = drv.tiocm_writes, attrs = drv.setattrs;
  port.Out(kBase + kUartData, 0x55);  // no byte is sent
  port.Out(kBase + kUartIer, 0x0F);
  port.Out(kBase + kUartIir, 0xC7);
  port.Out(kBase + kUartLsr, 0xFF);
  port.Out(kBase + kUartMsr, 0xFF);
  port.Out(kBase + kUartScr, 0xA5);
  EXPECT_EQ(drv.tiocm_writes, writes);
  EXPECT_EQ(drv.setattrs, attrs);
  EXPECT_EQ(port.In(kBase + kUartIer), 0x0F);
  EXPECT_EQ(port.In(kBase + kUartIir), 0x01);
  EXPECT_EQ(port.In(kBase + kUartLsr), 0x60);
  EXPECT_EQ(port.In(kBase + kUartScr), 0xA5);
}

TEST(BaudForDivisor, SnapsToTheNearestTermiosRate) {
  struct Case {
    uint16_t divisor;
    unsigned baud;
  };
  const Case cases[] = {{0, 0},      {1, 115200}, {2, 57600}, {3, 38400}, {6, 19200},
                        {7, 19200},  {12, 9600},  {1047, 110}, {2304, 50}, {65535, 50}};
  for (const Case& c : cases) EXPECT_EQ(BaudForDivisor(c.divisor), c.baud) << c.divisor;
}

// Device lists from a made-up /dev and /sys, so that no real node is touched.
class SerialDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("kestrova-serial-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "dev");
    roots.Dev = (root / "dev").string();
    roots.Sys = (root / "sys").string();
    roots.HasUart = [this](const std::string& path) {
      probed.push_back(path);
      return path.find("ttyS10") != std::string::npos;
    };
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void Node(const std::string& name) { std::ofstream(root / "dev" / name).put('\n'); }
  void SysType(const std::string& name, const std::string& type) {
    std::filesystem::create_directories(root / "sys/class/tty" / name);
    std::ofstream(root / "sys/class/tty" / name / "type") << type << "\n";
  }
  std::vector<std::string> Names(bool include_com = false) {
    std::vector<std::string> names;
    for (const auto& d : FindSerialDevices(roots, include_com)) {
      EXPECT_EQ(d.Path, roots.Dev + "/" + d.Name);
      EXPECT_EQ(KindOfDevice(d.Path), d.Kind);
      names.push_back(d.Name);
    }
    return names;
  }

  std::filesystem::path root;
  TSerialScanRoots roots;
  std::vector<std::string> probed;
};

TEST_F(SerialDevicesTest, ListsAdaptersThenUartsThatAnswer) {
  for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM1", "ttyACM0", "ttyS0", "ttyS1",
                        "ttyS4", "ttyS5", "ttyS10", "ttyS11", "ttySAC0", "ttyUSB0.lock", "tty0",
                        "tty", "console", "ttyS", "ttyprintk"})
    Node(n);
  SysType("ttyS0", "4");
  SysType("ttyS1", "0");
  SysType("ttyS4", "4");  // a PCI card's 16550A
  SysType("ttyS5", "0");  // a placeholder with no UART behind it
  SysType("ttyS11", "garbage");

  EXPECT_EQ(Names(), (std::vector<std::string>{"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0",
                                                "ttyACM1", "ttyS4", "ttyS10"}));
  // Only ttyS nodes without a sysfs type get probed, and only in our root.
  for (const auto& p : probed) EXPECT_EQ(p.rfind(roots.Dev, 0), 0u) << p;
  std::sort(probed.begin(), probed.end());
  EXPECT_EQ(probed, (std::vector<std::string>{roots.Dev + "/ttyS10", roots.Dev + "/ttyS11"}));

  EXPECT_EQ(Names(true), (std::vector<std::string>{"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0",
                                                    "ttyACM1", "ttyS0", "ttyS4", "ttyS10"}));
}

TEST_F(SerialDevicesTest, WithoutAProbeAnUnknownTtySIsNoUart) {
  Node("ttyS7");
  Node("ttyUSB3");
  roots.HasUart = nullptr;
  EXPECT_EQ(Names(), std::vector<std::string>{"ttyUSB3"});
  roots.Dev = (root / "missing").string();
  EXPECT_TRUE(Names().empty());
}

TEST(SerialAccess, AdaptersReportTheirCoarserResolution) {
  EXPECT_EQ(AccessForDevice("/dev/ttyS1"), TPortAccess::DriverUart);
  EXPECT_EQ(AccessForDevice("/dev/ttyUSB0"), TPortAccess::DriverUsb);
  EXPECT_EQ(AccessForDevice("/dev/ttyACM2"), TPortAccess::DriverUsb);
  // USB adapters report line changes only in their ~1 ms status packets.
  EXPECT_GE(AccessResolutionUs(TPortAccess::DriverUsb), 1000.0);
  EXPECT_LT(AccessResolutionUs(TPortAccess::DirectRegisters),
            AccessResolutionUs(TPortAccess::DriverUart));
  EXPECT_NE(AccessText(TPortAccess::DriverUsb, "/dev/ttyUSB0").find("/dev/ttyUSB0"),
            std::string::npos);
  EXPECT_NE(AccessText(TPortAccess::DriverUsb, "/dev/ttyUSB0").find("1 мс"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
