#include "kite/external/extra/filters/KTGaussianHBlurFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGaussianHBlurFilter* KTGaussianHBlurFilter::create()
{
    auto* filter = new KTGaussianHBlurFilter();
    filter->autorelease();
    return filter;
}

KTGaussianHBlurFilter* KTGaussianHBlurFilter::create(float radius)
{
    KTGaussianHBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

KTGaussianHBlurFilter::KTGaussianHBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_gaussian_hblur", filter_shaders::positionTextureColorVert(), filter_shaders::kGaussianHBlurFrag,
                       kAttribPosition | kAttribTexCoord | kAttribColor)
{
}

void KTGaussianHBlurFilter::initSprite(KTFilteredSprite* sprite)
{
    if (hasSprite(sprite, "KTGaussianHBlurFilter"))
        m_resolution = 1024.0f;
}

void KTGaussianHBlurFilter::setUniforms(KTGLProgram* program)
{
    KTBlurBaseFilter::setUniforms(program);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_resolution"), m_resolution);
}

} // namespace kite::extension
