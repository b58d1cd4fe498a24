/*
 * Checks the key-value store behind KTUserDefault: its defaults and conversions, what survives a
 * flush, and how values move over from an older XML file. Tests write through the shared instance,
 * flush, and then read back after resetServices or in a forked child, so that the answer has to
 * come from disk and not from memory. The legacy tests put an XML file in the documents folder
 * first; reading or setting a key then also changes that file, so the order of calls within them
 * matters.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTUserDefault.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::test;
namespace fs = std::filesystem;

namespace {

class KTUserDefaultTest : public DataTest
{
protected:
    // Asks for the shared instance on every call instead of keeping a pointer, because tests call
    // resetServices between writing and reading.
    KTUserDefault* defaults() { return KTUserDefault::sharedUserDefault(); }

    // Runs work in a child process (a separate run of the engine) and waits
    // for it; the child's exit status.
    static int inChildProcess(const std::function<int()>& work)
    {
        // Text still waiting in the stdout buffer would be copied into the child by fork and could
        // then be printed twice.
        fflush(stdout);
        pid_t pid = fork();
        // The child leaves through _exit, which skips exit handlers and static destructors, so it
        // never runs on into the parent's remaining tests.
        if (pid == 0)
            _exit(work());
        int status = -1;
        waitpid(pid, &status, 0);
        // A child that was ended by a signal gives -1, which cannot be mistaken for an exit
        // status, since those run from 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path legacyPath() { return m_documents / "UserDefault.xml"; }
    void writeLegacy(const std::string& children)
    {
        // The children go in as raw markup: callers escape text themselves, and can also pass
        // broken XML on purpose.
        writeFile(legacyPath(), "<?xml version=\"1.0\"?><userDefaultRoot>" + children + "</userDefaultRoot>");
    }
};

TEST_F(KTUserDefaultTest, DefaultsApplyUntilAValueIsSet)
{
    EXPECT_EQ(defaults()->getIntegerForKey("k", 5), 5);
    EXPECT_EQ(defaults()->getIntegerForKey("k"), 0);
    EXPECT_FALSE(defaults()->getBoolForKey("k"));
    EXPECT_EQ(defaults()->getFloatForKey("k", 1.5f), 1.5f);
    EXPECT_EQ(defaults()->getDoubleForKey("k"), 0.0);
    EXPECT_EQ(defaults()->getStringForKey("k"), "");
    EXPECT_EQ(defaults()->getStringForKey("k", "dflt"), "dflt");
    defaults()->setIntegerForKey("k", 7);
    EXPECT_EQ(defaults()->getIntegerForKey("k", 5), 7);
    // A null key gives the caller's default, even though "k" holds 7 by now.
    EXPECT_EQ(defaults()->getIntegerForKey(nullptr, 5), 5);
}

TEST_F(KTUserDefaultTest, ValuesRoundTripAndConvertLikeThePlatform)
{
    defaults()->setBoolForKey("b", true);
    defaults()->setFloatForKey("f", 2.5f);
    // 0.1 has no exact binary form, so the exact comparison below fails if the value passes
    // through a float or is written with too few digits.
    defaults()->setDoubleForKey("d", 0.1);
    defaults()->setStringForKey("s", "  spaced <text> & more ");
    defaults()->setStringForKey("yes", "yes");
    defaults()->setStringForKey("no", "no");
    defaults()->setIntegerForKey("i", -12);
    EXPECT_TRUE(defaults()->getBoolForKey("b"));
    EXPECT_EQ(defaults()->getFloatForKey("f"), 2.5f);
    EXPECT_EQ(defaults()->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(defaults()->getStringForKey("s"), "  spaced <text> & more ");
    EXPECT_EQ(defaults()->getStringForKey("i"), "-12");
    EXPECT_EQ(defaults()->getStringForKey("b"), "1");
    // 2.5 read as an integer loses its fraction and gives 2.
    EXPECT_EQ(defaults()->getIntegerForKey("f"), 2);
    EXPECT_TRUE(defaults()->getBoolForKey("yes"));
    EXPECT_FALSE(defaults()->getBoolForKey("no"));
    // A number other than zero reads as true, here -12.
    EXPECT_TRUE(defaults()->getBoolForKey("i"));

    // The same after the store is written and read back by a new run.
    defaults()->flush();
    resetServices();
    EXPECT_EQ(defaults()->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(defaults()->getStringForKey("s"), "  spaced <text> & more ");
    EXPECT_EQ(defaults()->getFloatForKey("f"), 2.5f);
}

// Any value comes back from the file byte for byte: random bytes (UTF-8 or
// not), CR and LF mixes, text made only of white space, long text. A NUL
// byte, which the file's XML cannot hold, is refused.
TEST_F(KTUserDefaultTest, EveryStringComesBackFromTheFileByteForByte)
{
    // The fixed seed gives the same values on every run, so the index printed by a failure can be
    // reproduced.
    std::mt19937 random(42);
    const std::string pieces[] = {"\r", "\n", "\r\n", "\n\r", " ", "\t", "\v", "\f", "&", "<", ">",
                                  "]]>", "&#13;", "\xC3\xA9", "\xFF", "\x01"};
    auto randomValue = [&](int kind) {
        std::string value;
        // Kind 3 gets 2000 to 4999 characters, the other kinds 0 to 23, which makes empty strings
        // part of the test.
        const size_t length = kind == 3 ? 2000 + random() % 3000 : random() % 24;
        for (size_t i = 0; i < length; ++i) {
            if (kind == 0) // random bytes but NUL
                value += static_cast<char>(1 + random() % 255);
            else if (kind == 1) // line ends and markup
                value += pieces[random() % std::size(pieces)];
            else if (kind == 2) // white space only
                value += " \t\n\v\f\r"[random() % 6];
            else
                value += static_cast<char>(32 + random() % 95);
        }
        return value;
    };
    std::vector<std::string> values;
    for (int i = 0; i < 10000; ++i) {
        // The kinds take turns, giving 2500 values of each.
        values.push_back(randomValue(i % 4));
        defaults()->setStringForKey(("k" + std::to_string(i)).c_str(), values.back());
    }
    // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
    // would be just "a" and would be accepted.
    defaults()->setStringForKey("nul", std::string("a\0b", 3));
    defaults()->flush();
    resetServices();
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(values[i], defaults()->getStringForKey(("k" + std::to_string(i)).c_str())) << "value " << i;
    // The default comes back, so the refused value was not stored in a shortened form either.
    EXPECT_EQ("none", defaults()->getStringForKey("nul", "none"));
}

TEST_F(KTUserDefaultTest, FlushedValuesSurviveARestartOfTheProcess)
{
    // The child works on its own copy of the memory, so its 7 can reach the parent and the next
    // child only through the flushed file.
    EXPECT_EQ(inChildProcess([this] {
                  defaults()->setIntegerForKey("k", 7);
                  defaults()->flush();
                  defaults()->setIntegerForKey("k", 8); // never flushed
                  return 0;
              }),
              0);
    // The value travels back as the exit status, which works because 7 fits in its eight bits.
    EXPECT_EQ(inChildProcess([this] { return defaults()->getIntegerForKey("k", 5); }), 7);
    EXPECT_EQ(defaults()->getIntegerForKey("k", 5), 7);
}

TEST_F(KTUserDefaultTest, LegacyValuesMoveToTheStoreOnce)
{
    writeLegacy("<flag>true</flag><answer>yes</answer><level>12</level><name>Kite &amp; co</name><other>x</other>");
    EXPECT_TRUE(defaults()->getBoolForKey("flag"));
    EXPECT_EQ(readFile(legacyPath()).find("flag"), std::string::npos) << "the element is gone";
    // The stored text "yes" reads as true in the test above, but the same text in a legacy element
    // gives false, and the default of true is not used either.
    EXPECT_FALSE(defaults()->getBoolForKey("answer", true)) << "only the text true is true";
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 12);
    EXPECT_EQ(defaults()->getStringForKey("name"), "Kite & co");
    defaults()->setStringForKey("other", "y"); // a setter drops the legacy element
    EXPECT_TRUE(defaults()->isXMLFileExist());
    EXPECT_EQ(readFile(legacyPath()).find("other"), std::string::npos);

    // The migrated values are in the store, flushed by the getters; the
    // setter's value needs a flush of its own.
    defaults()->flush();
    resetServices();
    EXPECT_TRUE(defaults()->getBoolForKey("flag"));
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 12);
    EXPECT_EQ(defaults()->getStringForKey("other"), "y");
    // The root is empty now: the next access deletes the file.
    EXPECT_FALSE(fs::exists(legacyPath()));
}

TEST_F(KTUserDefaultTest, LegacyElementsWithoutTextAreDroppedAndTheStoreAnswers)
{
    // The store's 3 must win over both the empty element and the default of 9.
    defaults()->setIntegerForKey("n", 3);
    // The second element keeps the root from becoming empty, which would delete the file that is
    // searched below.
    writeLegacy("<n/><keep>1</keep>");
    EXPECT_EQ(defaults()->getIntegerForKey("n", 9), 3);
    EXPECT_EQ(readFile(legacyPath()).find("<n"), std::string::npos);
    EXPECT_EQ(defaults()->getXMLFilePath(), legacyPath().string());
}

TEST_F(KTUserDefaultTest, AnUnreadableLegacyFileIsIgnored)
{
    // The closing tag lacks its bracket, so the whole document is malformed and its 1 must not be
    // returned.
    writeLegacy("<a>1</a");
    defaults()->setIntegerForKey("a", 4);
    // Capturing starts after the setter, so the message found has to come from the read.
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 4);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("read root node error"), std::string::npos);
}

TEST_F(KTUserDefaultTest, ALegacyFileWithAnEmptyRootIsDeleted)
{
    writeLegacy("");
    // The key is in neither place; the read is made for its side effect on the file.
    EXPECT_EQ(defaults()->getIntegerForKey("a", 1), 1);
    EXPECT_FALSE(fs::exists(legacyPath()));
}

} // namespace
