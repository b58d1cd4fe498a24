// The skeleton data manager over files written here: folder paths, loading
// at once, asynchronous loading through the texture cache's loader with its
// answers driven frame by frame, unloading, and destruction while waiting.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/editor-support/skeleton/ITextureAtlas.h"
#include "kite/editor-support/skeleton/KTDBManager.h"
#include "kite/editor-support/skeleton/SkeletonData.h"

#include "SkeletonGLTest.h"
#include "support/RecordingScriptEngine.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace skeleton {
namespace {

using namespace kite::test;

/// Records the answers it gets, in order, into a shared log.
class Requester : public kite::KTObject
{
public:
    Requester(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // The manager must pass the target itself as the argument; anything else leaves " (wrong
    // argument)" in the log and breaks the comparison in the test.
    void answered(kite::KTObject* self)
    {
        m_log.push_back(m_name + (self == this ? "" : " (wrong argument)"));
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The cast turns a Requester member into the callback type of KTObject, so it may be called only
// on objects that really are Requesters.
const kite::SEL_CallFuncO kAnswered = static_cast<kite::SEL_CallFuncO>(&Requester::answered);

// Installs a recording script engine before each test, so an answer can be seen on two routes: the
// target's callback writes to the log, and the script handler shows up as an "executeEvent" call
// on the engine.
class KTDBManagerTest : public SkeletonGLTest
{
protected:
    void SetUp() override
    {
        SkeletonGLTest::SetUp();
        engine = new RecordingScriptEngine();
        kite::KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        manager = KTDBManager::getInstance();
    }

    /// Runs frames until done() holds, waiting for the loader thread between
    /// frames; false after five seconds.
    bool framesUntil(const std::function<bool()>& done)
    {
        // A steady clock keeps the limit unaffected by changes to the system time. The condition
        // is tested before the first update, so one that already holds runs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            // The loader's answers are delivered from the scheduler's update, so without these
            // calls a waiting request would never be answered.
            kite::KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    RecordingScriptEngine* engine = nullptr;
    KTDBManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(KTDBManagerTest, FolderPathsUseForwardSlashesAndOneSeparator)
{
    // Backslashes become slashes and a trailing slash is not doubled. The empty folder still gets
    // its separator, which gives "/skeleton.xml" and not a relative name.
    const struct {
        const char* folder;
        const char* skeleton;
        const char* atlas;
    } cases[] = {
        {"res\\hero", "res/hero/skeleton.xml", "res/hero/texture.xml"},
        {"res/hero/", "res/hero/skeleton.xml", "res/hero/texture.xml"},
        {"", "/skeleton.xml", "/texture.xml"},
    };
    for (const auto& c : cases) {
        const auto paths = KTDBManager::makeDataPaths(c.folder);
        EXPECT_EQ(paths.first, c.skeleton);
        EXPECT_EQ(paths.second, c.atlas);
    }
    writeHero("res/hero");
    manager->loadDataByDir("res\\hero", "hero", "hero");
    EXPECT_TRUE(manager->getFactory().hasSkeletonData("hero"));
    EXPECT_TRUE(manager->getFactory().hasTextureAtlas("hero"));
}

TEST_F(KTDBManagerTest, AsyncLoadOfARegisteredAtlasAnswersAtOnce)
{
    writeHero();
    // An empty skeleton path loads the atlas alone, so the skeleton found at the end of the test
    // must come from the asynchronous call.
    manager->loadData("", "texture.xml", "", "hero");
    ASSERT_TRUE(manager->getFactory().hasTextureAtlas("hero"));
    Requester* target = new Requester(log, "target");
    // With the atlas registered there is no image to wait for: both the target and script handler
    // 7 are answered before the call returns, without a frame being run.
    manager->loadDataAsync("skeleton.xml", "texture.xml", "hero", "hero", target, kAnswered, 7);
    EXPECT_EQ(log, std::vector<std::string>{"target"});
    ASSERT_EQ(engine->count("executeEvent"), 1u);
    const auto call = engine->callsNamed("executeEvent")[0];
    EXPECT_EQ(call.numbers[0], 7);
    EXPECT_EQ(call.texts[0], "loadDataFilesAsync");
    EXPECT_EQ(call.objects[0], nullptr);
    EXPECT_TRUE(manager->getFactory().hasSkeletonData("hero"));
    // Only the test's own reference is left, so whatever the call retained it has released again.
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(KTDBManagerTest, EveryRequestWaitingForAnImageIsAnsweredInOrder)
{
    writeHero();
    // A second atlas file over the same image, so that two requests wait for one texture.
    writeTextFile("texture2.xml", heroAtlas("second"));
    Requester* first = new Requester(log, "first");
    Requester* second = new Requester(log, "second");
    manager->loadDataAsync("skeleton.xml", "texture.xml", "hero", "hero", first, kAnswered, 1);
    manager->loadDataAsync("", "texture2.xml", "other", "second", second, kAnswered, 2);
    // This cannot race with the loader thread, because answers need a scheduler update and none
    // has run since the requests.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(first->retainCount(), 2u) << "retained while waiting";
    EXPECT_TRUE(manager->getFactory().hasSkeletonData("hero")) << "the skeleton loads at once";
    ASSERT_TRUE(framesUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    const auto calls = engine->callsNamed("executeEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].numbers[0], 1);
    EXPECT_EQ(calls[1].numbers[0], 2);
    EXPECT_TRUE(manager->getFactory().hasTextureAtlas("hero"));
    EXPECT_TRUE(manager->getFactory().hasTextureAtlas("second"));
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    second->release();

    // Already cached: answered inside the call.
    writeTextFile("texture3.xml", heroAtlas("third"));
    // Neither target nor callback is required; the script handler alone is told, which brings the
    // count of events to three.
    manager->loadDataAsync("", "texture3.xml", "other", "third", nullptr, nullptr, 3);
    EXPECT_EQ(engine->count("executeEvent"), 3u);
    EXPECT_TRUE(manager->getFactory().hasTextureAtlas("third"));
}

TEST_F(KTDBManagerTest, AnImageThatFailsToLoadStillAnswers)
{
    // The atlas file itself is valid, but its image is never written, so the failure comes from
    // the image load.
    writeTextFile("texture.xml", atlasXml("lost", "missing.png", {{"a", 0, 0, 1, 1}}));
    Requester* target = new Requester(log, "target");
    manager->loadDataAsync("", "texture.xml", "lost", "lost", target, kAnswered, 4);
    ASSERT_TRUE(framesUntil([&] { return !log.empty(); }));
    EXPECT_EQ(engine->count("executeEvent"), 1u);
    // An answer means the request is finished, not that it succeeded; the registry tells the two
    // apart.
    EXPECT_FALSE(manager->getFactory().hasTextureAtlas("lost"));
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(KTDBManagerTest, DestroyingTheManagerDropsWaitingRequests)
{
    writeHero();
    Requester* target = new Requester(log, "target");
    manager->loadDataAsync("skeleton.xml", "texture.xml", "hero", "hero", target, kAnswered, 5);
    KTDBManager::destroyInstance();
    // The count was two while waiting. Destruction has to give back the manager's reference
    // without calling the target.
    EXPECT_EQ(target->retainCount(), 1u) << "released unanswered";
    // The image still arrives; it reaches nobody.
    ASSERT_TRUE(framesUntil([&] { return kite::KTTextureCache::sharedTextureCache()->textureForKey("hero.png"); }));
    // The texture is in the cache by now; a few more frames give a late answer the chance to show
    // itself before the log is checked.
    for (int i = 0; i < 3; ++i)
        kite::KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine->count("executeEvent"), 0u);
    // The fixture's manager pointer dangles after the destruction, so the instance is fetched
    // anew; it starts with an empty factory although the old one had already loaded the skeleton.
    EXPECT_FALSE(KTDBManager::getInstance()->getFactory().hasSkeletonData("hero"));
    target->release();
}

TEST_F(KTDBManagerTest, AHandlerMayDestroyTheManager)
{
    writeHero();
    writeTextFile("texture2.xml", heroAtlas("second"));
    // The hook runs inside the script call, so the manager is destroyed while it is still
    // answering the requests that wait for the image. It must not touch its own members
    // afterwards.
    engine->answer = [](const RecordingScriptEngine::Call& call) {
        if (call.name == "executeEvent")
            KTDBManager::destroyInstance();
        return 0;
    };
    Requester* second = new Requester(log, "second");
    // The first request has only a script handler, which triggers the destruction; the second has
    // a target whose log entry and retain count show whether it was dropped properly.
    manager->loadDataAsync("", "texture.xml", "hero", "hero", nullptr, nullptr, 1);
    manager->loadDataAsync("", "texture2.xml", "hero", "second", second, kAnswered, 2);
    ASSERT_TRUE(framesUntil([&] { return engine->count("executeEvent") == 1; }));
    for (int i = 0; i < 3; ++i)
        kite::KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    EXPECT_TRUE(log.empty()) << "the request after the destruction is dropped";
    EXPECT_EQ(second->retainCount(), 1u);
    second->release();
}

TEST_F(KTDBManagerTest, UnloadRemovesTheSkeletonTheAtlasAndItsTexture)
{
    writeHero();
    manager->loadData("skeleton.xml", "texture.xml", "hero", "hero");
    ASSERT_TRUE(manager->getFactory().hasTextureAtlas("hero"));
    // The texture has to be present before unloading, otherwise the null result below would prove
    // nothing.
    ASSERT_NE(kite::KTTextureCache::sharedTextureCache()->textureForKey("hero.png"), nullptr);
    manager->unloadData("hero");
    EXPECT_FALSE(manager->getFactory().hasSkeletonData("hero"));
    EXPECT_FALSE(manager->getFactory().hasTextureAtlas("hero"));
    EXPECT_EQ(kite::KTTextureCache::sharedTextureCache()->textureForKey("hero.png"), nullptr);
}

} // namespace
} // namespace skeleton
