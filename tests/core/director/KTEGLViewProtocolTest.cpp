/*
 * Checks how a view fits a design size onto its frame and how it turns raw finger events into
 * touches for its delegate. Events go through call() into the view's handlers, and the receiver
 * writes each delivery down as text. Sizes are read back from the view and from the director,
 * which takes over the design size. Touch slots are shared by the whole process, so call() tracks
 * the fingers that are down and TearDown() cancels them before the director goes.
 */
#include "DirectorTestSupport.h"

#include "kite/core/director/EGLTouchDelegate.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTSet.h"
#include "kite/host/OpenGLES.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::test;

namespace {

/// One delivery: the operation and the touches as "id@x,y".
struct Delivery
{
    std::string what;
    std::vector<std::string> touches;
};

class RecordingReceiver : public EGLTouchDelegate
{
public:
    std::vector<Delivery> deliveries;

    void touchesBegan(KTSet* s, KTEvent*) override { note("began", s); }
    void touchesMoved(KTSet* s, KTEvent*) override { note("moved", s); }
    void touchesEnded(KTSet* s, KTEvent*) override { note("ended", s); }
    void touchesCancelled(KTSet* s, KTEvent*) override { note("cancelled", s); }

private:
    // Turns the touches into text at once, so a later move of the same touch cannot change an
    // earlier record. The id written is the slot, not the finger id given to the handler.
    void note(const char* what, KTSet* s)
    {
        Delivery d{what, {}};
        for (KTObject* o : *s) {
            auto* t = static_cast<KTTouch*>(o);
            KTPoint p = t->getLocationInView();
            d.touches.push_back(std::to_string(t->getID()) + "@" + std::to_string(int(p.x)) + ","
                                + std::to_string(int(p.y)));
        }
        // Sorted so that tests do not depend on the order in which the set is walked.
        std::sort(d.touches.begin(), d.touches.end());
        deliveries.push_back(d);
    }
};

class GLViewTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        view.setFrameSize(1136, 640);
        view.setTouchDelegate(&receiver);
    }
    void TearDown() override
    {
        // Lift every finger a test left down: the slots are process-wide.
        std::vector<int> ids(down.begin(), down.end());
        std::vector<float> zeros(ids.size(), 0.0f);
        // A slot left taken would shift the numbers the next test expects, such as 0 for its first
        // finger.
        view.handleTouchesCancel(int(ids.size()), ids.data(), zeros.data(), zeros.data());
        DirectorTest::TearDown();
    }

    void begin(std::vector<int> ids, float x = 0, float y = 0) { call(&KTEGLViewProtocol::handleTouchesBegin, ids, x, y, true); }
    void move(std::vector<int> ids, float x = 0, float y = 0) { call(&KTEGLViewProtocol::handleTouchesMove, ids, x, y, true); }
    void end(std::vector<int> ids, float x = 0, float y = 0) { call(&KTEGLViewProtocol::handleTouchesEnd, ids, x, y, false); }

    FakeGLView view;
    RecordingReceiver receiver;
    std::vector<int> down;

private:
    using Handler = void (KTEGLViewProtocol::*)(int, int[], float[], float[]);
    // Takes the ids by value because the handlers want writable arrays. All fingers of one call
    // share one position.
    void call(Handler h, std::vector<int> ids, float x, float y, bool stillDown)
    {
        std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
        (view.*h)(int(ids.size()), ids.data(), xs.data(), ys.data());
        for (int id : ids) {
            // Erased before it is added, so an id stands in the list at most once, even after a
            // begin and several moves.
            down.erase(std::remove(down.begin(), down.end(), id), down.end());
            if (stillDown)
                down.push_back(id);
        }
    }
};

// design is the size expected once the policy has been applied; the fixed policies change it from
// the requested 960 by 640.
struct PolicyCase
{
    int policy;
    float scaleX, scaleY;
    KTRect viewport;
    KTSize design;
};

