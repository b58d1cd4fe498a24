// The recorded input format: what each kind of line reads as, and the first
// malformed line named in the error.

#include "app/InputScript.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace kite;

namespace {

// One text goes through the whole format, with valid touch sequences throughout, since a finger
// must be down before it moves, ends or is cancelled.
TEST(InputScriptTest, ReadsEveryKindOfEvent)
{
    const std::string text = "# frame event arguments\n"
                             "\n"
                             "0 touch began 1 480.5 320   # first finger\n"
                             "2\ttouch began 2 10 20\n"
                             "3 touch moved 1 500 320 2 12 -4\n"
                             "3 touch ended 2 12 -4\n"
                             "4 touch cancelled 1 500 320\n"
                             "5 touch began 2147483647 0 0\n"
                             "9 key Return\n"
                             "9 key BackSpace\n"
                             "10 text \"h\xC3\xA9llo \\\"#1\\\" \\\\ \xE2\x82\xAC\" # comment\n"
                             "11 text \"\"\n"
                             "12 keypad back\n"
                             "12 keypad menu\n"
                             "40 accel 0.1 -0.9 1e-3\r\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    const auto& events = script.getEvents();
    ASSERT_EQ(events.size(), 13u);

    EXPECT_EQ(events[0].kind, InputEvent::kTouchBegan);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].line, 3);
    ASSERT_EQ(events[0].fingers.size(), 1u);
    EXPECT_EQ(events[0].fingers[0].id, 1);
    EXPECT_EQ(events[0].fingers[0].x, 480.5f);
    EXPECT_EQ(events[0].fingers[0].y, 320.0f);

    EXPECT_EQ(events[2].kind, InputEvent::kTouchMoved);
    ASSERT_EQ(events[2].fingers.size(), 2u);
    EXPECT_EQ(events[2].fingers[1].id, 2);
    EXPECT_EQ(events[2].fingers[1].y, -4.0f);
    EXPECT_EQ(events[3].kind, InputEvent::kTouchEnded);
    EXPECT_EQ(events[4].kind, InputEvent::kTouchCancelled);
    EXPECT_EQ(events[5].fingers[0].id, 2147483647);

    EXPECT_EQ(events[6].kind, InputEvent::kKey);
    EXPECT_EQ(events[6].text, "Return");
    EXPECT_EQ(events[7].text, "BackSpace");
    EXPECT_EQ(events[8].kind, InputEvent::kText);
    // The escaped quotes and the backslash come back bare, the '#' inside the quotes is kept, and
    // the comment after the closing quote is gone.
    EXPECT_EQ(events[8].text, "h\xC3\xA9llo \"#1\" \\ \xE2\x82\xAC");
    EXPECT_EQ(events[9].text, "");
    EXPECT_EQ(events[10].kind, InputEvent::kKeypadBack);
    EXPECT_EQ(events[11].kind, InputEvent::kKeypadMenu);

    EXPECT_EQ(events[12].kind, InputEvent::kAccelerometer);
    EXPECT_EQ(events[12].frame, 40);
    EXPECT_EQ(events[12].line, 15);
    EXPECT_DOUBLE_EQ(events[12].x, 0.1);
    EXPECT_DOUBLE_EQ(events[12].y, -0.9);
    EXPECT_DOUBLE_EQ(events[12].z, 0.001);
}

TEST(InputScriptTest, EmptyAndCommentOnlyTextsHoldNoEvents)
{
    // The inputs cover no text at all, bare newlines, an indented comment with no final newline,
    // and a line of blanks ending in CRLF. Parsing them succeeds; an empty recording is not an
    // error.
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing", "  \t \r\n"}) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(script.parse(text, error)) << error;
        EXPECT_TRUE(script.getEvents().empty());
    }
}

// One text that must be refused. It may hold several lines, with valid ones ahead of the bad one.
struct MalformedCase
{
    std::string text;
    /// The error must hold this ("line N: ...").
    std::string error;
};

