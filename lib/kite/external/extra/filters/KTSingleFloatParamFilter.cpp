/*
 * Carries one number from setParameter to a named shader uniform. Subclasses pass their adjusted
 * value down to setParameter, which stores it and starts the build; setUniforms uploads it.
 */
#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTSingleFloatParamFilter::KTSingleFloatParamFilter(const char* shaderName, const char* fragmentSource,
                                                   const char* uniformName, float defaultValue)
    : KTFilter(shaderName, filter_shaders::positionTextureVert(), fragmentSource, kAttribPosition | kAttribTexCoord),
      m_param(defaultValue), m_uniformName(uniformName)
{
}

// Leaves the uniform name null and the parameter 0, so a subclass built this way has to override
// setUniforms to get its number into the shader.
KTSingleFloatParamFilter::KTSingleFloatParamFilter(const char* shaderName, const char* vertexSource,
                                                   const char* fragmentSource, unsigned attributes)
    : KTFilter(shaderName, vertexSource, fragmentSource, attributes)
{
}

void KTSingleFloatParamFilter::setParameter(float param)
{
    m_param = param;
    // Follows the assignment because setUniforms reads m_param.
    initProgram();
}

void KTSingleFloatParamFilter::setUniforms(KTGLProgram* program)
{
    if (m_uniformName != nullptr)
        program->setUniformLocationWith1f(program->getUniformLocationForName(m_uniformName), m_param);
}

} // namespace kite::extension
