// The text field with a cursor: byte limits and the password mask, taps
// through the running scene (drags, inside, outside the designed size),
// the blinking cursor, the return key and deleting back to the placeholder.

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/label_nodes/KTIMEDispatcher.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/game_client/CursorTextField.h"

#include "core/sprite_nodes/SpriteTestSupport.h"
#include "support/FakeGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

constexpr float kViewW = 480;
// tap() subtracts GL y values from this height, because touch positions are handed over with y
// counted from the top of the view.
constexpr float kViewH = 320;
/// "中" in UTF-8: one character of 3 bytes.
const std::string kHan = "\xE4\xB8\xAD";

/// Records the keyboard's opening and closing.
class KeyboardView : public test::FakeGLView
{
public:
    // The fake view gets the same size that tap() uses for its flip; with another height the taps
    // would land above or below the field.
    KeyboardView() : FakeGLView(kViewW, kViewH) {}
    void setIMEKeyboardState(bool open) override { states.push_back(open); }
    // One entry per change in the order of the calls, true for open. Tests compare the whole list,
    // so a second, needless open or close fails as well.
    std::vector<bool> states;
};

class CursorTextFieldTest : public test::SpriteGLTest
{
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // scene would be built on a broken setup.
        if (HasFatalFailure())
            return;
        KTDirector* director = KTDirector::sharedDirector();
        director->setOpenGLView(&view);
        director->setProjection(kKTDirectorProjection2D);
        scene = KTScene::create();
        // The fixture takes a reference of its own, which TearDown gives back. The scene is
        // entered by hand here, so TearDown also has to make the matching onExit and cleanup
        // calls.
        scene->retain();
        scene->onEnter();
        field = CursorTextField::createWithPlaceHolder("name", "Helvetica", 20);
        ASSERT_NE(field, nullptr);
        field->setPosition(240, 160);
        scene->addChild(field);
    }
    void TearDown() override
    {
        // The scene is still null when SetUp returned early.
        if (scene != nullptr) {
            scene->onExit();
            scene->cleanup();
            scene->release();
        }
        for (KTTouch* t : touches)
            t->release();
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        SpriteGLTest::TearDown();
    }

    // Sends the whole text as one key press, with its length in bytes. The limit test depends on
    // this: "de" is offered as one piece and not as two letters.
    static void type(const std::string& text)
    {
        KTIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
    static void backspace() { KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    bool attached() const { return KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate() == field; }

    /// A touch going down at GL point `from` and up at `to`, through the
    /// director's touch dispatcher and the running scene.
    void tap(KTPoint from, KTPoint to)
    {
        // One object with the same id serves both events, so the end of the touch can be compared
        // with the place where it began.
        KTTouch* t = new KTTouch();
        // The fixture holds the reference from new until TearDown.
        touches.push_back(t);
        t->setTouchInfo(0, from.x, kViewH - from.y);
        send(kKTTouchBegan, t);
        t->setTouchInfo(0, to.x, kViewH - to.y);
        send(kKTTouchEnded, t);
    }
    void tap(KTPoint at) { tap(at, at); }
    static void send(unsigned int kind, KTTouch* t)
    {
        KTSet* set = KTSet::create();
        set->addObject(t);
        KTDirector::sharedDirector()->getTouchDispatcher()->touches(set, nullptr, kind);
    }
    /// Opens the keyboard on the field the way a player does.
    void focus()
    {
        field->setDesignedSize(KTSize(200, 40));
        tap(KTPoint(240, 160));
        // ASSERT leaves only this helper, so after a failure the calling test runs on. The
        // designed size of 200 x 40 stays in force for the rest of the test.
        ASSERT_TRUE(attached());
    }

    KeyboardView view;
    KTScene* scene = nullptr;
    CursorTextField* field = nullptr;
    std::vector<KTTouch*> touches;
};

TEST_F(CursorTextFieldTest, ANewFieldHasTheDefaultsAndAHiddenCursorAsHighAsTheFont)
{
    EXPECT_EQ(field->getMaxLength(), 30u);
    EXPECT_FALSE(field->isPassword());
    EXPECT_TRUE(field->getDesignedSize().equals(KTSizeZero));
    // The placeholder is on display at this point, yet the field's own getString reports only
    // entered text.
    EXPECT_STREQ(field->getString(), "");
    KTSprite* cursor = field->getCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getParent(), field);
    EXPECT_FALSE(cursor->isVisible());
    // The height of 20 is the font size that SetUp passes.
    EXPECT_TRUE(cursor->getContentSize().equals(KTSize(4, 20)));
    EXPECT_FLOAT_EQ(cursor->getPosition().y, field->getContentSize().height / 2);
    EXPECT_TRUE(field->isTouchEnabled());
}

