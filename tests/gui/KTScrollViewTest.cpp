// The extension scroll view: the drag threshold, the overscroll limit and the
// bounce back, the fling, the delegate's stop on every tracked touch's end,
// where a small container rests, content versus view size, and clipping to
// the view in the read-back frame.

#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/platform/ios/KTDevice.h"
#include "kite/gui/KTScrollView.h"

#include "gui/ExtensionScrollTestSupport.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using extension::KTScrollView;

// Runs the scroll view tests on the shared scene: a test builds a view, feeds it presses, moves
// and releases in frame pixels, and then reads the content offset in the view's own points or the
// lines the delegate logged. Views scaled to a quarter turn one pixel of finger travel into four
// points, so expected offsets are four times the travel. Gliding and bouncing advance when a test
// steps the scheduler, so the order there is drag, release, step, read.
class ExtScrollViewTest : public GuiTest
{
protected:
    /// A vertical 200 x 200 view over a 200 x 800 container, drawn at a
    /// quarter of its size (50 x 50 pixels at the frame's lower left), so a
    /// finger can travel 184 points inside the 64-pixel frame.
    KTScrollView* tallView()
    {
        KTScrollView* view = KTScrollView::create(KTSize(200, 200));
        view->setDirection(extension::kKTScrollViewDirectionVertical);
        view->setContentSize(KTSize(200, 800));
        view->setScale(0.25f);
        view->setAnchorPoint(KTPoint(0, 0));
        view->setPosition(KTPoint(0, 0));
        view->setDelegate(&delegate);
        scene->addChild(view);
        return view;
    }

    /// The drag threshold in the view's own points at a quarter scale.
    static float thresholdPoints() { return 0.04375f * static_cast<float>(KTDevice::getDPI()); }

    LoggingTableDelegate delegate;
};

TEST_F(ExtScrollViewTest, DragShorterThanThresholdNeverScrolls)
{
    KTScrollView* view = tallView();
    // One point short of the threshold; the factor 0.25 turns view points into frame pixels.
    const float shortMove = (thresholdPoints() - 1.0f) * 0.25f;
    press(25, 25);
    move(25, 25 - shortMove);
    // This move ends on the other side of the press point, two short moves away from the last one.
    // The drag still must not arm, so the distance counts from the press, not from one move to the
    // next.
    move(25, 25 + shortMove);
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_TRUE(samePoint(view->getContentOffset(), KTPoint(0, 0)));
    // The first move past the threshold arms the drag without scrolling.
    const float longMove = (thresholdPoints() + 1.0f) * 0.25f;
    move(25, 25 + longMove);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_TRUE(samePoint(view->getContentOffset(), KTPoint(0, 0)));
    // Two more pixels at a quarter scale are 2 / 0.25 = 8 points. The offset moves by those alone:
    // the travel spent on arming the drag is not made up for afterwards.
    move(25, 25 + longMove + 2);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 8.0f);
    release(25, 25 + longMove + 2);
}

TEST_F(ExtScrollViewTest, DragPastTheTopStopsAtTheLimitAndSpringsBack)
{
    KTScrollView* view = tallView();
    // The view height less the container height, 200 - 800 = -600: at this offset the container's
    // top edge meets the view's top edge.
    const KTPoint top = view->minContainerOffset();
    ASSERT_TRUE(samePoint(top, KTPoint(0, -600)));
    view->setContentOffset(top);
    press(25, 48);
    // Two pixels are 8 points, which is enough to arm the drag but does not scroll yet.
    move(25, 46);
    // 44 pixels down are 176 points, which would take the offset from -600 to -776. The overscroll
    // limit holds it at -700.
    move(25, 2);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -700.0f) << "100 points past the top";
    release(25, 2);
    EXPECT_EQ(delegate.count("stop"), 1u);
    // The first glide frame sees no speed and bounces back over 0.15 s.
    stepScheduler(1.0f / 60);
    // A third of the bounce time, so the offset must be somewhere between the limit and the
    // resting place.
    stepScheduler(0.05f);
    EXPECT_GT(view->getContentOffset().y, -700.0f);
    EXPECT_LT(view->getContentOffset().y, -600.0f);
    // More than the 0.10 s the bounce has left, so it must end exactly on -600 and not run past
    // it.
    stepScheduler(0.15f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -600.0f);
}

