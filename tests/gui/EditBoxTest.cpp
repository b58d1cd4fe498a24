// The edit box over the platform text-field stand-in: the labels shown while
// idle (placeholder, text, bullets for secure entry), the length limit
// while typing and pasting, the script events of an edit, and the view's
// shift away from the keyboard (read back from the GL view's frame).

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/gui/CustomUITextField.h"
#include "kite/gui/EditBoxImplIOS.h"
#include "kite/gui/KTEditBox.h"
#include "kite/gui/KTEditBoxImplIOS.h"
#include "kite/host/HostClock.h"
#include "kite/host/Keyboard.h"
#include "kite/host/RunLoop.h"

#include "gui/ControlTestSupport.h"

namespace kite {
namespace {

using namespace extension;

// Drives a real edit box from three sides and compares what comes out. Touches or openKeyboard
// start an edit, the text field takes typed, pasted or composed text, and the result is read from
// the box's text, its two labels and the script calls recorded by the engine. The plain fixture
// has no EAGLView and covers labels, limits, fonts and events; the derived one adds a view, a
// keyboard frame and a manual clock, so that each move of the view ends only when a test says so.
// The recorded calls can be read only until the base teardown purges the script engine.
class EditBoxTest : public test::ControlTest
{
protected:
    void TearDown() override
    {
        // The keyboard is one shared object, so a frame set by one test would otherwise carry over
        // into the next.
        Keyboard::sharedKeyboard().resetFrame();
        ControlTest::TearDown();
        // Asked only after the base teardown, because a test may end with its box still open and
        // it is the end of the scene that closes it.
        EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible()) << "every edit ends with the scene";
    }

    /// A 40 x 10 box centred at (32, 40), with script handler 5.
    KTEditBox* box(float y = 40)
    {
        // With the default y the box covers x 12..52 and y 35..45, the numbers behind the touch
        // points and keyboard overlaps used below.
        KTEditBox* b = KTEditBox::create(KTSize(40, 10), nullptr);
        b->setPosition(KTPoint(32, y));
        scene->addChild(b);
        b->registerScriptEditBoxHandler(5);
        return b;
    }

    // The cast is unchecked and holds only while the box's implementation is the iOS one. The text
    // field is reached through it and its system control, so tests can act as the platform would,
    // behind the box's back.
    static KTEditBoxImplIOS* impl(KTEditBox* b) { return static_cast<KTEditBoxImplIOS*>(b->getImplementation()); }
    static CustomUITextField* field(KTEditBox* b) { return impl(b)->getSystemControl()->textField(); }

