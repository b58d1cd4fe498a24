/*
 * Drives the view of the iOS platform layer as a window would, with touches, keys, pastes,
 * compositions and keyboard notifications, and checks what reaches the engine. Touches go from the
 * view through the shared GL view to a receiver, and text goes to the attached input-method
 * delegate or to a text field that has the focus. Keyboard changes are passed on as four
 * notifications, and the view can shift its own frame to make room. The GL view, keyboard, device,
 * clock and application are shared by the whole process, so a test that changes them has to put
 * them back.
 */
#include "core/director/DirectorTestSupport.h"
#include "kite/core/director/EGLTouchDelegate.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/label_nodes/KTIMEDelegate.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTEGLView.h"
#include "kite/core/platform/ios/KTES2Renderer.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/HostClock.h"
#include "kite/host/Keyboard.h"
#include "kite/host/RunLoop.h"
#include "kite/host/TextField.h"
#include "kite/host/ViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::test;

namespace {

// Every view of this binary has this size: the GL view singleton takes the
// size of the first one.
constexpr float kWidth = 96;
constexpr float kHeight = 64;

// Keeps one list of touch ids for each call, so a call with an empty set can be told from no call
// at all. Cancelled touches go into the same list as ended ones.
class CountingReceiver : public EGLTouchDelegate
{
public:
    std::vector<std::vector<int>> began, ended;
    void touchesBegan(KTSet* s, KTEvent*) override { began.push_back(ids(s)); }
    void touchesMoved(KTSet*, KTEvent*) override {}
    void touchesEnded(KTSet* s, KTEvent*) override { ended.push_back(ids(s)); }
    void touchesCancelled(KTSet* s, KTEvent*) override { ended.push_back(ids(s)); }

private:
    static std::vector<int> ids(KTSet* s)
    {
        std::vector<int> result;
        for (KTObject* o : *s)
            result.push_back(static_cast<KTTouch*>(o)->getID());
        return result;
    }
};

class EAGLViewTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        // The view is made after the director is ready and destroyed before it is torn down.
        view = EAGLView::viewWithFrame(Rect{0, 0, kWidth, kHeight}, "EAGLColorFormatRGBA8",
                                       GL_DEPTH24_STENCIL8_OES);
        if (view == nullptr)
            GTEST_SKIP() << "no headless GL";
        KTEGLView::sharedOpenGLView()->setTouchDelegate(&receiver);
    }
    void TearDown() override
    {
        // The GL view outlives the test, while the receiver is a member of the fixture, so the
        // pointer has to be cleared here. GoogleTest also runs this after a skipped SetUp, when
        // there is no view to reset.
        KTEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
        view.reset();
        DirectorTest::TearDown();
    }

    std::unique_ptr<EAGLView> view;
    CountingReceiver receiver;
};

TEST_F(EAGLViewTest, SurfaceAndGLViewTakeTheViewsSizeInPixels)
{
    EXPECT_EQ(EAGLView::sharedEGLView(), view.get());
    EXPECT_EQ(view->getWidth(), 96);
    EXPECT_EQ(view->getSurfaceWidth(), 96);
    EXPECT_EQ(view->getSurfaceHeight(), 64);
    KTEGLView* glView = KTEGLView::sharedOpenGLView();
    EXPECT_TRUE(glView->isOpenGLReady());
    EXPECT_EQ(glView->getFrameSize().width, kWidth);
    EXPECT_EQ(glView->getFrameSize().height, kHeight);
    EXPECT_EQ(view->getRenderer()->getDepthFormat(), GLenum(GL_DEPTH24_STENCIL8_OES));

    // The scale changes the pixels, not the frame in points: 96 * 2 = 192 wide and 64 * 2 = 128
    // high. The surface has to be made anew at that size.
    view->setContentScaleFactor(2);
    EXPECT_EQ(view->getWidth(), 192);
    EXPECT_EQ(view->getSurfaceHeight(), 128);
}

TEST_F(EAGLViewTest, PixelFormatNames)
{
    EXPECT_EQ(EAGLView::convertPixelFormat("EAGLColorFormat565"), GLenum(GL_RGB565));
    EXPECT_EQ(EAGLView::convertPixelFormat("EAGLColorFormatRGBA8"), GLenum(GL_RGBA8_OES));
    // An unknown name is not an error and gives the RGBA8 format.
    EXPECT_EQ(EAGLView::convertPixelFormat("anything"), GLenum(GL_RGBA8_OES));
}