TEST_F(GLViewTest, PoliciesFitTheDesignOntoTheFrame)
{
    // Frame over design gives 1136 / 960 = 1.18333 across and 640 / 640 = 1 down. No border takes
    // the larger for both: 757.333 high, shifted by (640 - 757.333) / 2 = -58.667. Show all takes
    // the smaller and centres with (1136 - 960) / 2 = 88. Fixed width makes the height 640 /
    // 1.18333 = 540.85, rounded up to 541, which scales back to 640.183 and so starts at -0.0917.
    const PolicyCase cases[] = {
        {kResolutionExactFit, 1.18333f, 1.0f, KTRect(0, 0, 1136, 640), KTSize(960, 640)},
        {kResolutionNoBorder, 1.18333f, 1.18333f, KTRect(0, -58.6667f, 1136, 757.333f), KTSize(960, 640)},
        {kResolutionShowAll, 1.0f, 1.0f, KTRect(88, 0, 960, 640), KTSize(960, 640)},
        {kResolutionFixedHeight, 1.0f, 1.0f, KTRect(0, 0, 1136, 640), KTSize(1136, 640)},
        {kResolutionFixedWidth, 1.18333f, 1.18333f, KTRect(0, -0.0917f, 1136, 640.183f), KTSize(960, 541)},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.policy);
        view.setDesignResolutionSize(960, 640, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
        const KTRect& v = view.getViewPortRect();
        EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 0.01);
        EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 0.01);
        EXPECT_NEAR(v.size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(v.size.height, c.viewport.size.height, 0.01);
        EXPECT_EQ(view.getDesignResolutionSize().width, c.design.width);
        EXPECT_EQ(view.getDesignResolutionSize().height, c.design.height);
        // The director's window is the design resolution.
        EXPECT_EQ(director->getWinSize().width, c.design.width);
        EXPECT_EQ(director->getWinSize().height, c.design.height);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
    }
}

TEST_F(GLViewTest, VisibleAreaFollowsNoBorderOnly)
{
    view.setDesignResolutionSize(960, 640, kResolutionNoBorder);
    EXPECT_NEAR(view.getVisibleSize().width, 960, 0.01);
    // The frame shows 640 / 1.18333 = 540.85 points of height. The other 99.15 are split evenly,
    // which puts the visible origin at 49.58.
    EXPECT_NEAR(view.getVisibleSize().height, 540.85, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().x, 0, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().y, 49.58, 0.01);

    view.setDesignResolutionSize(960, 640, kResolutionShowAll);
    EXPECT_EQ(view.getVisibleSize().height, 640);
    EXPECT_EQ(view.getVisibleOrigin().y, 0);
}

TEST_F(GLViewTest, ZeroDesignSizeChangesNothing)
{
    view.setDesignResolutionSize(960, 640, kResolutionShowAll);
    view.setDesignResolutionSize(0, 640, kResolutionExactFit);
    view.setDesignResolutionSize(960, 0, kResolutionExactFit);
    // A zero in either direction is refused as a whole: the policy and the offset of 88 both stay
    // from the first call.
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
    EXPECT_EQ(view.getViewPortRect().origin.x, 88);
}

TEST_F(GLViewTest, ViewNameKeepsFiftyCharacters)
{
    view.setViewName("game");
    view.setViewName(nullptr);
    view.setViewName("");
    EXPECT_STREQ(view.getViewName(), "game");
    view.setViewName(std::string(80, 'n').c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(50, 'n'));
}

TEST_F(GLViewTest, TouchPointsAreConvertedToTheDesignResolution)
{
    view.setDesignResolutionSize(960, 640, kResolutionShowAll);
    // Show all starts the design at pixel 88 with scale 1, so 188 becomes 188 - 88 = 100. Finger 7
    // gets slot 0, the first free one, and keeps it until its end.
    begin({7}, 88 + 100, 50);
    move({7}, 88 + 200, 60);
    end({7}, 88 + 300, 70);
    ASSERT_EQ(receiver.deliveries.size(), 3u);
    EXPECT_EQ(receiver.deliveries[0].touches, std::vector<std::string>{"0@100,50"});
    EXPECT_EQ(receiver.deliveries[1].touches, std::vector<std::string>{"0@200,60"});
    EXPECT_EQ(receiver.deliveries[2].what, "ended");
    EXPECT_EQ(receiver.deliveries[2].touches, std::vector<std::string>{"0@300,70"});
}

