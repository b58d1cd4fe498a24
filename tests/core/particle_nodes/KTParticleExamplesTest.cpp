// The ready-made effects: their counts, rates, places and blending, and the
// one built-in texture they share.

#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/particle_nodes/KTParticleExamples.h"

#include "ParticleTestSupport.h"
#include "support/FakeGLView.h"

namespace kite {
namespace {

using namespace test;

// Every expected place in the tables below is laid out on the 480 by 320 view held here: (240,
// 160) is its centre, and snow at y = 330 starts 10 points above the top edge. The view has to be
// in the director before an effect is created, which is why SetUp attaches it.
class KTParticleExamplesTest : public ParticleGLTest
{
protected:
    void SetUp() override
    {
        ParticleGLTest::SetUp();
        KTDirector::sharedDirector()->setOpenGLView(&view);
    }
    void TearDown() override
    {
        // The view is a member of this fixture, so the director is ended and given one more pass
        // of its loop before the fixture, and the view with it, is destroyed.
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        ParticleGLTest::TearDown();
    }

    FakeGLView view{480, 320};
};

TEST_F(KTParticleExamplesTest, EachEffectHasItsCountRatePlaceAndBlending)
{
    struct Row {
        const char* name;
        // A lambda without captures converts to this pointer only if its return type matches
        // exactly, hence the cast to the common base in each row.
        KTParticleSystemQuad* (*make)();
        unsigned int count;
        // Kept as the division where the rate follows from the count: the explosion's 7000 a
        // second fills its 700 places in the 0.1 s it runs.
        float rate;
        KTPoint position;
        bool additive;
        bool opacityModifiesRGB;
    };
    const Row rows[] = {
        {"fire", [] { return static_cast<KTParticleSystemQuad*>(KTParticleFire::create()); }, 250, 250 / 3.0f,
         KTPoint(240, 60), true, true},
        {"sun", [] { return static_cast<KTParticleSystemQuad*>(KTParticleSun::create()); }, 350, 350, KTPoint(240, 160),
         true, false},
        {"fireworks", [] { return static_cast<KTParticleSystemQuad*>(KTParticleFireworks::create()); }, 1500,
         1500 / 3.5f, KTPoint(240, 160), false, true},
        {"explosion", [] { return static_cast<KTParticleSystemQuad*>(KTParticleExplosion::create()); }, 700, 7000,
         KTPoint(240, 160), false, true},
        {"smoke", [] { return static_cast<KTParticleSystemQuad*>(KTParticleSmoke::create()); }, 200, 50,
         KTPoint(240, 0), false, true},
        {"snow", [] { return static_cast<KTParticleSystemQuad*>(KTParticleSnow::create()); }, 700, 10,
         KTPoint(240, 330), false, true},
        {"rain", [] { return static_cast<KTParticleSystemQuad*>(KTParticleRain::create()); }, 1000, 20,
         KTPoint(240, 320), false, true},
        {"spiral", [] { return static_cast<KTParticleSystemQuad*>(KTParticleSpiral::create()); }, 500, 500 / 12.0f,
         KTPoint(240, 160), false, true},
        {"galaxy", [] { return static_cast<KTParticleSystemQuad*>(KTParticleGalaxy::create()); }, 200, 50,
         KTPoint(240, 160), true, true},
        {"flower", [] { return static_cast<KTParticleSystemQuad*>(KTParticleFlower::create()); }, 250, 62.5f,
         KTPoint(240, 160), true, true},
        {"meteor", [] { return static_cast<KTParticleSystemQuad*>(KTParticleMeteor::create()); }, 150, 75,
         KTPoint(240, 160), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KTParticleSystemQuad* system = row.make();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), row.count);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), row.rate);
        EXPECT_TRUE(system->getPosition().equals(row.position));
        EXPECT_EQ(system->isBlendAdditive(), row.additive);
        EXPECT_EQ(system->getOpacityModifyRGB(), row.opacityModifiesRGB);
        // These two settings are the same for all effects, so they have no column in the table.
        EXPECT_EQ(system->getEmitterMode(), kKTParticleModeGravity);
        EXPECT_FLOAT_EQ(system->getEndSize(), kKTParticleStartSizeEqualToEndSize);
    }
}

TEST_F(KTParticleExamplesTest, SnowKeepsItsRateWhateverTheCountAndEffectsShareOneTexture)
{
    KTParticleSnow* snow = KTParticleSnow::createWithTotalParticles(50);
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->getTotalParticles(), 50u);
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), 10);
    // 60 steps of 0.1 s are 6 s, and 10 particles a second make 60 due, more than the 50 places.
    // The pool can only be full if the particles also outlive those 6 s.
    for (int i = 0; i < 60; ++i)
        snow->update(0.1f);
    EXPECT_TRUE(snow->isFull());

    KTParticleFire* fire = KTParticleFire::create();
    ASSERT_NE(fire->getTexture(), nullptr);
    // Comparing pointers proves that one texture object is shared, which equal pixels would not.
    EXPECT_EQ(fire->getTexture(), snow->getTexture());
    EXPECT_EQ(fire->getTexture(), KTTextureCache::sharedTextureCache()->textureForKey("__firePngData"));
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 32u);
}

TEST_F(KTParticleExamplesTest, TheExplosionStopsAfterATenthOfASecond)
{
    KTParticleExplosion* explosion = KTParticleExplosion::create();
    // 0.05 s at 7000 a second makes about 350 particles; the bound of 300 leaves room for
    // rounding.
    explosion->update(0.05f);
    EXPECT_TRUE(explosion->isActive());
    EXPECT_GT(explosion->getParticleCount(), 300u);
    // The elapsed time is now 0.11 s, past the 0.1 s limit. This update still emits before it
    // stops: about 770 would be due by now, and the pool caps them at 700.
    explosion->update(0.06f);
    EXPECT_FALSE(explosion->isActive());
    EXPECT_EQ(explosion->getParticleCount(), 700u);
}

} // namespace
} // namespace kite
