// Particle batch nodes: atlas ranges in z order, removal and reordering,
// and one draw call for all emitters.

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/particle_nodes/KTParticleBatchNode.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include "ParticleTestSupport.h"

#include <cstring>

namespace kite {
namespace {

using namespace test;

// Supplies the green texture shared by the batch and its emitters, and helpers to build an emitter
// and inspect a quad.
class KTParticleBatchNodeTest : public ParticleGLTest
{
protected:
    void SetUp() override
    {
        ParticleGLTest::SetUp();
        // A fatal assertion in the base SetUp ends just that function, so the failure must be
        // checked here before a texture is created.
        if (!HasFatalFailure())
            sheet = texture(makePixels(4, 4, [](int, int) { return RGBA{0, 255, 0, 255}; }));
    }

    // The emitter gets the same texture as the batch node, and its position tells its particles
    // apart from those of other emitters.
    KTParticleSystemQuad* still(unsigned int total, const KTPoint& at)
    {
        KTParticleSystemQuad* system = KTParticleSystemQuad::createWithTotalParticles(total);
        makeStill(system, 4);
        system->setTexture(sheet);
        system->setPosition(at);
        return system;
    }

    // Compares all bytes with a zero-initialised quad, so a leftover colour or texture coordinate
    // counts as not empty.
    static bool quadIsEmpty(const ktV3F_C4B_T2F_Quad& quad)
    {
        static const ktV3F_C4B_T2F_Quad zero{};
        return memcmp(&quad, &zero, sizeof quad) == 0;
    }

    KTTexture2D* sheet = nullptr;
};

TEST_F(KTParticleBatchNodeTest, EmittersTakeAtlasRangesInZOrder)
{
    // The capacity of 4 is less than the nine quads needed, so adding the emitters also makes the
    // atlas grow.
    KTParticleBatchNode* batch = KTParticleBatchNode::createWithTexture(sheet, 4);
    KTParticleSystemQuad* a = still(3, KTPointZero);
    KTParticleSystemQuad* b = still(3, KTPointZero);
    KTParticleSystemQuad* c = still(3, KTPointZero);
    batch->addChild(a, 0);
    batch->addChild(b, 0);
    // The lower z puts c in front of the two already there, which moves their ranges: c has quads
    // 0 to 2, a 3 to 5 and b 6 to 8. Equal z keeps the order of adding.
    batch->addChild(c, -1);
    ASSERT_EQ(batch->getChildren()->count(), 3u);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(0), c);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(1), a);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(2), b);
    EXPECT_EQ(c->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 3u);
    EXPECT_EQ(b->getAtlasIndex(), 6u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 9u);
    // A batched emitter has no quads of its own; its particles are written into the atlas of the
    // batch.
    EXPECT_EQ(a->getQuads(), nullptr);

    // Moving c to the highest z shifts a and b down by its three quads and gives it the last
    // range.
    batch->reorderChild(c, 5);
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 3u);
    EXPECT_EQ(c->getAtlasIndex(), 6u);
    batch->removeAllChildrenWithCleanup(true);
}

TEST_F(KTParticleBatchNodeTest, RemovingAnEmitterShiftsTheLaterRangesAndClearsTheTail)
{
    KTParticleBatchNode* batch = KTParticleBatchNode::createWithTexture(sheet, 9);
    KTParticleSystemQuad* a = still(3, KTPoint(10, 10));
    KTParticleSystemQuad* b = still(3, KTPoint(30, 10));
    KTParticleSystemQuad* c = still(3, KTPoint(50, 10));
    for (KTParticleSystemQuad* system : {a, b, c})
        batch->addChild(system);
    // The update writes the particles' quads into the atlas, so there is content to follow when
    // the ranges move.
    for (KTParticleSystemQuad* system : {a, b, c})
        system->update(0.01f);
    KTTextureAtlas* atlas = batch->getTextureAtlas();
    // This has to be a copy, because the removal below moves the atlas contents and clears quad 6.
    const ktV3F_C4B_T2F_Quad cFirst = atlas->getQuads()[6];
    ASSERT_FALSE(quadIsEmpty(cFirst));

    batch->removeChild(b, true);
    EXPECT_EQ(c->getAtlasIndex(), 3u);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    // The quad data moves together with the index: what stood at 6 is now at 3, byte for byte.
    EXPECT_EQ(memcmp(&atlas->getQuads()[3], &cFirst, sizeof cFirst), 0);
    for (unsigned int i = 6; i < 9; ++i)
        EXPECT_TRUE(quadIsEmpty(atlas->getQuads()[i])) << i;
    // The removed emitter draws on its own again.
    EXPECT_EQ(b->getBatchNode(), nullptr);
    // Leaving the batch gives the emitter its own quad storage back.
    EXPECT_NE(b->getQuads(), nullptr);
    batch->removeAllChildrenWithCleanup(true);
}

TEST_F(KTParticleBatchNodeTest, ThreeEmittersDrawInOneCall)
{
    KTParticleBatchNode* batch = KTParticleBatchNode::createWithTexture(sheet, 3);
    // The emitters stand apart, so each place can be checked for green and a pixel between them
    // for the clear background.
    const KTPoint places[] = {KTPoint(10, 10), KTPoint(30, 10), KTPoint(50, 40)};
    for (const KTPoint& at : places) {
        KTParticleSystemQuad* system = still(1, at);
        batch->addChild(system);
        system->update(0.01f);
    }
    unsigned int draws = 0;
    const GLImage frame = render(batch, &draws);
    EXPECT_EQ(draws, 1u);
    for (const KTPoint& at : places)
        EXPECT_TRUE(pixelNear(frame, int(at.x), int(at.y), {0, 255, 0, 255}));
    // This pixel lies away from all three places and must stay transparent.
    EXPECT_TRUE(pixelNear(frame, 20, 20, {0, 0, 0, 0}));
    batch->removeAllChildrenWithCleanup(true);
}

TEST_F(KTParticleBatchNodeTest, DeadParticlesCollapseAndBatchedCapacityStays)
{
    KTParticleBatchNode* batch = KTParticleBatchNode::createWithTexture(sheet, 2);
    KTParticleSystemQuad* system = still(2, KTPoint(10, 10));
    batch->addChild(system);
    system->update(0.01f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    // The remaining life is shorter than the next step of 0.01, so the first of the two particles
    // dies in that update.
    system->getParticles()[0].timeToLive = 0.001f;
    system->update(0.01f);
    // One particle is left alive in slot 0, so slot 1 is the one whose atlas index leads to the
    // dead quad.
    const ktV3F_C4B_T2F_Quad& dead = batch->getTextureAtlas()->getQuads()[system->getParticles()[1].atlasIndex];
    EXPECT_EQ(dead.bl.vertices.x, 0);
    EXPECT_EQ(dead.tr.vertices.y, 0);
    // While batched, the emitter's range in the atlas is fixed, so the request for 10 particles
    // leaves the total at 2.
    system->setTotalParticles(10);
    EXPECT_EQ(system->getTotalParticles(), 2u);
    // A plain node is not an emitter and is not added, so the child count stays at 1.
    batch->addChild(KTNode::create());
    EXPECT_EQ(batch->getChildren()->count(), 1u);
    batch->removeAllChildrenWithCleanup(true);
}

} // namespace
} // namespace kite
