/*
 * Checks how colour and opacity combine down a node tree, and how touch callbacks turn into script
 * events and their answers. A node keeps the value it was given apart from the value it displays,
 * and cascading affects only the displayed one. The colour tests reach that result from both ends:
 * by setting the child under a finished parent, and by changing the parent above finished
 * children. The touch tests call the node's callbacks directly, without a dispatcher, and read
 * what the recording script engine received.
 */
#include "NodeTestSupport.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTSet.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kite;
using kite::test::NodeTest;
using Lines = std::vector<std::string>;

namespace {

using KTNodeColorTest = NodeTest;

// The casts to int make the channels print as numbers, where a byte would be printed as a
// character.
testing::AssertionResult colourIs(const ktColor3B& c, int r, int g, int b)
{
    if (c.r == r && c.g == g && c.b == b)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// A displayed value is scaled only if both flags are set: the parent's, which lets its values out,
// and the child's, which takes them in. Either one alone leaves the child with its own values.
TEST_F(KTNodeColorTest, ColourAndOpacityCascadeOnlyThroughCascadingParents)
{
    struct Case {
        bool parentCascades;
        bool childCascades;
        ktColor3B expectedColour;
        int expectedOpacity;
    };
    // The red channel scales like the opacity: 255 × 128 / 255 = 128.
    const Case cases[] = {
        {true, true, {128, 0, 0}, 100},   // trunc(200 × 128 / 255.0) = 100
        {false, true, {255, 0, 0}, 200},  // the parent counts as white and opaque
        {true, false, {255, 0, 0}, 200},  // the child shows what it was given
    };
    for (const Case& c : cases) {
        KTNode* parent = node("P");
        KTNode* child = node("C");
        parent->addChild(child);
        parent->setCascadeColorEnabled(c.parentCascades);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        child->setCascadeColorEnabled(c.childCascades);
        child->setCascadeOpacityEnabled(c.childCascades);
        parent->setColor({128, 128, 128});
        parent->setOpacity(128);

        // The child is set after the parent, so the displayed values come from the child's own
        // setters looking up at the parent. The next test covers the other direction.
        child->setColor({255, 0, 0});
        child->setOpacity(200);
        const ktColor3B& shown = child->getDisplayedColor();
        EXPECT_TRUE(colourIs(shown, c.expectedColour.r, c.expectedColour.g, c.expectedColour.b))
            << "parent " << c.parentCascades << " child " << c.childCascades;
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity);
        // Cascading must not leak into the stored values, or repeated updates would darken the
        // node further each time.
        EXPECT_TRUE(colourIs(child->getColor(), 255, 0, 0));
        EXPECT_EQ(child->getOpacity(), 200);
    }
}

TEST_F(KTNodeColorTest, AParentPassesItsChangesDownOnlyWhenItCascades)
{
    KTNode* parent = node("P");
    KTNode* child = node("C");
    KTNode* grandchild = node("G");
    parent->addChild(child);
    child->addChild(grandchild);
    // The two lower nodes cascade from the start, so the parent's flag alone decides whether its
    // changes arrive.
    for (KTNode* n : {child, grandchild}) {
        n->setCascadeColorEnabled(true);
        n->setCascadeOpacityEnabled(true);
    }

    // Black and transparent would turn the grandchild's values to 0 if they got through; it stays
    // white and opaque.
    parent->setColor({0, 0, 0});
    parent->setOpacity(0);
    EXPECT_TRUE(colourIs(grandchild->getDisplayedColor(), 255, 255, 255));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    // The nodes below are white and opaque, so the scaling is 255 × c / 255 = c and the parent's
    // values arrive unchanged two levels down. Changing the parent is enough: the children's
    // setters are not called again.
    parent->setColor({100, 200, 255});
    parent->setOpacity(51);
    EXPECT_TRUE(colourIs(grandchild->getDisplayedColor(), 100, 200, 255));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 51);
}

TEST_F(KTNodeColorTest, OpacityModifiesRGBThroughTheWholeSubtree)
{
    KTNode* parent = node("P");
    KTNode* child = node("C");
    KTNode* grandchild = node("G");
    parent->addChild(child);
    child->addChild(grandchild);
    // The flag is set after the tree is built and without any cascade flag, so the setter itself
    // has to walk down past the child to the grandchild.
    parent->setOpacityModifyRGB(true);
    EXPECT_TRUE(grandchild->isOpacityModifyRGB());
}

