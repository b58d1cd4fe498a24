/*
 * Hands three colour factors to the RGB shader. setParameter stores them as given and starts the
 * program build; setUniforms uploads one uniform for each factor. For example, (1, 0.5, 0) keeps
 * red, halves green and removes blue.
 */
#include "kite/external/extra/filters/KTRGBFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTRGBFilter* KTRGBFilter::create()
{
    auto* filter = new KTRGBFilter();
    filter->autorelease();
    return filter;
}

KTRGBFilter* KTRGBFilter::create(float red, float green, float blue)
{
    KTRGBFilter* filter = create();
    filter->setParameter(red, green, blue);
    return filter;
}

KTRGBFilter::KTRGBFilter()
    : KTFilter("ktFilterShader_rgb", filter_shaders::positionTextureVert(), filter_shaders::kRGBFrag,
               kAttribPosition | kAttribTexCoord)
{
}

void KTRGBFilter::setParameter(float red, float green, float blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    // Building after all three assignments keeps setUniforms from reading a mix of old and new
    // factors.
    initProgram();
}

void KTRGBFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_redAdj"), m_red);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_greenAdj"), m_green);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_blueAdj"), m_blue);
}

} // namespace kite::extension
