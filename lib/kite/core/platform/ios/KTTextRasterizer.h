#pragma once
// The platform text rasteriser behind every system-font label: draws a UTF-8
// string into a premultiplied RGBA bitmap with FreeType, using a font found by
// name through the font catalog (fontconfig on the desktop). The bitmap's size, margins and alignment follow the
// engine's rules: the box is the requested size or the text's, made even plus
// a 2-pixel margin, and grown by the room a stroke or shadow needs.

#include <cstddef>
#include <string>

namespace kite {

class KTBitmap;

class KTTextRasterizer
{
public:
    struct Options {
        /// Requested box in pixels; 0 (or less) fits the text. A width also
        /// wraps the text at word boundaries (anywhere between CJK characters).
        int width = 0;
        int height = 0;
        /// High nibble vertical (1 top, 2 bottom, 3 centre), low nibble
        /// horizontal (1 left, 2 right, 3 centre).
        unsigned char align = 0x11;
        /// A family name or a font file name: only the last path component
        /// without extension counts ("fonts/Marker Felt.ttf" names "Marker
        /// Felt"). The font catalog picks the closest installed family and falls
        /// back through its own order (the system's sans-serif) for a missing
        /// family and, glyph by glyph, for characters the font lacks.
        std::string fontName;
        /// Em size in pixels; must be positive.
        int fontSize = 0;
        /// Fill colour, components 0 to 1.
        float fillR = 1, fillG = 1, fillB = 1;
        /// A black shadow of one third opacity under the text, offset in
        /// pixels (positive y moves it up) and blurred by shadowBlur pixels.
        bool shadow = false;
        float shadowDX = 0, shadowDY = 0, shadowBlur = 0;
        /// An outline of strokeSize pixels centred on the glyph edges, drawn
        /// over the fill.
        bool stroke = false;
        float strokeR = 0, strokeG = 0, strokeB = 0, strokeSize = 0;
    };

    /// Renders text (UTF-8). False, with a log line and out untouched, for null
    /// or ill-formed text, a non-positive font size, no usable font, or a
    /// bitmap over KTBitmap's limits. Safe on any thread (fonts are shared
    /// under a lock).
    static bool rasterize(const char* text, const Options& options, KTBitmap& out);

    /// Renders text with the first face of a font file held in memory (size
    /// bytes at font) instead of one found by name: options.fontName does not
    /// count and nothing falls back, characters the font lacks draw as its
    /// missing-glyph shape. False, with a log line and out untouched, as
    /// rasterize, and for bytes FreeType cannot read as a scalable font.
    static bool rasterizeWithFont(const char* text, const Options& options, const unsigned char* font,
                                  size_t size, KTBitmap& out);
};

} // namespace kite
