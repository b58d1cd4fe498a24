#pragma once
// The installed fonts that text of a family is drawn with, in order of
// preference, each adding characters the ones before it lack. The desktop
// asks fontconfig; the browser has only the fonts its page puts into the
// program's file system (web/KTFontCatalog.cpp).

#include <string>
#include <vector>

namespace kite {

class KTFontCatalog
{
public:
    /// A face of a font file.
    struct Font {
        std::string file;
        int index = 0;
    };

    /// The fonts for family ("" is the default family); empty when none is installed.
    static std::vector<Font> fontsFor(const std::string& family);
};

} // namespace kite
