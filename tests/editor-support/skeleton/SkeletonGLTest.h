#pragma once
// Fixture of the skeleton tests that load images or draw: the sprite tests'
// 64 x 64 pixel frame and scratch folder (the search path), the hero files
// written into a folder of it, and every skeleton and engine cache emptied
// at the end.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/editor-support/skeleton/KTDBManager.h"

#include "SkeletonFixtures.h"
#include "core/sprite_nodes/SpriteTestSupport.h"

#include <string>

namespace kite::test {

class SkeletonGLTest : public SpriteGLTest
{
protected:
    void TearDown() override
    {
        skeleton::KTDBManager::destroyInstance();
        KTScriptEngineManager::purgeSharedManager();
        SpriteGLTest::TearDown();
    }

    /// The texel of the hero image at (x, y) from its top left: "arm" is the
    /// left 16 x 16 half, "body" the right one.
    static RGBA heroTexel(int x, int y) { return gradient(x, y); }

    /// Writes hero.png, skeleton.xml and texture.xml into folder (relative to
    /// the scratch folder, made when missing; "" for the scratch folder).
    void writeHero(const std::string& folder = "", const std::string& atlasName = "hero")
    {
        const std::string prefix = folder.empty() ? "" : folder + "/";
        if (!folder.empty())
            std::filesystem::create_directories(this->folder.file(folder));
        writePngFile(prefix + "hero.png", makePixels(32, 16, heroTexel));
        writeTextFile(prefix + "skeleton.xml", heroSkeleton());
        writeTextFile(prefix + "texture.xml", heroAtlas(atlasName));
    }
};

} // namespace kite::test
