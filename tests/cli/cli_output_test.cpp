// What both commands do with the file named by -o: a write-protected one is
// refused and stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_fixture.h"

namespace kestrova::cli {
namespace {

class CliOutputTest : public ::testing::Test, public CliFixture {};

// Mode 0444 in a writable folder: renaming a new file over it would
// succeed, also for root, though writing it is refused.
TEST_F(CliOutputTest, WriteProtectedOutputIsRefusedAndKept) {
  const std::string wave = Write("wave.txt", "1001ms CTS\n1002ms -\n");
  const std::string trace = Write("trace.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n100,16,1,0,0,0\n300,0,0,0,0,0\n");
  const struct {
    const char* out;
    std::vector<std::string> args;
  } cases[] = {
      {"lab.csv", {"capture", "--simulate", wave, "--trigger", "none", "--time", "3"}},
      {"lab.vcd", {"capture", "--simulate", wave, "--trigger", "none", "--time", "3"}},
      {"lab.gif", {"render", trace}},
      {"lab.jpg", {"render", trace}},
      {"lab.bmp", {"render", trace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string out = Write(c.out, "old");
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    EXPECT_EQ(Cli(args), kExitFailure) << err;
    EXPECT_NE(err.find("Cannot create file \"" + out + "\". Permission denied"), std::string::npos) << err;
    EXPECT_EQ(Read(out), "old");
    // Writable again, the same command replaces it.
    ASSERT_EQ(::chmod(out.c_str(), 0644), 0);
    EXPECT_EQ(Cli(args), kExitOk) << err;
    EXPECT_NE(Read(out), "old");
  }
  EXPECT_EQ(Files().size(), 7u);  // no temporary left behind
}

}  // namespace
}  // namespace kestrova::cli
