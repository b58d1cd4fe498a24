#pragma once
// The base of the horizontal, vertical and Gaussian blurs: the blur size
// (0.1 until set), passed to the program as u_radius. setParameter stores
// the blur size, not the inherited parameter, and builds the program.

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTBlurBaseFilter : public KTSingleFloatParamFilter
{
public:
    KTBlurBaseFilter() = default;

    /// Stores the blur size and builds the program.
    void setParameter(float blurSize) override;

protected:
    KTBlurBaseFilter(const char* shaderName, const char* vertexSource, const char* fragmentSource,
                     unsigned attributes);

    /// u_radius.
    void setUniforms(KTGLProgram* program) override;

    float m_blurSize = 0.1f;
};

} // namespace kite::extension
