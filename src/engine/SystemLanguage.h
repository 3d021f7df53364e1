#pragma once
// SystemLanguage: the languages the engine tells apart, and the language of
// a locale name.
//
// The enumerator names are part of the wire: the SDK reports the language as
// the name ("English", "ChineseTraditional", ...). Chinese is reported as
// ChineseSimplified or ChineseTraditional, the latter for the regions and the
// script that write it (Taiwan, Hong Kong, Macao, "Hant").

#include <string_view>

namespace Engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

std::string_view SystemLanguageName(SystemLanguage language);

// The language of a POSIX locale name such as "zh_TW.UTF-8", "pt_BR" or
// "de". The C and POSIX locales, whose messages are English, give English;
// an empty name or an unknown language code gives Unknown.
SystemLanguage SystemLanguageOfLocale(std::string_view locale);

}  // namespace Engine
