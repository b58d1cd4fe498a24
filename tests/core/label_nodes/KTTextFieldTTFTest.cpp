// Text fields and the input-method dispatcher: attachment, typed text up to
// "\n", deletion by whole characters, the placeholder and secure entry.

#include "kite/core/director/KTDirector.h"
#include "kite/core/label_nodes/KTIMEDispatcher.h"
#include "kite/core/label_nodes/KTTextFieldDelegate.h"
#include "kite/core/label_nodes/KTTextFieldTTF.h"

#include "LabelTestSupport.h"
#include "support/FakeGLView.h"

#include <string>
#include <vector>

namespace kite {
namespace {

using namespace test;

/// Records the calls it gets and vetoes the ones it is told to.
class RecordingFieldDelegate : public KTTextFieldDelegate
{
public:
    // Returning true vetoes the insertion. Here that happens only for a lone "\n" with vetoNewline
    // set, which keeps the newline from detaching the field.
    bool onTextFieldInsertText(KTTextFieldTTF*, const char* text, int len) override
    {
        // Built from pointer and length, so the text need not end in a null byte; the entry just
        // added is then the one tested for the newline.
        inserted.emplace_back(text, static_cast<size_t>(len));
        return vetoNewline && inserted.back() == "\n";
    }
    bool onTextFieldDeleteBackward(KTTextFieldTTF*, const char* text, int len) override
    {
        deleted.emplace_back(text, static_cast<size_t>(len));
        // False lets the field go on with the deletion.
        return false;
    }
    // True refuses the detachment, so detachWithIME() fails and no other field can attach.
    bool onTextFieldDetachWithIME(KTTextFieldTTF*) override { return refuseDetach; }

    std::vector<std::string> inserted;
    std::vector<std::string> deleted;
    bool vetoNewline = false;
    bool refuseDetach = false;
};

/// Counts the keyboard's opening and closing.
class KeyboardView : public FakeGLView
{
public:
    KeyboardView() : FakeGLView(64, 64) {}
    // Only records the request, so the order of opening and closing can be compared as a list.
    void setIMEKeyboardState(bool open) override { states.push_back(open); }
    std::vector<bool> states;
};

class KTTextFieldTTFTest : public LabelGLTest
{
protected:
    void SetUp() override
    {
        LabelGLTest::SetUp();
        KTDirector::sharedDirector()->setOpenGLView(&view);
    }
    void TearDown() override
    {
        KTDirector* director = KTDirector::sharedDirector();
        // The director is ended and run through one more loop before the base teardown, while
        // view, a member of this fixture, still exists.
        director->end();
        director->mainLoop();
        LabelGLTest::TearDown();
    }

    KTTextFieldTTF* field()
    {
        KTTextFieldTTF* f = KTTextFieldTTF::textFieldWithPlaceHolder("type here", "Helvetica", 12);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Goes through the dispatcher and not to a field, so the text reaches whichever delegate is
    // attached, or is lost when there is none. The length passed is in bytes.
    static void type(const std::string& text)
    {
        KTIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }

    KeyboardView view;
};

TEST_F(KTTextFieldTTFTest, TypedTextStopsAtTheNewlineWhichDetaches)
{
    KTTextFieldTTF* f = field();
    ASSERT_TRUE(f->attachWithIME());
    EXPECT_EQ(KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), f);
    // "ab" is inserted, "\n" detaches the field, and "cd" after it is dropped.
    type("ab\ncd");
    EXPECT_STREQ(f->getString(), "ab");
    EXPECT_EQ(f->getCharCount(), 2);
    EXPECT_EQ(KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    // Attaching opened the keyboard once, and the newline's detachment closed it once.
    EXPECT_EQ(view.states, (std::vector<bool>{true, false}));
    type("x"); // nothing attached: lost
    EXPECT_STREQ(f->getString(), "ab");
}

TEST_F(KTTextFieldTTFTest, ADelegateMayKeepTheFieldAttached)
{
    KTTextFieldTTF* f = field();
    RecordingFieldDelegate delegate;
    delegate.vetoNewline = true;
    f->setDelegate(&delegate);
    ASSERT_TRUE(f->attachWithIME());
    type("ab\n");
    // Empty text does not reach the delegate, so the list below still has two entries.
    type("");
    // The text before the newline and the newline itself arrive as two separate calls, which lets
    // a delegate veto the second alone.
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"ab", "\n"}));
    EXPECT_EQ(KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), f);
    delegate.refuseDetach = true;
    EXPECT_FALSE(f->detachWithIME());
    EXPECT_FALSE(field()->attachWithIME()); // the attached one will not let go
    // Lifted again so that the field can detach before the test ends.
    delegate.refuseDetach = false;
    EXPECT_TRUE(f->detachWithIME());
    // The delegate is a local object, so the field must not keep a pointer to it after the test
    // returns.
    f->setDelegate(nullptr);
}

TEST_F(KTTextFieldTTFTest, DeletingTakesWholeCharactersAndShowsThePlaceholder)
{
    KTTextFieldTTF* f = field();
    ASSERT_NE(f->getTexture(), nullptr); // "type here" is shown
    // Measured while the field is empty, to recognise the placeholder when it comes back.
    const KTSize placeholder = f->getContentSize();
    RecordingFieldDelegate delegate;
    f->setDelegate(&delegate);
    ASSERT_TRUE(f->attachWithIME());
    type("\xC3\xA9"); // one two-byte character
    EXPECT_EQ(f->getCharCount(), 1);
    KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    // Both bytes are removed and reported in one call; deleting a single byte would leave broken
    // UTF-8 behind.
    EXPECT_EQ(delegate.deleted, std::vector<std::string>{"\xC3\xA9"});
    EXPECT_EQ(f->getCharCount(), 0);
    EXPECT_STREQ(f->getString(), "");
    // The placeholder is on show again, but it does not count as content.
    EXPECT_STREQ(f->getContentText(), "");
    EXPECT_TRUE(f->getContentSize().equals(placeholder));
    KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); // empty: nothing
    // Still the one earlier deletion: with nothing to delete, the delegate is not asked.
    EXPECT_EQ(delegate.deleted.size(), 1u);
    f->detachWithIME();
    f->setDelegate(nullptr);
}

