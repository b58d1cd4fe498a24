#pragma once
// Shared by the particle tests: an emitter that records the positions it is
// asked to draw, property-list writers for particle files, and the emitter
// set-up of a still particle (no speed, long life, white).

#include "kite/core/director/KTScheduler.h"
#include "kite/core/particle_nodes/KTParticleSystem.h"

#include "core/sprite_nodes/SpriteTestSupport.h"
#include "support/DataEncoders.h"

#include <map>
#include <string>
#include <vector>

namespace kite::test {

/// Records every position handed to the drawing hook.
class RecordingEmitter : public KTParticleSystem
{
public:
    void updateQuadWithParticle(sKTParticle*, const KTPoint& newPosition) override { drawn.push_back(newPosition); }
    std::vector<KTPoint> drawn;
};

/// Gravity mode, no speed or variance, lives 100 s, white, emits at once.
inline void makeStill(KTParticleSystem* system, float size = 8)
{
    system->setLife(100);
    system->setEmissionRate(1000);
    system->setDuration(kKTParticleDurationInfinity);
    system->setStartSize(size);
    system->setEndSize(kKTParticleStartSizeEqualToEndSize);
    system->setStartColor({1, 1, 1, 1});
    system->setEndColor({1, 1, 1, 1});
}

/// A particle property list: keys as given (every value a <real>, or the
/// raw element when it starts with '<').
inline std::string particlePlist(const std::map<std::string, std::string>& values)
{
    std::string body;
    for (const auto& [key, value] : values)
        body += plistKey(key, !value.empty() && value[0] == '<' ? value : "<real>" + value + "</real>");
    return plistDocument(body);
}

/// Drawing tests of emitters. Emitters schedule their updates, and the
/// scheduler holds them: every test ends with the scheduler emptied.
class ParticleGLTest : public SpriteGLTest
{
protected:
    /// A new emitter held by the test.
    template <typename T = RecordingEmitter> T* emitter(unsigned int total)
    {
        T* system = new T();
        EXPECT_TRUE(system->initWithTotalParticles(total));
        held.push_back(system);
        return system;
    }

    void TearDown() override
    {
        KTDirector::sharedDirector()->getScheduler()->unscheduleAll();
        for (KTNode* node : held)
            node->release();
        SpriteGLTest::TearDown();
    }

    std::vector<KTNode*> held;
};

} // namespace kite::test
