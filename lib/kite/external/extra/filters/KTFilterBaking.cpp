/*
 * Renders nodes off screen and turns the pixels into a standalone texture. ktFilterBakeTarget
 * supplies the target, or null, which must be checked before ktFilterBake, since that uses the
 * target at once.
 */
#include "kite/external/extra/filters/KTFilterBaking.h"

#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/OpenGLES.h"

namespace kite::extension {

KTRenderTexture* ktFilterBakeTarget(const KTSize& size)
{
    // A source's size may come from a script's frame: GL's own limit is
    // checked before the size reaches an int (NaN fails every comparison).
    GLint largest = 0;
    // Starting from 0 means that a query which writes nothing rejects every size.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const auto side = float(largest);
    if (!(size.width >= 1 && size.height >= 1 && size.width <= side && size.height <= side)) {
        KTLog("KTFilter: cannot bake an image of %g x %g points", double(size.width), double(size.height));
        return nullptr;
    }
    // 100.7 points become 100; the check above keeps both sides at 1 or more after truncation.
    return KTRenderTexture::create(int(size.width), int(size.height));
}

KTTexture2D* ktFilterBake(KTRenderTexture* target, std::initializer_list<KTNode*> nodes)
{
    target->beginWithClear(0, 0, 0, 0);
    for (KTNode* node : nodes)
        node->visit();
    target->end();
    // The pixels are read only after end has closed the drawing begun above.
    KTImage* image = target->newKTImage(true);
    if (image == nullptr) {
        KTLog("KTFilter: the baked image cannot be read back");
        return nullptr;
    }
    auto* texture = new KTTexture2D();
    const bool uploaded = texture->initWithImage(image);
    // The image is released whether or not the upload worked.
    image->release();
    return ktAutoreleasedIf(texture, uploaded);
}

} // namespace kite::extension
