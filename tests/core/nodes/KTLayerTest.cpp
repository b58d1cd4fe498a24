/*
 * Runs layers against a live director: input registration, window sizing, gradient corner colours,
 * drawn pixels and switching between layers. The fixture hands the director a fake view before a
 * test body runs, because layers take their default size from that window. Tests that need GL
 * derive from a second fixture, which obtains a headless context first and skips where there is
 * none. Keypad and accelerometer events go in at the dispatcher or simulation end and are counted
 * at the recording script engine, so each of those tests covers the whole route through the layer.
 */
#include "NodeTestSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/nodes/KTLayer.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTLayerGradient.h"
#include "kite/core/nodes/KTLayerMultiplex.h"
#include "kite/core/platform/ios/AccelerometerDispatcher.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;
using namespace kite::test;

namespace {

class LayerTest : public NodeTest
{
protected:
    // The view must be in place before a test creates a layer, since the default size of a layer
    // is read from the director's window.
    void SetUp() override
    {
        NodeTest::SetUp();
        KTDirector::sharedDirector()->setOpenGLView(&view);
    }
    // The view is a member of the fixture and outlives this call, so the director can still reach
    // it while it is told to end and runs one more pass of its loop. The simulation goes last,
    // after the nodes and the director.
    void TearDown() override
    {
        NodeTest::TearDown();
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        AccelerometerSimulation::destroy();
    }

    /// A new layer (owned by the test), initialised and running.
    template <typename T> T* running(T* layer, const std::string& name)
    {
        // Initialisation comes before onEnter, so the layer has its size and flags by the time it
        // starts running.
        layer->init();
        adopt(layer, name);
        layer->onEnter();
        return layer;
    }

    /// The test surface's size, so the director's window is known.
    FakeGLView view{GLTestContext::kWidth, GLTestContext::kHeight};
};

TEST_F(LayerTest, LayerCoversTheWindow)
{
    KTLayer* layer = KTLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 64);
    EXPECT_EQ(layer->getContentSize().height, 64);
    const KTRect box = layer->getCascadeBoundingBox();
    EXPECT_EQ(box.size.width, 64);
    EXPECT_EQ(box.size.height, 64);
    EXPECT_EQ(layer->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getTouchMode(), kKTTouchesOneByOne);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

// Setting the flag and being registered are separate: the dispatcher reaches the layer only
// between onEnter and onExit, although the flag is set once, beforehand.
TEST_F(LayerTest, KeypadRegistrationFollowsTheRunningState)
{
    KTKeypadDispatcher* keypad = KTDirector::sharedDirector()->getKeypadDispatcher();
    KTLayer* layer = new KTLayer();
    layer->init();
    adopt(layer, "L");
    listen(layer);
    layer->setKeypadEnabled(true);  // not running: only the flag
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(engine->count("executeNodeKeypadEvent"), 0u);

    layer->onEnter();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    keypad->dispatchKeypadMSG(kTypeMenuClicked);
    auto calls = engine->callsNamed("executeNodeKeypadEvent");
    ASSERT_EQ(calls.size(), 2u);
    // The script receives a number for the key: 1 for back, 2 for menu.
    EXPECT_EQ(calls[0].numbers[0], 1);
    EXPECT_EQ(calls[1].numbers[0], 2);

    layer->onExit();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    // The engine's count is cumulative, so staying at 2 means that the key sent after onExit was
    // not delivered.
    EXPECT_EQ(engine->count("executeNodeKeypadEvent"), 2u);
}

TEST_F(LayerTest, KeysWithoutScriptListenersGoNowhere)
{
    KTLayer* layer = running(new KTLayer(), "L");
    // The layer is running and enabled here, so the missing listen() call is the one thing that
    // keeps the key from the script.
    layer->setKeypadEnabled(true);
    KTDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(engine->count("executeNodeKeypadEvent"), 0u);
    layer->setKeypadEnabled(false);
    layer->onExit();
}

TEST_F(LayerTest, AccelerometerSamplesReachTheScriptWhileEnabledAndRunning)
{
    KTLayer* layer = running(new KTLayer(), "L");
    listen(layer);
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(dispatcher->getDelegate(), layer);
    AccelerometerSimulation::getAccelerometer()->processNotification("S,1,0.1,0.2,0.3");
    EXPECT_EQ(engine->count("executeNodeAccelerometerEvent"), 1u);
    layer->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(AccelerometerSimulation::getAccelerometer()->getUpdateInterval(), 0.5);

    // The enabled flag is left on across the exit. The delegate found after re-entering therefore
    // comes from the earlier setting, not from a new call.
    layer->onExit();
    EXPECT_EQ(dispatcher->getDelegate(), nullptr);
    layer->onEnter();
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(dispatcher->getDelegate(), layer);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(dispatcher->getDelegate(), nullptr);
    layer->onExit();
}

class LayerDrawTest : public LayerTest
{
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the drawing tests use
    // context without a null check. The surface is reset before the director gets its view.
    void SetUp() override
    {
        context = GLTestContext::shared();
        if (context == nullptr)
            GTEST_SKIP() << "no headless GL";
        ASSERT_TRUE(context->reset());
        LayerTest::SetUp();
    }
    GLTestContext* context = nullptr;
};

/// Exposes the vertex colours.
class ProbeGradient : public KTLayerGradient
{
public:
    const ktColor4F& corner(int i) const { return m_tVertexColors[i]; }
};

// Indices into the gradient's vertex colours: bottom row first, left before right. A change in the
// vertex order would have to be repeated here.
enum Corner { kBottomLeft = 0, kBottomRight = 1, kTopLeft = 2, kTopRight = 3 };

// Channels are floats from 0 to 1, while the layers are given bytes from 0 to 255. Each is checked
// on its own, so a failure names the channel.
void expectColour(const ktColor4F& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-4);
    EXPECT_NEAR(c.g, g, 1e-4);
    EXPECT_NEAR(c.b, b, 1e-4);
    EXPECT_NEAR(c.a, a, 1e-4);
}

