#pragma once
// Fixture and fixture writers for the sprite tests: a 64 x 64 headless frame
// with one point per pixel (origin bottom left), textures made from known
// pixels, sprite-sheet property lists written in the tests, and expected
// images painted from the source pixels.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

#include "support/GLTestContext.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kite::test {

constexpr int kFrameW = GLTestContext::kWidth;
constexpr int kFrameH = GLTestContext::kHeight;

/// A distinct opaque colour for every texel of a 64 x 64 image (x, y from the top left).
inline RGBA gradient(int x, int y)
{
    return {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4),
            static_cast<unsigned char>((x + y) * 2), 255};
}

/// RGBA pixels of width x height, rows top to bottom, from colour(x, y).
inline Pixels makePixels(int width, int height, const std::function<RGBA(int, int)>& colour)
{
    Pixels pixels{width, height, 4, Bytes(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const RGBA c = colour(x, y);
            std::copy(c.begin(), c.end(), pixels.data.begin() + (size_t(y) * width + x) * 4);
        }
    return pixels;
}

inline RGBA pixelOf(const Pixels& pixels, int x, int y)
{
    const unsigned char* p = pixels.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

/// A property-list document around a root dictionary body.
inline std::string plistDocument(const std::string& rootBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           rootBody + "</dict></plist>\n";
}
inline std::string plistKey(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key>" + value;
}
inline std::string plistString(const std::string& text)
{
    return "<string>" + text + "</string>";
}
inline std::string plistInteger(int value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}
inline std::string plistReal(float value)
{
    return "<real>" + std::to_string(value) + "</real>";
}
inline std::string plistBool(bool value)
{
    return value ? "<true/>" : "<false/>";
}
inline std::string plistDict(const std::string& body)
{
    return "<dict>" + body + "</dict>";
}
inline std::string plistArray(const std::string& body)
{
    return "<array>" + body + "</array>";
}

/// Drawing tests: a fresh context with a 2D projection of one point per
/// pixel, and every cache the sprites fill emptied at the end.
class SpriteGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kFrameW, 0, kFrameH, -1024, 1024);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    }

    void TearDown() override
    {
        KTDirector::sharedDirector()->setContentScaleFactor(1);
        KTSpriteFrameCache::purgeSharedSpriteFrameCache();
        KTPoolManager::purgePoolManager();
        KTTextureCache::purgeSharedTextureCache();
        KTShaderCache::purgeSharedShaderCache();
        KTFileUtils::purgeFileUtils();
    }

    /// An autoreleased texture of the pixels (not premultiplied), sampled
    /// nearest so that texels land on pixels exactly.
    static KTTexture2D* texture(const Pixels& pixels)
    {
        KTImage* image = new KTImage();
        EXPECT_TRUE(image->initWithImageData(pixels.data.data(), int(pixels.data.size()), KTImage::kFmtRawData,
                                             pixels.width, pixels.height, 8));
        KTTexture2D* tex = new KTTexture2D();
        EXPECT_TRUE(tex->initWithImage(image));
        image->release();
        tex->setAliasTexParameters();
        tex->autorelease();
        return tex;
    }

    /// Writes a PNG file of the pixels into the scratch folder; its name there.
    std::string writePngFile(const std::string& name, const Pixels& pixels)
    {
        writeFile(folder.file(name), writePng(pixels, PNG_FORMAT_RGBA));
        return name;
    }

    void writeTextFile(const std::string& name, const std::string& text)
    {
        writeFile(folder.file(name), Bytes(text.begin(), text.end()));
    }

    /// Clears to transparent black, visits root, ends the frame (its last
    /// batch of quads drawn) and reads the frame back. drawCalls receives the
    /// number of GL draws the frame made.
    GLImage render(KTNode* root, unsigned int* drawCalls = nullptr)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const unsigned int before = g_uNumberOfDraws;
        root->visit();
        KTQuadBatcher::shared().endFrame();
        if (drawCalls != nullptr)
            *drawCalls = g_uNumberOfDraws - before;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl().readPixels();
    }

    /// A transparent frame with width x height pixels painted at (left,
    /// bottom): colour(i, j) for column i from the left and row j from the top.
    static GLImage painted(int left, int bottom, int width, int height, const std::function<RGBA(int, int)>& colour)
    {
        GLImage image = GLImage::filled(kFrameW, kFrameH, {0, 0, 0, 0});
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                image.setPixel(left + i, bottom + height - 1 - j, colour(i, j));
        return image;
    }

    ScratchFolder folder;
};

} // namespace kite::test
