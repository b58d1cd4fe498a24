// Draws with each built-in program into the headless context and compares
// what GL rendered with the image the program's behaviour calls for.

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::GLImage;
using test::GLTestContext;
using test::RGBA;

using test::kW;
using test::kH;

// One vertex as GL reads it in draw: position at byte 0, colour at 8, texture coordinates at 12,
// 20 bytes in all.
struct Vertex {
    float x, y;
    unsigned char r, g, b, a;
    float u, v;
};

// Left at its defaults it covers the whole surface in white with the whole texture, so a test sets
// only what it varies.
struct Quad {
    float left = 0, bottom = 0, right = kW, top = kH; // points; one point = one pixel here
    RGBA colour = {255, 255, 255, 255};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A 2x2 texture: bottom-left, bottom-right, top-left, top-right texels.
GLuint makeTexture(const std::array<RGBA, 4>& texels, GLuint unit = 0)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    ktGLBindTexture2DN(unit, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Nearest filtering keeps each texel a flat quadrant, as quadrants expects. The default
    // minifying filter would also need mipmaps, which are not uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The expected image of a full-surface quad over a 2x2 texture: each texel
// covers one quadrant; `shade` turns a texel into the expected pixel.
GLImage quadrants(const std::array<RGBA, 4>& texels, const std::function<RGBA(RGBA)>& shade)
{
    GLImage image = GLImage::filled(kW, kH, {0, 0, 0, 0});
    // The two comparisons count as 0 or 1 and build the texel index: the upper half adds 2 and the
    // right half 1, so a pixel at the upper left takes texel 2, top-left.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, shade(texels[(y >= kH / 2) * 2 + (x >= kW / 2)]));
    return image;
}

unsigned char times(unsigned char a, unsigned char b)
{
    // Product of two channel values on the 0 to 255 scale, rounded to nearest by adding 127: 200 x
    // 128 gives (25600 + 127) / 255 = 100. The operands are promoted to int, so the product does
    // not wrap.
    return static_cast<unsigned char>((a * b + 127) / 255);
}

class KTShaderRenderTest : public test::GLTest {
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        setProjection();
    }
    void TearDown() override
    {
        for (GLuint texture : m_textures)
            ktGLDeleteTexture(texture);
        KTShaderCache::purgeSharedShaderCache();
    }

    // A fresh context with the director's 2D projection: one point per pixel,
    // origin bottom-left.
    bool resetWithProjection()
    {
        if (!gl().reset())
            return false;
        setProjection();
        return true;
    }
    static void setProjection()
    {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kW, 0, kH, -1024, 1024);
        kmGLMultMatrix(&ortho);
        // Model-view is left as the current mode, so that a later kmGLPushMatrix or kmGLTranslatef
        // moves the quad and not the projection.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        // Source replaces destination, so the shader's output, alpha included, reaches the surface
        // unblended and can be compared directly.
        ktGLBlendFunc(GL_ONE, GL_ZERO);
    }

    KTGLProgram* program(const char* key)
    {
        KTGLProgram* p = KTShaderCache::sharedShaderCache()->programForKey(key);
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // here; a caller that must stop checks for null itself.
        EXPECT_NE(p, nullptr) << key;
        return p;
    }

    GLuint texture(const std::array<RGBA, 4>& texels, GLuint unit = 0)
    {
        m_textures.push_back(makeTexture(texels, unit));
        return m_textures.back();
    }

    // Leaf drawing as the nodes do it: program, built-ins, attribute arrays
    // from client memory, one triangle strip.
    static void draw(KTGLProgram* p, const Quad& q, unsigned int attributes)
    {
        const Vertex vertices[4] = {
            {q.left, q.bottom, q.colour[0], q.colour[1], q.colour[2], q.colour[3], q.u0, q.v0},
            {q.right, q.bottom, q.colour[0], q.colour[1], q.colour[2], q.colour[3], q.u1, q.v0},
            {q.left, q.top, q.colour[0], q.colour[1], q.colour[2], q.colour[3], q.u0, q.v1},
            {q.right, q.top, q.colour[0], q.colour[1], q.colour[2], q.colour[3], q.u1, q.v1},
        };
        p->use();
        // Takes up the matrices as they stand now, so a test has to move the model-view before it
        // calls draw. It follows use because uniforms are set on the program in use.
        p->setUniformsForBuiltins();
        ktGLEnableVertexAttribs(attributes);
        // The pointers lead into the local array, so the draw call has to come before this
        // function returns.
        glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              &vertices[0].x);
        glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(Vertex), &vertices[0].r);
        glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              &vertices[0].u);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::vector<GLuint> m_textures;
};

