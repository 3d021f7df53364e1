/*
 * Turns a locale name such as "pt_BR.UTF-8" into a SystemLanguage, and a SystemLanguage into its
 * English name. The locale is lowercased and cut down to its language code, which is looked up in
 * kCodes; Chinese, the C locale and an empty name are settled before that. The names come from a
 * table indexed by the enum value. Both directions fall back to Unknown.
 */
#include "engine/SystemLanguage.h"

#include <array>
#include <string>
#include <utility>

namespace Engine {

namespace {

// The order must match the enumerators, as the value is the index, and Unknown must stay the last
// one, as it sets the size. A missing name would shift those after it and leave the last entry
// empty.
constexpr std::array<std::string_view, static_cast<std::size_t>(SystemLanguage::Unknown) + 1> kNames = {
    "Afrikaans", "Arabic",     "Basque",  "Belarusian",  "Bulgarian",  "Catalan",    "Chinese",   "Czech",
    "Danish",    "Dutch",      "English", "Estonian",    "Faroese",    "Finnish",    "French",    "German",
    "Greek",     "Hebrew",     "Hungarian", "Icelandic", "Indonesian", "Italian",    "Japanese",  "Korean",
    "Latvian",   "Lithuanian", "Norwegian", "Polish",    "Portuguese", "Romanian",   "Russian",   "SerboCroatian",
    "Slovak",    "Slovenian",  "Spanish", "Swedish",     "Thai",       "Turkish",    "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

// ISO 639-1 codes (and the older codes still met in locale names).
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// Changes only A to Z, whatever the C locale in force; other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  return index < kNames.size() ? kNames[index] : kNames.back();
}

// A locale name is language[_territory][.codeset][@modifier]; a script may
// stand as the modifier ("zh_CN@Hant" is rare, "zh-Hant-TW" appears in
// language lists written with hyphens).
SystemLanguage SystemLanguageOfLocale(std::string_view locale) {
  const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
  // The full text is kept beside the cut name so that the script in "zh_CN@Hant" is still seen.
  const std::string full = Lower(locale);
  // Also true for a locale with nothing before the codeset, such as ".UTF-8".
  if (name.empty()) return SystemLanguage::Unknown;
  if (name == "c" || name == "posix") return SystemLanguage::English;
  const std::string code = name.substr(0, name.find_first_of("_-"));
  // kCodes has no entry for Chinese, because the code alone does not tell the script.
  // "zh_TW.UTF-8" and "zh-Hant" give traditional; "zh" and "zh_CN" give simplified.
  if (code == "zh") {
    const bool traditional = full.find("hant") != std::string::npos || name.find("tw") != std::string::npos ||
                             name.find("hk") != std::string::npos || name.find("mo") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  for (const auto& [iso, language] : kCodes) {
    // The whole code has to match, so "fil_PH" gives Unknown and not Finnish.
    if (code == iso) return language;
  }
  return SystemLanguage::Unknown;
}

}  // namespace Engine