TEST_F(EAGLViewTest, OnlyTheFirstTenTouchesOfAnEventReachTheEngine)
{
    view->touchesBegan({Touch{500, 1, 1}});
    std::vector<Touch> many;
    // These ten were never down, so the engine knows none of them, but they use up the ten places
    // of the event.
    for (int i = 0; i < 10; ++i)
        many.push_back(Touch{600 + i, 1, 1});
    many.push_back(Touch{500, 1, 1});  // the 11th: dropped
    view->touchesEnded(many);
    // The call still arrives, with an empty set. Touch 500 was dropped and so is still down, which
    // the next event proves by ending it.
    ASSERT_EQ(receiver.ended.size(), 1u);
    EXPECT_TRUE(receiver.ended[0].empty());
    view->touchesEnded({Touch{500, 1, 1}});
    // The engine numbers touches by its own places from 0, not by the platform's id.
    EXPECT_EQ(receiver.ended.back(), std::vector<int>{0});
}

TEST_F(EAGLViewTest, TouchIdsAreTheLow32BitsOfThePlatformId)
{
    // Both numbers have 7 in their low 32 bits and differ only above them.
    const intptr_t a = intptr_t(0x100000007LL);
    const intptr_t b = intptr_t(0x200000007LL);
    view->touchesBegan({Touch{a, 1, 1}});
    view->touchesBegan({Touch{b, 1, 1}});  // same engine id: already down
    EXPECT_EQ(receiver.began.size(), 1u);
    // Cancelling the second id ends the touch that the first one began, since the engine sees the
    // same 7 for both.
    view->touchesCancelled({Touch{b, 1, 1}});
    EXPECT_EQ(receiver.ended.back(), std::vector<int>{0});
}

TEST_F(EAGLViewTest, WindowPointerIsOneFinger)
{
    view->pointerPressed(10, 20);
    view->pointerMoved(11, 21);
    view->pointerReleased(12, 22);
    ASSERT_EQ(receiver.began.size(), 1u);
    ASSERT_EQ(receiver.ended.size(), 1u);
    // Press and release carry the same engine id, so the pointer is followed as one touch.
    EXPECT_EQ(receiver.ended[0], std::vector<int>{0});
}

// A browser's touch screen: each finger keeps its id; pixels become points.
TEST_F(EAGLViewTest, TouchScreenFingersReachTheEngineInPointsWithTheirPhase)
{
    // Writes each finger as "phase:id@x,y", so one comparison covers the phases, the ids, the
    // places and their order.
    class Positions : public EAGLView::InputObserver
    {
    public:
        std::vector<std::string> seen;
        void touchesForwarded(TouchPhase phase, int count, const int ids[], const float xs[],
                              const float ys[]) override
        {
            for (int i = 0; i < count; ++i)
                seen.push_back(std::to_string(phase) + ":" + std::to_string(ids[i]) + "@"
                               + std::to_string(int(xs[i])) + "," + std::to_string(int(ys[i])));
        }
        void textTyped(const std::string&) override {}
        void backspaceTyped() override {}
        void keypadPressed(int) override {}
    } positions;
    view->setContentScaleFactor(2);
    view->setInputObserver(&positions);
    using Phase = X11WindowContext::EventSink::FingerPhase;
    // At scale 2 the pixel (20, 40) becomes the point (10, 20) on its way in.
    view->fingersChanged(Phase::kBegan, {Touch{101, 20, 40}, Touch{102, 60, 80}});
    view->fingersChanged(Phase::kMoved, {Touch{102, 62, 82}});
    view->fingersChanged(Phase::kEnded, {Touch{101, 20, 40}});
    view->fingersChanged(Phase::kCancelled, {Touch{102, 62, 82}});
    // The observer is a local object, so the view must forget it before the test returns.
    view->setInputObserver(nullptr);
    view->setContentScaleFactor(1);
    // The observer sees pixels again (points times the scale): the round trip is exact.
    EXPECT_EQ(positions.seen, (std::vector<std::string>{"0:101@20,40", "0:102@60,80", "1:102@62,82",
                                                        "2:101@20,40", "3:102@62,82"}));
    ASSERT_EQ(receiver.began.size(), 1u);
    // Two fingers that begin in one event arrive in one call, not in two.
    EXPECT_EQ(receiver.began[0].size(), 2u);
    // One call for the finger that ended and one for the cancelled finger.
    EXPECT_EQ(receiver.ended.size(), 2u);
}

