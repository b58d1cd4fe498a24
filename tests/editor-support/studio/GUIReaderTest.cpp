// The UI layout entry point: the version rule, design sizes, the file path,
// purging, and the files it refuses.

#include "kite/editor-support/studio/GUIReader.h"
#include "kite/gui/Layout.h"

#include "editor-support/studio/StudioTestSupport.h"

#include <climits>

namespace kite {
namespace {

using extension::GUIReader;
using StudioGUIReaderTest = test::StudioTest;

// The zero size and the switched-off screen adaptation leave the root without a size of its own,
// so the size seen after reading has to come from the file's design size.
const std::string kShopTree = test::widgetJson("Panel", R"("width": 0, "height": 0, "adaptScreen": false)");

TEST_F(StudioGUIReaderTest, VersionIntegers)
{
    const struct {
        const char* version;
        int expected;
    } cases[] = {
        {"1.2.0.0", 1200}, {"0.2.5.0", 250}, {"0.2.4.9", 249}, {"0.2.50", 0}, {"1.0", 0}, {"", 0},
        {"1.10.0.0", 2000}, {"0.2.5", 0}, {"123456.", 123456000}, {"a.b.c.d.e", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(c.version), c.expected) << c.version;
    EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(nullptr), 0);
    // Parts far beyond the int range cannot overflow the sum.
    EXPECT_GT(GUIReader::shareReader()->getVersionInteger("99999999999999.9.9.9"), 0);
    EXPECT_LE(GUIReader::shareReader()->getVersionInteger("99999999999999.9.9.9"), INT_MAX);
}

// Reads one layout in both forms and checks what the shared reader remembers about it: the design
// size under the file's name, and the folder.
TEST_F(StudioGUIReaderTest, ARootWithoutSizeTakesTheDesignSizeAndTheFileItsFolder)
{
    writeLayout("ui/shop/Shop.json", test::layoutJson(kShopTree));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        // The reader is shared, so without a purge the second pass could find the size and path
        // that the first one stored.
        GUIReader::purge();
        ui::Widget* root = read("ui/shop/Shop.json", binary);
        ASSERT_NE(root, nullptr);
        EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
        EXPECT_TRUE(root->getSize().equals(KTSize(960, 640)));
        // The design size is stored under the name that was actually read, so the binary pass has
        // to ask for the twin's name.
        const std::string name = binary ? twinOf("ui/shop/Shop.json") : "ui/shop/Shop.json";
        EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize(name.c_str()).equals(KTSize(960, 640)));
        const std::string& path = GUIReader::shareReader()->getFilePath();
        // The path keeps its trailing slash, so a file name can be appended to it directly.
        EXPECT_EQ(path, folder.path() + "/ui/shop/");
    }
}

// One zero dimension is enough to count as missing: the height of 640 is dropped along with the
// width, and the whole window size is stored instead.
TEST_F(StudioGUIReaderTest, AMissingDesignSizeStoresTheWindowSize)
{
    writeLayout("flat.json", test::layoutJson(kShopTree, R"("designWidth": 0, "designHeight": 640)"));
    testing::internal::CaptureStdout();
    ASSERT_NE(readJson("flat.json"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Read design size error!"), std::string::npos);
    // The first and the last occurrence are the same, so the message is printed exactly once. The
    // check before it is needed because two failed searches would also be equal.
    EXPECT_EQ(out.find("Read design size error!"), out.rfind("Read design size error!"));
    const KTSize window = KTDirector::sharedDirector()->getWinSize();
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize("flat.json").equals(window));
    // The binary form stores it as well, without the message.
    testing::internal::CaptureStdout();
    ASSERT_NE(readCsb("flat.json"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Read design size error!"), std::string::npos);
    // The twin has an entry of its own, separate from the one for flat.json.
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize("flat.csb").equals(window));
}

// Fills the reader by reading a layout, then checks that the next shareReader() call after a purge
// starts with nothing stored.
TEST_F(StudioGUIReaderTest, PurgeGivesAFreshReader)
{
    writeLayout("ui/shop/Shop.json", test::layoutJson(kShopTree));
    ASSERT_NE(readJson("ui/shop/Shop.json"), nullptr);
    // A name that was never read gives the zero size. This is the answer the purged reader must
    // then give for a file that had been read.
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize("never.json").equals(KTSizeZero));
    GUIReader::purge();
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize("ui/shop/Shop.json").equals(KTSizeZero));
    EXPECT_EQ(GUIReader::shareReader()->getFilePath(), "");
    EXPECT_TRUE(GUIReader::shareReader()->getParseObjects().empty());
    EXPECT_TRUE(GUIReader::shareReader()->getParseCallbacks().empty());
}