TEST_F(LayerDrawTest, GradientColoursFollowTheVector)
{
    auto* g = new ProbeGradient();
    adopt(g, "G");
    ASSERT_TRUE(g->initWithColor(ktColor4B{255, 0, 0, 255}, ktColor4B{0, 0, 255, 255}));
    // Default (0, -1): start colour along the top, end colour along the bottom.
    expectColour(g->corner(kTopLeft), 1, 0, 0, 1);
    expectColour(g->corner(kTopRight), 1, 0, 0, 1);
    expectColour(g->corner(kBottomLeft), 0, 0, 1, 1);

    // The diagonal runs from bottom left to top right, which leaves the other two corners halfway:
    // half red and half blue.
    g->setVector(KTPoint(1, 1));
    expectColour(g->corner(kBottomLeft), 1, 0, 0, 1);
    expectColour(g->corner(kTopRight), 0, 0, 1, 1);
    expectColour(g->corner(kTopLeft), 0.5f, 0, 0.5f, 1);

    // A zero vector gives no direction, so the start colour fills the layer. The corners held a
    // blend just before, which proves they are recomputed.
    g->setVector(KTPoint(0, 0));
    for (int i = 0; i < 4; ++i)
        expectColour(g->corner(i), 1, 0, 0, 1);

    // Both end opacities are scaled by the node's displayed opacity.
    g->setVector(KTPoint(0, -1));
    // With opacity 127 the factor is 127 / 255 = 0.498, so the top alpha is 200 × 0.498 / 255 =
    // 0.391 and the bottom one 0.195. The colours themselves stay at full strength because the
    // alpha is not multiplied into them.
    g->setStartOpacity(200);
    g->setEndOpacity(100);
    g->setOpacity(127);
    expectColour(g->corner(kTopLeft), 1, 0, 0, 200 * (127 / 255.0f) / 255.0f);
    expectColour(g->corner(kBottomLeft), 0, 0, 1, 100 * (127 / 255.0f) / 255.0f);
    EXPECT_EQ(g->getStartColor().r, 255);
    EXPECT_EQ(g->getEndColor().b, 255);
}

