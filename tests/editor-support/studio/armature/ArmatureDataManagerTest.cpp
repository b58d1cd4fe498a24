// The armature data manager and the data reader over files written here:
// loading once per path, extensions, file records and unloading, sprite
// sheets a file names, and asynchronous loading through the loader thread
// with its per-frame delivery driven from the director's scheduler.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

#include "ArmatureTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

/// A JSON armature file holding one armature, animation and texture of name.
std::string namedDocument(const std::string& name, const std::string& extra = "")
{
    // extra goes in after the last array but inside the outer object, so it has to start with its
    // own comma. For "hero" the file stores the armature and animation "hero" and the texture
    // "hero.png".
    return R"({"armature_data": [{"classname": "armature", "version": 0.5, "name": ")" + name +
           R"(", "bone_data": [{"name": "b"}]}], "animation_data": [{"name": ")" + name +
           R"(", "mov_data": [{"name": "m"}]}], "texture_data": [{"name": ")" + name + R"(.png"}])" + extra + "}";
}

/// Records each progress report with what the manager held at that moment.
class Listener : public KTObject
{
public:
    // One callback: the progress passed, the frame it came in, and whether the expected armature
    // was already in the manager.
    struct Report {
        float progress;
        int frame;
        bool stored;
    };
    // The frame counter is kept by reference, so each report reads the fixture's value at the time
    // of the callback. The fixture's counter has to outlive the calls.
    Listener(const int& frame, std::string expected) : m_frame(frame), m_expected(std::move(expected)) {}
    void loaded(float progress)
    {
        // The name looked for is the prefix plus the number of reports so far: with "async", the
        // first callback looks for "async0" and the second for "async1". The flag therefore has
        // meaning only when files are delivered in the order they were numbered.
        const bool stored = KTArmatureDataManager::sharedArmatureDataManager()->getArmatureData(
                                (m_expected + std::to_string(reports.size())).c_str()) != nullptr;
        reports.push_back({progress, m_frame, stored});
    }
    std::vector<Report> reports;

private:
    const int& m_frame;
    std::string m_expected;
};

// The manager takes its callback in the type of a scheduler selector, a KTObject member with one
// float. The cast holds as long as the target passed with it is a Listener.
const SEL_SCHEDULE kLoaded = static_cast<SEL_SCHEDULE>(&Listener::loaded);

