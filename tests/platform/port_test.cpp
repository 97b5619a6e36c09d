// The port layer: TSmallPort over a backend, and the direct port backend's
// ioperm window, exercised through fake system calls only.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <tuple>
#include <vector>

#include "platform/direct_port.h"
#include "platform/small_port.h"

namespace kestrova {
namespace {

// A backend that records what reaches it.
class TRecordingBackend : public IPortBackend {
 public:
  // Notes the base even when the answer is a refusal, so a test can tell a failed call from one
  // that was not made.
  bool Open(uint16_t base) override {
    opened_bases.push_back(base);
    open = open_result;
    return open;
  }
  void Close() override {
    ++closes;
    open = false;
  }
  bool Opened() const override { return open; }
  uint8_t In(uint16_t a) override {
    reads.push_back(a);
    // Answers with the low byte of the address, so a value shows which port it came from.
    return static_cast<uint8_t>(a);
  }
  void Out(uint16_t a, uint8_t v) override { writes.emplace_back(a, v); }
  std::string LastError() const override { return error; }

  bool open_result = true;
  bool open = false;
  int closes = 0;
  std::string error;
  std::vector<uint16_t> opened_bases;
  std::vector<uint16_t> reads;
  std::vector<std::pair<uint16_t, uint8_t>> writes;
};

// The high byte goes to the next address in 16-bit arithmetic: 0xFFFF plus 1 is 0x0000, so 0xCD
// goes to port 0xFFFF and 0xAB to port 0.
TEST(SmallPortTest, WordGoesLowByteFirstAndWrapsAtTheTopOfTheIoSpace) {
  TRecordingBackend backend;
  TSmallPort port(&backend);
  port.WriteWord(0x3F8, 0x1234);
  port.WriteWord(0xFFFF, 0xABCD);
  using W = std::pair<uint16_t, uint8_t>;
  EXPECT_EQ(backend.writes, (std::vector<W>{{0x3F8, 0x34}, {0x3F9, 0x12}, {0xFFFF, 0xCD}, {0x0000, 0xAB}}));
}

TEST(SmallPortTest, OpensTheBaseItWasGivenAndPassesTheBackendsErrorOn) {
  TRecordingBackend backend;
  TSmallPort port(&backend);
  port.SetBase(0x2E8);
  EXPECT_TRUE(port.Open());
  EXPECT_TRUE(port.Opened());
  // Opens a second base without closing first. The single close counted below shows that
  // TSmallPort leaves giving up the old base to the backend.
  EXPECT_TRUE(port.Open(0x3E8));
  EXPECT_EQ(backend.opened_bases, (std::vector<uint16_t>{0x2E8, 0x3E8}));
  port.Close();
  EXPECT_FALSE(port.Opened());
  port.Close();  // already closed: the backend is not asked again
  EXPECT_EQ(backend.closes, 1);

  backend.open_result = false;
  backend.error = "нет доступа";
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.LastError(), "нет доступа");
}

// With no backend, reads give 0 and writes are dropped without a crash, and LastError still has a
// text for the user.
TEST(SmallPortTest, WithoutABackendReadsZeroAndNeverOpens) {
  TSmallPort port;
  EXPECT_FALSE(port.Open(0x3F8));
  EXPECT_FALSE(port.Opened());
  EXPECT_EQ(port.ReadByte(0x3FE), 0);
  port.WriteByte(0x3FC, 0xFF);
  EXPECT_FALSE(port.LastError().empty());
}

TEST(SmallPortTest, ClosesAnOpenBackendWhenDestroyed) {
  // TSmallPort is given only a pointer, so the backend is declared outside the inner scope and
  // outlives the port that closes it.
  TRecordingBackend backend;
  {
    TSmallPort port(&backend);
    port.Open(0x3F8);
  }
  EXPECT_EQ(backend.closes, 1);
  EXPECT_FALSE(backend.open);
}

// Fake system calls: a permission bitmap and a port space of their own.
struct TFakeSys {
  // The calls are handed over as plain static functions with no object behind them, so their state
  // is static as well. Reset has to run before each test, or grants and records would carry over.
  static inline std::vector<std::tuple<unsigned long, unsigned long, int>> perm_calls;
  static inline std::vector<bool> granted = std::vector<bool>(0x10000);
  static inline int fail_call = -1;  // index of the ioperm call that fails
  static inline int fail_errno = EPERM;
  static inline bool x86 = true;
  static inline std::map<uint16_t, uint8_t> ports;
  static inline std::vector<uint16_t> ins;
  static inline std::vector<std::pair<uint16_t, uint8_t>> outs;