const std::array<RGBA, 4> kTexels = {
    RGBA{255, 0, 0, 255},     // bottom-left
    RGBA{0, 255, 0, 128},     // bottom-right
    RGBA{0, 0, 255, 64},      // top-left
    RGBA{200, 100, 50, 255},  // top-right
};

constexpr unsigned int kPosColor = kKTVertexAttribFlag_Position | kKTVertexAttribFlag_Color;
constexpr unsigned int kPosTex = kKTVertexAttribFlag_Position | kKTVertexAttribFlag_TexCoords;

TEST_F(KTShaderRenderTest, PositionColorFillsTheQuadWithTheVertexColour)
{
    Quad q;
    q.left = 16;
    q.bottom = 8;
    q.right = 48;
    q.top = 40;
    q.colour = {255, 0, 0, 255};
    draw(program("ShaderPositionColor"), q, kPosColor);

    GLImage expected = GLImage::filled(kW, kH, {0, 0, 0, 0});
    // Pixels are covered when their centres lie inside the quad: 16.5 to 47.5 across and 8.5 to
    // 39.5 up, so the upper limits 48 and 40 are left out.
    for (int y = 8; y < 40; ++y)
        for (int x = 16; x < 48; ++x)
            expected.setPixel(x, y, {255, 0, 0, 255});
    EXPECT_TRUE(test::imagesNear(gl().readPixels(), expected));
}

TEST_F(KTShaderRenderTest, TheModelViewMatrixMovesTheQuad)
{
    Quad q;
    q.right = 8;
    q.top = 8;
    q.colour = {0, 0, 255, 255};
    kmGLPushMatrix();
    kmGLTranslatef(40, 20, 0);
    draw(program("ShaderPositionColor"), q, kPosColor);
    kmGLPopMatrix();

    const GLImage image = gl().readPixels();
    // The quad now spans 40 to 48 by 20 to 28, with (44, 24) at its centre; (4, 4) is where it
    // would lie unmoved.
    EXPECT_TRUE(test::pixelNear(image, 44, 24, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(image, 4, 4, {0, 0, 0, 0}));
}

TEST_F(KTShaderRenderTest, PositionUColorUsesTheColourUniform)
{
    KTGLProgram* p = program("ShaderPosition_uColor");
    p->use();
    p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 0, 1, 0, 0.5f);
    p->setUniformLocationWith1f(p->getUniformLocationForName("u_pointSize"), 1);
    // The quad's white is not fed in, as only the position array is enabled; the green has to come
    // from the uniform. Its alpha 0.5 is 127.5 of 255, expected as 128.
    draw(p, Quad(), kKTVertexAttribFlag_Position);
    EXPECT_TRUE(test::imagesNear(gl().readPixels(), GLImage::filled(kW, kH, {0, 255, 0, 128})));
}

