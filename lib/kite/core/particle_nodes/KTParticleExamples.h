#pragma once
// The eleven ready-made effects. Each is a quad particle system in gravity
// mode that fills in its own values (KTParticleExamples.cpp) and shows the
// built-in particle texture; create() uses the effect's own particle count.

#include "kite/core/particle_nodes/KTParticlePreset.h"

namespace kite {

class KTParticleFire : public KTParticlePreset<KTParticleFire>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleFireworks : public KTParticlePreset<KTParticleFireworks>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleSun : public KTParticlePreset<KTParticleSun>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleGalaxy : public KTParticlePreset<KTParticleGalaxy>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleFlower : public KTParticlePreset<KTParticleFlower>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleMeteor : public KTParticlePreset<KTParticleMeteor>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleSpiral : public KTParticlePreset<KTParticleSpiral>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleExplosion : public KTParticlePreset<KTParticleExplosion>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleSmoke : public KTParticlePreset<KTParticleSmoke>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleSnow : public KTParticlePreset<KTParticleSnow>
{
public:
    static const ktParticlePreset& preset();
};

class KTParticleRain : public KTParticlePreset<KTParticleRain>
{
public:
    static const ktParticlePreset& preset();
};

} // namespace kite
