#pragma once
// Fixture for drawing that needs the director's window: the 64 x 64 headless
// frame is the director's view (one point per pixel, origin bottom left,
// 2D projection), so render textures, grids and clipping see the window the
// way they would on a device. Each test ends with the director purged.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "core/sprite_nodes/SpriteTestSupport.h"
#include "support/FakeGLView.h"

#include <memory>

namespace kite::test {

class ViewGLTest : public SpriteGLTest
{
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        if (HasFatalFailure())
            return;
        useView(kFrameW, kFrameH, 1);
    }

    void TearDown() override
    {
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        SpriteGLTest::TearDown();
    }

    /// A view of width x height points at `scale` pixels per point (the
    /// frame is points x scale pixels), 2D projection.
    void useView(float width, float height, float scale)
    {
        // The director lets go of the old view only when it takes the new one.
        auto view = std::make_unique<FakeGLView>(width * scale, height * scale);
        view->setDesignResolutionSize(width, height, kResolutionExactFit);
        KTDirector* director = KTDirector::sharedDirector();
        director->setOpenGLView(view.get());
        director->setContentScaleFactor(scale);
        director->setProjection(kKTDirectorProjection2D);
        m_pView = std::move(view);
    }

    /// A sprite of a side x side gradient with its lower-left corner at (x, y).
    KTSprite* gradientSprite(float x, float y, int side = 16)
    {
        KTSprite* sprite = KTSprite::createWithTexture(texture(makePixels(side, side, gradient)));
        sprite->setAnchorPoint(KTPoint(0, 0));
        sprite->setPosition(KTPoint(x, y));
        return sprite;
    }

    /// Reads back the frame after drawing `draw` with the GL clear colour
    /// transparent black.
    template <typename Draw> GLImage frameOf(Draw draw)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl().readPixels();
    }

private:
    std::unique_ptr<FakeGLView> m_pView;
};

} // namespace kite::test
