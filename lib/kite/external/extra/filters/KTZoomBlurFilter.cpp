/*
 * Supplies a blur size and a centre point to the zoom shader. setParameter stores the three
 * numbers and starts the program build, and setUniforms uploads them, the centre as a single
 * two-component uniform.
 */
#include "kite/external/extra/filters/KTZoomBlurFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTZoomBlurFilter* KTZoomBlurFilter::create()
{
    auto* filter = new KTZoomBlurFilter();
    filter->autorelease();
    return filter;
}

KTZoomBlurFilter* KTZoomBlurFilter::create(float blurSize, float centerX, float centerY)
{
    KTZoomBlurFilter* filter = create();
    filter->setParameter(blurSize, centerX, centerY);
    return filter;
}

KTZoomBlurFilter::KTZoomBlurFilter()
    : KTFilter("ktFilterShader_zoom_blur", filter_shaders::positionTextureVert(), filter_shaders::kZoomBlurFrag,
               kAttribPosition | kAttribTexCoord)
{
}

void KTZoomBlurFilter::setParameter(float blurSize, float centerX, float centerY)
{
    m_blurSize = blurSize;
    m_centerX = centerX;
    m_centerY = centerY;
    // All three fields are set first, since setUniforms takes its values from them; a centre of
    // (0, 0) would otherwise be paired with the previous size or coordinate.
    initProgram();
}

void KTZoomBlurFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_blurSize"), m_blurSize);
    program->setUniformLocationWith2f(program->getUniformLocationForName("u_blurCenter"), m_centerX, m_centerY);
}

} // namespace kite::extension