TEST_F(EAGLViewTest, LayoutDrawsAFrameAtOnce)
{
    // The difference is compared because set-up may have drawn frames already.
    const unsigned before = director->getTotalFrames();
    view->layoutSubviews();
    EXPECT_EQ(director->getTotalFrames(), before + 1);
}

TEST_F(EAGLViewTest, KeyboardStateMovesTheFocus)
{
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isFirstResponder());
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_FALSE(view->isFirstResponder());
    // The view can take the focus only while the engine has asked for the keyboard.
    EXPECT_FALSE(view->canBecomeFirstResponder());
}

TEST_F(EAGLViewTest, ContentScaleFactorSetsBothScales)
{
    KTEGLView* glView = KTEGLView::sharedOpenGLView();
    EXPECT_TRUE(glView->setContentScaleFactor(2));
    EXPECT_EQ(glView->getScaleX(), 2);
    EXPECT_EQ(glView->getScaleY(), 2);
    glView->setContentScaleFactor(1);
}

TEST_F(EAGLViewTest, ClosingTheWindowEndsTheApplication)
{
    RunLoop& loop = RunLoop::mainRunLoop();
    loop.setFixedStep(true);
    // The request comes before the loop runs, so run has to honour a stop that was asked for
    // earlier. If it cleared the request on entry, this test would never end.
    view->closeRequested();
    loop.run();  // returns at once: the stop was asked for
    loop.setFixedStep(false);
    SUCCEED();
}

} // namespace

