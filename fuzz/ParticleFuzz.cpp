// Particle-system dictionaries (property lists from game folders and hot
// updates), with their texture named beside them or embedded (base64 of a
// gzip or zlib stream of an image), read into an emitter with a headless
// GL ES 2.0 context current. An emitter that loads then runs a few frames.

#include "FuzzSupport.h"

#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::glContextWithImages({"fx.png"}))
        return 0;
    // In the bundle, so that the texture may be named beside it (or be the
    // file itself).
    fuzz::writeInput(data, size, "bundle/fx.plist");
    if (KTParticleSystemQuad* system = KTParticleSystemQuad::create("fx.plist")) {
        for (int frame = 0; frame < 4; ++frame)
            system->update(0.25f);
        // The emitter scheduled its own updates: the scheduler lets it go.
        system->unscheduleUpdate();
    }
    fuzz::endFrame();
    KTTextureCache::sharedTextureCache()->removeAllTextures();
    return 0;
}
