#pragma once
// The base of the ready-made effects (KTParticleExamples.h): a quad particle
// system that only fills in emitter parameters from a table of values and
// shows the built-in particle texture.

#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

namespace kite {

/// The values of one ready-made effect (gravity mode). Window-relative
/// values are fractions of the window size in points, read at init.
struct ktParticlePreset {
    unsigned int defaultCount;
    float duration;
    KTPoint gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    /// Degrees.
    float angle, angleVar;
    /// Node position: windowPosition × window size + positionOffset.
    KTPoint windowPosition, positionOffset;
    /// Position variance: windowPosVar × window size + posVar.
    KTPoint windowPosVar, posVar;
    float life, lifeVar;
    float startSize, startSizeVar;
    /// Particles per second: fixedRate when not 0, else count ÷ rateDivisor.
    float rateDivisor, fixedRate;
    ktColor4F startColor, startColorVar, endColor, endColorVar;
    bool blendAdditive;
    /// Additive blending set before the texture, so opacityModifyRGB stays off.
    bool additiveFirst;
};

/// The built-in 32 × 32 particle texture, cached under "__firePngData";
/// null when it cannot be decoded.
KTTexture2D* ktParticlePresetTexture();

/// Applies preset to a system initialised with count particles.
void ktApplyParticlePreset(KTParticleSystemQuad* system, const ktParticlePreset& preset, unsigned int count);

template <class Self>
class KTParticlePreset : public KTParticleSystemQuad
{
public:
    /// Autoreleased, or null.
    static Self* create()
    {
        Self* system = new Self();
        return ktAutoreleasedIf(system, system->init());
    }
    static Self* createWithTotalParticles(unsigned int numberOfParticles)
    {
        Self* system = new Self();
        return ktAutoreleasedIf(system, system->initWithTotalParticles(numberOfParticles));
    }

    bool init() override { return initWithTotalParticles(Self::preset().defaultCount); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override
    {
        if (!KTParticleSystemQuad::initWithTotalParticles(numberOfParticles))
            return false;
        ktApplyParticlePreset(this, Self::preset(), numberOfParticles);
        return true;
    }
};

} // namespace kite
