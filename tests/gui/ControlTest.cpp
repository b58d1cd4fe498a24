// The control base and its helpers: colour conversions, the rectangle
// union, sending events to native bindings and script handlers, removing
// bindings, hit testing, and a control released by its own handler.

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControlUtils.h"

#include "gui/ControlTestSupport.h"

#include <cmath>

namespace kite {
namespace {

using namespace extension;
using test::ControlEventRecorder;

// Checks each direction against its own table, since the conversions are not exact inverses: black
// turns into hue -1, and hue 360 turns into the same red as hue 0.
TEST(ControlUtils, ConvertsBetweenRGBAndHSV)
{
    struct Row
    {
        RGBA rgb;
        HSV hsv;
    };
    // In the last row the value is the largest channel, 0.5, and the saturation is (0.5 - 0.25) /
    // 0.5 = 0.5; red leads with green and blue equal, so the hue is 0.
    const Row toHSV[] = {
        {{0, 0, 0, 1}, {-1, 0, 0}},
        {{1, 0, 0, 1}, {0, 1, 1}},
        {{0, 1, 0, 1}, {120, 1, 1}},
        {{0, 0, 1, 1}, {240, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1}},
        {{0.5, 0.25, 0.25, 1}, {0, 0.5, 0.5}},
    };
    for (const Row& row : toHSV) {
        const HSV hsv = KTControlUtils::HSVfromRGB(row.rgb);
        EXPECT_DOUBLE_EQ(hsv.h, row.hsv.h) << row.rgb.r << "," << row.rgb.g << "," << row.rgb.b;
        EXPECT_DOUBLE_EQ(hsv.s, row.hsv.s);
        EXPECT_DOUBLE_EQ(hsv.v, row.hsv.v);
    }
    // NaN compares unequal even to itself, so this case cannot be a row of the table and needs
    // isnan.
    EXPECT_TRUE(std::isnan(KTControlUtils::HSVfromRGB({0.5, 0.5, 0.5, 1}).h)) << "a grey has no hue";

    // At saturation 0 the value comes through only under a NaN hue: {NAN, 0, 0.5} gives grey 0.5,
    // while {120, 0, 0.5} gives black.
    const Row toRGB[] = {
        {{1, 0, 0, 1}, {360, 1, 1}},
        {{0, 0, 0, 1}, {120, 0, 0.5}},
        {{0.5, 0.5, 0.5, 1}, {NAN, 0, 0.5}},
        {{0, 1, 0, 1}, {120, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1}},
        {{0.5, 0.25, 0.25, 1}, {0, 0.5, 0.5}},
    };
    for (const Row& row : toRGB) {
        const RGBA rgb = KTControlUtils::RGBfromHSV(row.hsv);
        EXPECT_DOUBLE_EQ(rgb.r, row.rgb.r) << row.hsv.h << "," << row.hsv.s << "," << row.hsv.v;
        EXPECT_DOUBLE_EQ(rgb.g, row.rgb.g);
        EXPECT_DOUBLE_EQ(rgb.b, row.rgb.b);
        // HSV carries no alpha, so the result is always opaque.
        EXPECT_DOUBLE_EQ(rgb.a, 1);
    }
    // The sector number of these hues does not fit an int, yet red must still come out as the
    // value, 1.
    for (double hue : {1e300, -1e300, double(INFINITY)})
        EXPECT_DOUBLE_EQ(KTControlUtils::RGBfromHSV({hue, 1, 1}).r, 1) << "any other sector is (v, p, q)";
}

TEST(ControlUtils, TheUnionHoldsBothRectangles)
{
    // The corners reach from the smaller origin to the larger far edge: 0 to 25 across and 0 to 15
    // up.
    EXPECT_TRUE(KTControlUtils::KTRectUnion(KTRect(0, 10, 5, 5), KTRect(20, 0, 5, 5)).equals(KTRect(0, 0, 25, 15)));
    // An empty rectangle is not skipped; it counts as the point (0, 0) and pulls the union down to
    // the origin.
    EXPECT_TRUE(KTControlUtils::KTRectUnion(KTRect(2, 2, 1, 1), KTRect()).equals(KTRect(0, 0, 3, 3)));
}

class ControlBaseTest : public test::ControlTest
{
protected:
    // Makes a 20 x 10 control at (10, 10). The scene holds it, so callers use the plain pointer
    // without releasing it.
    KTControl* control()
    {
        KTControl* c = KTControl::create();
        c->setContentSize(KTSize(20, 10));
        c->setPosition(KTPoint(10, 10));
        scene->addChild(c);
        return c;
    }
};

TEST_F(ControlBaseTest, InitSetsTheDefaults)
{
    KTControl* c = control();
    EXPECT_EQ(c->getState(), unsigned(KTControlStateNormal));
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->isHighlighted());
    EXPECT_TRUE(c->isCascadeColorEnabled());
    EXPECT_TRUE(c->isCascadeOpacityEnabled());
    c->setEnabled(false);
    EXPECT_EQ(c->getState(), unsigned(KTControlStateDisabled));
    // Disabled wins here: selecting the control sets its flag but does not move the state away
    // from disabled.
    c->setSelected(true);
    EXPECT_EQ(c->getState(), unsigned(KTControlStateDisabled)) << "selection leaves the state";
}

TEST_F(ControlBaseTest, AMaskRunsEachBitsBindingsThenItsHandlerLowestBitFirst)
{
    KTControl* c = control();
    recorder->watch(c);
    c->addHandleOfControlEvent(11, KTControlEventTouchDown);
    c->addHandleOfControlEvent(12, KTControlEventTouchUpInside);
    // Handler 13 is stored under the combined mask 33, and sending looks handlers up one bit at a
    // time, so it must not appear in the order below.
    c->addHandleOfControlEvent(13, KTControlEventTouchDown | KTControlEventTouchUpInside);
    std::vector<std::string> order;
    // The recorder has already stored the event when it calls onHit, so the last entry is the one
    // being handled.
    recorder->onHit = [&] { order.push_back("native " + std::to_string(recorder->events.back())); };
    // The first number of a script call is the handler id, which lets native and script steps
    // share one ordered list.
    engine->answer = [&](const test::RecordingScriptEngine::Call& call) {
        order.push_back("script " + std::to_string(int(call.numbers.at(0))));
        return 0;
    };
    c->sendActionsForControlEvents(KTControlEventTouchDown | KTControlEventTouchUpInside);
    // Bit 1 is finished completely, binding and then handler, before bit 32 begins.
    EXPECT_EQ(order, (std::vector<std::string>{"native 1", "script 11", "native 32", "script 12"}));
    const auto calls = engine->callsNamed("executeEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"", "KTObject"}));
    EXPECT_EQ(calls[0].objects.at(0), c);
}

TEST_F(ControlBaseTest, HandlersAreReplacedAndRemovedByTheirExactValue)
{
    KTControl* c = control();
    c->addHandleOfControlEvent(1, KTControlEventTouchUpInside);
    c->addHandleOfControlEvent(2, KTControlEventTouchUpInside);
    // The key is the whole mask 33, that is 1 | 32. Removing 33 therefore takes away handler 3
    // only and leaves handler 2 under 32 alone.
    c->addHandleOfControlEvent(3, 33);
    c->removeHandleOfControlEvent(33);
    c->addHandleOfControlEvent(-1, KTControlEventValueChanged);
    c->sendActionsForControlEvents(KTControlEventTouchUpInside | KTControlEventValueChanged);
    EXPECT_EQ(handlersCalled(), std::vector<int>{2}) << "the second replaced the first; -1 is no handler";
    c->removeHandleOfControlEvent(KTControlEventTouchUpInside);
    c->sendActionsForControlEvents(KTControlEventTouchUpInside);
    // The engine's record is not cleared between the sends, so a single 2 means that the second
    // send called nothing.
    EXPECT_EQ(handlersCalled(), std::vector<int>{2});
}

TEST_F(ControlBaseTest, RemovingBindingsMatchesTargetAndAction)
{
    KTControl* c = control();
    auto* other = new ControlEventRecorder();
    const auto hit = kt_cctrl_selector(ControlEventRecorder::hit);
    // The recorder is bound twice and the other target once, which gives three bindings for each
    // of the two events.
    for (KTObject* target : {static_cast<KTObject*>(recorder), static_cast<KTObject*>(recorder),
                             static_cast<KTObject*>(other)})
        c->addTargetWithActionForControlEvents(target, hit, KTControlEventValueChanged | KTControlEventTouchDown);
    EXPECT_EQ(c->dispatchListforControlEvent(KTControlEventValueChanged)->count(), 3u);

    // A null action matches every action of the target. The two recorder bindings are neighbours
    // in the list, so a removal loop that stepped past an entry after deleting one would leave the
    // second behind.
    c->removeTargetWithActionForControlEvents(recorder, nullptr, KTControlEventValueChanged);
    EXPECT_EQ(c->dispatchListforControlEvent(KTControlEventValueChanged)->count(), 1u) << "adjacent matches go";
    c->sendActionsForControlEvents(KTControlEventValueChanged);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(other->events, std::vector<unsigned>{256});

    // With a null target as well, everything bound to this event goes, whoever owns it.
    c->removeTargetWithActionForControlEvents(nullptr, nullptr, KTControlEventTouchDown);
    EXPECT_EQ(c->dispatchListforControlEvent(KTControlEventTouchDown)->count(), 0u);
    EXPECT_EQ(c->dispatchListforControlEvent(KTControlEventTouchCancel)->count(), 0u) << "made empty on first use";
    // The test created this recorder with new and so drops its own reference, after the last send
    // that could call it.
    other->release();
}

TEST_F(ControlBaseTest, AControlReleasedByItsOwnBindingFinishesTheSend)
{
    KTNode* parent = KTNode::create();
    scene->addChild(parent);
    KTControl* c = KTControl::create();
    parent->addChild(c);
    c->addHandleOfControlEvent(7, KTControlEventTouchUpInside);
    // This is the first of two bindings to the same recorder; the second is added below, so one
    // send hits it twice.
    recorder->watch(c);
    // The binding drops the control's last reference, then a second binding
    // and the handler still run.
    recorder->onHit = [&] {
        // onHit runs for both bindings, but only the first finds a child to remove.
        if (parent->getChildrenCount() > 0)
            parent->removeAllChildrenWithCleanup(true);
    };
    c->addTargetWithActionForControlEvents(recorder, kt_cctrl_selector(ControlEventRecorder::hit),
                                           KTControlEventTouchUpInside);
    // The control has to stay alive until its remaining binding and handler 7 have run, although
    // its parent let go of it midway.
    c->sendActionsForControlEvents(KTControlEventTouchUpInside);
    EXPECT_EQ(recorder->events, (std::vector<unsigned>{32, 32}));
    EXPECT_EQ(handlersCalled(), std::vector<int>{7});
}

TEST_F(ControlBaseTest, ATouchOnTheBoundingBoxEdgeIsInside)
{
    KTControl* c = control();
    // With the anchor at the lower left corner the box runs from (10, 10) to (30, 20), so the rows
    // test both corners and half a point beyond two sides.
    c->setAnchorPoint(KTPoint(0, 0));
    struct Row
    {
        float x, y;
        bool inside;
    };
    const Row rows[] = {{10, 10, true}, {30, 20, true}, {30.5f, 20, false}, {9.5f, 15, false}};
    for (const Row& row : rows) {
        auto* touch = new KTTouch();
        // Touches hold view coordinates, so the scene point is converted first; otherwise the
        // vertical position would be wrong.
        const KTPoint view = KTDirector::sharedDirector()->convertToUI(KTPoint(row.x, row.y));
        touch->setTouchInfo(1, view.x, view.y);
        EXPECT_EQ(c->isTouchInside(touch), row.inside) << row.x << "," << row.y;
        touch->release();
    }
}

TEST_F(ControlBaseTest, AMissingFrameMakesNoSprite)
{
    KTNode* target = KTNode::create();
    EXPECT_EQ(KTControlUtils::addFrameSpriteToTarget("nothing.png", target, KTPoint(), KTPoint()), nullptr);
    // A failed lookup must not leave an empty child behind in the target.
    EXPECT_EQ(target->getChildrenCount(), 0u);
}

TEST_F(ControlBaseTest, HasVisibleParentsLooksAtEveryAncestor)
{
    KTNode* outer = KTNode::create();
    KTNode* inner = KTNode::create();
    KTControl* c = KTControl::create();
    outer->addChild(inner);
    inner->addChild(c);
    EXPECT_TRUE(c->hasVisibleParents());
    // Only the outermost node is hidden, two levels above the control, so looking at the direct
    // parent alone would miss it.
    outer->setVisible(false);
    EXPECT_FALSE(c->hasVisibleParents());
    EXPECT_TRUE(KTControl::create()->hasVisibleParents()) << "no parent";
}

} // namespace
} // namespace kite
