/*
 * Draws a sprite through the vignette shader, whose only input is an area in pixels. initSprite
 * measures that area and requests the program; each later draw sends the stored size as
 * u_resolution.
 */
#include "kite/external/extra/filters/KTDropShadowFilter.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"
#include "kite/external/extra/filters/KTFilteredSprite.h"

namespace kite::extension {

KTDropShadowFilter* KTDropShadowFilter::create()
{
    auto* filter = new KTDropShadowFilter();
    filter->autorelease();
    return filter;
}

KTDropShadowFilter* KTDropShadowFilter::create(float)
{
    return create();
}

KTDropShadowFilter::KTDropShadowFilter()
    : KTFilter("ktFilterShader_drop_shadow", filter_shaders::positionTextureColorVert(),
               filter_shaders::kDropShadowFrag, kAttribPosition | kAttribTexCoord | kAttribColor)
{
}

void KTDropShadowFilter::setParameter(float) {}

void KTDropShadowFilter::initSprite(KTFilteredSprite* sprite)
{
    // Without a sprite there is no size to divide by in the shader, so no program is requested
    // either.
    if (!hasSprite(sprite, "KTDropShadowFilter"))
        return;
    // gl_FragCoord counts pixels.
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    const KTSize& size = sprite->getContentSize();
    // A sprite of 100 x 50 points at scale factor 2 gives 200 x 100. The size is read only here,
    // so a resized sprite needs another initSprite.
    m_resolution[0] = size.width * scale;
    m_resolution[1] = size.height * scale;
    initProgram();
}

void KTDropShadowFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith2f(program->getUniformLocationForName("u_resolution"), m_resolution[0],
                                      m_resolution[1]);
}

} // namespace kite::extension