    /// The names of the events sent to script handlers, in order.
    std::vector<std::string> events() const
    {
        // The list covers everything since the engine was last cleared, from all boxes together. A
        // test that wants the events of one edit clears the engine first.
        std::vector<std::string> names;
        for (const auto& call : engine->callsNamed("executeEvent"))
            names.push_back(call.texts.at(0));
        return names;
    }
};

TEST_F(EditBoxTest, IdleLabelsShowThePlaceholderTheTextOrBullets)
{
    KTEditBox* b = box();
    KTLabelTTF* text = impl(b)->getTextLabel();
    KTLabelTTF* placeholder = impl(b)->getPlaceholderLabel();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(placeholder->getColor().r, 166);
    EXPECT_STREQ(b->getText(), "") << "never null";

    // Any text swaps the two labels and an empty one swaps them back, so exactly one of them is
    // visible at each check.
    b->setText("hello");
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_STREQ(text->getString(), "hello");
    b->setText("");
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(placeholder->isVisible());

    // The second flag is set on purpose after the password flag: secure entry has to survive it,
    // or the rows below would show plain text.
    b->setInputFlag(kEditBoxInputFlagPassword);
    b->setInputFlag(kEditBoxInputFlagSensitive);
    EXPECT_TRUE(field(b)->isSecureTextEntry()) << "flags do not undo one another";
    // Bullets are counted per UTF-8 byte, not per character: the second text is a single ideograph
    // of three bytes and gives three bullets.
    const struct
    {
        const char* text;
        int bullets;
    } rows[] = {{"secret", 6}, {"\xE4\xB8\xAD", 3}};
    for (const auto& row : rows) {
        b->setText(row.text);
        std::string expected;
        for (int i = 0; i < row.bullets; ++i)
            expected += "\xE2\x97\x8F";
        EXPECT_EQ(text->getString(), expected) << row.text;
    }
}

TEST_F(EditBoxTest, ALongTextIsClippedFivePointsBeforeTheRightEdge)
{
    KTEditBox* b = box();
    b->setText("a long line of text that is much wider than forty points");
    // The box is 40 wide and the clip ends at 35, so a visible width of 30 means that the text
    // starts at 5.
    EXPECT_FLOAT_EQ(impl(b)->getTextLabel()->getTextureRect().size.width, 30);
}

TEST_F(EditBoxTest, FontsReachTheFieldOnceNameAndSizeAreBothKnown)
{
    KTEditBox* b = box();
    KTLabelTTF* text = impl(b)->getTextLabel();
    // The size 17 is remembered but the label keeps its old 5 until a name arrives; setFontName
    // then applies both at once. From there on a new size alone takes effect, as the change to 20
    // shows.
    b->setFont(nullptr, 17);
    EXPECT_FLOAT_EQ(text->getFontSize(), 5) << "a null name stores only the size";
    b->setFontName("Courier");
    EXPECT_FLOAT_EQ(text->getFontSize(), 17);
    EXPECT_STREQ(text->getFontName(), "Courier");
    EXPECT_EQ(field(b)->getFontName(), "Courier");
    b->setFontSize(20);
    EXPECT_FLOAT_EQ(text->getFontSize(), 20);
}

TEST_F(EditBoxTest, MaxLengthRefusesAFourthCharacterAndALongPaste)
{
    KTEditBox* b = box();
    b->setMaxLength(3);
    b->openKeyboard();
    ASSERT_TRUE(field(b)->isFirstResponder());
    EXPECT_TRUE(b->getImplementation()->isEditing());
    // type reports success although only three of the four characters are taken; the limit shows
    // in the text, not in the result.
    EXPECT_TRUE(field(b)->type("abcd"));
    EXPECT_STREQ(b->getText(), "abc");
    // Emptied first, so that the paste is refused for its own five characters and not for text
    // already there. A paste over the limit is dropped whole: the text stays empty and does not
    // become "123".
    field(b)->setText("");
    EXPECT_FALSE(field(b)->paste("12345"));
    EXPECT_STREQ(b->getText(), "");
    b->closeKeyboard();
}

TEST_F(EditBoxTest, AnIdeographHalvesTheLimitOnceTheCompositionEnds)
{
    KTEditBox* b = box();
    b->setMaxLength(10);
    b->openKeyboard();
    // Six letters and one ideograph make seven characters, which a limit of 10 would allow. Only
    // the halved limit of 5 forces a cut, and it takes the ideograph away together with the "f".
    field(b)->type("abcdef");
    EXPECT_TRUE(field(b)->setMarkedText("\xE4\xB8\xAD"));
    EXPECT_STREQ(b->getText(), "abcdef\xE4\xB8\xAD") << "no cut while composing";
    field(b)->unmarkText();
    EXPECT_STREQ(b->getText(), "abcde") << "cut to 5 units";
    // The cut is reported to the script like any other edit, so a handler that rereads the text on
    // this event sees the shortened one.
    EXPECT_EQ(events().back(), "changed");
    b->closeKeyboard();
}

TEST_F(EditBoxTest, ReturnSendsTheReturnTypesEventThenEndedAndClosesTheKeyboard)
{
    KTEditBox* b = box();
    b->setReturnType(kKeyboardReturnTypeSend);
    EXPECT_EQ(field(b)->getReturnKeyType(), TextField::kReturnSend);
    b->openKeyboard();
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    field(b)->type("hi");
    field(b)->pressReturn();
    // Two "changed" events stand for the two typed letters. The return event comes before "ended",
    // so a handler can tell how the edit was finished before it is over.
    EXPECT_EQ(events(), (std::vector<std::string>{"began", "changed", "changed", "returnSend", "ended"}));
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());
    EXPECT_FALSE(field(b)->isFirstResponder());
    EXPECT_TRUE(field(b)->isHidden());
    EXPECT_STREQ(impl(b)->getTextLabel()->getString(), "hi");

