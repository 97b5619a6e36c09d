/*
 * Looks up interface texts by their Russian wording and picks the interface language.
 * ChooseLanguage prefers the settings file and falls back to the locale, but only returns its
 * choice; SetLanguage has to store it before Tr follows it. The language is one atomic shared by
 * all threads.
 */
#include "platform/i18n.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/ascii_text.h"
#include "platform/ini_file.h"

namespace kestrova {
namespace {

std::atomic<TLanguage> g_language{TLanguage::Russian};

}  // namespace

TLanguage Language() { return g_language.load(std::memory_order_relaxed); }

void SetLanguage(TLanguage language) { g_language.store(language, std::memory_order_relaxed); }

const char* Tr(const char* russian) {
  if (Language() == TLanguage::Russian) return russian;
  const i18n::TEntry* end = i18n::kEnglish + i18n::kEnglishCount;
  // The binary search relies on the table being in strcmp order; it finds the first entry not
  // below the key, so equality is still checked afterwards.
  const i18n::TEntry* e = std::lower_bound(i18n::kEnglish, end, russian, [](const i18n::TEntry& a, const char* key) {
    return std::strcmp(a.Russian, key) < 0;
  });
  return e != end && std::strcmp(e->Russian, russian) == 0 ? e->English : russian;
}

std::string TrArgs(const char* russian, const std::string_view* args, size_t count) {
  const std::string_view text = Tr(russian);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A number without an argument stays as text: with two arguments "%2" is replaced and "%3" is
    // kept. Inserted arguments are not scanned again, so a "%1" inside one survives.
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        size_t(text[i + 1] - '1') < count) {
      out += args[text[i + 1] - '1'];
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<TLanguage> ParseLanguage(std::string_view code) {
  const std::string lower = AsciiLower(std::string(code));
  if (lower == "ru") return TLanguage::Russian;
  if (lower == "en") return TLanguage::English;
  return std::nullopt;
}

TLanguage LocaleLanguage(const TGetEnv& get_env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = get_env(name);
    // The first non-empty variable decides alone: LC_ALL=C gives Russian even when LANG is en_US.
    if (v && *v) return std::strncmp(v, "en", 2) == 0 ? TLanguage::English : TLanguage::Russian;
  }
  return TLanguage::Russian;
}

TLanguage ChooseLanguage(const std::string& settings_path, const TGetEnv& get_env) {
  if (auto set = ParseLanguage(TIniFile(settings_path).ReadString("main", "Language", ""))) return *set;
  return LocaleLanguage(get_env);
}

}  // namespace kestrova