TEST_F(KTShaderRenderTest, TexturedProgramsShadeEachTexelAsTheirKeySays)
{
    const RGBA grey = {128, 128, 128, 255};
    const RGBA halfRed = {255, 0, 0, 128};
    struct Row {
        const char* key;
        unsigned int attributes;
        RGBA vertexColour;
        std::function<void(KTGLProgram*)> uniforms;
        std::function<RGBA(RGBA)> shade;
    };
    const Row rows[] = {
        {"ShaderPositionTexture", kPosTex, grey, nullptr, [](RGBA t) { return t; }},
        {"ShaderPositionTextureColor", kKTVertexAttribFlag_PosColorTex, grey, nullptr,
         [&](RGBA t) {
             // Grey halves the colour and leaves alpha alone: (200, 100, 50, 255) becomes (100,
             // 50, 25, 255).
             return RGBA{times(t[0], 128), times(t[1], 128), times(t[2], 128), t[3]};
         }},
        {"ShaderPositionTexture_uColor", kPosTex, grey,
         [](KTGLProgram* p) {
             p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 1, 0.5f, 0,
                                         1);
         },
         [](RGBA t) { return RGBA{t[0], times(t[1], 128), 0, t[3]}; }},
        {"ShaderPositionTextureA8Color", kKTVertexAttribFlag_PosColorTex, halfRed, nullptr,
         [](RGBA t) { return RGBA{255, 0, 0, times(128, t[3])}; }},
        {"ShaderPositionTextureGray", kKTVertexAttribFlag_PosColorTex, halfRed, nullptr,
         [](RGBA t) {
             // Luminance of the texel, with 0.5 added to round: pure red gives 76.245 + 0.5, cut
             // to 76. The half-red vertex colour leaves no trace in the result.
             const auto g = static_cast<unsigned char>(0.299 * t[0] + 0.587 * t[1]
                                                       + 0.114 * t[2] + 0.5);
             return RGBA{g, g, g, t[3]};
         }},
        {"ShaderPositionTextureColorAlphaTest", kKTVertexAttribFlag_PosColorTex, grey,
         [](KTGLProgram* p) {
             p->setUniformLocationWith1f(p->getUniformLocationForName("KT_alpha_value"), 0.5f);
         },
         // Texels at or below half alpha are discarded: the clear colour stays.
         [&](RGBA t) {
             // 128 / 255 is about 0.502 and passes, 64 / 255 is about 0.251 and does not, so only
             // the top-left quadrant stays clear.
             if (t[3] / 255.0 <= 0.5)
                 return RGBA{0, 0, 0, 0};
             return RGBA{times(t[0], 128), times(t[1], 128), times(t[2], 128), t[3]};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Each row starts from a fresh context, so no pixels or uniforms carry over; texture and
        // program are therefore fetched after it.
        ASSERT_TRUE(resetWithProjection());
        texture(kTexels);
        KTGLProgram* p = program(row.key);
        ASSERT_NE(p, nullptr);
        p->use();
        if (row.uniforms)
            row.uniforms(p);
        Quad q;
        q.colour = row.vertexColour;
        draw(p, q, row.attributes);
        EXPECT_TRUE(test::imagesNear(gl().readPixels(), quadrants(kTexels, row.shade), 1,
                                     row.key));
    }
}

TEST_F(KTShaderRenderTest, ControlSwitchTakesColourFromTheTextureAndAlphaFromTheMask)
{
    const std::array<RGBA, 4> mask = {RGBA{0, 0, 0, 255}, RGBA{9, 9, 9, 0},
                                      RGBA{0, 0, 0, 128}, RGBA{0, 0, 0, 255}};
    texture(kTexels, 0);
    texture(mask, 1);
    KTGLProgram* p = program("Shader_ControlSwitch");
    p->use();
    p->setUniformLocationWith1i(p->getUniformLocationForName("u_texture"), 0);
    p->setUniformLocationWith1i(p->getUniformLocationForName("u_mask"), 1);
    draw(p, Quad(), kKTVertexAttribFlag_PosColorTex);

    std::array<RGBA, 4> expected;
    // Only the mask's alpha counts: the second texel keeps its green at alpha 0, and the third
    // gets 128 x 64 / 255 = 32.
    for (int i = 0; i < 4; ++i)
        expected[i] = {kTexels[i][0], kTexels[i][1], kTexels[i][2],
                       times(mask[i][3], kTexels[i][3])};
    EXPECT_TRUE(test::imagesNear(gl().readPixels(),
                                 quadrants(expected, [](RGBA t) { return t; })));
}

// Texture coordinates from -1 to 1 across the quad: a disc of the colour,
// premultiplied by its alpha, and nothing outside it.
TEST_F(KTShaderRenderTest, PositionLengthTextureColorDrawsADisc)
{
    Quad q;
    q.colour = {255, 128, 0, 128};
    // u1 and v1 stay at 1, so the centre of the surface is (0, 0) and the disc of radius 1 touches
    // all four edges.
    q.u0 = q.v0 = -1;
    draw(program("ShaderPositionLengthTextureColor"), q, kKTVertexAttribFlag_PosColorTex);

    const RGBA inside = {times(255, 128), times(128, 128), 0, 128};
    GLImage expected = GLImage::filled(kW, kH, {0, 0, 0, 0});
    GLImage actual = gl().readPixels();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Half a pixel is added because GL interpolates at pixel centres; the result runs from
            // just above -1 to just below 1.
            const float u = (x + 0.5f) / kW * 2 - 1;
            const float v = (y + 0.5f) / kH * 2 - 1;
            const float distance = std::sqrt(u * u + v * v);
            // A band of 0.03 on either side of the edge is left unchecked; everything inside it
            // must be the colour and everything outside it empty.
            if (distance < 0.97f)
                expected.setPixel(x, y, inside);
            else if (distance <= 1.03f)
                expected.setPixel(x, y, actual.pixel(x, y)); // the rim may go either way
        }
    }
    EXPECT_TRUE(test::imagesNear(actual, expected));
}

} // namespace
} // namespace kite
