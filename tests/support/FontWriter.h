#pragma once
// The tests' own TrueType font, written byte by byte: small enough to fuzz
// and to embed, with every kind of glyph the text rasteriser meets (empty,
// simple outlines with curves, a scaled composite) and a Unicode character
// map in format 4 (run by delta and by glyph array).

#include <string>

namespace kite::test {

/// The glyphs of writeBlockFont, 1000 units to the em (ascender 800, descender -200).
enum BlockGlyph : int {
    kBlockMissing = 0,  ///< .notdef, a hollow box; also every character not below
    kBlockSpace = 1,    ///< U+0020, no outline, 300 units wide
    kBlockLetter = 2,   ///< U+0021..U+007E, a block with a curved top, 600 units wide
    kBlockIdeograph = 3, ///< U+4E00..U+4E0F, a full-width bar, 1000 units wide
    kBlockMark = 4,     ///< U+0300..U+030F, the letter at half size above the line, no advance
};

/// The font file's bytes.
std::string writeBlockFont();

} // namespace kite::test
