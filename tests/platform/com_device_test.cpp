// The COM device held during a capture: the name mapping, and exclusive
// holding tried on a pseudo-terminal (never on a real serial port).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/com_device.h"

namespace kestrova {
namespace {

// The path number is one less than the COM number. The match is exact: lower case, a trailing
// blank, a missing number and 0 each give an empty path.
TEST(ComDeviceTest, ComNamesMapToTheLinuxSerialDevices) {
  struct {
    const char* name;
    const char* path;
  } cases[] = {{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"COM3", "/dev/ttyS2"}, {"COM4", "/dev/ttyS3"},
               {"COM12", "/dev/ttyS11"}, {"", ""}, {"COM", ""}, {"COM0", ""}, {"com1", ""}, {"COM1 ", ""},
               {"COMx", ""}, {"LPT1", ""}};
  for (const auto& c : cases) EXPECT_EQ(ComDevicePath(c.name), c.path) << '"' << c.name << '"';
}

// The pseudo-terminal's path is known only at run time, so SetUp stores it here and PtyPath
// returns it whatever name is asked for.
std::string g_pty_path;
std::string PtyPath(const std::string&) { return g_pty_path; }

class PtyDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // A skip in SetUp keeps the test body from running, but TearDown still runs, hence its check
    // for a negative descriptor.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    g_pty_path = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
  }
  int master_ = -1;
};

// Both objects resolve to the same terminal, so the second can open it only once the first has let
// go.
TEST_F(PtyDeviceTest, TheDeviceIsHeldExclusivelyUntilClosed) {
  TSerialDevice first(PtyPath), second(PtyPath);
  ASSERT_TRUE(first.Open("COM1"));
  EXPECT_TRUE(first.IsOpen());
  EXPECT_FALSE(second.Open("COM1"));
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.Open("COM1"));
}

TEST(ComDeviceTest, AnUnknownNameOpensNothing) {
  TSerialDevice device([](const std::string&) { return std::string(); });
  EXPECT_FALSE(device.Open(""));
  EXPECT_FALSE(device.IsOpen());
  device.Close();
}

}  // namespace
}  // namespace kestrova