TEST_F(LayerDrawTest, ColourLayerIgnoresOpacityModifyRGBAndBlendsStraightAlpha)
{
    KTLayerColor* layer = KTLayerColor::create(ktColor4B{10, 20, 30, 40}, 8, 9);
    ASSERT_NE(layer, nullptr);
    layer->setOpacityModifyRGB(true);
    EXPECT_FALSE(layer->isOpacityModifyRGB());
    EXPECT_EQ(layer->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getContentSize().width, 8);
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(KTLayerColor::create()->getContentSize().height, 64);
}


TEST_F(LayerDrawTest, ColourLayerFillsItsRectangle)
{
    KTLayerColor* layer = KTLayerColor::create(ktColor4B{255, 0, 0, 255}, 32, 64);
    ASSERT_NE(layer, nullptr);
    // In the 2D projection one unit is one pixel, so the layer's 32 units of width end at column
    // 32: x = 30 is inside and x = 40 shows the clear colour.
    KTDirector::sharedDirector()->setProjection(kKTDirectorProjection2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    layer->visit();
    GLImage image = context->readPixels();
    EXPECT_TRUE(pixelNear(image, 5, 5, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(image, 30, 60, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(image, 40, 5, RGBA{0, 0, 0, 255}));
}

TEST_F(LayerDrawTest, GradientLayerDrawsFromStartToEnd)
{
    KTLayerGradient* layer = KTLayerGradient::create(ktColor4B{255, 0, 0, 255}, ktColor4B{0, 0, 255, 255});
    ASSERT_NE(layer, nullptr);
    KTDirector::sharedDirector()->setProjection(kKTDirectorProjection2D);
    // Pixels are sampled at their centres. Row 63 lies at 63.5 of 64, giving red 255 × 63.5 / 64 =
    // 253 and blue 2, and row 0 mirrors it. No clear is needed, as the opaque layer covers the
    // pixels read.
    layer->visit();
    GLImage image = context->readPixels();
    EXPECT_TRUE(pixelNear(image, 32, 63, RGBA{253, 0, 2, 255}, 6));  // top row: start
    EXPECT_TRUE(pixelNear(image, 32, 0, RGBA{2, 0, 253, 255}, 6));   // bottom row: end
}

TEST_F(LayerTest, MultiplexShowsOneLayerAtATime)
{
    KTLayer* a = KTLayer::create();
    KTLayer* b = KTLayer::create();
    KTLayerMultiplex* m = KTLayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(m, nullptr);
    // create() leaves the test without a reference of its own, so one is taken before adopt(),
    // which elsewhere receives nodes made with new.
    m->retain();
    adopt(m, "M");
    m->onEnter();
    ASSERT_EQ(m->getChildrenCount(), 1u);
    EXPECT_EQ(m->getChildren()->objectAtIndex(0), a);
    EXPECT_TRUE(a->isRunning());

    m->switchTo(1);
    EXPECT_FALSE(a->isRunning());  // removed with cleanup
    EXPECT_EQ(m->getChildren()->objectAtIndex(0), b);
    EXPECT_EQ(m->getEnabledLayer(), 1u);

    m->switchTo(7);  // no such layer: refused
    EXPECT_EQ(m->getEnabledLayer(), 1u);

    // This reference keeps a valid through both switches, whatever the multiplex lets go of.
    a->retain();
    m->switchToAndReleaseMe(0);  // lets go of b
    EXPECT_EQ(m->getChildren()->objectAtIndex(0), a);
    // Index 1 is still in range, unlike 7 above, so the switch goes ahead: a is taken out and
    // there is nothing to put in its place.
    m->switchTo(1);  // the emptied entry shows nothing
    EXPECT_EQ(m->getChildrenCount(), 0u);
    a->release();
    m->onExit();
}

TEST_F(LayerTest, MultiplexNeedsAFirstLayer)
{
    // A null first layer makes creation fail, whereas the overload without arguments gives a
    // multiplex that starts empty.
    EXPECT_EQ(KTLayerMultiplex::create(nullptr, nullptr), nullptr);
    EXPECT_NE(KTLayerMultiplex::create(), nullptr);
}

} // namespace
