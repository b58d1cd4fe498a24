#pragma once
// Stands in for NSLocale's preferred languages (the user defaults'
// "AppleLanguages"): language identifiers such as "en-US" or "zh-Hant-TW",
// most preferred first, taken from the POSIX locale environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) unless set; and the split of an identifier into
// its language, script and region.

#include <string>
#include <vector>

namespace kite {

class Locale
{
public:
    struct Components
    {
        std::string language;  ///< "zh"
        std::string script;    ///< "Hant", or empty
        std::string region;    ///< "TW", or empty
    };

    /// Never empty: "en" when nothing is known.
    static std::vector<std::string> preferredLanguages();
    /// The current locale in the form "en_US": the most preferred language.
    static std::string currentLocaleIdentifier();
    /// Replaces the environment's answer; an empty list goes back to it.
    static void setPreferredLanguages(std::vector<std::string> languages);
    /// "zh-Hant-TW", "zh_TW.UTF-8" and "pt_BR" alike.
    static Components componentsFromLocaleIdentifier(const std::string& identifier);
};

} // namespace kite
