#include "kite/external/extra/filters/KTBlurBaseFilter.h"

#include "kite/core/gl/KTGLProgram.h"

namespace kite::extension {

KTBlurBaseFilter::KTBlurBaseFilter(const char* shaderName, const char* vertexSource, const char* fragmentSource,
                                   unsigned attributes)
    : KTSingleFloatParamFilter(shaderName, vertexSource, fragmentSource, attributes)
{
}

void KTBlurBaseFilter::setParameter(float blurSize)
{
    m_blurSize = blurSize;
    initProgram();
}

void KTBlurBaseFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_radius"), m_blurSize);
}

} // namespace kite::extension