TEST_F(CursorTextFieldTest, TheLimitCountsBytesAndRefusesAWholeKeyPressThatWouldPassIt)
{
    focus();
    // Ten characters of 3 bytes fill the default limit of 30 exactly. The eleventh would make 33
    // and is refused.
    for (int i = 0; i < 10; ++i)
        type(kHan);
    EXPECT_EQ(std::string(field->getString()).size(), 30u);
    type(kHan);
    EXPECT_EQ(std::string(field->getString()).size(), 30u);

    // The 30 bytes already there would pass the new limit of 4, so the field is emptied first.
    field->setString("");
    field->setMaxLength(4);
    type("abc");
    type("de"); // 5 bytes: refused whole
    EXPECT_STREQ(field->getString(), "abc");
    // 3 + 1 = 4 bytes reaches the limit without passing it, so the letter is taken.
    type("d");
    EXPECT_STREQ(field->getString(), "abcd");
}

TEST_F(CursorTextFieldTest, PasswordModeShowsOneStarPerByte)
{
    field->setPassword(true);
    focus();
    for (int i = 0; i < 3; ++i)
        type(kHan);
    // The qualified call reads the text on display, while the field's own getString gives the real
    // one. Three characters of 3 bytes make nine stars.
    EXPECT_STREQ(field->KTLabelTTF::getString(), "*********");
    EXPECT_EQ(std::string(field->getString()), kHan + kHan + kHan);
}

TEST_F(CursorTextFieldTest, ATapThatMovedMoreThan20PointsChangesNothing)
{
    field->setDesignedSize(KTSize(200, 40));
    // The finger moves 21 points, one more than a tap may. The list of keyboard changes stays
    // empty, so the field neither opens nor closes the keyboard.
    tap(KTPoint(240, 160), KTPoint(261, 160));
    EXPECT_FALSE(attached());
    EXPECT_FALSE(field->getCursor()->isVisible());
    EXPECT_TRUE(view.states.empty());

    tap(KTPoint(240, 160), KTPoint(240, 140)); // exactly 20: still a tap
    EXPECT_TRUE(attached());
}

TEST_F(CursorTextFieldTest, ATapInsideTheDesignedSizeBeyondTheTextOpensTheKeyboardAndShowsTheBlinkingCursor)
{
    field->setDesignedSize(KTSize(300, 40));
    const float textRight = 240 + field->getContentSize().width / 2;
    // The 300 point rectangle reaches 150 points to the right of the centre, so this point lies
    // inside it as long as the placeholder is no wider than 100 points.
    tap(KTPoint(textRight + 100, 160));
    EXPECT_TRUE(attached());
    EXPECT_EQ(view.states, std::vector<bool>{true});
    KTSprite* cursor = field->getCursor();
    EXPECT_TRUE(cursor->isVisible());

    // The blink: the opacity falls to 0 over 0.25 s, then rises again.
    KTActionManager* actions = KTDirector::sharedDirector()->getActionManager();
    // An empty step first, so that the next 0.125 s count from the start of the fade. Half of the
    // 0.25 s then gives about half of 255.
    actions->update(0);
    actions->update(0.125f);
    EXPECT_NEAR(cursor->getOpacity(), 128, 2);
    actions->update(0.125f);
    EXPECT_LE(cursor->getOpacity(), 2);
    actions->update(0.25f);
    EXPECT_GE(cursor->getOpacity(), 253);
}

TEST_F(CursorTextFieldTest, ATapOutsideTheDesignedSizeClosesTheKeyboard)
{
    focus();
    // Outside the 200 x 40 rectangle but inside the field's text box.
    field->setDesignedSize(KTSize(2, 2));
    // One point inside the right edge of the text. The 2 x 2 rectangle ends 1 point from the
    // centre, so a field that tested its text box would stay open here.
    tap(KTPoint(240 + field->getContentSize().width / 2 - 1, 160));
    EXPECT_FALSE(attached());
    EXPECT_FALSE(field->getCursor()->isVisible());
    EXPECT_EQ(view.states, (std::vector<bool>{true, false}));
}

