// Rich-text markup (texts from game servers and players: chat, mail,
// notices) parsed into runs and laid out as labels by the rich-text node,
// with a headless GL ES 2.0 context current for the labels' textures. The
// first byte gives the wrapping width (0: none given).

#include "FuzzSupport.h"

#include "kite/core/gl/KTTextureCache.h"
#include "kite/game_client/RVRichText.h"
#include "kite/game_client/TextArray.h"
#include "kite/game_client/TextInfo.h"

#include <cstdlib>
#include <string>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every run is drawn into a texture: longer texts only cost time.
    if (!fuzz::glContext() || size < 1 || size > 512)
        return 0;
    const std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);
    const ktColor3B white = {255, 255, 255};
    TextArray* runs = TextArray::create(markup.c_str(), "Sans", white, 12);
    for (unsigned int i = 0; i < runs->count(); ++i) {
        if (runs->getTextInfo(i)->text.size() > markup.size())
            std::abort(); // a run is a piece of the markup
    }
    if (runs->getTextInfo(runs->count()) != nullptr)
        std::abort();
    RVRichText* node = RVRichText::createWithStringAndMaxWitdh(markup.c_str(), 12, "Sans", white, data[0] * 2);
    node->onEnter();
    node->onExit();
    fuzz::endFrame();
    KTTextureCache::sharedTextureCache()->removeAllTextures();
    return 0;
}
