/*
 * Derives a per-sprite blur step from a size and an angle. setParameter only stores the two
 * numbers, because the step also needs the sprite's width; initSprite computes it and starts the
 * program build, and setUniforms uploads it.
 */
#include "kite/external/extra/filters/KTMotionBlurFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"
#include "kite/external/extra/filters/KTFilteredSprite.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

KTMotionBlurFilter* KTMotionBlurFilter::create()
{
    auto* filter = new KTMotionBlurFilter();
    filter->autorelease();
    return filter;
}

KTMotionBlurFilter* KTMotionBlurFilter::create(float blurSize, float angle)
{
    KTMotionBlurFilter* filter = create();
    filter->setParameter(blurSize, angle);
    return filter;
}

KTMotionBlurFilter::KTMotionBlurFilter()
    : KTFilter("ktFilterShader_motion_blur", filter_shaders::kMotionBlurVert, filter_shaders::kMotionBlurFrag,
               kAttribPosition | kAttribTexCoord)
{
}

void KTMotionBlurFilter::setParameter(float blurSize, float angle)
{
    m_blurSize = std::max(blurSize, 0.0f);
    m_blurAngle = angle;
}

void KTMotionBlurFilter::initSprite(KTFilteredSprite* sprite)
{
    if (!hasSprite(sprite, "KTMotionBlurFilter"))
        return;
    const float width = sprite->getContentSize().width;
    const float radians = m_blurAngle * float(M_PI) / 180.0f;
    // With size 4, angle 30 and a width of 200 the step is about (0.0173, 0.01): 4 x 0.866 / 200
    // and 4 x 0.5 / 200.
    m_texelStep[0] = m_blurSize * std::cos(radians) / width;
    m_texelStep[1] = m_blurSize * std::sin(radians) / width;
    // The step must be complete before this, as setUniforms reads it from the field.
    initProgram();
}

void KTMotionBlurFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith2f(program->getUniformLocationForName("u_directionalTexelStep"), m_texelStep[0],
                                      m_texelStep[1]);
}

} // namespace kite::extension
