// Truncated and bit-flipped copies of every fixture, loaded through the
// factory under the sanitizers: each loads or is refused (a log line or
// std::invalid_argument); what loads builds and plays every clip for 120
// frames. Nothing crashes, leaks or hangs.

#include "kite/core/objects/KTPoolManager.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"
#include "kite/editor-support/skeleton/Object.h"

#include "SkeletonGLTest.h"

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace skeleton {
namespace {

using namespace kite::test;

/// Every tenth truncation and 150 copies with 1-4 flipped bits.
std::vector<std::string> damagedCopies(const std::string& text)
{
    std::vector<std::string> copies;
    for (size_t length = 0; length < text.size(); length += 10)
        copies.push_back(text.substr(0, length));
    std::mt19937 random(20261216);
    for (int copy = 0; copy < 150; ++copy) {
        std::string flipped = text;
        const int flips = 1 + copy % 4;
        for (int i = 0; i < flips; ++i)
            flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
        copies.push_back(flipped);
    }
    return copies;
}

class SkeletonMalformedFilesTest : public SkeletonGLTest
{
protected:
    /// Writes the copy and hands its name to load; refusals are counted.
    void loadEach(const std::string& fixture, const std::function<void(KTDBFactory&, const std::string&)>& load)
    {
        int refused = 0;
        for (const std::string& copy : damagedCopies(fixture)) {
            writeTextFile("damaged.xml", copy);
            KTDBFactory factory;
            try {
                load(factory, "damaged.xml");
            } catch (const std::invalid_argument&) {
                ++refused;
            }
            // The end of a frame: what the load autoreleased goes.
            kite::KTPoolManager::sharedPoolManager()->finalize();
        }
        EXPECT_GT(refused, 0) << "some copies lose their version";
    }
};

TEST_F(SkeletonMalformedFilesTest, DamagedSkeletonsLoadOrAreRefused)
{
    loadEach(heroSkeleton(), [](KTDBFactory& factory, const std::string& path) {
        factory.loadSkeletonFile(path, "hero");
    });
}

TEST_F(SkeletonMalformedFilesTest, DamagedAtlasesLoadOrAreRefused)
{
    writePngFile("hero.png", makePixels(32, 16, heroTexel));
    loadEach(heroAtlas(), [](KTDBFactory& factory, const std::string& path) {
        factory.loadTextureAtlasFile(path, "hero");
        for (const char* region : {"arm", "body"})
            std::unique_ptr<Object>(factory.createTextureDisplay(region, "hero", 0, 0));
    });
}

TEST_F(SkeletonMalformedFilesTest, DamagedSkeletonsBuildAndPlay)
{
    writePngFile("hero.png", makePixels(32, 16, heroTexel));
    writeTextFile("texture.xml", heroAtlas());
    int played = 0;
    loadEach(heroSkeleton(), [&](KTDBFactory& factory, const std::string& path) {
        factory.loadTextureAtlasFile("texture.xml", "hero");
        factory.loadSkeletonFile(path, "hero");
        std::unique_ptr<Armature> armature(factory.buildArmature("hero", "", "hero"));
        if (armature == nullptr)
            return;
        ++played;
        for (const std::string& clip : std::vector<std::string>(armature->getAnimation()->getAnimationList())) {
            armature->getAnimation()->gotoAndPlay(clip, -1, -1, NAN, 0, "", Animation::NONE);
            for (int frame = 0; frame < 120; ++frame)
                armature->advanceTime(1.0f / 60);
        }
    });
    EXPECT_GT(played, 0);
}

} // namespace
} // namespace skeleton