TEST(InputScriptTest, NamesTheFirstMalformedLine)
{
    const std::string down = "1 touch began 1 0 0\n";
    // Several cases sit just past a limit: finger id 2147483648 is one above the largest accepted,
    // and eleven distinct fingers are one too many. 1e999 is well formed but overflows a double.
    // The byte sequences are a lead byte with nothing after it, an overlong form of '/', and an
    // encoded surrogate, none of them valid UTF-8. In the text cases "\\n" puts a backslash and an
    // n into the script, while "\t" puts in a real tab, which is refused as a control character.
    const MalformedCase cases[] = {
        {"touch began 1 0 0\n", "line 1: a frame number"},
        {"-1 keypad back\n", "line 1: a frame number"},
        {"1.5 keypad back\n", "line 1: a frame number"},
        {"10000001 keypad back\n", "line 1: a frame number"},
        {"99999999999999999999999 keypad back\n", "line 1: a frame number"},
        {"# fine\n5 keypad back\n4 keypad back\n", "line 3: frame 4 comes after frame 5"},
        {"7\n", "line 1: an event expected"},
        {"7 tap 1 2 3\n", "line 1: unknown event 'tap'"},
        {"7 Touch began 1 0 0\n", "line 1: unknown event 'Touch'"},
        {"7 touch pressed 1 0 0\n", "line 1: touch phase 'pressed'"},
        {"7 touch began\n", "line 1: a touch needs at least one finger"},
        {"7 touch began 1 0\n", "line 1: finger 1: a number is missing"},
        {"7 touch began 1 0 nan\n", "line 1: finger 1: 'nan' is not a finite number"},
        {"7 touch began 1 inf 0\n", "line 1: finger 1: 'inf' is not a finite number"},
        {"7 touch began 1 3px 0\n", "line 1: finger 1: '3px' is not a finite number"},
        {"7 touch began -1 0 0\n", "line 1: finger id '-1'"},
        {"7 touch began 2147483648 0 0\n", "line 1: finger id '2147483648'"},
        {"7 touch began 1 0 0 1 5 5\n", "line 1: finger 1 twice in one touch"},
        {"7 touch began 0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0 7 0 0 8 0 0 9 0 0 10 0 0\n",
         "line 1: more than 10 fingers"},
        {down + "2 touch began 1 0 0\n", "line 2: finger 1 begins while down"},
        {"1 touch moved 1 0 0\n", "line 1: finger 1 is not down"},
        {down + "2 touch ended 1 0 0\n3 touch ended 1 0 0\n", "line 3: finger 1 is not down"},
        {down + "2 touch cancelled 1 0 0\n3 touch moved 1 0 0\n", "line 3: finger 1 is not down"},
        {"7 key Escape\n", "line 1: key 'Escape': Return or BackSpace expected"},
        {"7 key\n", "line 1: key '': Return or BackSpace expected"},
        {"7 key Return Return\n", "line 1: 'Return' after the whole event"},
        {"7 text hello\n", "line 1: text in double quotes expected"},
        {"7 text \"hello\n", "line 1: the text's closing quote is missing"},
        {"7 text \"a\\nb\"\n", "line 1: only \\\" and \\\\ may follow a backslash"},
        {"7 text \"tab\there\"\n", "line 1: the text is not UTF-8 or holds control characters"},
        {"7 text \"\xC3\"\n", "line 1: the text is not UTF-8"},
        {"7 text \"\xC0\xAF\"\n", "line 1: the text is not UTF-8"},
        {"7 text \"\xED\xA0\x80\"\n", "line 1: the text is not UTF-8"},
        {"7 text \"a\" b\n", "line 1: 'b' after the whole event"},
        {"7 keypad home\n", "line 1: keypad key 'home': back or menu expected"},
        {"7 accel 0 0\n", "line 1: accel needs three finite numbers: a number is missing"},
        {"7 accel 0 0 1e999\n", "line 1: accel needs three finite numbers: '1e999' is not a finite number"},
        {"7 accel 0 0 0 0\n", "line 1: '0' after the whole event"},
    };
    for (const MalformedCase& c : cases) {
        // A new script for each case, so neither events nor fingers held down can carry over from
        // the case before.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The message may go on after the expected part, as the shorter UTF-8 entries rely
        // on.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        // Valid lines ahead of the bad one leave nothing either: a parse gives all the events or
        // none.
        EXPECT_TRUE(script.getEvents().empty()) << c.text;
    }
}

TEST(InputScriptTest, LoadNamesTheFileAndTheLine)
{
    test::ScratchFolder scratch;
    const std::string path = scratch.file("input.txt");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before load() reads it.
    std::ofstream(path) << "1 keypad back\n2 keypad sideways\n";
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load(path, error));
    // The whole message is compared here: load() puts the path and ": " in front of the line error
    // that parsing gives.
    EXPECT_EQ(error, path + ": line 2: keypad key 'sideways': back or menu expected");

    EXPECT_FALSE(script.load(scratch.file("missing.txt"), error));
    EXPECT_EQ(error, scratch.file("missing.txt") + ": no such file, or it cannot be read");
    // A folder's path is refused as well, not read as an empty file.
    EXPECT_FALSE(script.load(scratch.path(), error));

    // Opening the stream again truncates the file, so the malformed second line is gone.
    std::ofstream(path) << "1 keypad back\n";
    ASSERT_TRUE(script.load(path, error)) << error;
    // The same script object has failed three times by now; exactly one event shows that nothing
    // from those attempts is left in it.
    EXPECT_EQ(script.getEvents().size(), 1u);
}

} // namespace
