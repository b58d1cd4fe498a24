// The text-field and keyboard stand-ins: lengths in UTF-16 units, edits
// asking the delegate, compositions, the focus moving between fields with
// the keyboard up, and subviews.

#include "kite/host/Keyboard.h"
#include "kite/host/TextField.h"
#include "kite/host/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

// A three-byte UTF-8 character counts as one unit and a four-byte one as two. A cut of 1 inside
// such a pair gives an empty prefix, and a cut of 1 on empty text is simply too long.
TEST(TextField, LengthsAndPrefixesCountUTF16Units)
{
    const struct
    {
        const char* text;
        size_t units;
        size_t cut;
        const char* prefix;
    } rows[] = {
        {"", 0, 1, ""},
        {"abc", 3, 2, "ab"},
        {"a\xE4\xB8\xAD" "b", 3, 2, "a\xE4\xB8\xAD"},
        {"\xF0\x9F\x98\x80z", 3, 1, ""},  // a pair is not split
        {"\xF0\x9F\x98\x80z", 3, 2, "\xF0\x9F\x98\x80"},
    };
    // Both functions run on each row, so units is checked against the whole text and cut only
    // against the prefix.
    for (const auto& row : rows) {
        EXPECT_EQ(TextField::lengthOf(row.text), row.units) << row.text;
        EXPECT_EQ(TextField::prefixOf(row.text, row.cut), row.prefix) << row.text;
    }
}

// Gives or withholds permission through two flags and keeps a log of what was asked, so a test can
// check the requests as well as their effect on the text.
class Delegate : public TextFieldDelegate
{
public:
    bool textFieldShouldBeginEditing(TextField*) override { return allowBegin; }
    bool textFieldShouldChangeCharacters(TextField*, size_t location, size_t length,
                                         const std::string& replacement) override
    {
        // The format is location+length:replacement, so "4+1:ni" means that one unit at position 4
        // is replaced by "ni". The entry is made before the answer, so refused edits are logged
        // too.
        asked.push_back(std::to_string(location) + "+" + std::to_string(length) + ":" + replacement);
        return allowChange;
    }
    bool textFieldShouldReturn(TextField*) override
    {
        ++returns;
        return false;
    }
    bool allowBegin = true;
    bool allowChange = true;
    std::vector<std::string> asked;
    int returns = 0;
};

class TextFieldTest : public ::testing::Test
{
protected:
    // The keyboard is shared, so it is hidden here in case a test ends with it still up.
    void TearDown() override { Keyboard::sharedKeyboard().hide(); }
};

// The order matters: typing needs the focus, the focus needs the delegate's consent, and each edit
// then asks the delegate again before it changes the text.
TEST_F(TextFieldTest, EditsAskTheDelegateAndTellTheTargets)
{
    TextField field(Rect{0, 0, 100, 20});
    Delegate delegate;
    field.setDelegate(&delegate);
    int changes = 0;
    // The address of changes serves as the key of the target, and the callback counts into the
    // same variable.
    field.addEditingChangedTarget(&changes, [&] { ++changes; });
    EXPECT_FALSE(field.type("x")) << "no focus, no typing";
    delegate.allowBegin = false;
    EXPECT_FALSE(field.becomeFirstResponder());
    delegate.allowBegin = true;
    ASSERT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    field.type("ab");
    field.paste("cd");
    // Typing asks once per character, while pasted text is asked about as a whole.
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"0+0:a", "1+0:b", "2+0:cd"}));
    EXPECT_TRUE(field.setMarkedText("n"));
    EXPECT_TRUE(field.setMarkedText("ni"));
    EXPECT_EQ(field.getText(), "abcdni");
    EXPECT_EQ(delegate.asked.back(), "4+1:ni") << "the composition is replaced";
    // Ending the composition keeps its text, so the deletion that follows takes just the last
    // letter, "i".
    field.unmarkText();
    EXPECT_FALSE(field.hasMarkedText());
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.getText(), "abcdn");
    // Six edits went through: "a", "b", "cd", "n", "ni" and the deletion. The seventh notification
    // belongs to unmarkText.
    EXPECT_EQ(changes, 7);
    delegate.allowChange = false;
    EXPECT_FALSE(field.type("z"));
    EXPECT_EQ(field.getText(), "abcdn");
    field.pressReturn();
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_TRUE(field.resignFirstResponder());
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());
}

// Show and hide notices go into one list in the order they arrive. If the focus change hid the
// keyboard for a moment, the list would have more than one entry before the resign.
TEST_F(TextFieldTest, TheKeyboardStaysUpWhileTheFocusMovesBetweenFields)
{
    std::vector<std::string> names;
    Keyboard::sharedKeyboard().addObserver(&names, Keyboard::kWillShowNotification,
                                           [&](const KeyboardNotification& n) { names.push_back(n.name); });
    Keyboard::sharedKeyboard().addObserver(&names, Keyboard::kWillHideNotification,
                                           [&](const KeyboardNotification& n) { names.push_back(n.name); });
    TextField first(Rect{});
    TextField second(Rect{});
    first.becomeFirstResponder();
    // The second field takes the focus directly. The first is not asked to resign beforehand.
    second.becomeFirstResponder();
    EXPECT_FALSE(first.isFirstResponder());
    EXPECT_TRUE(second.isFirstResponder());
    EXPECT_EQ(names.size(), 1u) << "one show";
    second.resignFirstResponder();
    EXPECT_EQ(names, (std::vector<std::string>{Keyboard::kWillShowNotification, Keyboard::kWillHideNotification}));
    // One call with the shared key removes both observers. They refer to the local vector, so they
    // have to go before it does.
    Keyboard::sharedKeyboard().removeObserver(&names);
}

// Superview and subview point at each other without ownership, so each has to undo the link when
// it is moved, removed or destroyed.
TEST(View, SubviewsLeaveTheirSuperviewWhenEitherGoes)
{
    View parent(Rect{0, 0, 10, 10});
    {
        View child(Rect{});
        parent.addSubview(&child);
        // Adding the same child again leaves one entry in the list.
        parent.addSubview(&child);
        EXPECT_EQ(parent.getSubviews().size(), 1u);
        EXPECT_EQ(child.getSuperview(), &parent);
        Window window(Rect{});
        window.addSubview(&child);
        EXPECT_TRUE(parent.getSubviews().empty()) << "moved to the window";
        EXPECT_EQ(child.getWindow(), &window);
        child.removeFromSuperview();
        EXPECT_EQ(child.getWindow(), nullptr);
        // The child goes back to the parent so that it is still attached when the block ends and
        // its destructor has to take it out.
        parent.addSubview(&child);
    }
    EXPECT_TRUE(parent.getSubviews().empty()) << "a dying subview leaves";
    // The orphan is on the heap so that it can outlive its superview. The superview only clears
    // the link and does not delete it, which leaves that to the test.
    auto* orphan = new View(Rect{});
    {
        View dying(Rect{});
        dying.addSubview(orphan);
    }
    EXPECT_EQ(orphan->getSuperview(), nullptr);
    delete orphan;
    // The edges move outward to whole numbers: 0.5 goes down to 0 and 0.5 + 2 = 2.5 goes up to 3,
    // so the width is 3.
    EXPECT_EQ(integralRect(Rect{0.5f, 1.2f, 2, 2}).width, 3);
}

} // namespace
} // namespace kite