// A missing file and an empty one end in the same message, while text that is present but cut off
// gets the parser's own.
TEST_F(StudioGUIReaderTest, JsonFilesItCannotReadGiveNullWithALogLine)
{
    writeTextFile("empty.json", "");
    writeTextFile("broken.json", R"({"version": "1.2.0.0", "widgetTree": )");
    const struct {
        const char* file;
        const char* log;
    } cases[] = {
        {"missing.json", "read json file[missing.json] error!"},
        {"empty.json", "read json file[empty.json] error!"},
        {"broken.json", "is no JSON document"},
    };
    for (const auto& c : cases) {
        // Captured anew for each file, so the message of one cannot satisfy the check of the next.
        testing::internal::CaptureStdout();
        EXPECT_EQ(readJson(c.file), nullptr) << c.file;
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.log), std::string::npos) << c.file;
    }
}

TEST_F(StudioGUIReaderTest, BinaryFilesOfOlderVersionsOrWithoutOneGiveNull)
{
    // Position 13 is the first digit after {"version": " and the version is 7 characters long.
    // This relies on layoutJson opening with that text, and the replacement has to be 7 characters
    // for the same form.
    writeLayout("old.json", test::layoutJson(kShopTree).replace(13, 7, "0.2.4.0"));
    writeLayout("unversioned.json", R"({"widgetTree": )" + kShopTree + "}");
    writeLayout("current.json", test::layoutJson(kShopTree).replace(13, 7, "0.2.5.0"));
    writeLayout("array.json", "[" + kShopTree + "]");
    // The root is a bare string holding an accepted version, so the refusal comes from the root's
    // kind and not from the number.
    writeTextFile("string.csb", test::csbFromJson(R"("0.2.5.0")"));
    EXPECT_EQ(readCsb("old.json"), nullptr);
    EXPECT_EQ(readCsb("unversioned.json"), nullptr);
    EXPECT_NE(readCsb("current.json"), nullptr);
    EXPECT_EQ(readCsb("array.json"), nullptr);
    EXPECT_EQ(GUIReader::shareReader()->widgetFromBinaryFile("string.csb"), nullptr);
    EXPECT_EQ(GUIReader::shareReader()->widgetFromBinaryFile("missing.csb"), nullptr);
    EXPECT_EQ(GUIReader::shareReader()->widgetFromBinaryFile(nullptr), nullptr);
    EXPECT_EQ(GUIReader::shareReader()->widgetFromJsonFile(nullptr), nullptr);
}

TEST_F(StudioGUIReaderTest, ADamagedBinaryFileGivesNullWithTheLoadersLogLine)
{
    writeLayout("ui/shop/Shop.json", test::layoutJson(kShopTree));
    std::string bytes = test::csbFromJson(test::layoutJson(kShopTree), true);
    // Half of a valid file: the beginning is intact, so the damage shows only once the loader goes
    // beyond it.
    writeTextFile("cut.csb", bytes.substr(0, bytes.size() / 2));
    testing::internal::CaptureStdout();
    EXPECT_EQ(GUIReader::shareReader()->widgetFromBinaryFile("cut.csb"), nullptr);
    // The loader's message shows that the file was refused as damaged and not merely for its
    // version.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Refused a binary editor file"), std::string::npos);
}

} // namespace
} // namespace kite
