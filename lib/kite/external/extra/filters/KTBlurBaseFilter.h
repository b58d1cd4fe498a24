#pragma once
// The base of the horizontal, vertical and Gaussian blurs: the blur size
// (0.1 until set), passed to the program as u_radius. setParameter stores
// the blur size, not the inherited parameter, and builds the program. The
// Gaussian blurs also step over a resolution (u_resolution), 1024 once
// initSprite ran.

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTBlurBaseFilter : public KTSingleFloatParamFilter
{
public:
    KTBlurBaseFilter() = default;

    /// Stores the blur size and builds the program.
    void setParameter(float blurSize) override;
    /// A blur with a resolution sets it to 1024 (it builds no program).
    void initSprite(KTFilteredSprite* sprite) override;

protected:
    /// A resolution of 0: the blur has none.
    KTBlurBaseFilter(const char* shaderName, const char* vertexSource, const char* fragmentSource,
                     unsigned attributes, float resolution);

    /// u_radius, and u_resolution when the blur has one.
    void setUniforms(KTGLProgram* program) override;

    float m_blurSize = 0.1f;

private:
    float m_resolution = 0.0f;
};

} // namespace kite::extension