namespace {

/// Takes keyboard text while attached to the input-method dispatcher.
class TextSink : public KTIMEDelegate
{
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // The length is used as given; the text is not searched for a terminating zero.
    void insertText(const char* text, int len) override { typed.append(text, static_cast<size_t>(len)); }
    void deleteBackward() override { typed += "<BS>"; }
    // Marked text is put in angle brackets and goes into the same string as typed text, so one
    // comparison shows the order of all calls. A composition being cleared shows as "<>".
    void setMarkedText(const char* text, int len) override
    {
        typed += "<" + std::string(text, static_cast<size_t>(len)) + ">";
    }
    const char* getContentText() override { return "content"; }
    bool canCopyContentText() override { return copyable; }
    std::string typed;
    bool copyable = true;
};

TEST_F(EAGLViewTest, KeysReachTheAttachedDelegateWhileTheViewHasTheKeyboard)
{
    TextSink sink;
    // The window's keys, as the X11 window hands them to the view.
    view->textTyped("a");
    EXPECT_EQ(sink.typed, ""); // nothing attached, no keyboard
    ASSERT_TRUE(sink.attachWithIME());
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isFirstResponder());
    // A letter, a two-byte character and Escape in one string: Escape is taken out, and the bytes
    // around it stay in order.
    view->textTyped("b\xCE\xB1\x1B");
    view->backspacePressed();
    view->textTyped("\r");
    // A three-byte and a four-byte character must come through whole.
    view->textTyped("\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(sink.typed, "b\xCE\xB1<BS>\n\xE4\xB8\xAD\xF0\x9F\x98\x80")
        << "UTF-8 as it comes, Escape dropped, Return \"\\n\"";
    sink.typed.clear();

    // The platform's own text input entry points.
    view->insertText("xy");
    view->deleteBackward();
    EXPECT_EQ(sink.typed, "xy<BS>");

    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    // The delegate is still attached here, so this shows that attaching alone is not enough: the
    // view needs the keyboard too.
    view->textTyped("z");
    EXPECT_EQ(sink.typed, "xy<BS>");
    sink.detachWithIME();
}

TEST_F(EAGLViewTest, AnInputMethodsCompositionIsShownUntilCommittedTextReplacesIt)
{
    TextSink sink;
    // Sent before a delegate is attached or the keyboard is open, so it must leave no trace in
    // what follows.
    view->compositionChanged("z");
    ASSERT_TRUE(sink.attachWithIME());
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_EQ(sink.typed, "") << "nothing composed before the keyboard opened";
    // What an input method does while "zhongwen" is typed and chosen.
    for (const char* step : {"z", "zh", "\xE4\xB8\xAD"})
        view->compositionChanged(step);
    EXPECT_EQ(view->getMarkedText(), "\xE4\xB8\xAD");
    // The composition is cleared first, seen as "<>", and only then is the text inserted. Without
    // that order the character would stand there twice.
    view->textTyped("\xE4\xB8\xAD");
    EXPECT_EQ(sink.typed, "<z><zh><\xE4\xB8\xAD><>\xE4\xB8\xAD") << "the composition ends, then the text";
    EXPECT_EQ(view->getMarkedText(), "");

    sink.typed.clear();
    view->setMarkedText("w");
    view->unmarkText();
    // The second call finds no composition, so "w" is not typed again.
    view->unmarkText();
    EXPECT_EQ(sink.typed, "<w><>w") << "unmarking types the composition once";
    sink.typed.clear();
    view->setMarkedText("x");
    // The composition is cleared before the delete is passed on, so the delegate gets both calls.
    view->deleteBackward();
    EXPECT_EQ(sink.typed, "<x><><BS>");
    sink.typed.clear();
    view->setMarkedText("y");
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_EQ(sink.typed, "<y><>") << "closing the keyboard drops the composition untyped";
    sink.detachWithIME();
}

TEST_F(EAGLViewTest, PastesGoInOneEditAndCopiesTakeTheDelegatesTextUnlessSecret)
{
    TextSink sink;
    EXPECT_FALSE(view->textToCopy()) << "nobody has the keys";
    ASSERT_TRUE(sink.attachWithIME());
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    const struct
    {
        const char* pasted;
        const char* typed;
    } rows[] = {
        {"\xE7\xB2\x98 \xF0\x9F\x98\x80", "\xE7\xB2\x98 \xF0\x9F\x98\x80"}, // outside the BMP, whole
        {"a\r\nb\nc\n", "a b c"},  // line breaks are blanks, the last one goes
        {"\n", ""},
    };
    for (const auto& row : rows) {
        sink.typed.clear();
        view->textPasted(row.pasted);
        EXPECT_EQ(sink.typed, row.typed) << row.pasted;
    }
    // The result is optional: a missing value means there is nothing to copy, which is not the
    // same as an empty text.
    EXPECT_EQ(view->textToCopy().value_or("none"), "content");
    sink.copyable = false;
    EXPECT_FALSE(view->textToCopy()) << "a password is not copied";
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    sink.detachWithIME();
}

TEST_F(EAGLViewTest, ViewPointsConvertToSurfacePixels)
{
    view->setContentScaleFactor(2);
    float x = 10;
    float y = 5;
    // The values are changed in place, each multiplied by the scale: (10, 5) becomes (20, 10).
    view->convertPointFromViewToSurface(x, y);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 10);
    // Width and height are scaled as well as the origin, so {1, 2, 3, 4} becomes {2, 4, 6, 8}.
    const Rect r = view->convertRectFromViewToSurface(Rect{1, 2, 3, 4});
    EXPECT_FLOAT_EQ(r.x, 2);
    EXPECT_FLOAT_EQ(r.height, 8);
    view->setContentScaleFactor(1);
}

/// Records the keyboard notifications the dispatcher hands to delegates.
class KeyboardListener : public KTIMEDelegate
{
public:
    // The end rectangle is copied because the notification is only lent for the call.
    struct Heard
    {
        std::string what;
        KTRect end;
    };
    std::vector<Heard> heard;
    void keyboardWillShow(KTIMEKeyboardNotificationInfo& i) override { heard.push_back({"willShow", i.end}); }
    void keyboardDidShow(KTIMEKeyboardNotificationInfo& i) override { heard.push_back({"didShow", i.end}); }
    void keyboardWillHide(KTIMEKeyboardNotificationInfo& i) override { heard.push_back({"willHide", i.end}); }
    void keyboardDidHide(KTIMEKeyboardNotificationInfo& i) override { heard.push_back({"didHide", i.end}); }
};

class EAGLViewKeyboardTest : public EAGLViewTest
{
protected:
    // These objects outlive the test and would carry their state into the next one. The keyboard
    // is hidden while the view still exists, since the base class destroys it.
    void TearDown() override
    {
        Keyboard::sharedKeyboard().hide();
        Keyboard::sharedKeyboard().resetFrame();
        Device::currentDevice().setSystemVersion("8.0");
        Application::sharedApplication().setStatusBarOrientation(kInterfaceOrientationPortrait);
        EAGLViewTest::TearDown();
    }
};