TEST_F(CursorTextFieldTest, WithoutADesignedSizeOnlyTheAnchorIsTappable)
{
    // A zero size gives an empty rectangle, so even a tap on the visible placeholder, 3 points off
    // the anchor, misses.
    EXPECT_TRUE(field->getRect().equals(KTRect(0, 0, 0, 0)));
    tap(KTPoint(240 + 3, 160));
    EXPECT_FALSE(attached());
}

TEST_F(CursorTextFieldTest, ReturnHidesTheCursorAndClosesTheKeyboard)
{
    focus();
    type("ab");
    // The return key arrives through the same call as letters, but the line break does not become
    // part of the text.
    type("\n");
    EXPECT_FALSE(attached());
    EXPECT_FALSE(field->getCursor()->isVisible());
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(view.states, (std::vector<bool>{true, false}));
}

TEST_F(CursorTextFieldTest, TheCursorFollowsTheTextAndDeletingTheLastCharacterShowsThePlaceholder)
{
    focus();
    type("ab");
    KTSprite* cursor = field->getCursor();
    // The cursor is a child of the field, so its x counts from the field's left edge and the width
    // of the text is the place right behind it.
    EXPECT_FLOAT_EQ(cursor->getPosition().x, field->getContentSize().width);
    EXPECT_GT(cursor->getPosition().x, 0);
    type(kHan);
    backspace(); // the whole 3-byte character
    EXPECT_STREQ(field->getString(), "ab");
    backspace();
    backspace();
    EXPECT_STREQ(field->getString(), "");
    // The placeholder has a width of its own, but with no entered text the cursor belongs at the
    // start and not behind the placeholder.
    EXPECT_FLOAT_EQ(cursor->getPosition().x, 0);
    EXPECT_STREQ(field->KTLabelTTF::getString(), "name");
    backspace(); // nothing left: nothing happens
    EXPECT_STREQ(field->getString(), "");
}

TEST_F(CursorTextFieldTest, AttachingMovesTheCursorBehindAnExistingText)
{
    field->setString("hello");
    EXPECT_FLOAT_EQ(field->getCursor()->getPosition().x, 0); // setString leaves the cursor
    // Attaching is what puts the cursor in place, so a text set beforehand needs no further call.
    focus();
    EXPECT_FLOAT_EQ(field->getCursor()->getPosition().x, field->getContentSize().width);
}

TEST_F(CursorTextFieldTest, SetStringKeepsALongTextWholeAndMasksIt)
{
    field->setMaxLength(3);
    field->setPassword(true);
    // Six bytes against a limit of 3: the limit holds for typed text only, and nothing is cut off.
    field->setString("abcdef");
    EXPECT_STREQ(field->getString(), "abcdef");
    EXPECT_STREQ(field->KTLabelTTF::getString(), "******");
    // Null empties the field like an empty text. The placeholder then shows in plain letters even
    // in password mode.
    field->setString(nullptr);
    EXPECT_STREQ(field->KTLabelTTF::getString(), "name");
}

TEST_F(CursorTextFieldTest, TheColourReachesTextAndCursor)
{
    field->setColor(ktColor3B{10, 20, 30});
    // The three channels differ, so a mix-up of their order would show.
    EXPECT_EQ(field->getColor().b, 30);
    EXPECT_EQ(field->getCursor()->getColor().g, 20);
}

TEST_F(CursorTextFieldTest, GetRectPlacesTheDesignedSizeRoundTheAnchor)
{
    field->setAnchorPoint(KTPoint(0.5f, 0.5f));
    field->setDesignedSize(KTSize(100, 40));
    // The rectangle is relative to the anchor and leaves out the position: -0.5 x 100 = -50 and
    // -0.5 x 40 = -20. With the anchor at (0, 1) the whole height lies below it, hence -40.
    EXPECT_TRUE(field->getRect().equals(KTRect(-50, -20, 100, 40)));
    field->setAnchorPoint(KTPoint(0, 1));
    EXPECT_TRUE(field->getRect().equals(KTRect(0, -40, 100, 40)));
}

TEST_F(CursorTextFieldTest, LeavingTheSceneClosesTheKeyboardStopsTheBlinkAndTouches)
{
    focus();
    field->removeFromParentAndCleanup(true);
    EXPECT_FALSE(attached());
    EXPECT_FALSE(field->isTouchEnabled());
    // The blink runs on the cursor and not on the field, so the cursor is the target to ask about.
    EXPECT_EQ(KTDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(field->getCursor()),
              0u);
}

} // namespace
} // namespace kite
