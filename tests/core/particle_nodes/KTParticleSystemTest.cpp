// Particle emitters: emission over time, the random draws of a new particle,
// the three position types, property lists (texture names, embedded
// textures, damaged files) and blending.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include "ParticleTestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace kite {
namespace {

using namespace test;

using KTParticleSystemTest = ParticleGLTest;

TEST_F(KTParticleSystemTest, EmissionFollowsDurationRateAndTimeScale)
{
    struct Row {
        const char* what;
        float duration;
        float rate;
        float timeScale;
        int updates;
        unsigned int expectedCount;
        bool expectedActive;
    };
    // One particle is due every 0.125 s, and one due exactly at the end of a step waits for the
    // next. At scale 1 the first step of 0.25 s therefore emits 1 and the second 2, which makes 3.
    // At scale 2 the steps count as 0.5 s and emit 3 and 4, which makes 7. The first row would
    // have about 100 due after 12.5 s and is capped by the pool of 10.
    const Row rows[] = {
        // Steps of 0.25 s at 8 per second: exact in binary, so the counts are too.
        {"forever keeps emitting", kKTParticleDurationInfinity, 8, 1, 50, 10, true},
        {"duration 0 emits in the first update, then stops", 0, 8, 1, 1, 1, false},
        {"rate 0 emits nothing", kKTParticleDurationInfinity, 0, 1, 20, 0, true},
        {"time scale 0 freezes", kKTParticleDurationInfinity, 8, 0, 20, 0, true},
        {"time scale 1", kKTParticleDurationInfinity, 8, 1, 2, 3, true},
        {"time scale 2 runs at double speed", kKTParticleDurationInfinity, 8, 2, 2, 7, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingEmitter* system = emitter(10);
        makeStill(system);
        // The row's values go in after makeStill, which sets a duration and a rate of its own and
        // would overwrite them.
        system->setDuration(row.duration);
        system->setEmissionRate(row.rate);
        system->setTimeScale(row.timeScale);
        for (int i = 0; i < row.updates; ++i)
            system->update(0.25f);
        EXPECT_EQ(system->getParticleCount(), row.expectedCount);
        EXPECT_EQ(system->isActive(), row.expectedActive);
    }
}

TEST_F(KTParticleSystemTest, TimeScaleZeroLeavesParticlesWhereTheyAre)
{
    RecordingEmitter* system = emitter(1);
    makeStill(system);
    // Set after makeStill, which leaves the speed alone. At 50 points a second each step of 0.1 s
    // moves the particle by 5.
    system->setSpeed(50);
    system->update(0.1f);
    system->update(0.1f);
    ASSERT_EQ(system->drawn.size(), 2u);
    system->setTimeScale(0);
    system->update(0.1f);
    EXPECT_FLOAT_EQ(system->drawn.back().x, system->drawn[1].x);
    // Shows that the particle did move before the time scale was set to 0; without this, a
    // particle that never moves would pass as well.
    EXPECT_NE(system->drawn[0].x, system->drawn[1].x);
}

/// The rand() draws initParticle made, found by replaying the seeded stream.
int drawsOfNewParticle(KTParticleSystem* system)
{
    // The value that follows initParticle marks its place in the stream; the same seed is then
    // replayed until that value turns up. After 18 draws the marker is the 19th value, so the loop
    // passes over 18 others and returns 18. It relies on initParticle taking its random numbers
    // from rand(), and on the marker not occurring earlier in the replay.
    srand(1234);
    sKTParticle particle{};
    system->initParticle(&particle);
    const int next = rand();
    srand(1234);
    for (int draws = 0; draws < 64; ++draws) {
        if (rand() == next)
            return draws;
    }
    // Reached if the marker is not among the first 64 values. No expected count is negative, so
    // the calling test fails.
    return -1;
}

TEST_F(KTParticleSystemTest, EndSizeMinusOneTakesNoDrawButEndRadiusMinusOneDoes)
{
    RecordingEmitter* system = emitter(1);
    system->setLife(1);
    system->setEndSize(5);
    EXPECT_EQ(drawsOfNewParticle(system), 19);
    // A real end size takes a random number for its variance. The marker means the start size is
    // used again, so that draw is left out and the count falls from 19 to 18.
    system->setEndSize(kKTParticleStartSizeEqualToEndSize);
    EXPECT_EQ(drawsOfNewParticle(system), 18);

    system->setEmitterMode(kKTParticleModeRadius);
    // The end size still holds its marker here and saves its draw, while the marker for the end
    // radius saves none. Leaving out that draw as well would shift every later random value of a
    // seeded effect.
    system->setEndRadius(kKTParticleStartRadiusEqualToEndRadius);
    EXPECT_EQ(drawsOfNewParticle(system), 18);
    sKTParticle particle{};
    system->setStartRadius(30);
    system->initParticle(&particle);
    // The number drawn for the end radius has no effect: taken as a real radius, -1 would make the
    // particle shrink from 30. Both deltas are exactly zero, so the comparison needs no tolerance.
    EXPECT_EQ(particle.modeB.deltaRadius, 0);
    EXPECT_EQ(particle.deltaSize, 0);
}

TEST_F(KTParticleSystemTest, PositionTypesFollowOrStayWhenTheEmitterOrItsParentMoves)
{
    struct Row {
        int type;
        KTPoint afterEmitterMoves;
        KTPoint afterParentMoves;
    };
    // Positions are relative to the emitter. A free particle stays where it is in the world, so it
    // falls back by 10 when the emitter moves and by 5 more when the parent does. A relative one
    // stays put in the parent, whose move carries both along. A grouped one goes with the emitter.
    const Row rows[] = {
        {kKTPositionTypeFree, KTPoint(-10, 0), KTPoint(-15, 0)},
        {kKTPositionTypeRelative, KTPoint(-10, 0), KTPoint(-10, 0)},
        {kKTPositionTypeGrouped, KTPoint(0, 0), KTPoint(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        KTNode* parent = KTNode::create();
        RecordingEmitter* system = emitter(1);
        makeStill(system);
        system->setPositionType(row.type);
        parent->addChild(system);
        system->update(0.1f);
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_TRUE(system->drawn[0].equals(KTPointZero));
        // The emitter moves first and the parent afterwards, with an update after each, so
        // drawn[1] shows the first move alone and drawn[2] both together.
        system->setPosition(KTPoint(10, 0));
        system->update(0.1f);
        parent->setPosition(KTPoint(5, 0));
        system->update(0.1f);
        ASSERT_EQ(system->drawn.size(), 3u);
        EXPECT_NEAR(system->drawn[1].x, row.afterEmitterMoves.x, 1e-4);
        EXPECT_NEAR(system->drawn[2].x, row.afterParentMoves.x, 1e-4);
        // The fixture still holds the emitter, so taking it out of the parent does not destroy it.
        system->removeFromParent();
    }
}

TEST_F(KTParticleSystemTest, DyingParticlesAreReplacedByTheLastInTheSamePass)
{
    RecordingEmitter* system = emitter(3);
    makeStill(system);
    system->update(0.01f);
    ASSERT_EQ(system->getParticleCount(), 3u);
    // Less time than the next step of 0.01 s, so particle 0 dies in it. Particle 2 is the last one
    // and gets a position of its own, so it can be recognised after it moves to another place.
    system->getParticles()[0].timeToLive = 0.001f;
    system->getParticles()[2].pos = KTPoint(7, 7);
    system->drawn.clear();
    system->update(0.01f);
    // The pool was full when this update emitted, so no new particle took the place of the dead
    // one, and two are left.
    EXPECT_EQ(system->getParticleCount(), 2u);
    ASSERT_EQ(system->drawn.size(), 2u);
    // The last particle was copied to place 0 and handled there at once. Had the pass gone on to
    // the next index, this particle would have missed an update and a draw.
    EXPECT_TRUE(system->drawn[0].equals(KTPoint(7, 7)));
    EXPECT_EQ(system->getParticleIndex(), 2u);
}

TEST_F(KTParticleSystemTest, AutoRemoveTakesTheEmitterOutWhenTheLastParticleDies)
{
    KTNode* parent = KTNode::create();
    RecordingEmitter* system = emitter(1);
    makeStill(system);
    // Must come after makeStill, which sets a life of 100 s.
    system->setLife(0.05f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(0.01f);
    // Without this the emitter, which has no end to its duration, would go on filling its one
    // place. Now the particle dies in the step of 0.1 s and the count reaches zero.
    system->setEmissionRate(0);
    system->update(0.1f);
    // The emitter can still be asked for its parent because the fixture holds it.
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(KTParticleSystemTest, NonPremultipliedTexturesTurnTheDefaultBlendIntoStraightAlpha)
{
    RecordingEmitter* plain = emitter(1);
    KTTexture2D* straight = texture(makePixels(4, 4, [](int, int) { return RGBA{255, 0, 0, 128}; }));
    // The rest depends on how the two textures were made: from raw pixels the colours stay as they
    // are, while the image loaded from a file through the cache has them multiplied by alpha.
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    plain->setTexture(straight);
    EXPECT_EQ(plain->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(plain->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    // The blend function multiplies by alpha already, so the vertex colours must not be multiplied
    // by it too, or half-transparent particles would come out too dark.
    EXPECT_FALSE(plain->getOpacityModifyRGB());

    writePngFile("soft.png", makePixels(4, 4, [](int, int) { return RGBA{255, 0, 0, 128}; }));
    KTTexture2D* premultiplied = KTTextureCache::sharedTextureCache()->addImage("soft.png");
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    RecordingEmitter* soft = emitter(1);
    soft->setTexture(premultiplied);
    EXPECT_EQ(soft->getBlendFunc().src, unsigned(GL_ONE));
    EXPECT_TRUE(soft->getOpacityModifyRGB());
    soft->setBlendAdditive(true);
    EXPECT_TRUE(soft->isBlendAdditive());
}

TEST_F(KTParticleSystemTest, TextureNamesAreTakenInThePropertyListsFolder)
{
    std::filesystem::create_directories(folder.file("fx/img"));
    // Widths tell the files apart.
    writePngFile("fire.png", makePixels(2, 2, [](int, int) { return RGBA{255, 0, 0, 255}; }));
    writePngFile("fx/fire.png", makePixels(4, 4, [](int, int) { return RGBA{0, 255, 0, 255}; }));
    // No row expects a width of 8: this file is there to catch a loader that keeps the folder
    // written in the texture name.
    writePngFile("fx/img/fire.png", makePixels(8, 8, [](int, int) { return RGBA{0, 0, 255, 255}; }));
    struct Row {
        const char* plist;
        const char* textureName;
        unsigned int expectedWidth;
    };
    // Only the last part of the texture name counts, and it is looked up beside the property list.
    // "fx/a.plist" naming "img/fire.png" gives fx/fire.png, 4 wide, and "fx/fire.png" does not
    // turn into fx/fx/fire.png.
    const Row rows[] = {
        {"fx/a.plist", "img/fire.png", 4},
        {"a.plist", "img/fire.png", 2},
        {"a.plist", "fire.png", 2},
        {"fx/a.plist", "fx/fire.png", 4},
        {"fx/a.plist", "fire.png", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.plist) + " naming " + row.textureName);
        writeTextFile(row.plist, particlePlist({{"maxParticles", "5"}, {"particleLifespan", "2"},
                                                {"textureFileName", plistString(row.textureName)}}));
        KTParticleSystemQuad* system = KTParticleSystemQuad::create(row.plist);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), row.expectedWidth);
        EXPECT_EQ(system->getTotalParticles(), 5u);
        // The rate is not in the list but follows from it: 5 particles over a lifespan of 2 s make
        // 2.5 a second.
        EXPECT_FLOAT_EQ(system->getEmissionRate(), 2.5f);
    }
}

TEST_F(KTParticleSystemTest, PropertyListsSetTheEmitterUp)
{
    writeTextFile("radius.plist",
                  particlePlist({{"maxParticles", "20"}, {"emitterType", "1"}, {"maxRadius", "40"},
                                 {"minRadius", "-1"}, {"rotatePerSecond", "90"}, {"sourcePositionx", "12"},
                                 {"sourcePositiony", "34"}, {"particleLifespan", "4"}, {"duration", "-1"},
                                 {"blendFuncSource", "770"}, {"blendFuncDestination", "1"}}));
    KTParticleSystemQuad* system = KTParticleSystemQuad::create("radius.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), kKTParticleModeRadius);
    EXPECT_FLOAT_EQ(system->getStartRadius(), 40);
    // A minRadius of -1 is passed on as it is and means that the end radius equals the start
    // radius.
    EXPECT_FLOAT_EQ(system->getEndRadius(), -1);
    // The source position in the list becomes the position of the node. The emitter's own source
    // position stays zero, or the offset would count twice.
    EXPECT_TRUE(system->getPosition().equals(KTPoint(12, 34)));
    EXPECT_TRUE(system->getSourcePosition().equals(KTPointZero));
    // 20 particles over a lifespan of 4 s.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5);
    // 770 and 1 are the OpenGL values of GL_SRC_ALPHA and GL_ONE, the additive pair.
    EXPECT_TRUE(system->isBlendAdditive());

    writeTextFile("bad.plist", particlePlist({{"maxParticles", "20"}, {"emitterType", "2"}}));
    // An emitter type other than 0 or 1, a file that is not there and a count of -1 all give a
    // null pointer instead of a partly set up emitter.
    EXPECT_EQ(KTParticleSystemQuad::create("bad.plist"), nullptr);
    EXPECT_EQ(KTParticleSystemQuad::create("missing.plist"), nullptr);
    writeTextFile("huge.plist", particlePlist({{"maxParticles", "-1"}}));
    EXPECT_EQ(KTParticleSystemQuad::create("huge.plist"), nullptr);
}

/// A particle list whose texture is embedded: base64 of a zlib or gzip stream of a PNG.
std::string embeddedTexturePlist(bool gzip)
{
    // The size of 4 by 2 lets the caller recognise the decoded picture by its width.
    const Bytes png = writePng(makePixels(4, 2, [](int x, int) { return RGBA{255, 255, static_cast<unsigned char>(x < 2 ? 0 : 255), 255}; }),
                               PNG_FORMAT_RGBA);
    return particlePlist({{"maxParticles", "8"}, {"particleLifespan", "1"},
                          {"textureImageData", plistString(base64Encode(deflateBytes(png, gzip)))}});
}

TEST_F(KTParticleSystemTest, EmbeddedTexturesDecodeFromGzipOrZlibAndDamagedOnesFailCleanly)
{
    for (bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "zlib");
        const std::string plist = embeddedTexturePlist(gzip);
        writeTextFile("embedded.plist", plist);
        KTParticleSystemQuad* system = KTParticleSystemQuad::create("embedded.plist");
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 4u);
        // Emptied so that neither the damaged copies nor the second round can be served from the
        // texture this load left behind.
        KTTextureCache::sharedTextureCache()->removeAllTextures();

        // Damaged copies: cut short, or one byte changed inside the
        // embedded data. Each loads or fails, and nothing else happens.
        const size_t data = plist.find("textureImageData");
        // The cuts start at the key of the embedded data, so everything before it stays whole and
        // each copy gets as far as the texture. The results are ignored, as both outcomes are
        // allowed; the test is that each call returns.
        for (size_t cut = data; cut < plist.size(); cut += 7) {
            writeTextFile("damaged.plist", plist.substr(0, cut));
            KTParticleSystemQuad::create("damaged.plist");
        }
        // The margins of 40 bytes keep the change away from the key in front and the closing tags
        // behind.
        for (size_t at = data + 40; at < plist.size() - 40; at += 5) {
            std::string flipped = plist;
            // Exclusive-or with a value other than zero changes the byte in every case. "A"
            // becomes "T", still valid base64, so the damage goes on into the compressed stream,
            // while "0" becomes "%", which base64 does not have.
            flipped[at] = static_cast<char>(flipped[at] ^ 0x15);
            writeTextFile("damaged.plist", flipped);
            KTParticleSystemQuad::create("damaged.plist");
            KTTextureCache::sharedTextureCache()->removeAllTextures();
        }
    }
}

} // namespace
} // namespace kite