TEST_F(ExtScrollViewTest, FlingGlidesAndComesToRestInside)
{
    KTScrollView* view = tallView();
    // Starts in the middle of the range -600 to 0, so the drag and the start of the glide have
    // room on both sides.
    view->setContentOffset(KTPoint(0, -300));
    press(25, 2);
    move(25, 4);
    // Eight moves of 2 pixels, 8 points each, scroll 64 points in steady steps, which gives the
    // release a speed to glide with.
    for (float y = 6; y <= 20; y += 2)
        move(25, y);
    release(25, 20);
    const float released = view->getContentOffset().y;
    stepScheduler(0.1f);
    EXPECT_GT(view->getContentOffset().y, released) << "the fling goes on after the finger lifts";
    // Long enough for the glide to be over. The test asks for a rest anywhere inside the range, as
    // the exact place depends on how the glide slows down.
    stepScheduler(5.0f);
    const float rest = view->getContentOffset().y;
    EXPECT_LE(rest, 0.0f);
    EXPECT_GE(rest, -600.0f);
}

TEST_F(ExtScrollViewTest, EndingAnyTrackedTouchCallsStop)
{
    tallView();
    // A tap without a move. The view covers 50 x 50 pixels, so this touch is tracked and its end
    // calls stop although nothing scrolled.
    press(10, 10);
    release(10, 10);
    press(60, 60); // outside the view: not tracked
    release(60, 60);
    EXPECT_EQ(delegate.count("stop"), 1u);
    EXPECT_EQ(delegate.count("scroll"), 0u);
}

TEST_F(ExtScrollViewTest, SmallContainerRestsAtTheLeftAndTop)
{
    KTScrollView* view = KTScrollView::create(KTSize(200, 200));
    // Smaller than the view on both axes, so the min offset is positive: 200 - 100 = 100 for x and
    // y.
    view->setContentSize(KTSize(100, 100));
    view->setScale(0.25f);
    view->setAnchorPoint(KTPoint(0, 0));
    view->setPosition(KTPoint(0, 0));
    scene->addChild(view);
    // A short drag and release: the glide ends by relocating the container.
    press(10, 10);
    // No direction is set here, and the finger moves along both axes by 2 pixels, 8 points each,
    // per move.
    move(12, 12);
    move(14, 14);
    release(14, 14);
    stepScheduler(1.0f);
    EXPECT_TRUE(samePoint(view->getContentOffset(), KTPoint(0, 100))) << "left edge, top at the view's top";

    view->setBounceable(false);
    // With bouncing off the offset is clamped at once. Both 30 and -40 become the min offset 100,
    // so x ends at the right here, whereas the glide above left it at 0. The two paths place a
    // small container differently on x.
    view->setContentOffset(KTPoint(30, -40));
    EXPECT_TRUE(samePoint(view->getContentOffset(), KTPoint(100, 100))) << "min offset on both axes";
}

TEST_F(ExtScrollViewTest, ContentSizeIsTheContainersAndViewSizeTheNodes)
{
    KTScrollView* view = KTScrollView::create(KTSize(120, 80));
    view->setContentSize(KTSize(300, 400));
    EXPECT_TRUE(sameSize(view->getContentSize(), KTSize(300, 400)));
    EXPECT_TRUE(sameSize(view->getContainer()->getContentSize(), KTSize(300, 400)));
    EXPECT_TRUE(sameSize(view->getViewSize(), KTSize(120, 80)));
    view->setViewSize(KTSize(50, 60));
    // The qualified call reads the node's own size. The view's getContentSize answers with the
    // container's size instead, so the two differ on the same object.
    EXPECT_TRUE(sameSize(view->KTLayer::getContentSize(), KTSize(50, 60)));
    EXPECT_TRUE(sameSize(view->getContentSize(), KTSize(300, 400)));
    // View size less content size on each axis: 50 - 300 = -250 and 60 - 400 = -340. It follows
    // the new view size, not the one given to create.
    EXPECT_TRUE(samePoint(view->minContainerOffset(), KTPoint(-250, -340)));
}

