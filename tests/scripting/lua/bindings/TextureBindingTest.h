#pragma once
// Fixture of the texture and sprite binding tests: the binding fixture on the
// shared headless GL context, with a scratch folder as the only search path,
// PNG files and sprite sheets written by the tests, frames of the director's
// scheduler driven by hand, and every cache the scripts fill emptied at the end.

#include "BindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "support/GLTestContext.h"
#include "support/ImageWriters.h"

#include <png.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kite::test {

class TextureBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        GLTestContext* gl = GLTestContext::shared();
        ASSERT_NE(gl, nullptr) << "no headless GL ES 2.0 context";
        ASSERT_TRUE(gl->reset());
        BindingTest::SetUp();
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    }

    void TearDown() override
    {
        KTDirector::sharedDirector()->setContentScaleFactor(1);
        KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGBA8888);
        KTSpriteFrameCache::purgeSharedSpriteFrameCache();
        KTPoolManager::purgePoolManager();
        KTTextureCache::purgeSharedTextureCache();
        KTShaderCache::purgeSharedShaderCache();
        KTFileUtils::purgeFileUtils();
        BindingTest::TearDown();
    }

    /// A width x height PNG in the scratch folder, opaque, texel (x, y) from the
    /// top left coloured (red, x * 16, y * 16); returns its name.
    std::string png(const std::string& name, int width = 4, int height = 4, unsigned char red = 200)
    {
        Pixels pixels{width, height, 4, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.data.insert(pixels.data.end(), {red, static_cast<unsigned char>(x * 16),
                                                       static_cast<unsigned char>(y * 16), 255});
        writeFile(folder.file(name), writePng(pixels, PNG_FORMAT_RGBA));
        return name;
    }

    /// A sprite sheet (format 2, values in pixels) on textureFile with one
    /// frame per name: frame i is the 2 x 2 texels at (2i, 0).
    void sheet(const std::string& name, const std::string& textureFile,
               const std::vector<std::string>& frameNames)
    {
        std::string frames;
        for (size_t i = 0; i < frameNames.size(); ++i)
            frames += "<key>" + frameNames[i] + "</key><dict><key>frame</key><string>{{" +
                      std::to_string(2 * i) + ",0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
                      "<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>";
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>frames</key><dict>" + frames + "</dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>" + textureFile + "</string></dict></dict></plist>\n";
        writeFile(folder.file(name), Bytes(text.begin(), text.end()));
    }

    /// One frame of the director's scheduler.
    void frame()
    {
        ++frameNumber;
        lua_pushinteger(L, frameNumber);
        lua_setglobal(L, "frame");
        KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }

    /// Runs frames until the Lua condition holds, waiting for the loader
    /// thread between frames; false after five seconds.
    bool framesUntil(const std::string& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (eval(condition) != "true") {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ScratchFolder folder;
    int frameNumber = 0;
};

} // namespace kite::test
