// Which backend and device serve each item of the port list, decided from
// the rights and devices the fakes report; no port or device of the machine
// is reached.
#include "acquisition/system_port_router.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/small_port.h"

namespace kestrova {
namespace {

int NoIoPerm(unsigned long, unsigned long, int) {
  ADD_FAILURE() << "ioperm reached";
  return EPERM;
}
uint8_t NoInB(uint16_t) { return 0; }
void NoOutB(uint16_t, uint8_t) {}
bool Yes() { return true; }
bool No() { return false; }
std::string Program() { return "/opt/kestrova/kestrova"; }
int NoOpen(const char* path, int) {
  ADD_FAILURE() << "open of " << path << " reached";
  errno = ENOENT;
  return -1;
}
int Ok(int) { return 0; }
int Fail3(int, unsigned long, int*) { return -1; }
int Fail2(int, unsigned long) { return -1; }
int FailGet(int, termios*) { return -1; }
int FailSet(int, int, const termios*) { return -1; }
int FailFlock(int, int) { return -1; }
std::string FakeComPath(const std::string& name) { return "/fake/" + name; }

const TPortSysCalls kX86{NoIoPerm, NoInB, NoOutB, Yes, Program};
const TPortSysCalls kArm{NoIoPerm, NoInB, NoOutB, No, Program};
const TTySysCalls kTty{NoOpen, Ok, Fail3, Fail2, FailGet, FailSet, FailFlock};

TSystemPorts Ports(bool raw_io, const TPortSysCalls& cpu = kX86) {
  TSystemPorts p;
  p.PortSys = &cpu;
  p.TtySys = &kTty;
  p.ComPath = FakeComPath;
  p.HasRawIo = [raw_io] { return raw_io; };
  p.FindDevices = [] {
    return std::vector<TSerialDeviceInfo>{{"/dev/ttyUSB0", "ttyUSB0", TSerialKind::Usb, 0},
                                          {"/dev/ttyS4", "ttyS4", TSerialKind::Uart, 4}};
  };
  return p;
}

TEST(SystemPortRouterTest, RoutesEachItemByTheRightsInForce) {
  const struct {
    const char* name;
    bool raw_io;
    const TPortSysCalls* cpu;
    std::string item;
    uint16_t base;
    const char* driver_path;  // null: the registers themselves
    const char* text;
    bool holds_com = false;   // the COM device is held during the capture
  } cases[] = {
      {"com with the right", true, &kX86, "COM2", 0x2F8, nullptr, "Прямой доступ к регистрам", true},
      {"com without it", false, &kX86, "COM2", 0x2F8, "/fake/COM2", "Драйвер /fake/COM2, разрешение ~2 мкс"},
      {"com off x86", true, &kArm, "COM1", 0x3F8, "/fake/COM1", "Драйвер /fake/COM1"},
      {"typed address", true, &kX86, "", 0x1230, nullptr, "Прямой доступ к регистрам"},
      // An address typed in with a COM item selected: its registers, the
      // COM device held as with the item's own address.
      {"com at a typed address", false, &kX86, "COM2", 0x1230, nullptr, "нет права CAP_SYS_RAWIO", true},
      {"typed address without it", false, &kX86, "", 0x1230, nullptr, "нет права CAP_SYS_RAWIO"},
      {"usb adapter by name", true, &kX86, "ttyUSB0", 0x3F8, "/dev/ttyUSB0", "Драйвер ttyUSB0 (USB), опрос ~1 мс"},
      {"uart card by path", true, &kX86, "/dev/ttyS4", 0x3F8, "/dev/ttyS4", "Драйвер ttyS4,"},
      {"no such com item", true, &kX86, "COM12", 0x3F8, "/dev/COM12", "Драйвер COM12,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSystemPortRouter router(Ports(c.raw_io, *c.cpu));
    const TPortRoute r = router.RouteFor(c.item, c.base);
    ASSERT_NE(r.Backend, nullptr);
    ASSERT_NE(r.Device, nullptr);
    EXPECT_NE(r.AccessText.find(c.text), std::string::npos) << r.AccessText;
    auto* tty = dynamic_cast<TTyPort*>(r.Backend);
    if (c.driver_path) {
      ASSERT_NE(tty, nullptr);
      EXPECT_EQ(tty->Device(), c.driver_path);
      // The driver backend holds its device itself; a second hold would
      // lock it out.
      EXPECT_NE(dynamic_cast<TNullComDevice*>(r.Device), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<TDirectPortBackend*>(r.Backend), nullptr);
      EXPECT_EQ(dynamic_cast<TSerialDevice*>(r.Device) != nullptr, c.holds_com);
    }
  }
}

TEST(SystemPortRouterTest, ListsDevicesByNameAndKeepsABackendWhileItsPathStays) {
  TSystemPortRouter router(Ports(false));
  EXPECT_EQ(router.ExtraItems(), (std::vector<std::string>{"ttyUSB0", "ttyS4"}));
  IPortBackend* first = router.RouteFor("ttyUSB0", 0x3F8).Backend;
  EXPECT_EQ(router.RouteFor("/dev/ttyUSB0", 0x2F8).Backend, first);
  EXPECT_NE(dynamic_cast<TTyPort*>(router.RouteFor("COM3", 0x3E8).Backend)->Device(), "/dev/ttyUSB0");
}

// A driver that opens every device, each as its own descriptor, and says
// which descriptors were closed.
struct TOpenDrivers {
  static inline std::vector<std::string> opened;  // by descriptor - 100
  static inline std::vector<int> closed;
  static int Open(const char* path, int) {
    opened.push_back(path);
    return 99 + static_cast<int>(opened.size());
  }
  static int Close(int fd) {
    closed.push_back(fd);
    return 0;
  }
  static int Lines(int, unsigned long request, int* arg) {
    if (request == TIOCMGET) *arg = TIOCM_CTS;
    return 0;
  }
  static int None(int, unsigned long) { return 0; }
  static int GetAttr(int, termios*) { return 0; }
  static int SetAttr(int, int, const termios*) { return 0; }
  static int Lock(int, int) { return 0; }
};
const TTySysCalls kOpenTty{TOpenDrivers::Open,    TOpenDrivers::Close,   TOpenDrivers::Lines, TOpenDrivers::None,
                           TOpenDrivers::GetAttr, TOpenDrivers::SetAttr, TOpenDrivers::Lock};

// The window asks for a route at every change of the port list, while its
// port still holds the backend of the last capture; the next capture's
// SetBackend then closes that one. Route A, use, route B, route B, use.
TEST(SystemPortRouterTest, ABackendInUseOutlivesLaterRoutes) {
  for (const bool closed_after_capture : {false, true}) {
    SCOPED_TRACE(closed_after_capture ? "port closed after the capture" : "port still open");
    TOpenDrivers::opened.clear();
    TOpenDrivers::closed.clear();
    TSystemPorts sys = Ports(false);
    sys.TtySys = &kOpenTty;
    TSystemPortRouter router(sys);
    TSmallPort port;

    port.SetBackend(router.RouteFor("ttyUSB0", 0x3F8).Backend);
    ASSERT_TRUE(port.Open(0x3F8));
    EXPECT_EQ(port.ReadByte(0x3FE) & 0xF0, 0x10);
    if (closed_after_capture) port.Close();
    const std::vector<int> closed_before = TOpenDrivers::closed;

    router.RouteFor("ttyUSB1", 0x3F8);
    const TPortRoute b = router.RouteFor("ttyUSB1", 0x3F8);
    // Nothing closed ttyUSB0 behind the port's back.
    EXPECT_EQ(TOpenDrivers::closed, closed_before);

    port.SetBackend(b.Backend);
    EXPECT_EQ(TOpenDrivers::closed, std::vector<int>{100});  // ttyUSB0, once
    ASSERT_TRUE(port.Open(0x3F8));
    EXPECT_EQ(TOpenDrivers::opened, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_EQ(port.ReadByte(0x3FE) & 0xF0, 0x10);
    port.Close();
  }
}

TEST(SystemPortRouterTest, RawIoRightIsReadFromTheEffectiveCapabilities) {
  const struct {
    const char* status;
    bool granted;
  } cases[] = {
      {"Name:\tkestrova\nCapInh:\t0000000000020000\nCapEff:\t0000000000000000\n", false},
      {"Name:\tkestrova\nCapEff:\t0000000000020000\n", true},
      {"CapEff:\t000001ffffffffff\n", true},  // root
      {"CapEff:\t000001fffffdffff\n", false},  // root without this one
      {"CapEff:\tjunk\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusGrantsRawIo(c.status), c.granted) << c.status;
}

}  // namespace
}  // namespace kestrova