TEST_F(ExtScrollViewTest, PinchKeepsScaleOneButTellsTheDelegate)
{
    KTScrollView* view = KTScrollView::create(KTSize(200, 200));
    view->setDelegate(&delegate);
    // The scale asked for does not take effect as no other scale range was set, yet the delegate
    // still hears of one zoom.
    view->setZoomScale(2.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_EQ(delegate.count("zoom"), 1u);
}

TEST_F(ExtScrollViewTest, ScriptHandlersReplaceAndUnregisterByKind)
{
    KTScrollView* view = KTScrollView::create();
    view->registerScriptHandler(11, KTScrollView::kScrollViewScroll);
    // One handler is held per kind, so 12 takes the place of 11 and a single unregister clears the
    // kind.
    view->registerScriptHandler(12, KTScrollView::kScrollViewScroll);
    EXPECT_EQ(view->getScriptHandler(KTScrollView::kScrollViewScroll), 12);
    view->unregisterScriptHandler(KTScrollView::kScrollViewScroll);
    EXPECT_EQ(view->getScriptHandler(KTScrollView::kScrollViewScroll), 0);
    // 0 stands for no handler, both after unregistering and for a kind that was never registered.
    EXPECT_EQ(view->getScriptHandler(KTScrollView::kScrollViewStop), 0);
}

TEST_F(ExtScrollViewTest, RemovedContainerAndUninitialisedViewStaySafe)
{
    KTScrollView* view = KTScrollView::create(KTSize(100, 100));
    KTNode* container = view->getContainer();
    // The view must go on answering with the same container after this and must still take offsets
    // for it.
    view->removeAllChildren();
    view->setContentOffset(KTPoint(3, 4));
    EXPECT_EQ(view->getContainer(), container);
    EXPECT_TRUE(samePoint(view->getContentOffset(), KTPoint(3, 4)));

    // Built with new and never initialised, so there is no container. Each setter below has to
    // return without touching one, and the offset reads as zero.
    auto* bare = new KTScrollView();
    EXPECT_EQ(bare->getContainer(), nullptr);
    bare->setContentOffset(KTPoint(1, 1));
    bare->setZoomScale(2.0f);
    bare->setZoomScaleInDuration(2.0f, 1.0f);
    bare->addChild(KTNode::create());
    EXPECT_TRUE(samePoint(bare->getContentOffset(), KTPoint(0, 0)));
    // The object came from new and not from create, so the test itself gives up the reference.
    bare->release();
}

TEST_F(ExtScrollViewTest, AViewNeverContainsItselfThroughItsContainers)
{
    // Each refused container leaves the view as it was: its size never
    // goes round the views.
    KTScrollView* outer = KTScrollView::create(KTSize(100, 100));
    KTScrollView* inner = KTScrollView::create(KTSize(50, 50));
    outer->setContainer(inner);
    inner->setContainer(outer);
    EXPECT_NE(inner->getContainer(), outer) << "an ancestor";
    // Cuts the parent link while outer still holds inner as its container. A check that only
    // walked up the parents would now miss the cycle.
    inner->removeFromParent();
    inner->setContainer(outer);
    EXPECT_NE(inner->getContainer(), outer) << "a view whose container is this one";
    EXPECT_FALSE(inner->initWithViewSize(KTSize(50, 50), outer));
    // The simplest cycle, a view in itself. It is refused too, and the container set before stays.
    outer->setContainer(outer);
    EXPECT_EQ(outer->getContainer(), inner);
    // The size is passed from outer to its container inner, and from there to inner's own
    // container. With a cycle this call would never return.
    outer->setContentSize(KTSize(300, 400));
    EXPECT_EQ(inner->getContentSize().height, 400);
}

TEST_F(ExtScrollViewTest, DrawsOnlyInsideTheView)
{
    KTScrollView* view = KTScrollView::create(KTSize(20, 30));
    // The view covers x from 10 to 30 and y from 10 to 40, while the red layer reaches beyond
    // that. The pixels at 29 and 39 lie just inside the edges, those at 31 and 41 just outside.
    view->setPosition(KTPoint(10, 10));
    view->addChild(KTLayerColor::create(ktColor4B{255, 0, 0, 255}, 64, 64));
    const GLImage frame = frameOf([&] { view->visit(); });
    EXPECT_TRUE(pixelNear(frame, 15, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(frame, 29, 39, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(frame, 31, 15, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(frame, 15, 41, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelNear(frame, 5, 5, {0, 0, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the scissor test is off again";
}

} // namespace
} // namespace kite::test
