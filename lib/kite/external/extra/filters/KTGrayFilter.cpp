/*
 * Holds four channel weights and passes them to the grey shader as one vec4. Unlike the gamma and
 * blur filters, create builds the program at once, so the default weights work without a
 * setParameter call.
 */
#include "kite/external/extra/filters/KTGrayFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGrayFilter* KTGrayFilter::create()
{
    auto* filter = new KTGrayFilter();
    filter->initProgram();
    filter->autorelease();
    return filter;
}

KTGrayFilter* KTGrayFilter::create(float r, float g, float b, float a)
{
    KTGrayFilter* filter = create();
    filter->setParameter(r, g, b, a);
    return filter;
}

KTGrayFilter::KTGrayFilter()
    : KTFilter("ktFilterShader_gray", filter_shaders::positionTextureColorVert(), filter_shaders::kGrayFrag,
               kAttribPosition | kAttribColor | kAttribTexCoord)
{
}

void KTGrayFilter::setParameter(float r, float g, float b, float a)
{
    m_weights[0] = r;
    m_weights[1] = g;
    m_weights[2] = b;
    m_weights[3] = a;
    initProgram();
}

void KTGrayFilter::setUniforms(KTGLProgram* program)
{
    // With the default weights a texel of (1, 0.5, 0, 1) gives 0.299 + 0.2935 = 0.5925; the zero
    // fourth weight keeps alpha out of the sum.
    program->setUniformLocationWith4f(program->getUniformLocationForName("u_grayParam"), m_weights[0], m_weights[1],
                                      m_weights[2], m_weights[3]);
}

} // namespace kite::extension