  static void Reset() {
    perm_calls.clear();
    granted.assign(0x10000, false);
    fail_call = -1;
    fail_errno = EPERM;
    x86 = true;
    ports.clear();
    ins.clear();
    outs.clear();
  }
  // Works like ioperm, but returns the error number itself and 0 for success. The call is recorded
  // before it can fail, so refused requests are counted too.
  static int IoPerm(unsigned long from, unsigned long num, int on) {
    perm_calls.emplace_back(from, num, on);
    // The index of the call just recorded is the size minus one, so fail_call = 0 refuses the
    // first request. A refused call changes no grants.
    if (static_cast<int>(perm_calls.size()) - 1 == fail_call) return fail_errno;
    // A range past 0xFFFF is refused, which forces the backend to split a window that wraps.
    if (from + num > 0x10000) return EINVAL;
    for (unsigned long p = from; p < from + num; ++p) granted[p] = on != 0;
    return 0;
  }
  static uint8_t InB(uint16_t p) {
    // The check sits inside the fake, so an access outside the granted range fails whichever test
    // caused it.
    EXPECT_TRUE(granted[p]) << "read of a port not granted: " << p;
    ins.push_back(p);
    return ports[p];
  }
  static void OutB(uint16_t p, uint8_t v) {
    EXPECT_TRUE(granted[p]) << "write to a port not granted: " << p;
    outs.emplace_back(p, v);
    ports[p] = v;
  }
  static bool IsX86() { return x86; }
  static std::string ProgramPath() { return "/opt/kestrova/kestrova"; }
  static TPortSysCalls Calls() { return {IoPerm, InB, OutB, IsX86, ProgramPath}; }
};

class DirectPortTest : public ::testing::Test {
 protected:
  void SetUp() override { TFakeSys::Reset(); }
  static size_t GrantedCount() {
    size_t n = 0;
    for (bool g : TFakeSys::granted) n += g;
    return n;
  }
  // Built from the fake calls and not yet open, so each test chooses the base and sets up failures
  // before it calls Open.
  TDirectPortBackend port{TFakeSys::Calls()};
};

TEST_F(DirectPortTest, AsksForTheEightRegistersOnlyAndReachesNothingElse) {
  ASSERT_TRUE(port.Open(0x3F8));
  EXPECT_EQ(TFakeSys::perm_calls, (decltype(TFakeSys::perm_calls){{0x3F8, 8, 1}}));
  EXPECT_EQ(GrantedCount(), 8u);
  EXPECT_TRUE(port.LastError().empty());

  TFakeSys::ports[0x3FE] = 0xB0;
  // The ports on both sides of the window 0x3F8 to 0x3FF hold nonzero values. A result of 0 there
  // proves that the read was stopped and did not just find an empty port.
  TFakeSys::ports[0x3F7] = 0x55;
  TFakeSys::ports[0x400] = 0x66;
  EXPECT_EQ(port.In(0x3FE), 0xB0);
  EXPECT_EQ(port.In(0x3F7), 0);
  EXPECT_EQ(port.In(0x400), 0);
  port.Out(0x3FC, 0x03);
  port.Out(0x2F8, 0x03);
  EXPECT_EQ(TFakeSys::ins, (std::vector<uint16_t>{0x3FE}));
  EXPECT_EQ(TFakeSys::outs.size(), 1u);

  port.Close();
  EXPECT_FALSE(port.Opened());
  EXPECT_EQ(GrantedCount(), 0u);
  EXPECT_EQ(port.In(0x3FE), 0);  // closed: no instruction reaches the port
  EXPECT_EQ(TFakeSys::ins.size(), 1u);
}

// From 0xFFFC four ports are left up to 0xFFFF, so the request is split into 4 ports there and 4
// from port 0. The window then covers 0xFFFC to 0xFFFF and 0 to 3.
TEST_F(DirectPortTest, AWindowThatWrapsPastFFFFIsAskedForInTwoParts) {
  ASSERT_TRUE(port.Open(0xFFFC));
  EXPECT_EQ(TFakeSys::perm_calls, (decltype(TFakeSys::perm_calls){{0xFFFC, 4, 1}, {0, 4, 1}}));
  EXPECT_EQ(GrantedCount(), 8u);
  TFakeSys::ports[0x0002] = 0x42;
  EXPECT_EQ(port.In(0x0002), 0x42);  // 0xFFFC + 6
  EXPECT_EQ(port.In(0x0004), 0);     // 0xFFFC + 8: outside
  EXPECT_EQ(port.In(0xFFFB), 0);
  port.Close();
  EXPECT_EQ(GrantedCount(), 0u);
}

TEST_F(DirectPortTest, ReopeningAtAnotherBaseGivesTheOldWindowBack) {
  ASSERT_TRUE(port.Open(0x3F8));
  ASSERT_TRUE(port.Open(0x2F8));
  // Eight and not sixteen: the first window must be given back when the second is opened.
  EXPECT_EQ(GrantedCount(), 8u);
  EXPECT_TRUE(TFakeSys::granted[0x2F8]);
  EXPECT_FALSE(TFakeSys::granted[0x3F8]);
}

TEST_F(DirectPortTest, RefusedPermissionSaysWhichRightIsMissingAndHowToGrantIt) {
  // With the errno left at EPERM, the message must name the missing right, the port, and a command
  // with the real program path that the user can copy.
  TFakeSys::fail_call = 0;
  EXPECT_FALSE(port.Open(0x3F8));
  EXPECT_FALSE(port.Opened());
  const std::string e = port.LastError();
  EXPECT_NE(e.find("CAP_SYS_RAWIO"), std::string::npos) << e;
  EXPECT_NE(e.find("root"), std::string::npos) << e;
  EXPECT_NE(e.find("sudo setcap cap_sys_rawio+ep /opt/kestrova/kestrova"), std::string::npos) << e;
  EXPECT_NE(e.find("03F8"), std::string::npos) << e;
  EXPECT_EQ(port.In(0x3FE), 0);
  EXPECT_TRUE(TFakeSys::ins.empty());
}

// From 0xFFFA the window splits into 6 ports and 2. When the second request fails, the 6 ports
// already granted must be returned, or the program would keep access to a port it reports as
// closed.
TEST_F(DirectPortTest, AFailedSecondPartOfAWrappedWindowGivesTheFirstBack) {
  TFakeSys::fail_call = 1;
  EXPECT_FALSE(port.Open(0xFFFA));
  EXPECT_EQ(GrantedCount(), 0u);
  EXPECT_NE(port.LastError().find("CAP_SYS_RAWIO"), std::string::npos);
}

TEST_F(DirectPortTest, OtherRefusalsStillExplainThemselves) {
  TFakeSys::fail_call = 0;
  // An error other than EPERM must still name the port, but must not send the user after a right
  // that is not the cause.
  TFakeSys::fail_errno = EINVAL;
  EXPECT_FALSE(port.Open(0x3F8));
  EXPECT_NE(port.LastError().find("03F8"), std::string::npos);
  EXPECT_EQ(port.LastError().find("CAP_SYS_RAWIO"), std::string::npos);
}

// The processor check comes before the first request, so the list of ioperm calls stays empty.
TEST_F(DirectPortTest, OffX86NothingIsAskedOfTheSystem) {
  TFakeSys::x86 = false;
  EXPECT_FALSE(port.Open(0x3F8));
  EXPECT_TRUE(TFakeSys::perm_calls.empty());
  EXPECT_NE(port.LastError().find("x86"), std::string::npos);
  // A later success clears the message.
  TFakeSys::x86 = true;
  EXPECT_TRUE(port.Open(0x3F8));
  EXPECT_TRUE(port.LastError().empty());
}

TEST_F(DirectPortTest, DestructionGivesTheWindowBack) {
  {
    // A backend of its own in an inner scope lets the destructor run before the grants are
    // counted; the fixture's port stays closed here.
    TDirectPortBackend p(TFakeSys::Calls());
    ASSERT_TRUE(p.Open(0x2E8));
  }
  EXPECT_EQ(GrantedCount(), 0u);
}

}  // namespace
}  // namespace kestrova
