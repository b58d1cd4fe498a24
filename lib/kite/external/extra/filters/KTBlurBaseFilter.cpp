/*
 * Keeps the radius and the optional resolution of a blur and hands them to its shader.
 * setParameter stores the radius and requests the program; the values reach the program later,
 * when draw calls setUniforms.
 */
#include "kite/external/extra/filters/KTBlurBaseFilter.h"

#include "kite/core/gl/KTGLProgram.h"

namespace kite::extension {

KTBlurBaseFilter::KTBlurBaseFilter(const char* shaderName, const char* vertexSource, const char* fragmentSource,
                                   unsigned attributes, float resolution)
    : KTSingleFloatParamFilter(shaderName, vertexSource, fragmentSource, attributes), m_resolution(resolution)
{
}

void KTBlurBaseFilter::setParameter(float blurSize)
{
    m_blurSize = blurSize;
    initProgram();
}

void KTBlurBaseFilter::initSprite(KTFilteredSprite* sprite)
{
    // Zero marks a blur without a resolution: it stays zero here, and setUniforms then leaves
    // u_resolution alone.
    if (m_resolution > 0 && hasSprite(sprite, "KTBlurBaseFilter"))
        m_resolution = 1024.0f;
}

void KTBlurBaseFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_radius"), m_blurSize);
    if (m_resolution > 0)
        program->setUniformLocationWith1f(program->getUniformLocationForName("u_resolution"), m_resolution);
}

} // namespace kite::extension
