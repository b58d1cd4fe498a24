#pragma once
// The bunnymark's shared pieces, for the benchmarks that run it natively or
// from Lua (the atlas benchmark draws on the same surface and texture): N sprites of one 32 x 32 texture, each moved every frame by
// x += vx; y += vy; vy += 0.75 and bounced at the edges of a 960 x 640 view,
// drawn on one headless surface.

#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/OpenGLES.h"

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace kite::bench {

constexpr int kViewW = 960;
constexpr int kViewH = 640;
constexpr int kBunnySide = 32;
constexpr float kGravity = 0.75f;

/// The one headless surface of the run, with the 2D projection set; null
/// when the machine has no GL ES 2.0.
inline EGLSurfaceContext* surface()
{
    static std::unique_ptr<EGLSurfaceContext> s_pSurface = [] {
        std::unique_ptr<EGLSurfaceContext> p = EGLSurfaceContext::createHeadless(kViewW, kViewH);
        if (p != nullptr) {
            glViewport(0, 0, kViewW, kViewH);
            kmGLMatrixMode(KM_GL_PROJECTION);
            kmGLLoadIdentity();
            kmMat4 ortho;
            kmMat4OrthographicProjection(&ortho, 0, kViewW, 0, kViewH, -1024, 1024);
            kmGLMultMatrix(&ortho);
            kmGLMatrixMode(KM_GL_MODELVIEW);
            kmGLLoadIdentity();
        }
        return p;
    }();
    return s_pSurface.get();
}

/// Position and velocity of one bunny, in points.
struct Bunny {
    float x, y, vx, vy;

    void step()
    {
        x += vx;
        y += vy;
        vy += kGravity;
        if (x > kViewW - kBunnySide) {
            vx = -vx;
            x = kViewW - kBunnySide;
        } else if (x < 0) {
            vx = -vx;
            x = 0;
        }
        if (y > kViewH - kBunnySide) {
            vy *= -0.85f;
            y = kViewH - kBunnySide;
        } else if (y < 0) {
            vy = 0;
            y = 0;
        }
    }
};

inline std::vector<Bunny> makeBunnies(int n)
{
    std::mt19937 random(1993);
    std::uniform_real_distribution<float> speed(0, 10);
    std::uniform_real_distribution<float> across(0, kViewW - kBunnySide);
    std::uniform_real_distribution<float> down(0, kViewH - kBunnySide);
    // Spread over the view as a game's sprites are: all at the origin they
    // would pile into a few of the rasteriser's tiles.
    std::vector<Bunny> bunnies(size_t(n), Bunny{0, 0, 0, 0});
    for (Bunny& b : bunnies) {
        b.x = across(random);
        b.y = down(random);
        b.vx = speed(random);
        b.vy = speed(random) - 5;
    }
    return bunnies;
}

/// A 32 x 32 texture of half-transparent texels, owned by the caller.
inline KTTexture2D* newBunnyTexture()
{
    std::vector<unsigned char> pixels(kBunnySide * kBunnySide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 180;
        pixels[i + 2] = 160;
        pixels[i + 3] = (i / 4) % 3 == 0 ? 128 : 255;
    }
    KTImage* image = new KTImage();
    image->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, kBunnySide, kBunnySide, 8);
    KTTexture2D* texture = new KTTexture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

/// N sprites of one texture under a parent, each moved by its bunny.
struct BunnySprites {
    std::vector<Bunny> bunnies;
    std::vector<KTSprite*> sprites;

    /// The sprites are autoreleased and held by `parent`.
    BunnySprites(KTNode* parent, KTTexture2D* texture, int n)
        : bunnies(makeBunnies(n))
    {
        for (int i = 0; i < n; ++i) {
            KTSprite* sprite = KTSprite::createWithTexture(texture);
            sprite->setAnchorPoint(KTPointZero);
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
    }

    /// One frame's move of every bunny, written to its sprite.
    void step()
    {
        for (size_t i = 0; i < bunnies.size(); ++i) {
            bunnies[i].step();
            sprites[i]->setPosition(KTPoint(bunnies[i].x, bunnies[i].y));
        }
    }
};

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace kite::bench
