// Quad particle systems: indices, quad corners and colours, capacity
// changes, and the picture a still particle draws.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include "ParticleTestSupport.h"

namespace kite {
namespace {

using namespace test;

using KTParticleSystemQuadTest = ParticleGLTest;

TEST_F(KTParticleSystemQuadTest, QuadIndicesMakeTwoTrianglesPerQuad)
{
    // The second of three quads is checked because the first would hide a wrong stride: its
    // indices start at 6 (six per quad) and its vertices at 4 (four per quad). The two triangles,
    // 4-5-6 and 7-6-5, share the edge between 5 and 6.
    KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(3);
    const unsigned short expected[] = {4, 5, 6, 7, 6, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(system->getIndices()[6 + i], expected[i]) << i;
}

TEST_F(KTParticleSystemQuadTest, RotatedParticlesTurnClockwise)
{
    KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(1);
    sKTParticle particle{};
    // Size 2 puts the corners one unit from the centre. A clockwise quarter turn takes (x, y) to
    // (y, -x), so the bottom-left corner goes from (-1, -1) to (-1, 1).
    particle.size = 2;
    particle.rotation = 90;
    particle.color = {1, 1, 1, 1};
    system->updateQuadWithParticle(&particle, KTPointZero);
    const ktV3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    struct Corner {
        const char* name;
        const ktV3F_C4B_T2F& vertex;
        float x, y;
    };
    const Corner corners[] = {{"bottom-left", quad.bl, -1, 1},
                              {"bottom-right", quad.br, -1, -1},
                              {"top-right", quad.tr, 1, -1},
                              {"top-left", quad.tl, 1, 1}};
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.name);
        // The sine and cosine of 90 degrees are not exact in floating point, hence the tolerance.
        EXPECT_NEAR(corner.vertex.vertices.x, corner.x, 1e-5);
        EXPECT_NEAR(corner.vertex.vertices.y, corner.y, 1e-5);
    }
}

TEST_F(KTParticleSystemQuadTest, ColoursAreTruncatedBytesPremultipliedOnlyWhenAsked)
{
    struct Row {
        bool opacityModifiesRGB;
        ktColor4B expected;
    };
    // Half of 255 is 127.5 and is cut to 127, where rounding would give 128. Premultiplied, green
    // is 0.5 * 0.5 * 255 = 63.75 and becomes 63. Alpha itself is the same in both rows.
    const Row rows[] = {{true, {127, 63, 0, 127}}, {false, {255, 127, 0, 127}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opacityModifiesRGB);
        KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(1);
        // The flag is set before the quad is written, because the colours are worked out at that
        // moment.
        system->setOpacityModifyRGB(row.opacityModifiesRGB);
        sKTParticle particle{};
        particle.size = 4;
        particle.color = {1, 0.5f, 0, 0.5f};
        system->updateQuadWithParticle(&particle, KTPoint(3, 3));
        for (const ktV3F_C4B_T2F* v : {&system->getQuads()[0].bl, &system->getQuads()[0].tr}) {
            EXPECT_EQ(v->colors.r, row.expected.r);
            EXPECT_EQ(v->colors.g, row.expected.g);
            EXPECT_EQ(v->colors.b, row.expected.b);
            EXPECT_EQ(v->colors.a, row.expected.a);
        }
    }
}

TEST_F(KTParticleSystemQuadTest, GrowingKeepsTextureCoordinatesAndShrinkingKeepsThePool)
{
    KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(2);
    KTTexture2D* tex = texture(makePixels(16, 16, [](int, int) { return RGBA{255, 255, 255, 255}; }));
    // On a texture 16 pixels wide and high the rectangle runs from 4 to 12 across and from 0 to 8
    // down, which gives u from 0.25 to 0.75 and a lower v of 0.5.
    system->setTextureWithRect(tex, KTRect(4, 0, 8, 8));
    // Quads 2 to 4 exist only after this call, so they show that the rectangle is applied again to
    // the new places.
    system->setTotalParticles(5);
    EXPECT_EQ(system->getTotalParticles(), 5u);
    for (unsigned int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ktV3F_C4B_T2F_Quad& quad = system->getQuads()[i];
        EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(quad.br.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(quad.br.texCoords.v, 0.5f);
    }
    system->setTotalParticles(1);
    EXPECT_EQ(system->getTotalParticles(), 1u);
    // A count above the limit is refused and the old count stays in force.
    system->setTotalParticles(kKTParticleMaxCount + 1);
    EXPECT_EQ(system->getTotalParticles(), 1u);
}

TEST_F(KTParticleSystemQuadTest, AStillParticleDrawsItsTextureAtItsPlace)
{
    KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(1);
    // The quad is as large as the 8 by 8 texture, so each texel covers one pixel and the picture
    // can be compared directly.
    makeStill(system, 8);
    system->setTexture(texture(makePixels(8, 8, [](int x, int) {
        return x < 4 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
    })));
    system->setPosition(KTPoint(20, 30));
    // 0.01 s at 1000 a second makes ten particles due, but the pool has room for one.
    system->update(0.01f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    unsigned int draws = 0;
    const GLImage frame = render(system, &draws);
    EXPECT_EQ(draws, 1u);
    // A quad of size 8 centred on (20, 30) starts at (16, 26), half its size to the left and
    // below.
    EXPECT_TRUE(imagesNear(frame, painted(16, 26, 8, 8, [](int i, int) {
        return i < 4 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
    })));
}

TEST_F(KTParticleSystemQuadTest, WithoutATextureNothingIsDrawn)
{
    KTParticleSystemQuad* system = emitter<KTParticleSystemQuad>(1);
    makeStill(system);
    system->update(0.01f);
    // The particle is alive, so the missing draw call comes from the missing texture and not from
    // an empty emitter.
    EXPECT_EQ(system->getParticleCount(), 1u);
    unsigned int draws = 0;
    render(system, &draws);
    EXPECT_EQ(draws, 0u);
}

} // namespace
} // namespace kite
