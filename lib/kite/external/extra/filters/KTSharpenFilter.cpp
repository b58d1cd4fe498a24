/*
 * Sharpens with a sampling step that is either given directly or derived from the sprite's size.
 * Both setParameter forms only store numbers; initSprite settles the step and starts the program
 * build, and setUniforms uploads it with the sharpness. A changed parameter therefore needs
 * another initSprite to take effect.
 */
#include "kite/external/extra/filters/KTSharpenFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"
#include "kite/external/extra/filters/KTFilteredSprite.h"

namespace kite::extension {

KTSharpenFilter* KTSharpenFilter::create()
{
    auto* filter = new KTSharpenFilter();
    filter->autorelease();
    return filter;
}

KTSharpenFilter* KTSharpenFilter::create(float sharpness, float widthFactor, float heightFactor)
{
    KTSharpenFilter* filter = create();
    filter->setParameter(sharpness, widthFactor, heightFactor);
    return filter;
}

KTSharpenFilter* KTSharpenFilter::create(float sharpness, int amount)
{
    KTSharpenFilter* filter = create();
    filter->setParameter(sharpness, amount);
    return filter;
}

KTSharpenFilter::KTSharpenFilter()
    : KTFilter("ktFilterShader_sharpen", filter_shaders::kSharpenVert, filter_shaders::kSharpenFrag,
               kAttribPosition | kAttribColor | kAttribTexCoord)
{
}

void KTSharpenFilter::setParameter(float sharpness, float widthFactor, float heightFactor)
{
    m_sharpness = sharpness;
    m_widthFactor = widthFactor;
    m_heightFactor = heightFactor;
}

void KTSharpenFilter::setParameter(float sharpness, int amount)
{
    // The factors are left untouched here, because the sprite whose size they depend on is not
    // known yet.
    m_sharpness = sharpness;
    m_amount = amount;
}

void KTSharpenFilter::initSprite(KTFilteredSprite* sprite)
{
    if (!hasSprite(sprite, "KTSharpenFilter"))
        return;
    // An amount of 0 means the factors were given directly and are used as they stand. Otherwise
    // amount 2 on a 100 x 50 sprite gives 0.02 and 0.04, worked out afresh for the sprite of each
    // call.
    if (m_amount != 0) {
        const KTSize& size = sprite->getContentSize();
        m_widthFactor = 1.0f / size.width * float(m_amount);
        m_heightFactor = 1.0f / size.height * float(m_amount);
    }
    initProgram();
}

void KTSharpenFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_sharpness"), m_sharpness);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_widthFactor"), m_widthFactor);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_heightFactor"), m_heightFactor);
}

} // namespace kite::extension