// Fixture that plays the part of the main loop: asynchronous results arrive when the scheduler is
// updated, so a test has to run frames itself to receive them.
class ArmatureDataManagerTest : public ArmatureTest
{
protected:
    void frame()
    {
        // Counted before the update, so all callbacks made in one update share a frame number and
        // those of the next get a higher one.
        ++m_frame;
        KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    /// Frames until done, waiting for the loader between them; false after
    /// five seconds.
    bool framesUntil(const std::function<bool()>& done)
    {
        // The steady clock does not jump when the system time is changed, so the limit holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before the first frame, so no frame runs if it already holds.
        while (!done()) {
            frame();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Lets the loader thread work between frames instead of spinning against it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The shared helper holds one reference to itself; a second one means the scheduler has it as
    // a target and loads are still to be delivered.
    static bool pumpScheduled() { return KTDataReaderHelper::sharedDataReaderHelper()->retainCount() > 1; }

    // Read by the Listeners through a reference, so it must keep its place while one is in use.
    int m_frame = 0;
};

TEST_F(ArmatureDataManagerTest, APathIsParsedOnceUntilItIsRemoved)
{
    writeText("one.json", namedDocument("first"));
    manager()->addArmatureFileInfo("one.json");
    ASSERT_NE(manager()->getArmatureData("first"), nullptr);
    // Removes the data but not the path from the list of loaded files, so the next call skips the
    // file and the name stays absent.
    manager()->removeArmatureData("first");
    manager()->addArmatureFileInfo("one.json");
    EXPECT_EQ(manager()->getArmatureData("first"), nullptr);

    // Forgetting the path is what lets the same file be parsed again.
    KTDataReaderHelper::sharedDataReaderHelper()->removeConfigFile("one.json");
    manager()->addArmatureFileInfo("one.json");
    EXPECT_NE(manager()->getArmatureData("first"), nullptr);
}

// All three XML files hold the same text, so the extension alone makes the difference. The two
// that should store nothing come before lower.xml, because once that has stored "x" the check for
// null would no longer say anything about them.
TEST_F(ArmatureDataManagerTest, ExtensionsChooseTheFormatCaseSensitively)
{
    const char* xml = R"(<skeleton><armatures><armature name="x"/></armatures></skeleton>)";
    writeText("upper.XML", xml);
    writeText("plain", xml);
    writeText("lower.xml", xml);
    writeText("export.ExportJson", namedDocument("exported"));
    manager()->addArmatureFileInfo("upper.XML");
    manager()->addArmatureFileInfo("plain");
    EXPECT_EQ(manager()->getArmatureData("x"), nullptr);
    manager()->addArmatureFileInfo("lower.xml");
    EXPECT_NE(manager()->getArmatureData("x"), nullptr);
    manager()->addArmatureFileInfo("export.ExportJson");
    EXPECT_NE(manager()->getArmatureData("exported"), nullptr);
    // Still listed: loading them again does nothing.
    EXPECT_EQ(KTDataReaderHelper::sharedDataReaderHelper()->getLoadedFiles().size(), 4u);
}

TEST_F(ArmatureDataManagerTest, FileRecordsListWhatEachFileStored)
{
    writeText("one.json", namedDocument("shared"));
    writeText("two.json", namedDocument("shared"));
    manager()->addArmatureFileInfo("one.json");
    KTArmatureData* first = manager()->getArmatureData("shared");
    // A repeat of a path already loaded: it must not list "shared" a second time in the record.
    manager()->addArmatureFileInfo("one.json");
    manager()->addArmatureFileInfo("two.json");
    EXPECT_NE(manager()->getArmatureData("shared"), first); // the second is kept
    // This reference is read before the file is removed. The removal drops the record, so the
    // checks after it look the path up again.
    const ArmatureFileInfo& one = manager()->getFileInfo("one.json");
    EXPECT_EQ(one.armatureNames, (std::vector<std::string>{"shared"}));
    EXPECT_EQ(one.textureNames, (std::vector<std::string>{"shared.png"}));

    // Removing the first file removes the name the second one stored too.
    manager()->removeArmatureFileInfo("one.json");
    EXPECT_EQ(manager()->getArmatureData("shared"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("shared"), nullptr);
    EXPECT_EQ(manager()->getTextureData("shared.png"), nullptr);
    EXPECT_EQ(manager()->getFileInfos().count("one.json"), 0u);
    // The record of two.json stays even though the data it names is gone.
    EXPECT_EQ(manager()->getFileInfos().count("two.json"), 1u);

    manager()->removeArmatureFileInfo("never.json");
    // Removing a path that was not loaded must not leave an empty record behind.
    EXPECT_EQ(manager()->getFileInfos().count("never.json"), 0u);
}

// Both armatures are stored under one file. The record gets an entry for each call, so unloading
// the file comes to the same name twice and has to cope with its data being gone the second time.
TEST_F(ArmatureDataManagerTest, TwoArmaturesOfOneNameKeepTheSecondAndAreListedTwice)
{
    auto* first = new KTArmatureData();
    auto* second = new KTArmatureData();
    manager()->addArmatureData("hero", first, "file");
    manager()->addArmatureData("hero", second, "file");
    EXPECT_EQ(manager()->getArmatureData("hero"), second);
    EXPECT_EQ(manager()->getFileInfo("file").armatureNames, (std::vector<std::string>{"hero", "hero"}));
    // Back to the reference from new: the manager let go of the first armature when the second
    // took its name.
    EXPECT_EQ(first->retainCount(), 1u);
    manager()->removeArmatureFileInfo("file");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    first->release();
    second->release();
    EXPECT_EQ(manager()->getArmatureData("nobody"), nullptr);
    // Removing an unknown name is allowed and does nothing.
    manager()->removeTextureData("nobody");
}

// The purge has to clear the reader's list of loaded paths along with the data. If the path were
// still listed, the last load here would be skipped and "first" would stay absent.
TEST_F(ArmatureDataManagerTest, PurgeStartsAnEmptyManager)
{
    writeText("one.json", namedDocument("first"));
    manager()->addArmatureFileInfo("one.json");
    KTArmatureDataManager::purge();
    EXPECT_EQ(manager()->getArmatureData("first"), nullptr);
    EXPECT_TRUE(manager()->getFileInfos().empty());
    EXPECT_TRUE(KTDataReaderHelper::sharedDataReaderHelper()->getLoadedFiles().empty());
    manager()->addArmatureFileInfo("one.json");
    EXPECT_NE(manager()->getArmatureData("first"), nullptr);
}

/// A sprite sheet of format 2 with the one 4 x 4 frame "dot.png".
std::string sheetPlist()
{
    // The frame covers the whole image, with no offset, trimming or rotation, so its size and its
    // source size agree.
    const std::string frame =
        plistDict(plistKey("frame", plistString("{{0,0},{4,4}}")) + plistKey("offset", plistString("{0,0}")) +
                  plistKey("rotated", plistBool(false)) + plistKey("sourceColorRect", plistString("{{0,0},{4,4}}")) +
                  plistKey("sourceSize", plistString("{4,4}")));
    return plistDocument(plistKey("frames", plistDict(plistKey("dot.png", frame))) +
                         plistKey("metadata", plistDict(plistKey("format", plistInteger(2)))));
}

// The path in the file is relative to the file's own folder, and the sheet is found by changing
// the extension: "a/b.png" in anim/hero.json gives anim/a/b.plist.
TEST_F(ArmatureDataManagerTest, SpriteSheetsNamedByTheFileLoadBesideIt)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        writeText("anim/a/b.plist", sheetPlist());
        writePngFile("anim/a/b.png", makePixels(4, 4, [](int, int) { return RGBA{255, 0, 0, 255}; }));
        // The returned path is used from here on, because the helper decides where each format is
        // written.
        const std::string path =
            writeDocument("anim/hero.json", namedDocument("hero", R"(, "config_file_path": ["a/b.png"])"), binary);
        manager()->addArmatureFileInfo(path.c_str());
        EXPECT_NE(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dot.png"), nullptr);
        EXPECT_EQ(manager()->getFileInfo(path.c_str()).plistFiles, (std::vector<std::string>{"anim/a/b.plist"}));
        // Unloading the file takes its sprite frames along. It also clears the cache for the
        // second pass, which would otherwise find the "dot.png" of the first.
        manager()->removeArmatureFileInfo(path.c_str());
        EXPECT_EQ(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dot.png"), nullptr);
    }
}

// Naming the image and sheet in the call turns automatic loading off, so the "ignored.png" listed
// in the file is not followed. The sheet is put on record without regard to whether its image
// loaded, while no sprite frame comes of it.
TEST_F(ArmatureDataManagerTest, GivenSheetIsRecordedEvenWhenItsImageDoesNotLoad)
{
    writeText("s.plist", sheetPlist());
    writeText("hero.json", namedDocument("hero", R"(, "config_file_path": ["ignored.png"])"));
    manager()->addArmatureFileInfo("missing.png", "s.plist", "hero.json");
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager()->getFileInfo("hero.json").plistFiles, (std::vector<std::string>{"s.plist"}));
    EXPECT_EQ(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dot.png"), nullptr);
}

TEST_F(ArmatureDataManagerTest, AsynchronousLoadsDeliverOneFilePerFrame)
{
    writeText("async0.json", namedDocument("async0"));
    writeText("async1.xml", R"(<skeleton><armatures><armature name="async1"/></armatures></skeleton>)");
    auto* listener = new Listener(m_frame, "async");
    manager()->addArmatureFileInfoAsync("async0.json", listener, kLoaded);
    manager()->addArmatureFileInfoAsync("async1.xml", listener, kLoaded);
    EXPECT_TRUE(pumpScheduled());
    // One reference is the test's own and one is held for each of the two waiting loads.
    EXPECT_EQ(listener->retainCount(), 3u);
    EXPECT_EQ(manager()->getArmatureData("async0"), nullptr); // not before delivery

    ASSERT_TRUE(framesUntil([&] { return listener->reports.size() == 2; }));
    // Progress is files delivered over files asked for: 1 of 2, then 2 of 2.
    EXPECT_FLOAT_EQ(listener->reports[0].progress, 0.5f);
    EXPECT_FLOAT_EQ(listener->reports[1].progress, 1.0f);
    // The second file waits for a later scheduler update even if the loader had both ready.
    EXPECT_GT(listener->reports[1].frame, listener->reports[0].frame);
    EXPECT_TRUE(listener->reports[0].stored);
    EXPECT_TRUE(listener->reports[1].stored);
    EXPECT_EQ(manager()->getFileInfo("async0.json").armatureNames, (std::vector<std::string>{"async0"}));
    EXPECT_FALSE(pumpScheduled());
    EXPECT_EQ(listener->retainCount(), 1u);

    // Loaded already: called back at once with 1.
    manager()->addArmatureFileInfoAsync("async0.json", listener, kLoaded);
    // No frame is run between the call and this check, so the callback must come from within the
    // call itself.
    ASSERT_EQ(listener->reports.size(), 3u);
    EXPECT_EQ(listener->reports[2].progress, 1.0f);
    EXPECT_FALSE(pumpScheduled());
    listener->release();
}

// The animation's file has no armature, so the reader must take the bone tree from the one loaded
// earlier. It needs the parent to turn the positions into relative ones: arm at 12 under body at
// 10 gives 2. The arm's track also comes before its parent's in the file.
TEST_F(ArmatureDataManagerTest, AsynchronousXmlAnimationFindsItsArmatureInAnotherFile)
{
    writeText("bones.xml", R"(<skeleton><armatures><armature name="hero"><b name="body"/>
        <b name="arm" parent="body"/></armature></armatures></skeleton>)");
    writeText("moves.xml", R"(<skeleton><animations><animation name="hero"><mov name="m">
        <b name="arm"><f x="12" dr="1"/></b><b name="body"><f x="10" dr="1"/></b></mov></animation></animations></skeleton>)");
    writeText("sheet.json", namedDocument("other", R"(, "config_file_path": ["s.png"])"));
    writeText("s.plist", sheetPlist());
    writePngFile("s.png", makePixels(4, 4, [](int, int) { return RGBA{0, 0, 255, 255}; }));
    manager()->addArmatureFileInfo("bones.xml");
    auto* listener = new Listener(m_frame, "");
    manager()->addArmatureFileInfoAsync("moves.xml", listener, kLoaded);
    // A load without a listener is allowed, but it reports nothing, so the wait below watches the
    // scheduled delivery instead of the reports.
    manager()->addArmatureFileInfoAsync("sheet.json", nullptr, nullptr);
    ASSERT_TRUE(framesUntil([&] { return !pumpScheduled(); }));
    ASSERT_EQ(listener->reports.size(), 1u);
    KTAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    EXPECT_NEAR(frameOf(animation, "m", "arm", 0)->x, 2, 1e-4);
    // Sheets of asynchronous loads go under the empty path's record.
    EXPECT_NE(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dot.png"), nullptr);
    EXPECT_EQ(manager()->getFileInfo("").plistFiles, (std::vector<std::string>{"s.plist"}));
    listener->release();
}

// Four loads are started and no frame is run, so none can have been delivered when the purge
// comes. It has to release the listener once per waiting load, leaving the test's own reference.
TEST_F(ArmatureDataManagerTest, PurgeDropsUndeliveredLoadsWithoutCallingBack)
{
    auto* listener = new Listener(m_frame, "x");
    for (int i = 0; i < 4; ++i) {
        const std::string name = "drop" + std::to_string(i) + ".json";
        writeText(name, namedDocument("drop" + std::to_string(i)));
        manager()->addArmatureFileInfoAsync(name.c_str(), listener, kLoaded);
    }
    KTArmatureDataManager::purge();
    EXPECT_EQ(listener->retainCount(), 1u);
    // Gives a delivery left in the scheduler the chance to show itself.
    frame();
    EXPECT_TRUE(listener->reports.empty());
    EXPECT_EQ(manager()->getArmatureData("drop0"), nullptr);

    // A later load starts a new loader thread.
    manager()->addArmatureFileInfoAsync("drop0.json", listener, kLoaded);
    ASSERT_TRUE(framesUntil([&] { return listener->reports.size() == 1; }));
    EXPECT_NE(manager()->getArmatureData("drop0"), nullptr);
    listener->release();
}

TEST_F(ArmatureDataManagerTest, UnreadableFilesStoreNothing)
{
    writeText("broken.json", "{\"armature_data\": [");
    manager()->addArmatureFileInfo("missing.json");
    manager()->addArmatureFileInfo("broken.json");
    EXPECT_EQ(manager()->getArmatureDatas()->count(), 0u);
    auto* listener = new Listener(m_frame, "x");
    // A load that fails still calls back and counts towards the progress, 1 of 1 here, so a caller
    // waiting for 1 is not left hanging.
    manager()->addArmatureFileInfoAsync("missing2.csb", listener, kLoaded);
    ASSERT_TRUE(framesUntil([&] { return listener->reports.size() == 1; }));
    EXPECT_EQ(manager()->getArmatureDatas()->count(), 0u);
    EXPECT_EQ(listener->reports[0].progress, 1.0f);
    listener->release();
}

} // namespace
} // namespace kite::test
