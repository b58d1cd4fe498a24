#pragma once
// Fixture of the filter tests: the director's 64 x 64 headless view (one
// point per pixel), a 32 x 32 texture of known texels sampled nearest, and a
// CPU model of what a filtered sprite must show: the filter's formula on the
// texels, clamped as the framebuffer clamps, blended over transparent black
// with the sprite's (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) as the frame and the
// bake targets receive it.

#include "kite/core/gl/KTGLProgram.h"
#include "kite/external/extra/filters/KTFilter.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithOne.h"

#include "core/gl/ViewGLTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace kite::test {

/// A colour as floats 0-1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

inline Colour operator+(const Colour& x, const Colour& y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Colour operator*(const Colour& x, double k)
{
    return {x.r * k, x.g * k, x.b * k, x.a * k};
}

/// Side of the fixture texture, in texels and points.
constexpr int kTexSide = 32;
/// Where the sprites are drawn (lower-left corner, points).
constexpr int kSpriteX = 16;
constexpr int kSpriteY = 16;

/// The fixture: four 16 x 16 quadrants (rows from the top) meeting in sharp
/// edges: top left (100, 50, 25), top right (200, 100, 50), bottom left mid
/// grey, all opaque; bottom right transparent.
inline RGBA fixtureTexel(int x, int y)
{
    const bool left = x < kTexSide / 2;
    if (y < kTexSide / 2)
        return left ? RGBA{100, 50, 25, 255} : RGBA{200, 100, 50, 255};
    return left ? RGBA{128, 128, 128, 255} : RGBA{0, 0, 0, 0};
}

/// Nearest sampling with clamping to the edge, as the fixture texture is set
/// up; u, v are texture coordinates (v from the top row).
struct Sampler {
    std::function<RGBA(int, int)> texel = fixtureTexel;

    Colour operator()(double u, double v) const
    {
        const int x = std::clamp(int(std::floor(u * kTexSide)), 0, kTexSide - 1);
        const int y = std::clamp(int(std::floor(v * kTexSide)), 0, kTexSide - 1);
        const RGBA c = texel(x, y);
        return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
    }
};

/// What a fragment stage computes at texture coordinates (u, v) and window
/// coordinates (fx, fy).
using Formula = std::function<Colour(const Sampler&, double u, double v, double fx, double fy)>;

inline double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

/// A fragment blended with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) over transparent
/// black, as 8-bit channels.
inline RGBA blendedOverTransparent(const Colour& f)
{
    const double a = clamp01(f.a);
    auto byte = [](double x) { return static_cast<unsigned char>(std::lround(clamp01(x) * 255.0)); };
    return {byte(clamp01(f.r) * a), byte(clamp01(f.g) * a), byte(clamp01(f.b) * a), byte(a * a)};
}

inline Colour asColour(const RGBA& c)
{
    return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
}

class FilterGLTest : public ViewGLTest
{
protected:
    /// The fixture texture (autoreleased), nearest sampling.
    KTTexture2D* fixture(const std::function<RGBA(int, int)>& colour = fixtureTexel)
    {
        return texture(makePixels(kTexSide, kTexSide, colour));
    }

    /// A one-filter sprite of the fixture at (kSpriteX, kSpriteY).
    extension::KTFilteredSpriteWithOne* oneFilterSprite(extension::KTFilter* filter)
    {
        auto* sprite = extension::KTFilteredSpriteWithOne::createWithTexture(fixture());
        sprite->setAnchorPoint(KTPoint(0, 0));
        sprite->setPosition(KTPoint(kSpriteX, kSpriteY));
        if (filter != nullptr)
            sprite->setFilter(filter);
        return sprite;
    }

    /// The frame expected from painting pixel (i, j) of the sprite (column
    /// from the left, row from the bottom of the sprite) in `colour`.
    static GLImage expectedFrame(const std::function<RGBA(int, int)>& colour)
    {
        GLImage image = GLImage::filled(kFrameW, kFrameH, {0, 0, 0, 0});
        for (int j = 0; j < kTexSide; ++j)
            for (int i = 0; i < kTexSide; ++i)
                image.setPixel(kSpriteX + i, kSpriteY + j, colour(i, j));
        return image;
    }

    /// The value of a float uniform (count components) of the program.
    static std::array<float, 4> uniformOf(KTGLProgram* program, const char* name)
    {
        std::array<float, 4> value = {};
        glGetUniformfv(program->getProgram(), program->getUniformLocationForName(name), value.data());
        return value;
    }
};

/// Texture coordinates of the centre of sprite pixel (i, j) (row j from the
/// sprite's bottom; v runs from the texture's top row).
inline double uOf(int i)
{
    return (i + 0.5) / kTexSide;
}
inline double vOf(int j)
{
    return 1.0 - (j + 0.5) / kTexSide;
}

} // namespace kite::test