/// The capture and target callbacks, each with the event and phase it must raise.
struct Hook {
    // The line the engine must record: node name, single touch or set, event, phase.
    const char* expected;
    // Takes both a touch and a set so that one table can hold both kinds of callback; each entry
    // uses one and ignores the other.
    std::function<void(KTNode*, KTTouch*, KTSet*)> call;
};

TEST_F(KTNodeColorTest, TouchCallbacksBecomeScriptEventsOfTheirPhase)
{
    KTNode* target = node("T");
    KTNode* n = node("N");
    KTTouch touch;
    KTSet* set = KTSet::create();
    set->addObject(&touch);
    // The capturing entries pass the target node, hence the captures by reference, while the
    // targeting ones pass null. Added and removed exist only for sets of touches.
    const Hook hooks[] = {
        {"N:touch:began:capturing", [&](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchCaptureBegan(t, target); }},
        {"N:touch:moved:capturing", [&](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchCaptureMoved(t, target); }},
        {"N:touch:ended:capturing", [&](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchCaptureEnded(t, target); }},
        {"N:touch:cancelled:capturing", [&](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchCaptureCancelled(t, target); }},
        {"N:touches:began:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureBegan(s, target); }},
        {"N:touches:moved:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureMoved(s, target); }},
        {"N:touches:ended:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureEnded(s, target); }},
        {"N:touches:cancelled:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureCancelled(s, target); }},
        {"N:touches:added:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureAdded(s, target); }},
        {"N:touches:removed:capturing", [&](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCaptureRemoved(s, target); }},
        {"N:touch:began:targeting", [](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchBegan(t, nullptr); }},
        {"N:touch:moved:targeting", [](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchMoved(t, nullptr); }},
        {"N:touch:ended:targeting", [](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchEnded(t, nullptr); }},
        {"N:touch:cancelled:targeting", [](KTNode* x, KTTouch* t, KTSet*) { x->ktTouchCancelled(t, nullptr); }},
        {"N:touches:began:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesBegan(s, nullptr); }},
        {"N:touches:moved:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesMoved(s, nullptr); }},
        {"N:touches:ended:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesEnded(s, nullptr); }},
        {"N:touches:cancelled:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesCancelled(s, nullptr); }},
        {"N:touches:added:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesAdded(s, nullptr); }},
        {"N:touches:removed:targeting", [](KTNode* x, KTTouch*, KTSet* s) { x->ktTouchesRemoved(s, nullptr); }},
    };

    // Without listeners nothing reaches the script engine.
    for (const Hook& h : hooks)
        h.call(n, &touch, set);
    // One check after the loop is enough: a single callback that ignored the missing listener
    // would leave a line here.
    EXPECT_TRUE(takeEvents().empty());

    listen(n);
    for (const Hook& h : hooks) {
        h.call(n, &touch, set);
        // takeEvents() hands over the lines and empties the record, so each callback must raise
        // exactly one event with nothing left from the one before.
        EXPECT_EQ(takeEvents(), Lines{h.expected});
    }
    // The touch lives on this stack frame, so the set has to let go of it before the frame ends.
    set->removeAllObjects();
}

// The script can turn down a touch while capturing, but its answer does not change what
// ktTouchBegan returns for the target itself.
TEST_F(KTNodeColorTest, OnlyTheCaptureAnswersOfTheScriptDecide)
{
    KTNode* n = node("N");
    KTTouch touch;
    // Without listeners a node claims every touch it is offered.
    EXPECT_TRUE(n->ktTouchCaptureBegan(&touch, n));
    EXPECT_TRUE(n->ktTouchCaptureMoved(&touch, n));
    EXPECT_TRUE(n->ktTouchBegan(&touch, nullptr));

    listen(n);
    // From here the engine answers 0 to each call, which the capture callbacks hand back as false.
    engine->answer = [](const kite::test::RecordingScriptEngine::Call&) { return 0; };
    EXPECT_FALSE(n->ktTouchCaptureBegan(&touch, n));
    EXPECT_FALSE(n->ktTouchCaptureMoved(&touch, n));
    EXPECT_TRUE(n->ktTouchBegan(&touch, nullptr)); // the node stays a target
    // A non-zero answer other than 1 still counts as yes for the capture callback, while
    // executeScriptTouchHandler returns the number itself, 2, not reduced to 0 or 1.
    engine->answer = [](const kite::test::RecordingScriptEngine::Call&) { return 2; };
    EXPECT_TRUE(n->ktTouchCaptureBegan(&touch, n));
    EXPECT_EQ(n->executeScriptTouchHandler(kKTScriptTouchMoved, &touch, kKTScriptTouchPhaseTargeting), 2);
}

} // namespace