TEST_F(EAGLViewKeyboardTest, TheFourNotificationsReachTheDispatcherInDesignPoints)
{
    // The listener never attaches for text input: existing as a delegate is enough to hear
    // keyboard notifications.
    KeyboardListener listener;
    Keyboard::sharedKeyboard().setFrame(Rect{0, 44, 96, 20});
    EXPECT_FALSE(view->isKeyboardShown());
    Keyboard::sharedKeyboard().show();
    EXPECT_TRUE(view->isKeyboardShown());
    ASSERT_TRUE(view->getKeyboardShowNotification().has_value());
    Keyboard::sharedKeyboard().hide();
    EXPECT_FALSE(view->isKeyboardShown());
    ASSERT_EQ(listener.heard.size(), 4u);
    const char* order[] = {"willShow", "didShow", "willHide", "didHide"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(listener.heard[i].what, order[i]);
    // The host measures from the top, the engine from the bottom. The keyboard's lower edge is at
    // 44 + 20 = 64, the full height of the view, so its y in the engine is 0.
    EXPECT_TRUE(listener.heard[0].end.equals(KTRect(0, 0, 96, 20))) << "origin bottom left";
    EXPECT_LE(listener.heard[2].end.getMaxY(), 0) << "slides out below";
}

TEST_F(EAGLViewKeyboardTest, BeforeSystemVersion8TheRectsFollowTheInterfacesOrientation)
{
    KeyboardListener listener;
    Device::currentDevice().setSystemVersion("7.1");
    Application::sharedApplication().setStatusBarOrientation(kInterfaceOrientationLandscapeRight);
    Keyboard::sharedKeyboard().setFrame(Rect{10, 0, 20, 64});
    Keyboard::sharedKeyboard().show();
    ASSERT_FALSE(listener.heard.empty());
    // The host's {10, 0, 20, 64} becomes (0, 10, 64, 20).
    EXPECT_TRUE(listener.heard[0].end.equals(KTRect(0, 10, 64, 20))) << "x and y, width and height swap";
}

TEST_F(EAGLViewKeyboardTest, TheShiftAnimatesTheFrameFromWhereItWasMade)
{
    // With manual time the animation moves only when the test advances the clock, so the positions
    // in between can be compared exactly.
    HostClock& clock = HostClock::shared();
    clock.useManualTime();
    // Moves the host clock on and lets the run loop step the animation.
    const auto after = [&clock](double seconds) {
        clock.advance(seconds);
        RunLoop::mainRunLoop().runOnce(false);
    };
    view->doAnimationWhenKeyboardMoveWithDuration(0.25f, 30);
    EXPECT_FLOAT_EQ(view->getFrame().y, 0) << "the move starts where the view stands";
    EXPECT_TRUE(view->isAnimating());
    after(0.125);
    EXPECT_FLOAT_EQ(view->getFrame().y, -15) << "half way at half the duration (ease in and out)";
    // 0.175 s of 0.25 s have passed. Only the bounds are checked, so the exact curve is left open.
    after(0.05);
    EXPECT_LT(view->getFrame().y, -15);
    EXPECT_GT(view->getFrame().y, -30);
    // The total of 0.275 s goes past the end, and the frame stops at its target instead of
    // overshooting.
    after(0.1);
    EXPECT_FLOAT_EQ(view->getFrame().y, -30);
    EXPECT_FALSE(view->isAnimating());

    // The distance counts from where the view was made, not from where it stands. 10 therefore
    // heads for -10, and half way there from -30 is -20.
    view->doAnimationWhenKeyboardMoveWithDuration(0.25f, 10);
    after(0.125);
    EXPECT_FLOAT_EQ(view->getFrame().y, -20);
    // A new move in the middle of one starts from where the view is.
    view->doAnimationWhenKeyboardMoveWithDuration(0.5f, -10);
    after(0.25);
    // A negative distance counts as none, so the target is 0 and not 10. Half way there from -20
    // is -10.
    EXPECT_FLOAT_EQ(view->getFrame().y, -10);
    after(0.25);
    EXPECT_FLOAT_EQ(view->getFrame().y, 0) << "back where it was made";

    view->doAnimationWhenKeyboardMoveWithDuration(0, 10);
    EXPECT_FLOAT_EQ(view->getFrame().y, -10) << "no duration: at once";
    // Puts the view back at 0, so the sideways move below starts from a known place.
    view->doAnimationWhenKeyboardMoveWithDuration(0, -10);
    Application::sharedApplication().setStatusBarOrientation(kInterfaceOrientationLandscapeLeft);
    Device::currentDevice().setSystemVersion("7.0");
    view->doAnimationWhenKeyboardMoveWithDuration(0.25f, 5);
    after(0.3);
    // Before system version 8 the frame does not turn with the interface, so in landscape the
    // shift runs along x.
    EXPECT_FLOAT_EQ(view->getFrame().x, -5);
    clock.useRealTime();
}

TEST_F(EAGLViewKeyboardTest, AnotherEditBoxReplaysTheKeptShowNotification)
{
    KeyboardListener listener;
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(listener.heard.empty()) << "nothing kept yet";
    Keyboard::sharedKeyboard().show();
    // Drops what the real show reported, so that only the replay is counted: one "willShow" and no
    // "didShow".
    listener.heard.clear();
    view->doAnimationWhenAnotherEditBeClicked();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].what, "willShow");
}

