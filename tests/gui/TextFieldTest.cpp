// The text field: length limits by whole UTF-8 characters, the password
// mask, the events of the keyboard reported on the next frame, and the
// custom touch area.

#include "kite/core/director/KTScheduler.h"
#include "kite/core/label_nodes/KTIMEDispatcher.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/gui/TextField.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/UIKTTextField.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;

// Nine bytes that form three UTF-8 characters of three bytes each, so a limit counted in bytes
// would give another result than one counted in characters.
const char* const kThreeChinese = "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97";

// Tests type through the shared keyboard dispatcher rather than into a field, so the field has to
// be attached first, by attachWithIME or by a tap. Its events reach the log only once the
// scheduler has been updated.
class TextFieldTest : public test::GuiTest
{
protected:
    /// A field in the running scene with max length 5, reporting to the log.
    TextField* field()
    {
        TextField* f = TextField::create();
        f->setMaxLengthEnabled(true);
        f->setMaxLength(5);
        f->setTag(6);
        f->addEventListenerTextField(log, textfieldeventselector(test::EventLog::typed));
        f->setPosition(KTPoint(32, 32));
        TouchGroup* group = TouchGroup::create();
        scene->addChild(group);
        group->addWidget(f);
        return f;
    }
    // The cast is unchecked and relies on the field's virtual renderer being a UIKTTextField.
    static UIKTTextField* renderer(TextField* f) { return static_cast<UIKTTextField*>(f->getVirtualRenderer()); }
    /// What the label shows (the mask in password mode).
    static std::string shown(TextField* f) { return renderer(f)->KTLabelTTF::getString(); }
    // The length passed on is in bytes, so a paste of three Chinese characters arrives as 9.
    static void type(const char* text) { KTIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, int(strlen(text))); }
    // Updates the scheduler without drawing, which is enough to deliver the field's pending
    // events.
    void nextFrame() { KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60); }
};

TEST_F(TextFieldTest, TheLimitRefusesASixthCharacterAndCutsPastesBetweenCharacters)
{
    TextField* f = field();
    f->attachWithIME();
    type("abcde");
    type("f");
    EXPECT_STREQ(f->getStringValue(), "abcde");
    f->setText("abc");
    // "abc" leaves room for 2 of the 5 characters, so the third one of the paste is dropped whole
    // and the value ends at 3 + 6 = 9 bytes.
    type(kThreeChinese);
    EXPECT_STREQ(f->getStringValue(), "abc\xe4\xb8\xad\xe6\x96\x87") << "two whole characters";
    f->setText("abcdefgh");
    EXPECT_STREQ(f->getStringValue(), "abcde");
    f->setMaxLength(2);
    EXPECT_STREQ(f->getStringValue(), "ab") << "a smaller limit cuts at once";
}

TEST_F(TextFieldTest, ThePasswordMaskHidesTheTextButNotTheValue)
{
    TextField* f = field();
    f->setPasswordEnabled(true);
    // Eight bytes but four characters; the mask has one sign for each character.
    f->setText("ab\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(shown(f), "****");
    EXPECT_STREQ(f->getStringValue(), "ab\xe4\xb8\xad\xe6\x96\x87");
    // A mask of two characters is stored and returned by the getter, but the label goes on showing
    // the earlier one-character mask.
    f->setPasswordStyleText("ab");
    EXPECT_STREQ(f->getPasswordStyleText(), "ab");
    EXPECT_EQ(shown(f), "****") << "the mask is kept";
    f->setPasswordStyleText("#");
    EXPECT_EQ(shown(f), "####");
}

TEST_F(TextFieldTest, ACompositionShowsAfterTheTextButNeverInPasswordMode)
{
    TextField* f = field();
    f->attachWithIME();
    type("ab");
    const auto mark = [](const char* text) {
        KTIMEDispatcher::sharedDispatcher()->dispatchMarkedText(text, int(strlen(text)));
    };
    mark("zh");
    EXPECT_EQ(shown(f), "abzh");
    EXPECT_STREQ(f->getStringValue(), "ab");
    EXPECT_TRUE(renderer(f)->canCopyContentText());
    // An empty marked text ends the composition, so none is left over when password mode starts.
    mark("");
    f->setPasswordEnabled(true);
    f->setText("ab");
    mark("zh");
    EXPECT_EQ(shown(f), "**") << "a password's composition is not shown";
    EXPECT_FALSE(renderer(f)->canCopyContentText()) << "nor is a password copied";
    f->didNotSelectSelf();
}

TEST_F(TextFieldTest, ATypedNewlineClosesTheKeyboardAndReportsDetachOnTheNextFrame)
{
    field();
    press(32, 32);
    release(32, 32);
    nextFrame();
    // The last number is the event: 0 for attach, 1 for detach and 2 for inserted text.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"text 6 0"})) << "the tap opened the keyboard";
    log->lines.clear();
    type("x");
    nextFrame();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"text 6 2"}));
    log->lines.clear();
    type("\n");
    EXPECT_TRUE(log->lines.empty()) << "nothing before the next frame";
    nextFrame();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"text 6 1"})) << "detach, and no insert";
}

TEST_F(TextFieldTest, TheTouchAreaWidensTheHitTestEdgesIncluded)
{
    TextField* f = TextField::create();
    f->ignoreContentAdaptWithSize(false);
    // Centred at 32, the field covers x from 22 to 42, so 52 misses. The 40 x 40 touch area covers
    // 12 to 52, which puts 52 exactly on its edge and 52.5 just outside.
    f->setSize(KTSize(20, 20));
    f->setPosition(KTPoint(32, 32));
    scene->addChild(f);
    EXPECT_FALSE(f->hitTest(KTPoint(52, 32)));
    f->setTouchSize(KTSize(40, 40));
    f->setTouchAreaEnabled(true);
    EXPECT_TRUE(f->hitTest(KTPoint(52, 32)));
    EXPECT_FALSE(f->hitTest(KTPoint(52.5f, 32)));
    EXPECT_EQ(TextField::create()->getFontSize(), 20);
}

TEST_F(TextFieldTest, ACloneHasTheModelsPlaceholder)
{
    TextField* f = TextField::create();
    f->setPlaceHolder("name");
    f->setFontSize(17);
    auto* copy = dynamic_cast<TextField*>(f->clone());
    // Stops the test here if the clone is of another type, since the lines below dereference the
    // pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getFontSize(), 17);
}

} // namespace
} // namespace kite
