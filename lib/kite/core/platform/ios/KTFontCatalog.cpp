/*
 * Asks fontconfig for the scalable fonts that suit a family, best match first, and copies their
 * file names and face indices. The pattern is completed with the configured substitutions and
 * defaults before sorting, as fontconfig's matching expects.
 */
#include "kite/core/platform/ios/KTFontCatalog.h"

#include <fontconfig/fontconfig.h>

namespace kite {

std::vector<KTFontCatalog::Font> KTFontCatalog::fontsFor(const std::string& family)
{
    std::vector<Font> fonts;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return fonts;
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The first FcTrue trims fonts that add no characters to those before them.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // index stays 0, the first face, when the pattern has none.
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        // The name belongs to the font set, so it is copied before the set is destroyed.
        fonts.push_back({reinterpret_cast<const char*>(file), index});
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return fonts;
}

} // namespace kite
