#pragma once
// Texts shown to the user are written in Russian where they are used; Tr
// gives such a text in the interface language. The English texts come from
// translations/kestrova_en.ts, the file Qt's tools keep for the window, turned
// into a table when the program is built, so the core needs no Qt. Qt code
// uses its own tr() on the same file instead.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/settings_location.h"

namespace kestrova {

enum class TLanguage { Russian, English };

// The language of Tr; Russian until a program sets it.
TLanguage Language();
void SetLanguage(TLanguage language);

// The text in the interface language; a text the table lacks stays Russian.
const char* Tr(const char* russian);

// Marks a text for translation where it is made, when it is translated
// later, where it is shown.
constexpr const char* TrNoop(const char* russian) { return russian; }

// Tr with %1..%9 replaced by the arguments (texts or integers), so that a
// message stays one whole sentence for its translator.
std::string TrArgs(const char* russian, const std::string_view* args, size_t count);

template <class... TArgs>
std::string Tr(const char* russian, const TArgs&... args) {
  const auto text = [](const auto& a) {
    if constexpr (std::is_integral_v<std::decay_t<decltype(a)>>) return std::to_string(a);
    else return std::string(a);
  };
  const std::string texts[] = {text(args)...};
  std::string_view views[sizeof...(args)];
  for (size_t i = 0; i < sizeof...(args); ++i) views[i] = texts[i];
  return TrArgs(russian, views, sizeof...(args));
}

// "ru" or "en" (any letter case); nullopt for anything else.
std::optional<TLanguage> ParseLanguage(std::string_view code);

// The locale's language: the first set and non-empty of LC_ALL, LC_MESSAGES
// and LANG; English when it starts with "en", Russian otherwise (so the C
// locale keeps Russian).
TLanguage LocaleLanguage(const TGetEnv& get_env);

// [main] Language of the settings file when it names a language, else the
// locale's. The file is only read.
TLanguage ChooseLanguage(const std::string& settings_path, const TGetEnv& get_env);

// Sets the language for as long as it lives, then gives the old one back.
class TLanguageScope {
 public:
  explicit TLanguageScope(TLanguage language) : previous_(Language()) { SetLanguage(language); }
  ~TLanguageScope() { SetLanguage(previous_); }
  TLanguageScope(const TLanguageScope&) = delete;
  TLanguageScope& operator=(const TLanguageScope&) = delete;

 private:
  TLanguage previous_;
};

namespace i18n {

struct TEntry {
  const char* Russian;
  const char* English;
};

// The table made from the .ts file, sorted by the Russian text (strcmp).
extern const TEntry kEnglish[];
extern const size_t kEnglishCount;

}  // namespace i18n

}  // namespace kestrova