TEST_F(GLViewTest, SixthTouchIsIgnoredForItsWholeLife)
{
    begin({10, 11, 12, 13, 14});
    begin({15});
    EXPECT_EQ(receiver.deliveries.size(), 1u);  // nothing for the sixth
    // A slot frees up, but the sixth finger never got one.
    end({10});
    // A move without a slot delivers nothing, while the end after it delivers an empty set. The
    // three deliveries are the first begin, the end of 10 and the end of 15.
    move({15});
    end({15});
    ASSERT_EQ(receiver.deliveries.size(), 3u);
    EXPECT_EQ(receiver.deliveries[1].touches.size(), 1u);
    EXPECT_EQ(receiver.deliveries[2].what, "ended");
    EXPECT_TRUE(receiver.deliveries[2].touches.empty());  // still delivered, empty
}

TEST_F(GLViewTest, FreedSlotIsReusedByTheNextTouch)
{
    begin({20, 21, 22, 23, 24});
    end({22});
    // Finger 22 was the third one down and held slot 2; the new finger fills that gap, so it is
    // reported as 2.
    begin({25});
    ASSERT_EQ(receiver.deliveries.size(), 3u);
    EXPECT_EQ(receiver.deliveries[2].touches, std::vector<std::string>{"2@0,0"});
}

TEST_F(GLViewTest, SecondBeganForADownTouchIsIgnoredWithoutBoost)
{
    begin({30});
    const double boosted = director->getAnimationInterval();
    EXPECT_DOUBLE_EQ(boosted, 1.0 / 60);
    // Put back by hand, so that a boost from the second begin would show as 1/60.
    director->setAnimationInterval(1.0 / 30);
    begin({30});
    EXPECT_EQ(receiver.deliveries.size(), 1u);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(GLViewTest, EndForAnUnknownIdStillDeliversAnEmptySet)
{
    end({99});
    ASSERT_EQ(receiver.deliveries.size(), 1u);
    EXPECT_EQ(receiver.deliveries[0].what, "ended");
    // A receiver therefore has to cope with an empty set.
    EXPECT_TRUE(receiver.deliveries[0].touches.empty());
}

TEST_F(GLViewTest, TouchesOfOneEventShareOneSet)
{
    begin({40, 41}, 5, 6);
    ASSERT_EQ(receiver.deliveries.size(), 1u);
    EXPECT_EQ(receiver.deliveries[0].touches, (std::vector<std::string>{"0@5,6", "1@5,6"}));
}

class GLViewGLTest : public GLViewTest
{
protected:
    void SetUp() override
    {
        GLViewTest::SetUp();
        context = GLTestContext::shared();
        // A missing context skips the test instead of failing it. TearDown() still runs after a
        // skip, so the base SetUp() has to come first.
        if (context == nullptr || !context->reset())
            GTEST_SKIP() << "no headless GL";
    }
    GLTestContext* context = nullptr;
};

TEST_F(GLViewGLTest, ViewportAndScissorInPointsUseTheScaleAndOffset)
{
    view.setFrameSize(64, 32);
    view.setDesignResolutionSize(32, 32, kResolutionShowAll);  // scale 1, offset 16
    view.setViewPortInPoints(2, 3, 10, 20);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The smaller of 64 / 32 and 32 / 32 is the scale, 1, and (64 - 32) / 2 = 16 is the x offset,
    // so x is 2 * 1 + 16 = 18. The height fits exactly and y gets no offset.
    EXPECT_EQ(viewport[0], 18);
    EXPECT_EQ(viewport[1], 3);
    EXPECT_EQ(viewport[2], 10);
    EXPECT_EQ(viewport[3], 20);

    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    view.setScissorInPoints(4, 5, 6, 7);
    // Reading back undoes the conversion, so the points come out as they went in.
    KTRect r = view.getScissorRect();
    EXPECT_EQ(r.origin.x, 4);
    EXPECT_EQ(r.origin.y, 5);
    EXPECT_EQ(r.size.width, 6);
    EXPECT_EQ(r.size.height, 7);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view.isScissorEnabled());
}

} // namespace