    // Closing the keyboard without pressing return sends the return type's event too. The last row
    // is a value outside the named types and falls back to the plain "return".
    const struct
    {
        int type;
        const char* event;
    } rows[] = {{0, "return"}, {1, "returnDone"}, {3, "returnSearch"}, {4, "returnGo"}, {9, "return"}};
    for (const auto& row : rows) {
        // Without this the events of the rows before would still be in the list and the exact
        // comparison would fail.
        engine->clear();
        b->setReturnType(row.type);
        b->openKeyboard();
        b->closeKeyboard();
        EXPECT_EQ(events(), (std::vector<std::string>{"began", row.event, "ended"})) << row.type;
    }
}

TEST_F(EditBoxTest, HandlersAreReplacedAndReleased)
{
    KTEditBox* b = box();
    // box() has already registered handler 5, so this replaces it and the engine must be told to
    // drop 5. The first unregister below drops 6 and the second finds nothing to drop, which keeps
    // the total at two.
    b->registerScriptEditBoxHandler(6);
    ASSERT_EQ(engine->count("removeScriptHandler"), 1u);
    EXPECT_EQ(engine->callsNamed("removeScriptHandler")[0].numbers.at(0), 5);
    b->unregisterScriptEditBoxHandler();
    b->unregisterScriptEditBoxHandler();
    EXPECT_EQ(engine->count("removeScriptHandler"), 2u);
    b->openKeyboard();
    b->closeKeyboard();
    EXPECT_TRUE(events().empty()) << "no handler, no events";
}

TEST_F(EditBoxTest, OnlyATouchUpInsideOpensTheKeyboard)
{
    KTEditBox* b = box();
    press(32, 40);
    // The point (60, 60) lies outside the box on both axes, so this touch begins inside and ends
    // outside.
    release(60, 60);
    EXPECT_FALSE(field(b)->isFirstResponder());
    press(32, 40);
    release(32, 40);
    EXPECT_TRUE(field(b)->isFirstResponder());
    scene->removeChild(b, true);
    EXPECT_FALSE(field(b)->isFirstResponder()) << "leaving the scene closes the keyboard";
}

/// The same, over a GL view that follows the keyboard.
class EditBoxKeyboardTest : public EditBoxTest
{
protected:
    void SetUp() override
    {
        view = EAGLView::viewWithFrame(Rect{0, 0, 64, 64}, "EAGLColorFormatRGBA8");
        if (view == nullptr)
            GTEST_SKIP() << "no headless GL";
        EditBoxTest::SetUp();
        // The keyboard's top 61 points above the bottom of the 64-point view.
        Keyboard::sharedKeyboard().setFrame(Rect{0, 3, 64, 61});
        // With manual time an animation stands still until settle moves the clock, which lets a
        // test look at the view before and after a move.
        HostClock::shared().useManualTime();
    }
    void TearDown() override
    {
        // The scene ends while the view still exists, because a box open at that moment has its
        // field inside this view.
        EditBoxTest::TearDown();
        view.reset();
        HostClock::shared().useRealTime();
    }
    /// Lets the view's move with the keyboard run to its end.
    void settle()
    {
        // The extra tenth of a second puts the clock safely past the end of the animation; the
        // single pass of the run loop then acts on the new time.
        HostClock::shared().advance(Keyboard::kAnimationDuration + 0.1);
        RunLoop::mainRunLoop().runOnce(false);
    }
    std::unique_ptr<EAGLView> view;
};

TEST_F(EditBoxKeyboardTest, TheViewMovesUpByTheOverlapWhileEditingAndBack)
{
    KTEditBox* b = box();
    // The box spans y 35..45; lowered by 4 its bottom is 31: overlap 30.
    b->openKeyboard();
    EXPECT_EQ(field(b)->getSuperview(), view.get());
    EXPECT_FLOAT_EQ(b->getKeyBoardHeight(), 30);
    EXPECT_FLOAT_EQ(view->getFrame().y, 0) << "the move is animated";
    EXPECT_TRUE(view->isAnimating());
    settle();
    // The view's y grows downwards, so a shift up by 30 is negative.
    EXPECT_FLOAT_EQ(view->getFrame().y, -30);
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(EditBoxImplIOS::getKeboardHeight(), 61);
    b->closeKeyboard();
    settle();
    EXPECT_FLOAT_EQ(view->getFrame().y, 0);
    EXPECT_FALSE(view->isKeyboardShown());
    // The field belongs to the view only for the length of an edit, so each opening has to attach
    // it again.
    EXPECT_EQ(field(b)->getSuperview(), nullptr);
}

