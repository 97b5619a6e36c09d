// The core's translation: the language from the settings file or the
// locale, and Tr over the table made from the .ts file.
#include "platform/i18n.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace kestrova {
namespace {

// The returned callable owns the map, so the c_str() pointers it hands out live as long as it
// does. An absent name gives nullptr, as getenv does, which keeps "not set" apart from "set to an
// empty string".
TGetEnv Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// The rows fix the order LC_ALL, LC_MESSAGES, LANG: with LC_ALL=ru_RU.UTF-8 and
// LC_MESSAGES=en_GB.UTF-8 the first one decides and the answer is Russian. A locale that is
// neither Russian nor English, such as de_DE, also ends in Russian.
TEST(I18nTest, LocaleChoosesTheFirstSetVariableAndEnglishOnlyForEn) {
  const struct {
    std::map<std::string, std::string> env;
    TLanguage expected;
  } cases[] = {
      {{}, TLanguage::Russian},
      {{{"LANG", "C"}}, TLanguage::Russian},
      {{{"LANG", "C.UTF-8"}}, TLanguage::Russian},
      {{{"LANG", "POSIX"}}, TLanguage::Russian},
      {{{"LANG", "ru_RU.UTF-8"}}, TLanguage::Russian},
      {{{"LANG", "de_DE.UTF-8"}}, TLanguage::Russian},
      {{{"LANG", "en_US.UTF-8"}}, TLanguage::English},
      {{{"LANG", "en"}}, TLanguage::English},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, TLanguage::English},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, TLanguage::Russian},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, TLanguage::English},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US"}}, TLanguage::English},  // empty counts as unset
  };
  for (const auto& c : cases) {
    std::string desc;
    for (const auto& [k, v] : c.env) desc += k + "=" + v + " ";
    EXPECT_EQ(LocaleLanguage(Env(c.env)), c.expected) << desc;
  }
}

// A value of ru or en in [main] beats the locale. An unknown value, an empty one or a key in
// another section leaves the choice to LANG.
TEST(I18nTest, SettingsKeyOverridesTheLocaleAndIsOnlyRead) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kestrova-i18n-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "Kestrova.ini").string();
  const struct {
    const char* text;  // nullptr: no file
    const char* lang;
    TLanguage expected;
  } cases[] = {
      {nullptr, "en_US.UTF-8", TLanguage::English},
      {"[main]\nLanguage=ru\n", "en_US.UTF-8", TLanguage::Russian},
      {"[main]\r\nLanguage = en\r\n", "C", TLanguage::English},
      {"[MAIN]\nlanguage=EN\n", "ru_RU.UTF-8", TLanguage::English},
      {"[main]\nLanguage=de\n", "en_US.UTF-8", TLanguage::English},  // other values are ignored
      {"[main]\nLanguage=\n", "C", TLanguage::Russian},
      {"[colors]\nLanguage=en\n", "C", TLanguage::Russian},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(ini);
    // Binary mode keeps the \r\n of the third case as written. The temporary stream closes at the
    // end of this statement, so the text is on disk before ChooseLanguage reads it.
    if (c.text) std::ofstream(ini, std::ios::binary) << c.text;
    EXPECT_EQ(ChooseLanguage(ini, Env({{"LANG", c.lang}})), c.expected) << (c.text ? c.text : "(none)");
    EXPECT_EQ(std::filesystem::exists(ini), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(std::filesystem::file_size(ini), std::strlen(c.text));
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(I18nTest, ParseLanguageKnowsRuAndEnOnly) {
  EXPECT_EQ(ParseLanguage("ru"), TLanguage::Russian);
  EXPECT_EQ(ParseLanguage("EN"), TLanguage::English);
  // " en" is refused because blanks are not trimmed here; "Language = en" in a file works only if
  // they are gone before the value is parsed.
  for (const char* bad : {"", "english", "en_US", "de", " en"}) EXPECT_FALSE(ParseLanguage(bad)) << bad;
}

TEST(I18nTest, TrTranslatesFromTheTableAndFillsPlaceholders) {
  EXPECT_EQ(Language(), TLanguage::Russian);
  const char* units = " мкс";
  // On two const char* this compares addresses, so Tr must return the very pointer it was given.
  // The unknown text below is checked in the same way.
  EXPECT_EQ(Tr(units), units);  // Russian: the very text
  EXPECT_EQ(Tr("Строка %1: %2", 4, std::string("x")), "Строка 4: x");
  {
    TLanguageScope english(TLanguage::English);
    EXPECT_STREQ(Tr(units), " \u00b5s");
    EXPECT_STREQ(Tr(" мс"), " ms");
    EXPECT_EQ(Tr("Строка %1: %2", size_t(12), "время %1"), "Line 12: время %1");  // arguments are not rescanned
    const char* unknown = "текст, которого нет в таблице";
    EXPECT_EQ(Tr(unknown), unknown);
    EXPECT_EQ(Tr("нет %1 и %2", "a"), "нет a и %2");  // a missing argument leaves its mark
  }
  EXPECT_EQ(Language(), TLanguage::Russian);
}

TEST(I18nTest, TheTableIsSortedForItsSearch) {
  // Without this an empty table would pass, since the loop would not run at all. The strict
  // comparison below also rejects two equal keys, not just keys out of order.
  ASSERT_GT(i18n::kEnglishCount, 0u);
  for (size_t i = 1; i < i18n::kEnglishCount; ++i)
    EXPECT_LT(std::strcmp(i18n::kEnglish[i - 1].Russian, i18n::kEnglish[i].Russian), 0) << i18n::kEnglish[i].Russian;
}

}  // namespace
}  // namespace kestrova
