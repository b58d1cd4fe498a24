#pragma once
// Lifts a haze off the image: d = v x slope + distance (v the texture's
// vertical coordinate), colour and alpha become (c - d) / (1 - d). Both
// numbers are kept within [-0.5, 0.5]; the program is built by the
// two-number forms.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTHazeFilter : public KTFilter
{
public:
    /// Autoreleased, distance and slope 0; no program yet.
    static KTHazeFilter* create();
    /// Autoreleased, with setParameter(hazeDistance, slope).
    static KTHazeFilter* create(float hazeDistance, float slope);

    KTHazeFilter();

    void setParameter(float hazeDistance, float slope);

protected:
    void setUniforms(KTGLProgram* program) override;

private:
    float m_hazeDistance = 0.0f;
    float m_slope = 0.0f;
};

} // namespace kite::extension
