#pragma once
// Sharpens against the four neighbours one step away (width and height
// factors, in texture coordinates): rgb = centre x (1 + 4 s) - neighbours x s,
// alpha from the lower neighbour. The step is given directly, or as an
// integer amount that initSprite divides by the sprite's size. The program
// is built by initSprite only.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTSharpenFilter : public KTFilter
{
public:
    /// Autoreleased, everything 0; no program yet.
    static KTSharpenFilter* create();
    /// Autoreleased, with setParameter(sharpness, widthFactor, heightFactor).
    static KTSharpenFilter* create(float sharpness, float widthFactor, float heightFactor);
    /// Autoreleased, with setParameter(sharpness, amount).
    static KTSharpenFilter* create(float sharpness, int amount);

    KTSharpenFilter();

    void setParameter(float sharpness, float widthFactor, float heightFactor);
    void setParameter(float sharpness, int amount);
    /// With an amount other than 0, the factors become amount / the sprite's
    /// content width and height; then builds the program.
    void initSprite(KTFilteredSprite* sprite) override;

protected:
    void setUniforms(KTGLProgram* program) override;

private:
    float m_sharpness = 0.0f;
    float m_widthFactor = 0.0f;
    float m_heightFactor = 0.0f;
    int m_amount = 0;
};

} // namespace kite::extension
