#pragma once
// One parsed bitmap font: a text file of the BMFont text format (.fnt) that
// describes glyph rectangles in one page image, the line height and kerning
// pairs. Fonts may come in downloaded packages: a line missing a key it needs,
// or with an id or a rectangle out of range, is skipped (logged).
// Parsed fonts are shared through the process-wide cache of
// FNTConfigLoadFile. Geometry in pixels.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kite {

/// One glyph of a font: its rectangle in the page image and its placement.
struct ktBMFontDef {
    unsigned int charID = 0;
    KTRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

/// Stored, not used by the layout.
struct ktBMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class KTBMFontConfiguration : public KTObject
{
public:
    /// Parses the file (through the search paths); autoreleased, null when
    /// it cannot be read.
    static KTBMFontConfiguration* create(const char* fntFile);

    bool initWithFNTfile(const char* fntFile);

    /// The glyph of a character, or null.
    const ktBMFontDef* glyph(unsigned int charID) const;
    /// The amount of the pair, 0 when the font has none.
    int kerningAmount(unsigned short first, unsigned short second) const;

    const std::unordered_set<unsigned int>& getCharacterSet() const { return m_characterSet; }
    int getCommonHeight() const { return m_nCommonHeight; }
    const ktBMFontPadding& getPadding() const { return m_tPadding; }
    /// Full path of the page image; empty when the file names none.
    const std::string& getAtlasName() const { return m_sAtlasName; }

private:
    void parseConfigFile(const std::string& contents, const char* fntFile);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile);
    void parseCharacterDefinition(const std::string& line);
    void parseKerningEntry(const std::string& line);

    std::unordered_map<unsigned int, ktBMFontDef> m_glyphs;
    int m_nCommonHeight = 0;
    ktBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    /// Keyed by (first & 0xFFFF) << 16 | (second & 0xFFFF).
    std::unordered_map<uint32_t, int> m_kerning;
    std::unordered_set<unsigned int> m_characterSet;
};

/// The cached configuration of that file name, parsed and cached on first
/// request; null (nothing cached) when the file cannot be read.
KTBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
/// Empties and frees the cache; labels keep the configurations they hold.
void FNTConfigRemoveCache();

} // namespace kite
