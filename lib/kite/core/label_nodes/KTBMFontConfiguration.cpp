/*
 * Parses a text bitmap-font description into glyphs, kerning, padding, line height and an atlas
 * image path, and caches the result by file name. FNTConfigLoadFile asks the cache first, then
 * creates a configuration, whose parser hands each line to a handler chosen by the line's opening
 * words. A handler that finds its line unusable logs it and leaves the stored data as it was, so
 * one bad line does not fail the load. Glyph and kerning lookups then read the filled maps.
 */
#include "kite/core/label_nodes/KTBMFontConfiguration.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

namespace kite {
namespace {

/// Largest rectangle coordinate accepted, pixels (beyond any texture GL ES takes).
constexpr float kMaxGlyphCoordinate = 65536.0f;

// Null until the first successful load and again after FNTConfigRemoveCache.
KTDictionary* s_pConfigurations = nullptr;

/// The key=value words of a line (a value ends at the next blank).
std::map<std::string, std::string> keyValues(const std::string& line)
{
    std::map<std::string, std::string> values;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t start = line.find_first_not_of(" \t\r", pos);
        if (start == std::string::npos)
            break;
        // At the last word the search finds no blank and returns npos, which min turns into the
        // line's length.
        const size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        // The '=' must lie inside the word. In "char id=65" the search from "char" finds the one
        // after "id", past the word's end, so "char" is dropped and id gets "65". A repeated key
        // keeps its first value, since emplace does not overwrite.
        const size_t equals = line.find('=', start);
        if (equals != std::string::npos && equals < end)
            values.emplace(line.substr(start, equals - start), line.substr(equals + 1, end - equals - 1));
        pos = end;
    }
    return values;
}

/// The whole text as an integer within [low, high].
bool parseInteger(const std::string& text, long low, long high, long* out)
{
    // Needed because strtol turns an empty text into 0 with nothing left over, which would pass
    // the checks below.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // errno reports a number too big for long; a character left at end rejects texts such as
    // "12px".
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

/// The whole text as a finite coordinate within [0, kMaxGlyphCoordinate].
bool parseCoordinate(const std::string& text, float* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Infinity and NaN are texts strtof accepts, hence the isfinite test.
    if (*end != '\0' || !std::isfinite(value) || value < 0 || value > kMaxGlyphCoordinate)
        return false;
    *out = value;
    return true;
}

/// The value of key as an integer in [low, high]; false when missing or out of range.
bool integerOf(const std::map<std::string, std::string>& values, const char* key, long low, long high, long* out)
{
    const auto it = values.find(key);
    return it != values.end() && parseInteger(it->second, low, high, out);
}

// Coordinate counterpart of integerOf: false when the key is missing or its value is refused, with
// out left unchanged.
bool coordinateOf(const std::map<std::string, std::string>& values, const char* key, float* out)
{
    const auto it = values.find(key);
    return it != values.end() && parseCoordinate(it->second, out);
}

bool startsWith(const std::string& line, const char* prefix)
{
    // A line shorter than the prefix, even an empty one, compares unequal rather than failing.
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

KTBMFontConfiguration* KTBMFontConfiguration::create(const char* fntFile)
{
    KTBMFontConfiguration* pRet = new KTBMFontConfiguration();
    return ktAutoreleasedIf(pRet, pRet->initWithFNTfile(fntFile));
}

bool KTBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    if (fntFile == nullptr)
        return false;
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    KTString* contents = KTString::createWithContentsOfFile(path.c_str());
    if (contents == nullptr) {
        KTLog("KTBMFontConfiguration: cannot read \"%s\"", fntFile);
        return false;
    }
    // Success means the file could be read; skipped lines do not change the result.
    parseConfigFile(contents->getCString(), fntFile);
    return true;
}

// The pointer leads into m_glyphs, so it must not outlive this configuration. Null means the font
// has no such glyph.
const ktBMFontDef* KTBMFontConfiguration::glyph(unsigned int charID) const
{
    const auto it = m_glyphs.find(charID);
    return it != m_glyphs.end() ? &it->second : nullptr;
}

int KTBMFontConfiguration::kerningAmount(unsigned short first, unsigned short second) const
{
    if (m_kerning.empty())
        return 0;
    // The first character takes the high 16 bits, so order matters: 65 then 86 gives 0x00410056,
    // while 86 then 65 gives 0x00560041. parseKerningEntry builds its keys the same way.
    const auto it = m_kerning.find((uint32_t(first) << 16) | second);
    return it != m_kerning.end() ? it->second : 0;
}

void KTBMFontConfiguration::parseConfigFile(const std::string& contents, const char* fntFile)
{
    size_t pos = 0;
    while (pos < contents.size()) {
        // A last line without a newline runs to the end of the contents. With "\r\n" endings the
        // '\r' stays on the line, where keyValues treats it as a blank.
        size_t end = contents.find('\n', pos);
        if (end == std::string::npos)
            end = contents.size();
        const std::string line = contents.substr(pos, end - pos);
        pos = end + 1;

        // The order matters for the last two char tests: "chars c" must come before "char", which
        // also matches it and would send the count line to the glyph parser.
        if (startsWith(line, "info face"))
            parseInfoArguments(line);
        else if (startsWith(line, "common lineHeight"))
            parseCommonArguments(line);
        else if (startsWith(line, "page id"))
            parseImageFileName(line, fntFile);
        else if (startsWith(line, "chars c"))
            continue; // the count of chars: not needed
        else if (startsWith(line, "char"))
            parseCharacterDefinition(line);
        else if (startsWith(line, "kerning first"))
            parseKerningEntry(line);
    }
}

void KTBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    const auto values = keyValues(line);
    const auto it = values.find("padding");
    int top = 0, right = 0, bottom = 0, left = 0;
    // All four numbers must be read. They come as top, right, bottom, left but are stored starting
    // with left: "1,2,3,4" becomes {4, 1, 2, 3}.
    if (it == values.end() || std::sscanf(it->second.c_str(), "%d,%d,%d,%d", &top, &right, &bottom, &left) != 4) {
        KTLog("KTBMFontConfiguration: an info line without padding; skipped");
        return;
    }
    m_tPadding = {left, top, right, bottom};
}

void KTBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    long height = 0;
    if (!integerOf(keyValues(line), "lineHeight", 0, 65535, &height)) {
        KTLog("KTBMFontConfiguration: a common line without a usable lineHeight; skipped");
        return;
    }
    m_nCommonHeight = static_cast<int>(height);
}

void KTBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    // Read between quotes instead of through keyValues, which would cut a name at its first blank.
    const size_t open = line.find('"');
    // A missing opening quote is passed on as npos, so the test below covers either quote missing
    // as well as an empty name.
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos || close == open + 1) {
        KTLog("KTBMFontConfiguration: a page line without a file name; skipped");
        return;
    }
    const std::string fileName = line.substr(open + 1, close - open - 1);
    // With several page lines, the last usable one decides the atlas.
    m_sAtlasName = KTFileUtils::sharedFileUtils()->fullPathFromRelativeFile(fileName.c_str(), fntFile);
}

void KTBMFontConfiguration::parseCharacterDefinition(const std::string& line)
{
    const auto values = keyValues(line);
    // Limits checked before the casts below, so narrowing to short cannot change a value.
    constexpr long kShortMin = std::numeric_limits<short>::min();
    constexpr long kShortMax = std::numeric_limits<short>::max();
    long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, width = 0, height = 0;
    // Texts are UTF-16: an id beyond 0xFFFF could never be shown.
    if (!integerOf(values, "id", 0, 0xFFFF, &id) || !coordinateOf(values, "x", &x) ||
        !coordinateOf(values, "y", &y) || !coordinateOf(values, "width", &width) ||
        !coordinateOf(values, "height", &height) || !integerOf(values, "xoffset", kShortMin, kShortMax, &xOffset) ||
        !integerOf(values, "yoffset", kShortMin, kShortMax, &yOffset) ||
        !integerOf(values, "xadvance", kShortMin, kShortMax, &xAdvance)) {
        KTLog("KTBMFontConfiguration: a char line with a missing or unusable key; skipped");
        return;
    }
    // Reached only when all eight keys are usable, so no half-filled glyph is stored.
    ktBMFontDef def;
    def.charID = static_cast<unsigned int>(id);
    def.rect = KTRect(x, y, width, height);
    def.xOffset = static_cast<short>(xOffset);
    def.yOffset = static_cast<short>(yOffset);
    def.xAdvance = static_cast<short>(xAdvance);
    // A repeated id replaces the earlier glyph. The character set is updated alongside, so each id
    // stored here is also listed there.
    m_glyphs[def.charID] = def;
    m_characterSet.insert(def.charID);
}

void KTBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    const auto values = keyValues(line);
    long first = 0, second = 0, amount = 0;
    // The 0xFFFF limit keeps each id within its half of the packed key; a larger second would
    // spill into the bits of first.
    if (!integerOf(values, "first", 0, 0xFFFF, &first) || !integerOf(values, "second", 0, 0xFFFF, &second) ||
        !integerOf(values, "amount", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &amount)) {
        KTLog("KTBMFontConfiguration: a kerning line with a missing or unusable key; skipped");
        return;
    }
    m_kerning[(uint32_t(first) << 16) | uint32_t(second)] = static_cast<int>(amount);
}

KTBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (fntFile == nullptr)
        return nullptr;
    // The key is the name exactly as passed, so two spellings of one path are parsed and cached
    // separately.
    if (s_pConfigurations != nullptr) {
        if (KTObject* cached = s_pConfigurations->objectForKey(std::string(fntFile)))
            return static_cast<KTBMFontConfiguration*>(cached);
    }
    KTBMFontConfiguration* pConfig = KTBMFontConfiguration::create(fntFile);
    // Failures are not cached, so a later call with the same name tries the file again.
    if (pConfig == nullptr)
        return nullptr;
    if (s_pConfigurations == nullptr) {
        s_pConfigurations = new KTDictionary();
    }
    s_pConfigurations->setObject(pConfig, std::string(fntFile));
    return pConfig;
}

void FNTConfigRemoveCache()
{
    if (s_pConfigurations != nullptr) {
        s_pConfigurations->removeAllObjects();
        s_pConfigurations->release();
        // Reset so that the next load builds a new dictionary instead of using the released one.
        s_pConfigurations = nullptr;
    }
}

} // namespace kite
