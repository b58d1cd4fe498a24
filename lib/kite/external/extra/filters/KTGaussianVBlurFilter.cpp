#include "kite/external/extra/filters/KTGaussianVBlurFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGaussianVBlurFilter* KTGaussianVBlurFilter::create()
{
    auto* filter = new KTGaussianVBlurFilter();
    filter->autorelease();
    return filter;
}

KTGaussianVBlurFilter* KTGaussianVBlurFilter::create(float radius)
{
    KTGaussianVBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

KTGaussianVBlurFilter::KTGaussianVBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_gaussian_vblur", filter_shaders::positionTextureColorVert(), filter_shaders::kGaussianVBlurFrag,
                       kAttribPosition | kAttribTexCoord | kAttribColor)
{
}

void KTGaussianVBlurFilter::initSprite(KTFilteredSprite* sprite)
{
    if (hasSprite(sprite, "KTGaussianVBlurFilter"))
        m_resolution = 1024.0f;
}

void KTGaussianVBlurFilter::setUniforms(KTGLProgram* program)
{
    KTBlurBaseFilter::setUniforms(program);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_resolution"), m_resolution);
}

} // namespace kite::extension
