#pragma once
// The base of the filters that take one number. Each subclass clamps or
// converts the number before storing it; storing it builds the program.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTSingleFloatParamFilter : public KTFilter
{
public:
    KTSingleFloatParamFilter() = default;

    /// Stores the value and builds the program.
    virtual void setParameter(float param);

protected:
    /// A filter over the position-texture vertex stage whose uniform
    /// `uniformName` (static text) takes the parameter, which starts at
    /// defaultValue.
    KTSingleFloatParamFilter(const char* shaderName, const char* fragmentSource, const char* uniformName,
                             float defaultValue);
    /// A filter with sources of its own and no uniform for the parameter.
    KTSingleFloatParamFilter(const char* shaderName, const char* vertexSource, const char* fragmentSource,
                             unsigned attributes);

    /// Sets the parameter's uniform, when the filter has one.
    void setUniforms(KTGLProgram* program) override;

    float m_param = 0.0f;

private:
    const char* m_uniformName = nullptr;
};

} // namespace kite::extension