TEST_F(KTTextFieldTTFTest, SecureEntryShowsABulletPerByte)
{
    KTTextFieldTTF* f = field();
    // Four bullets, each three bytes in UTF-8.
    KTLabelTTF* bullets = KTLabelTTF::create("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", "Helvetica", 12);
    // Two one-byte characters and one two-byte character: 3 characters but 4 bytes, hence the four
    // bullets expected below.
    f->setString("ab\xC3\xA9");
    f->setSecureTextEntry(true);
    EXPECT_STREQ(f->getString(), "ab\xC3\xA9");
    EXPECT_EQ(f->getCharCount(), 3);
    EXPECT_TRUE(f->getContentSize().equals(bullets->getContentSize())); // "ab" and two bytes
    f->setSecureTextEntry(false);
    EXPECT_STREQ(f->getString(), "ab\xC3\xA9");
    // Leaving secure entry renders the real text again, without a new setString().
    EXPECT_FALSE(f->getContentSize().equals(bullets->getContentSize()));
}

TEST_F(KTTextFieldTTFTest, AMarkedCompositionIsShownButNotPartOfTheText)
{
    KTTextFieldTTF* f = field();
    const KTSize placeholder = f->getContentSize();
    // The size of "ab" followed by one three-byte character, used first for text plus composition
    // and later for the same characters as plain text.
    const KTSize composed = KTLabelTTF::create("ab\xE4\xB8\xAD", "Helvetica", 12)->getContentSize();
    const auto mark = [](const std::string& text) {
        KTIMEDispatcher::sharedDispatcher()->dispatchMarkedText(text.data(), static_cast<int>(text.size()));
    };
    mark("zh");
    EXPECT_EQ(f->getMarkedText(), "") << "not attached";
    ASSERT_TRUE(f->attachWithIME());
    type("ab");
    mark("\xE4\xB8\xAD");
    EXPECT_EQ(f->getMarkedText(), "\xE4\xB8\xAD");
    EXPECT_STREQ(f->getString(), "ab") << "the composition is not text yet";
    EXPECT_TRUE(f->canCopyContentText());
    EXPECT_TRUE(f->getContentSize().equals(composed)) << "shown after the text";
    // An input method finishes a composition by clearing the marked text and then inserting the
    // result. The size stays the same while the characters move into the string.
    mark("");
    type("\xE4\xB8\xAD");
    EXPECT_STREQ(f->getString(), "ab\xE4\xB8\xAD");
    EXPECT_TRUE(f->getContentSize().equals(composed));

    // Emptied while still attached, so that the next composition stands alone in the field.
    f->setString("");
    mark("zh");
    EXPECT_FALSE(f->getContentSize().equals(placeholder)) << "a composition in an empty field hides the placeholder";
    f->detachWithIME();
    EXPECT_EQ(f->getMarkedText(), "") << "a field that lets go drops its composition";
    EXPECT_TRUE(f->getContentSize().equals(placeholder));

    // Set while detached; the refused composition below therefore comes from secure entry and not
    // from a missing attachment.
    f->setSecureTextEntry(true);
    EXPECT_FALSE(f->canCopyContentText());
    ASSERT_TRUE(f->attachWithIME());
    mark("secret");
    EXPECT_EQ(f->getMarkedText(), "") << "a secure field shows no composition";
    f->detachWithIME();
}

TEST_F(KTTextFieldTTFTest, TheDispatcherForgetsADestroyedAttachedDelegate)
{
    // Made with new and not by the autoreleasing factory, so that release() destroys the field at
    // once while it is still attached.
    KTTextFieldTTF* f = new KTTextFieldTTF();
    ASSERT_TRUE(f->initWithPlaceHolder("p", KTSizeZero, kKTTextAlignmentLeft, "Helvetica", 12));
    ASSERT_TRUE(f->attachWithIME());
    f->release();
    EXPECT_EQ(KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    // Neither call may reach the destroyed field through a stale pointer in the dispatcher.
    KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    type("still safe");
}

TEST_F(KTTextFieldTTFTest, AnEmptyFieldDrawsThePlaceholderInItsColour)
{
    KTTextFieldTTF* f = KTTextFieldTTF::textFieldWithPlaceHolder("MMMM", "Helvetica", 24);
    f->setAnchorPoint(KTPointZero);
    // Red differs clearly from the grey expected of the placeholder, so a placeholder drawn in the
    // node's own colour would fail.
    f->setColor({255, 0, 0});
    const GLImage frame = render(f);
    bool sawPlaceholder = false;
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            const RGBA p = frame.pixel(x, y);
            // Skips the background and the partly transparent letter edges, whose colours are
            // blended.
            if (p[3] == 255) {
                EXPECT_TRUE(pixelNear(frame, x, y, {127, 127, 127, 255}));
                sawPlaceholder = true;
            }
        }
    // Without this, a frame with no opaque pixel would pass, as the colour check would never run.
    EXPECT_TRUE(sawPlaceholder);
    EXPECT_EQ(f->getColor().r, 255); // the node keeps its colour
    EXPECT_EQ(f->getColor().g, 0);
}

} // namespace
} // namespace kite
