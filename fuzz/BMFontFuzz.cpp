// Bitmap-font descriptions (.fnt text) from game folders and downloaded
// packages; every glyph and kerning pair read is then looked up.

#include "FuzzSupport.h"

#include "kite/core/label_nodes/KTBMFontConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeInput(data, size, "font.fnt");
    if (KTBMFontConfiguration* font = KTBMFontConfiguration::create(path.c_str())) {
        for (unsigned int id : font->getCharacterSet()) {
            if (font->glyph(id) == nullptr)
                std::abort(); // the character set lists only glyphs the font has
            font->kerningAmount(static_cast<unsigned short>(id), static_cast<unsigned short>(id));
        }
        font->getAtlasName();
    }
    fuzz::endFrame();
    return 0;
}
