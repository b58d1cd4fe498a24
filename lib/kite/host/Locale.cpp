/*
 * Provides the preferred languages, from a list set by the program or else from the environment,
 * and splits locale identifiers into their parts. Language tags use hyphens here;
 * currentLocaleIdentifier() turns the first one into the underscore form.
 */
#include "kite/host/Locale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace kite {

namespace {

std::mutex s_mutex;
// Guarded by s_mutex; while it is empty, the environment decides.
std::vector<std::string> s_languages;

// "zh_TW.UTF-8@euro" -> "zh-TW"; "C" and "POSIX" say nothing.
std::string fromPosix(std::string value)
{
    value = value.substr(0, value.find_first_of(".@"));
    for (char& c : value) {
        if (c == '_')
            c = '-';
    }
    if (value == "C" || value == "POSIX")
        return "";
    return value;
}

std::vector<std::string> fromEnvironment()
{
    std::vector<std::string> result;
    if (const char* list = getenv("LANGUAGE")) {
        std::string all = list;
        size_t start = 0;
        // For "de:fr" the pieces start at 0 and 3, then start becomes 6, past the size of 5, and
        // the loop ends.
        while (start <= all.size()) {
            const size_t end = std::min(all.find(':', start), all.size());
            std::string one = fromPosix(all.substr(start, end - start));
            if (!one.empty())
                result.push_back(one);
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // Consulted only until a language is found. With LC_ALL "C" and LANG "de_DE.UTF-8", the
        // first yields nothing and the result is "de-DE".
        if (result.empty() && value != nullptr && value[0] != '\0') {
            std::string one = fromPosix(value);
            if (!one.empty())
                result.push_back(one);
        }
    }
    // Keeps the result from ever being empty, which currentLocaleIdentifier() needs for front().
    if (result.empty())
        result.push_back("en");
    return result;
}

} // namespace

std::vector<std::string> Locale::preferredLanguages()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_languages.empty() ? fromEnvironment() : s_languages;
}

std::string Locale::currentLocaleIdentifier()
{
    std::string identifier = preferredLanguages().front();
    std::replace(identifier.begin(), identifier.end(), '-', '_');
    return identifier;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_languages = std::move(languages);
}

Locale::Components Locale::componentsFromLocaleIdentifier(const std::string& identifier)
{
    Components components;
    const std::string id = identifier.substr(0, identifier.find_first_of(".@"));
    size_t start = 0;
    int index = 0;
    while (start <= id.size()) {
        const size_t end = std::min(id.find_first_of("-_", start), id.size());
        const std::string part = id.substr(start, end - start);
        // "zh-Hant_TW" gives language "zh", script "Hant" and region "TW". A four-character part
        // that starts with a digit is not taken as a script, and parts after the region that are
        // not scripts are ignored.
        if (index == 0)
            components.language = part;
        else if (part.size() == 4 && std::isalpha(static_cast<unsigned char>(part[0])))
            components.script = part;
        else if (components.region.empty())
            components.region = part;
        ++index;
        start = end + 1;
    }
    return components;
}

} // namespace kite
