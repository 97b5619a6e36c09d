/*
 * Tests the ini layer from the inside out: first the pure text functions that find and set a value
 * in a string, then integer parsing, then TIniFile on real files in a temporary directory. The
 * text cases compare whole results, so a changed blank or line end anywhere counts as a failure.
 * The file cases check that reads fall back to the caller's default and that a failed write throws
 * and leaves the old content. Two tests with seeded random input then look for texts that break
 * these rules.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/numeric.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// An expected std::nullopt means the key was not found, while an empty string means it was found
// with an empty value. The text is a std::string because one case holds a NUL byte, which would
// end a C string early.
struct FindCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// Names match without regard to ASCII letter case or outer blanks, and the first match wins. That
// goes for sections too: in "[main]\na=1\n[main]\nk=2\n" the second [main] is not searched, so k
// is missing. Around a value the blanks go first and then one pair of equal quotes, so k=" x "
// gives x with its inner blanks kept.
TEST(IniText, FindsValuesTheWayTheProfileFunctionsDo) {
  using namespace std::string_literals;
  const FindCase cases[] = {
      {"other letter case", "[MAIN]\nCOM_NUM=2\n", "main", "com_num", "2"},
      {"blanks around names", "  [ main ]  \n  com_num   =3\n", "main", "com_num", "3"},
      {"blanks and tabs around the value", "[main]\nGridIn= \t ms \t\n", "main", "GridIn", "ms"},
      {"inner blanks kept", "[main]\nk= a  b \n", "main", "k", "a  b"},
      {"double quotes", "[main]\nk=\" x \"\n", "main", "k", " x "},
      {"single quotes", "[main]\nk='x'\n", "main", "k", "x"},
      {"unmatched quote kept", "[main]\nk=\"x\n", "main", "k", "\"x"},
      {"mixed quotes kept", "[main]\nk=\"x'\n", "main", "k", "\"x'"},
      {"lone quote kept", "[main]\nk=\"\n", "main", "k", "\""},
      {"empty value is found", "[Window]\nState=\n", "Window", "State", ""},
      {"first duplicate counts", "[main]\nk=1\nk=2\n", "main", "k", "1"},
      {"first section counts", "[main]\na=1\n[main]\nk=2\n", "main", "k", std::nullopt},
      {"other section not searched", "[colors]\nk=1\n[main]\n", "main", "k", std::nullopt},
      {"key before any section", "k=1\n[main]\n", "main", "k", std::nullopt},
      {"CRLF line ends", "[main]\r\nk=5\r\n", "main", "k", "5"},
      {"no final newline", "[main]\nk=5", "main", "k", "5"},
      {"value with equals sign", "[main]\nk=a=b\n", "main", "k", "a=b"},
      {"comment line is no key", "[main]\n;k=1\n", "main", ";k", std::nullopt},
      {"text after the bracket", "[main] ; note\nk=1\n", "main", "k", "1"},
      {"bracket without close", "[main\nk=1\n", "main", "k", "1"},
      {"equals without key", "[main]\n=1\n", "main", "", std::nullopt},
      {"line without equals", "[main]\nk\n", "main", "k", std::nullopt},
      {"NUL bytes are plain bytes", "[main]\nk=a\0b\n"s, "main", "k", "a\0b"s},
      {"8-bit text kept", "[main]\nk=\xD0\x9C\xD0\xB0\n", "main", "k", "\xD0\x9C\xD0\xB0"},
      {"missing section", "", "main", "k", std::nullopt},
      {"no ASCII-only folding of 8-bit bytes", "[main]\n\xC0=1\n", "main", "\xE0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ini::FindValue(c.text, c.section, c.key), c.expected) << c.name;
}

// Both texts are complete files, so a case also pins down all the bytes that SetValue must leave
// alone.
struct SetCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// A new key goes right after the last key=value line of its section, ahead of blank lines,
// comments and junk. In "[main]\na=1\n\n; note\n" the line b=2 therefore lands directly below a=1.
// Added lines use the line end of the file, and a text without a final newline stays without one,
// so "[main]\na=1" becomes "[main]\na=1\nb=2".
TEST(IniText, StoresValuesInPlaceAndKeepsEverythingElse) {
  const SetCase cases[] = {
      {"replaced in place, spelling kept", "[MAIN]\nCOM_NUM=2\nx=1\n", "main", "com_num", "-1",
       "[MAIN]\nCOM_NUM=-1\nx=1\n"},
      {"replacement rewrites the blanks of that line only", "[main]\n  k = 1  \n  other = 2 \n", "main", "k", "3",
       "[main]\nk=3\n  other = 2 \n"},
      {"first duplicate replaced", "[main]\nk=1\nk=2\n", "main", "k", "9", "[main]\nk=9\nk=2\n"},
      {"new key after the last entry", "[main]\na=1\n\n; note\n[colors]\nc=0\n", "main", "b", "2",
       "[main]\na=1\nb=2\n\n; note\n[colors]\nc=0\n"},
      {"new key in an empty section", "[main]\n\n[colors]\n", "main", "b", "2", "[main]\nb=2\n\n[colors]\n"},
      {"new key in the last section", "[main]\na=1\n", "main", "b", "2", "[main]\na=1\nb=2\n"},
      {"new section at the end", "; top\n[main]\na=1\n", "colors", "c", "255",
       "; top\n[main]\na=1\n[colors]\nc=255\n"},
      {"empty file", "", "main", "a", "1", "[main]\na=1\n"},
      {"CRLF kept and used for new lines", "[main]\r\na=1\r\n", "main", "b", "2", "[main]\r\na=1\r\nb=2\r\n"},
      {"CRLF for a new section", "[main]\r\na=1\r\n", "Window", "State", "wsNormal",
       "[main]\r\na=1\r\n[Window]\r\nState=wsNormal\r\n"},
      {"CRLF of a replaced line kept", "[main]\r\na=1\nb=2\r\n", "main", "a", "7", "[main]\r\na=7\nb=2\r\n"},
      {"no final newline stays so (key)", "[main]\na=1", "main", "b", "2", "[main]\na=1\nb=2"},
      {"no final newline stays so (section)", "[main]\na=1", "x", "k", "v", "[main]\na=1\n[x]\nk=v"},
      {"no final newline, replaced", "[main]\na=1", "main", "a", "2", "[main]\na=2"},
      {"junk and other sections untouched", "garbage\x01\n[main]\n=x\nnoequals\na=1\n[other]\nq = ' z '\n",
       "main", "a", "5", "garbage\x01\n[main]\n=x\nnoequals\na=5\n[other]\nq = ' z '\n"},
      {"junk line is not an entry to append after", "[main]\na=1\nnoequals\n", "main", "b", "2",
       "[main]\na=1\nb=2\nnoequals\n"},
      {"text after a header kept", "[main] ; note\n", "main", "a", "1", "[main] ; note\na=1\n"},
      {"value written as it is", "", "main", "GridIn", " 'mcs' ", "[main]\nGridIn= 'mcs' \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini::SetValue(c.before, c.section, c.key, c.value), c.after) << c.name;
}

// Each refused part would change meaning once written. A line break in a value starts a new line,
// "a=b" would be read as key a, ";k" as a comment, "[k" as a header, and "ma]in" would end the
// header early. A value may hold brackets, semicolons and quotes, because it runs to the end of
// its line.
TEST(IniText, RefusesWhatWouldNotReadBack) {
  EXPECT_TRUE(ini::CanStore("main", "k", "any ; [text] = 'x'"));
  // The first element spells out std::tuple so that the list has a type to deduce; the plain
  // braces after it convert to that type.
  for (auto [s, k, v] : {std::tuple{"main", "k", "a\nb"}, {"main", "k", "a\rb"}, {"main", "a=b", "1"},
                         {"ma]in", "k", "1"}, {"", "k", "1"}, {"main", " ", "1"}, {"main", "[k", "1"},
                         {"main", ";k", "1"}, {"ma\nin", "k", "1"}})
    EXPECT_FALSE(ini::CanStore(s, k, v)) << s << "/" << k << "/" << v;
}

// Decimal input must fit a signed 32-bit integer, while hex after $ or 0x is taken as a 32-bit
// pattern. So 2147483648 fails, but $80000000 gives INT32_MIN and $FFFFFFFF gives -1. $100000000
// needs 33 bits and fails, whereas $000000000001 is fine because leading zeros do not count. A
// sign goes before the prefix: -$10 is -16 and $-1 is refused.
TEST(IniText, IntegerForms) {
  const struct { const char* text; std::optional<int32_t> value; } cases[] = {
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"$FF", 255},
      {"$ff", 255},
      {"0x0000FF", 255},
      {"0XfF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$100000000", std::nullopt},
      {"$000000000001", 1},
      {"0010", 10},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"1.0", std::nullopt},
      {"x10", std::nullopt},
      {"$-1", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    // No case converts to 12345, so a target touched by a failed conversion shows up.
    int32_t v = 12345;
    const bool ok = TryStrToInt(c.text, v);
    EXPECT_EQ(ok, c.value.has_value()) << c.text;
    EXPECT_EQ(v, c.value.value_or(12345)) << c.text << ": a failed conversion leaves the target alone";
  }
}

// Each test gets a directory of its own and a path in it where no file exists yet; a test that
// needs content calls Put first.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kestrova-ini-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = (dir / "Kestrova.ini").string();
    // The separator is global state that one of the tests changes, so it is saved here and put
    // back in TearDown even when that test stops early.
    savedSeparator = DecimalSeparator();
  }
  void TearDown() override {
    SetDecimalSeparator(savedSeparator);
    std::error_code ec;
    // A test may have taken the write right from the directory, and without it the files inside
    // could not be removed. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  // Replaces the whole file, in binary mode so that \r\n and stray bytes arrive unchanged.
  void Put(const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Returns the raw bytes of the file; a file that cannot be opened gives an empty string.
  std::string Get() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The exact failure a user would see.
  void ExpectWriteFails(TIniFile& ini, const std::string& section = "main", const std::string& key = "k",
                        const std::string& value = "v") {
    // Only EIniFileError is caught, so another exception type fails the test as well. The message
    // must name the full path from FileName().
    try {
      ini.WriteString(section, key, value);
      ADD_FAILURE() << "write did not fail";
    } catch (const EIniFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini.FileName());
    }
  }
  fs::path dir;
  std::string path;
  char savedSeparator = '.';
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsCreatedOnFirstWrite) {
  TIniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_EQ(ini.ReadString("main", "GridIn", "mcs"), "mcs");
  EXPECT_EQ(ini.ReadInteger("main", "com_num", 0), 0);
  EXPECT_TRUE(ini.ReadBool("main", "ShowCTS", true));
  EXPECT_EQ(ini.ReadFloat("main", "CaptureTime", 10), 10);
  EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

  ini.WriteInteger("main", "com_num", 0);
  ini.WriteFloat("main", "CaptureTime", 10);
  ini.WriteBool("main", "ShowCTS", true);
  ini.WriteInteger("colors", "CTSColor", 255);
  // [colors] already follows [main] by now, yet GridIn must join the keys of [main] and not the
  // end of the file.
  ini.WriteString("main", "GridIn", "mcs");
  ini.WriteString("Window", "State", "wsNormal");
  EXPECT_EQ(Get(),
            "[main]\ncom_num=0\nCaptureTime=10\nShowCTS=1\nGridIn=mcs\n"
            "[colors]\nCTSColor=255\n[Window]\nState=wsNormal\n");
  // The new text is first written under this name, so a leftover would mean that the replacement
  // was not finished.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(IniFileTest, RelativeNameBecomesFullPath) {
  const fs::path old = fs::current_path();
  // The working directory is switched back before the check, so the path must have been made
  // absolute in the constructor. Otherwise a later change of directory would move the settings
  // file.
  fs::current_path(dir);
  TIniFile ini("Kestrova.ini");
  fs::current_path(old);
  EXPECT_EQ(ini.FileName(), path);
}

// The file is rewritten behind the object's back between calls. An object that kept the text in
// memory would return the old 3, or write stale lines over the new ones.
TEST_F(IniFileTest, EveryReadAndWriteGoesToTheFile) {
  TIniFile ini(path);
  Put("[MAIN]\r\nCOM_NUM = 3\r\n; keep me\r\n[Other]\r\nx=1");
  EXPECT_EQ(ini.ReadInteger("main", "com_num", 0), 3);
  Put("[main]\ncom_num=2\n");
  EXPECT_EQ(ini.ReadInteger("main", "com_num", 0), 2) << "a second read sees the file as it is now";
  Put("[MAIN]\r\nCOM_NUM = 3\r\n; keep me\r\n[Other]\r\nx=1");
  ini.WriteInteger("main", "com_num", -1);
  EXPECT_EQ(Get(), "[MAIN]\r\nCOM_NUM=-1\r\n; keep me\r\n[Other]\r\nx=1");
  ini.WriteBool("main", "UseTSC", false);
  EXPECT_EQ(Get(), "[MAIN]\r\nCOM_NUM=-1\r\nUseTSC=0\r\n; keep me\r\n[Other]\r\nx=1");
  // A second object on the same path sees the stored value, so nothing waits for the first one to
  // be destroyed.
  EXPECT_EQ(TIniFile(path).ReadInteger("Main", "Com_Num", 0), -1);
}

// A boolean is read as an integer, and anything but zero is true, hence -1 and $10. "True" is not
// a number, so the default decides; reading that key with both defaults proves it.
TEST_F(IniFileTest, BooleansAndIntegersFallBackOnGarbage) {
  Put("[main]\nt=1\nf=0\nneg=-1\nhex=$10\nword=True\nempty=\nq=\"1\"\nbig=4294967296\ncol=0x0000FF\n");
  TIniFile ini(path);
  EXPECT_TRUE(ini.ReadBool("main", "t", false));
  EXPECT_FALSE(ini.ReadBool("main", "f", true));
  EXPECT_TRUE(ini.ReadBool("main", "neg", false));
  EXPECT_TRUE(ini.ReadBool("main", "hex", false));
  EXPECT_FALSE(ini.ReadBool("main", "word", false));
  EXPECT_TRUE(ini.ReadBool("main", "word", true));
  EXPECT_TRUE(ini.ReadBool("main", "empty", true));
  EXPECT_TRUE(ini.ReadBool("main", "q", false)) << "quotes are removed before the number is read";
  // 4294967296 is 2 to the power of 32. The result must be the default 7, not the 0 that cutting
  // to 32 bits would give.
  EXPECT_EQ(ini.ReadInteger("main", "big", 7), 7);
  EXPECT_EQ(ini.ReadInteger("main", "col", 0), 255);
  EXPECT_EQ(ini.ReadInteger("main", "empty", 42), 42);
  EXPECT_EQ(ini.ReadString("main", "empty", "def"), "") << "a present empty value is not the default";
}

// The separator is looked up at each call, so one TIniFile changes its reading when the separator
// changes. "2,5" is 2.5 under a comma and falls back to 1 under a point, and "2.5" does the
// reverse. Numbers without a separator, such as 50 and -1e3, do not depend on it.
TEST_F(IniFileTest, FloatsFollowTheLocaleSeparator) {
  Put("[main]\ncomma=2,5\npoint=2.5\nwhole=50\nexp=-1e3\njunk=5ms\nhuge=1e400\nempty=\n");
  TIniFile ini(path);
  SetDecimalSeparator(',');
  EXPECT_EQ(ini.ReadFloat("main", "comma", 1), 2.5);
  EXPECT_EQ(ini.ReadFloat("main", "point", 1), 1);
  EXPECT_EQ(ini.ReadFloat("main", "whole", 1), 50);
  EXPECT_EQ(ini.ReadFloat("main", "exp", 1), -1000);
  EXPECT_EQ(ini.ReadFloat("main", "junk", 1), 1);
  EXPECT_EQ(ini.ReadFloat("main", "huge", 1), 1) << "a number beyond double is no value";
  EXPECT_EQ(ini.ReadFloat("main", "empty", 1), 1);
  ini.WriteFloat("main", "out", 2.5);
  EXPECT_EQ(ini.ReadString("main", "out", ""), "2,5");
  SetDecimalSeparator('.');
  EXPECT_EQ(ini.ReadFloat("main", "comma", 1), 1);
  EXPECT_EQ(ini.ReadFloat("main", "point", 1), 2.5);
  ini.WriteFloat("main", "CaptureTime", 50);
  EXPECT_EQ(ini.ReadString("main", "CaptureTime", ""), "50");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileAlone) {
  // The mixed line ends and the unfinished last line make a rewrite that tidies the text visible.
  const std::string original = "; hand-made\r\n[main]\r\ncom_num=1\r\nx";
  Put(original);
  TIniFile ini(path);

  // A directory under the temporary name makes the first step of the write fail, before the real
  // file is touched.
  fs::create_directory(path + ".tmp");  // where the new text must go first
  ExpectWriteFails(ini);
  EXPECT_EQ(Get(), original);
  // With the obstacle gone, the next two failures can only come from the text that is to be
  // stored.
  fs::remove(path + ".tmp");

  // Text that cannot be stored raises the same error as a disk failure, so a caller has one
  // exception to handle.
  ExpectWriteFails(ini, "main", "k", "two\nlines");
  ExpectWriteFails(ini, "main", "a=b", "1");
  EXPECT_EQ(Get(), original);

  // The same object can still write after its failures. The new key goes below com_num=1, and the
  // junk line x stays last, still without a line end.
  ini.WriteString("main", "k", "v");
  EXPECT_EQ(Get(), "; hand-made\r\n[main]\r\ncom_num=1\r\nk=v\r\nx");
}

TEST_F(IniFileTest, FailsWhereNoFileCanBe) {
  // The write does not create missing parent directories, while a read from there just gives the
  // default.
  TIniFile inMissingDir((dir / "no-such-dir" / "Kestrova.ini").string());
  ExpectWriteFails(inMissingDir);
  EXPECT_EQ(inMissingDir.ReadString("main", "k", "def"), "def");

  fs::create_directory(path);  // a directory where the file should be
  TIniFile onDirectory(path);
  ExpectWriteFails(onDirectory);
  EXPECT_EQ(onDirectory.ReadInteger("main", "k", 4), 4);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Opening a pipe for reading blocks until a writer appears, and /dev/zero has no end. The file
// type therefore has to be checked before the content is read, or this test would hang.
TEST_F(IniFileTest, DevicesAndPipesAreNeitherReadNorWritten) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  TIniFile fifo(path);
  EXPECT_EQ(fifo.ReadString("main", "k", "def"), "def");
  ExpectWriteFails(fifo);
  TIniFile device("/dev/zero");
  EXPECT_EQ(device.ReadInteger("main", "k", 3), 3);
  ExpectWriteFails(device);
}

TEST_F(IniFileTest, ReadOnlyPlacesAreNotWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string original = "[main]\nk=1\n";
  Put(original);
  TIniFile ini(path);
  // The directory is still writable here, so a rename over the file would succeed. The refusal has
  // to come from a look at the file's own rights.
  fs::permissions(path, fs::perms::owner_read);
  ExpectWriteFails(ini, "main", "k", "2");
  EXPECT_EQ(Get(), original);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // Now the reverse: the file may be written, but no temporary file can be created beside it.
  // Restoring the file's rights first leaves just one cause for the failure.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectWriteFails(ini, "main", "k", "2");
  EXPECT_EQ(Get(), original);
}

// A file without any write bit is the read-only mark: refused for root too,
// whose rights would let the new file be renamed over it.
TEST_F(IniFileTest, FileWithoutWriteBitsIsNotRewrittenEvenByRoot) {
  const std::string original = "[main]\nk=1\n";
  // The second mode has an execute bit but no write bit, so the check must look at the write bits
  // alone.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                               fs::perms::owner_read | fs::perms::owner_exec}) {
    Put(original);
    fs::permissions(path, mode);
    TIniFile ini(path);
    ExpectWriteFails(ini, "main", "k", "2");
    EXPECT_EQ(Get(), original);
    // Put opens the file for writing in the next round, which fails for an ordinary user unless
    // the right is given back.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// The new text has to replace the link's target. A rename over the link itself would leave a plain
// file at path and the old text in real.ini.
TEST_F(IniFileTest, LinkIsFollowedAndModeKept) {
  const std::string real = (dir / "real.ini").string();
  std::ofstream(real, std::ios::binary) << "[main]\nk=1\n";
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode
  // that was not carried over is noticed.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, path);
  TIniFile ini(path);
  ini.WriteString("main", "k", "2");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Get(), "[main]\nk=2\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Random and truncated texts: lookups and writes must terminate, store what
// they were given and leave every other entry as it was.
TEST(IniText, SurvivesArbitraryBytes) {
  // The fixed seed repeats the same texts on each run with a given standard library, so a reported
  // case number can be replayed.
  std::mt19937 rng(20240611);
  static constexpr char kBytes[] = "[]=;\"' \t\r\n\r\nabkAB\xC0\x01";
  // The size minus one drops the literal's own terminator, and a NUL byte is then added on
  // purpose. Bytes that occur twice in the list, such as \r and \n, are picked more often.
  const std::string alphabet = std::string(kBytes, sizeof kBytes - 1) + std::string(1, '\0');
  const std::string names[] = {"a", "b", "k", "A", "ab", " b "};
  const std::string sample = "; c\r\n[main]\r\ncom_num=1\r\nk = 'v'\n\n[a]\nb=2\r\n[ab\nk=\"3\"\n=x\nz";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::uniform_int_distribution<int> len(0, 300);
  std::uniform_int_distribution<int> name(0, 5);

  for (int n = 0; n < 4000; ++n) {
    std::string text;
    // The first rounds cut the sample after 0, 1, 2 and more bytes, so it ends once inside each
    // header, quote and \r\n pair. The later rounds use random text.
    if (n < static_cast<int>(sample.size())) {
      text = sample.substr(0, static_cast<size_t>(n));
    } else {
      const int l = len(rng);
      for (int i = 0; i < l; ++i) text += alphabet[static_cast<size_t>(pick(rng))];
    }
    const std::string s = names[name(rng)], k = names[name(rng)];
    // The value has no blanks or quotes, so it must read back exactly as stored.
    const std::string value = "v" + std::to_string(n);

    // Holds the 36 answers for six sections times six keys. The loops after the write run in the
    // same order, so the counter i finds the matching entry.
    std::vector<std::optional<std::string>> before;
    for (const auto& os : names)
      for (const auto& ok : names) before.push_back(ini::FindValue(text, os, ok));

    const std::string after = ini::SetValue(text, s, k, value);
    ASSERT_EQ(ini::FindValue(after, s, k), value) << "case " << n;
    // Storing the same value again must change nothing; otherwise repeated saves would make the
    // file drift.
    EXPECT_EQ(ini::SetValue(after, s, k, value), after) << "case " << n;
    EXPECT_GE(after.size(), text.size()) << "case " << n;
    size_t i = 0;
    for (const auto& os : names)
      for (const auto& ok : names) {
        // Asks FindValue itself whether this pair names the entry just written, since "A" equals
        // "a" and " b " equals "b". Such pairs are left out because their value was meant to
        // change.
        const bool target = ini::FindValue("[" + os + "]\n" + ok + "=1", s, k).has_value();
        if (!target) {
          EXPECT_EQ(ini::FindValue(after, os, ok), before[i]) << "case " << n << " " << os << "/" << ok;
        }
        // Counts skipped pairs too, or the later comparisons would use the wrong entry of before.
        ++i;
      }
  }
}

TEST_F(IniFileTest, FilesOfArbitraryBytes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 2000), small(0, 9);
  for (int n = 0; n < 300; ++n) {
    std::string text;
    const int l = n == 0 ? 200000 : len(rng);  // one long line without a break
    for (int i = 0; i < l; ++i) {
      const int r = small(rng);
      // One byte in ten is a line feed, one an equals sign and one an opening bracket, so that
      // sections and entries do form among the random bytes.
      text += n == 0 ? 'x' : r == 0 ? '\n' : r == 1 ? '=' : r == 2 ? '[' : static_cast<char>(byte(rng));
    }
    Put(text);
    TIniFile ini(path);
    // The results of these three reads are ignored; they only have to return without throwing.
    ini.ReadBool("main", "ShowCTS", true);
    ini.ReadFloat("main", "CaptureTime", 10);
    ini.ReadInteger("colors", "CTSColor", 0);
    ini.WriteInteger("colors", "CTSColor", n);
    ini.WriteString("main", "GridIn", "ms");
    // The default -5 differs from each n, so a value that was not stored cannot pass as found.
    ASSERT_EQ(ini.ReadInteger("colors", "CTSColor", -5), n) << "case " << n;
    ASSERT_EQ(ini.ReadString("main", "GridIn", ""), "ms") << "case " << n;
    const std::string written = Get();
    ASSERT_GE(written.size(), text.size());
  }
}

}  // namespace
}  // namespace kestrova