TEST_F(EAGLViewKeyboardTest, ClosingTheEngineKeyboardLetsAFocusedTextFieldGo)
{
    class NamedField : public TextField
    {
    public:
        using TextField::TextField;
        // The subclass changes nothing except this name.
        const char* getClassName() const override { return "CustomUITextField"; }
    };
    NamedField field(Rect{0, 0, 10, 10});
    view->addSubview(&field);
    ASSERT_TRUE(field.becomeFirstResponder());
    KTEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_FALSE(field.isFirstResponder());
    // The focus is given back so that the second way of letting the field go, after a touch, is
    // tested on its own.
    ASSERT_TRUE(field.becomeFirstResponder());
    view->handleTouchesAfterKeyboardShow();
    EXPECT_FALSE(field.isFirstResponder());
}

TEST_F(EAGLViewKeyboardTest, AWindowsKeysReachAFocusedTextField)
{
    class NamedField : public TextField, public TextFieldDelegate
    {
    public:
        using TextField::TextField;
        const char* getClassName() const override { return "CustomUITextField"; }
        bool textFieldShouldReturn(TextField*) override
        {
            ++returns;
            // The return key is counted here and refused, so no line break ends up in the text.
            return false;
        }
        int returns = 0;
    };
    NamedField field(Rect{0, 0, 10, 10});
    field.setDelegate(&field);
    view->addSubview(&field);
    ASSERT_TRUE(field.becomeFirstResponder());
    view->textTyped("ab\r\xC3\xA9");
    // The last character is two bytes long and is removed as a whole; half of it left behind would
    // spoil the comparison with "abc".
    view->backspacePressed();
    view->textTyped("c");
    EXPECT_EQ(field.getText(), "abc");
    EXPECT_EQ(field.returns, 1);

    // A composition shows in the field and committed text takes its place.
    view->compositionChanged("zh");
    EXPECT_EQ(field.getText(), "abczh");
    EXPECT_EQ(field.getMarkedText(), "zh");
    // The field shows "abczh" at this point, but only the committed part may be copied.
    EXPECT_EQ(view->textToCopy().value_or("none"), "abc") << "the composition is not copied";
    view->compositionChanged("\xE4\xB8\xAD");
    // The committed text equals the composition shown and takes its place, so the character
    // appears once.
    view->textTyped("\xE4\xB8\xAD");
    EXPECT_EQ(field.getText(), "abc\xE4\xB8\xAD");
    EXPECT_FALSE(field.hasMarkedText());
    view->compositionChanged("");
    EXPECT_EQ(field.getText(), "abc\xE4\xB8\xAD") << "an empty composition changes nothing";
    view->textPasted("\xF0\x9F\x98\x80!\n");
    EXPECT_EQ(field.getText(), "abc\xE4\xB8\xAD\xF0\x9F\x98\x80!");
    field.setSecureTextEntry(true);
    EXPECT_FALSE(view->textToCopy()) << "a password field's text is not copied";
    // The field is its own delegate, and C++ destroys its delegate base before its TextField base,
    // so the pointer is cleared while both still exist.
    field.setDelegate(nullptr);
}

} // namespace
