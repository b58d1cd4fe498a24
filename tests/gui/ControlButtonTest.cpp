// The control button: layout around the title (margins, preferred size),
// per-state fallbacks, the touch events of a press that leaves and comes
// back, the zoom while pressed, and a label that is not a label.

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTString.h"
#include "kite/gui/KTControlButton.h"
#include "kite/gui/KTScale9Sprite.h"

#include "gui/ControlTestSupport.h"

#include <climits>

namespace kite {
namespace {

using namespace extension;

// Supplies a button whose title has a fixed size, so that layout and hit areas do not depend on
// font metrics.
class ControlButtonTest : public test::ControlTest
{
protected:
    /// A button of a 20 x 10 title over a white nine-slice image, at (32, 32).
    KTControlButton* button()
    {
        KTScale9Sprite* background = KTScale9Sprite::create(plainFile("white.png", 6, 6, {255, 255, 255, 255}).c_str());
        // With the default margins the 20 x 10 title gives a button of 36 x 14, which covers about
        // 14 to 50 across and 25 to 39 up around (32, 32). The touch points in the tests rely on
        // this.
        KTControlButton* b = KTControlButton::create(test::SizedLabel::create(20, 10), background);
        b->setPosition(KTPoint(32, 32));
        scene->addChild(b);
        return b;
    }
};

TEST_F(ControlButtonTest, TheBackgroundFitsTheTitleWithMarginsOrThePreferredSize)
{
    KTControlButton* b = KTControlButton::create(test::SizedLabel::create(100, 20), KTScale9Sprite::create());
    ASSERT_NE(b, nullptr);
    // The default margins are 8 at each side and 2 above and below: 100 + 2 * 8 = 116 and 20 + 2 *
    // 2 = 24.
    EXPECT_TRUE(b->getBackgroundSprite()->getContentSize().equals(KTSize(116, 24)));
    EXPECT_TRUE(b->getContentSize().equals(KTSize(116, 24)));
    b->setMargins(10, 3);
    EXPECT_TRUE(b->getBackgroundSprite()->getContentSize().equals(KTSize(120, 26)));
    // A zero on one axis means the title's own extent without margins, so the height becomes 20,
    // not 26. Setting a preferred size also switches the margin fit off.
    b->setPreferredSize(KTSize(200, 0));
    EXPECT_FALSE(b->doesAdjustBackgroundImage());
    EXPECT_TRUE(b->getBackgroundSprite()->getContentSize().equals(KTSize(200, 20)));
    EXPECT_TRUE(b->getContentSize().equals(KTSize(200, 20)));
    // Zero on both axes switches the margin fit back on, and the margins of 10 and 3 set earlier
    // still apply: 100 + 20 by 20 + 6.
    b->setPreferredSize(KTSize(0, 0));
    EXPECT_TRUE(b->doesAdjustBackgroundImage());
    EXPECT_TRUE(b->getBackgroundSprite()->getContentSize().equals(KTSize(120, 26)));
    b->setMargins(INT_MAX, INT_MAX); // a script's number: the size grows, nothing overflows
    EXPECT_FLOAT_EQ(b->getBackgroundSprite()->getContentSize().width, 100.0f + 2.0f * float(INT_MAX));
}

TEST_F(ControlButtonTest, AStateWithoutEntriesShowsTheNormalStates)
{
    KTControlButton* b = button();
    b->setTitleColorForState(ktColor3B{1, 2, 3}, KTControlStateNormal);
    b->setTitleForState(KTString::create("pressed"), KTControlStateHighlighted);
    EXPECT_STREQ(b->getCurrentTitle()->getCString(), "title") << "another state's title waits";
    b->setHighlighted(true);
    EXPECT_STREQ(b->getCurrentTitle()->getCString(), "pressed");
    // The highlighted state has its own title but no colour, so each property falls back to the
    // normal state separately.
    EXPECT_EQ(b->getCurrentTitleColor().b, 3);
    EXPECT_EQ(b->getBackgroundSpriteForState(KTControlStateHighlighted), b->getBackgroundSprite());
    b->setEnabled(false);
    EXPECT_STREQ(b->getTitleForState(KTControlStateDisabled)->getCString(), "title");
    EXPECT_STREQ(b->getTitleTTFForState(KTControlStateNormal), "") << "not a system-font label";
    b->setTitleTTFForState("Helvetica", KTControlStateSelected);
    EXPECT_STREQ(b->getTitleTTFForState(KTControlStateSelected), "Helvetica");
    // Only a font name was given for the selected state, so 12 is the size the button picks
    // itself.
    EXPECT_FLOAT_EQ(b->getTitleTTFSizeForState(KTControlStateSelected), 12);
    // The selected state now has a system-font label, which has no bitmap font to name.
    EXPECT_STREQ(b->getTitleBMFontForState(KTControlStateSelected), "");
}

TEST_F(ControlButtonTest, APressThatLeavesAndComesBackSendsTheDragEvents)
{
    KTControlButton* b = button();
    recorder->watch(b);
    press(32, 32);
    EXPECT_TRUE(b->isPushed());
    EXPECT_EQ(b->getState(), unsigned(KTControlStateHighlighted));
    // The first move outside reports the exit and the next two report dragging outside. Coming
    // back works the same way: (33, 33) reports the entry and (32, 32) dragging inside.
    move(60, 60);
    move(61, 61);
    move(62, 62);
    move(33, 33);
    move(32, 32);
    release(32, 32);
    EXPECT_EQ(recorder->events, (std::vector<unsigned>{KTControlEventTouchDown, KTControlEventTouchDragExit,
                                                       KTControlEventTouchDragOutside, KTControlEventTouchDragOutside,
                                                       KTControlEventTouchDragEnter, KTControlEventTouchDragInside,
                                                       KTControlEventTouchUpInside}));
    EXPECT_FALSE(b->isPushed());
    EXPECT_EQ(b->getState(), unsigned(KTControlStateNormal));
    // The second press starts from an empty record and is released outside without any move, so no
    // drag event comes between the down and the up.
    recorder->events.clear();
    press(32, 32);
    release(60, 60);
    EXPECT_EQ(recorder->events, (std::vector<unsigned>{KTControlEventTouchDown, KTControlEventTouchUpOutside}));
}

TEST_F(ControlButtonTest, HiddenParentsAndDisabledButtonsTakeNoTouch)
{
    KTControlButton* b = button();
    recorder->watch(b);
    b->setEnabled(false);
    press(32, 32);
    release(32, 32);
    // Enabled again before the second press, so that only the hidden parent can be what stops it.
    b->setEnabled(true);
    KTNode* hidden = KTNode::create();
    hidden->setVisible(false);
    // The button is being moved to another parent, not discarded, so its cleanup is skipped.
    b->removeFromParentAndCleanup(false);
    hidden->addChild(b);
    scene->addChild(hidden);
    press(32, 32);
    release(32, 32);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ControlButtonTest, ZoomOnTouchDownScalesWhilePressed)
{
    KTControlButton* b = button();
    b->setZoomOnTouchDown(true);
    press(32, 32);
    // After 0.03 s the zoom is still under way, so the scale lies strictly between 1 and 1.1;
    // after 0.08 s in all it has arrived at 1.1.
    advance(0.03f);
    EXPECT_GT(b->getScale(), 1.0f);
    EXPECT_LT(b->getScale(), 1.1f);
    advance(0.05f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    release(32, 32);
    advance(0.1f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    // Selection comes first, because it is what must keep the highlight from starting a zoom.
    b->setSelected(true);
    b->setHighlighted(true);
    advance(0.1f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << "a selected button does not zoom";
}

TEST_F(ControlButtonTest, ALabelMustSpeakTheLabelProtocol)
{
    // A plain node is no label and a null one is missing altogether; in both cases create returns
    // null instead of a button without a title.
    EXPECT_EQ(KTControlButton::create(KTNode::create(), KTScale9Sprite::create()), nullptr);
    EXPECT_EQ(KTControlButton::create(nullptr, KTScale9Sprite::create()), nullptr);
    KTControlButton* titled = KTControlButton::create("OK", "Helvetica", 12);
    ASSERT_NE(titled, nullptr);
    // Creating from a text and a font name builds a system-font label, which the cast confirms.
    EXPECT_EQ(dynamic_cast<KTLabelTTF*>(titled->getTitleLabel())->getString(), std::string("OK"));
    KTControlButton* plain = KTControlButton::create();
    ASSERT_NE(plain, nullptr);
    plain->setTitleLabelForState(plain, KTControlStateNormal);
    EXPECT_NE(plain->getTitleLabel(), plain) << "a button cannot be its own label";
}

TEST_F(ControlButtonTest, TheButtonIsDrawnWhereItStands)
{
    KTControlButton* b = button();
    // The image is white, so tinting it leaves exactly the tint colour to look for in the frame.
    b->getBackgroundSprite()->setColor(ktColor3B{0, 0, 255});
    const test::GLImage image = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(image, 32, 32, {0, 0, 255, 255}, 2));
    // (5, 5) is well outside the button and must still be the clear colour, so the button is not
    // drawn across the whole scene.
    EXPECT_TRUE(test::pixelNear(image, 5, 5, {0, 0, 0, 0}, 1));
}

} // namespace
} // namespace kite