TEST_F(EditBoxKeyboardTest, WhileEditingTheLabelShowsTheFieldsTextWithTheComposition)
{
    KTEditBox* b = box();
    KTLabelTTF* text = impl(b)->getTextLabel();
    KTLabelTTF* placeholder = impl(b)->getPlaceholderLabel();
    b->setPlaceHolder("name");
    b->openKeyboard();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(text->isVisible());
    // An input method composes "zhong" and commits its choice.
    view->compositionChanged("zh");
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_STREQ(text->getString(), "zh");
    view->compositionChanged("\xE4\xB8\xAD");
    EXPECT_STREQ(text->getString(), "\xE4\xB8\xAD");
    // The commit takes the place of the composition. If it were added to it, label and text would
    // hold the ideograph twice.
    view->textTyped("\xE4\xB8\xAD");
    EXPECT_STREQ(text->getString(), "\xE4\xB8\xAD");
    EXPECT_STREQ(b->getText(), "\xE4\xB8\xAD");
    EXPECT_FALSE(field(b)->hasMarkedText());
    b->closeKeyboard();
    settle();
    EXPECT_TRUE(text->isVisible());
    EXPECT_STREQ(text->getString(), "\xE4\xB8\xAD");
}

TEST_F(EditBoxKeyboardTest, WithoutAutoScreenUpTheScriptHearsTheKeyboard)
{
    KTEditBox* editing = box();
    KTEditBox* other = box(60);
    other->registerScriptEditBoxHandler(7);
    editing->setAutoScreenUp(false);
    other->setAutoScreenUp(false);
    editing->openKeyboard();
    EXPECT_FLOAT_EQ(view->getFrame().y, 0);
    std::vector<std::pair<int, std::string>> heard;
    for (const auto& call : engine->callsNamed("executeEvent"))
        heard.emplace_back(int(call.numbers.at(0)), call.texts.at(0));
    EXPECT_EQ(heard, (std::vector<std::pair<int, std::string>>{{5, "began"}, {5, "keyboardshow"}}))
        << "only the box being edited hears the show";
    // The overlap is still worked out when the view does not move, so a script can make room by
    // itself.
    EXPECT_FLOAT_EQ(editing->getKeyBoardHeight(), 30);
    engine->clear();
    editing->closeKeyboard();
    size_t hides = 0;
    for (const auto& call : engine->callsNamed("executeEvent"))
        hides += call.texts.at(0) == "keyboardhide";
    EXPECT_EQ(hides, 2u) << "every box hears the hide";
}

TEST_F(EditBoxKeyboardTest, ASecondBoxTakingTheKeyboardGetsItsOwnShift)
{
    KTEditBox* first = box();
    KTEditBox* second = box(20);
    first->openKeyboard();
    settle();
    EXPECT_FLOAT_EQ(view->getFrame().y, -30);
    // The first box is not closed beforehand: opening the second ends the first edit while the
    // keyboard stays shown.
    second->openKeyboard();
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible()) << "the keyboard stays up";
    EXPECT_FALSE(first->getImplementation()->isEditing());
    RunLoop::mainRunLoop().runOnce(false);
    // The second box spans 15..25, lowered to 11: overlap 50.
    EXPECT_FLOAT_EQ(second->getKeyBoardHeight(), 50);
    settle();
    // The new shift replaces the old one. Were they added up, the view would stand at -80.
    EXPECT_FLOAT_EQ(view->getFrame().y, -50);
    second->closeKeyboard();
    settle();
    EXPECT_FLOAT_EQ(view->getFrame().y, 0);
}

} // namespace
} // namespace kite
