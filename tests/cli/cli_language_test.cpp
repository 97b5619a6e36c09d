// The command line in each language: with --lang en no message is left in
// Russian, with --lang ru (the default) the messages are the Russian ones,
// and --lang holds for one run only.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli_fixture.h"

namespace kestrova::cli {
namespace {

// Runs the command line over a broad list of argument sets and looks for Russian letters in
// everything it prints. Runs writes the input files and lists the arguments, Run joins both
// outputs of one call, and HasCyrillic judges the text. The language is state of the process, so
// the tests also check that it is Russian again after an English run.
bool HasCyrillic(const std::string& s) {
  // In UTF-8 the letters U+0400 to U+04FF start with a byte from 0xD0 to 0xD3, and later bytes of
  // a character never fall in that range, so one such byte is proof. The byte must be unsigned: as
  // a signed char, 0xD0 would be negative and never match.
  for (unsigned char c : s)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

class CliLanguageTest : public ::testing::Test, public CliFixture {
 protected:
  // Every kind of output: the help of each command, usage errors, file
  // errors of the core, and the reports of runs that work.
  std::vector<std::vector<std::string>> Runs() {
    const std::string wave = Write("w.txt", "1100ms CTS\n1100.5ms -\n1101ms CTS\n");
    const std::string trace = Write("t.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0,0,0\n9,0,0,0,0,0\n");
    // The time goes back from 5 to 3, which makes the reader refuse the file.
    const std::string bad = Write("bad.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0,0,0\n3,0,0,0,0,0\n");
    // The only signal is D0, so render finds none of the four lines by name.
    const std::string vcd = Write("d.vcd", "$timescale 1 us $end\n$var wire 1 ! D0 $end\n$enddefinitions $end\n#0\n0!\n#5\n1!\n");
    // Several sets are meant to fail, since error messages need translating too. The COM9 run must
    // end before a port is opened, because the fixture's Open fails the test when reached. A new
    // command or message needs a row here to be covered.
    return {
        {},
        {"--help"},
        {"frobnicate"},
        {"capture", "--help"},
        {"render", "--help"},
        {"measure", "--help"},
        {"decode", "--help"},
        {"capture", "--time", "0", "-o", Path("o.csv")},
        {"capture", "--port", "COM9", "-o", Path("o.csv")},
        {"capture", "-o", Path("o.txt")},
        {"capture", "--bogus", "-o", Path("o.csv")},
        {"render", trace, "-o", Path("o.png"), "--height", "x"},
        {"render", trace},
        {"render", Path("missing.csv"), "-o", Path("o.bmp")},
        {"render", bad, "-o", Path("o.bmp")},
        {"render", vcd, "-o", Path("o.bmp")},
        {"render", trace, "-o", Path("o.bmp")},
        {"measure", trace},
        {"measure", trace, "--from", "9", "--to", "1"},
        {"decode", trace},
        {"decode", trace, "--decoder", "uart:line=CTS"},
        {"decode", trace, "--decoder", "morse"},
        {"capture", "--simulate", wave, "--trigger", "CTS", "-o", Path("o.vcd")},
        {"capture", "--simulate", Path("missing.txt"), "-o", Path("o.csv")},
    };
  }
  std::string Run(std::vector<std::string> args) {
    // The exit code is dropped on purpose, as only the text matters here.
    Cli(args);
    return out + err;
  }
};

TEST_F(CliLanguageTest, EnglishLeavesNoRussianWhereverLangStands) {
  for (const auto& args : Runs()) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    std::vector<std::string> before = args, among = args, inline_form = args;
    before.insert(before.begin(), {"--lang", "en"});
    // Puts the option right after the command name: render with a trace becomes render, --lang,
    // en, trace. The empty set has no command, so there the option goes first.
    among.insert(among.begin() + (among.empty() ? 0 : 1), {"--lang", "en"});
    inline_form.push_back("--lang=en");
    for (const auto& run : {before, among, inline_form}) {
      const std::string text = Run(run);
      // Empty text holds no Cyrillic either, so without this check a silent run would pass.
      EXPECT_FALSE(text.empty()) << joined;
      EXPECT_FALSE(HasCyrillic(text)) << joined << "\n" << text;
    }
    EXPECT_EQ(Language(), TLanguage::Russian) << "--lang must hold for one run only";
  }
}

TEST_F(CliLanguageTest, RussianIsTheDefaultAndRuKeepsIt) {
  for (const auto& args : {std::vector<std::string>{"--help"}, {"capture", "--time", "0", "-o", Path("o.csv")},
                           {"render", Path("missing.csv"), "-o", Path("o.bmp")}}) {
    EXPECT_TRUE(HasCyrillic(Run(args)));
    std::vector<std::string> ru = args;
    ru.insert(ru.begin(), "--lang=ru");
    EXPECT_TRUE(HasCyrillic(Run(ru)));
  }
  // Having no Russian is not enough; this pins down an actual English message, for arguments that
  // gave a Russian one above.
  EXPECT_NE(Run({"--lang", "en", "capture", "--time", "0", "-o", Path("o.csv")}).find("--time: expected a whole number"),
            std::string::npos);
}

TEST_F(CliLanguageTest, ABadLangIsAUsageError) {
  // The four cases are an unknown language, a missing value at the end, the option given twice and
  // an empty value.
  for (const auto& args : {std::vector<std::string>{"--lang", "de", "--help"}, {"--help", "--lang"},
                           {"--lang=en", "--lang=ru", "--help"}, {"capture", "--lang=", "-o", Path("o.csv")}}) {
    EXPECT_EQ(Cli(args), kExitUsage) << args[0];
    EXPECT_NE(err.find("--lang"), std::string::npos) << err;
    // A bad --lang wins over --help: the help is not printed.
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace kestrova::cli
