// The texture cache over image files written by the tests: keys and lookups,
// removal, and asynchronous loading through the loader thread with the
// hand-over driven frame by frame from the director's scheduler.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTPoolManager.h"

#include "TextureTestSupport.h"
#include "support/GLTestContext.h"
#include "support/ImageWriters.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kite {
namespace {

using test::Bytes;

/// Records the frame and texture of every callback it gets.
class Requester : public KTObject
{
public:
    // The frame number is copied when the callback runs, so later frames do not change it. The
    // texture is a bare pointer that takes no reference.
    struct Arrival {
        int frame;
        KTObject* texture;
    };

    // Binds to the caller's counter and does not copy it, so the fixture's m_frame has to outlive
    // the requester and a temporary must not be passed.
    explicit Requester(const int& frame) : m_frame(frame) {}
    void loaded(KTObject* texture) { arrivals.push_back({m_frame, texture}); }

    std::vector<Arrival> arrivals;

private:
    const int& m_frame;
};

// A pointer to a member of a derived class does not convert to the base form by itself, hence the
// cast. The selector is valid only with a target that really is a Requester.
const SEL_CallFuncO kLoaded = static_cast<SEL_CallFuncO>(&Requester::loaded);

class KTTextureCacheTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // Puts the scratch folder on the search path, so a bare name such as "ship.png" resolves
        // to the file that png() or file() wrote there.
        KTFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path() + "/"});
        // Empty whatever ran before (a director made by another test keeps
        // its own textures in the shared cache).
        KTTextureCache::purgeSharedTextureCache();
        // Fetched after the purge, because a pointer taken earlier would refer to the instance
        // just dropped.
        cache = KTTextureCache::sharedTextureCache();
    }
    // The fixture's members are destroyed after this runs, so the scratch folder and the chosen
    // configuration still exist while the shared objects go away.
    void TearDown() override
    {
        KTTextureCache::purgeSharedTextureCache();
        KTFileUtils::purgeFileUtils();
        KTShaderCache::purgeSharedShaderCache();
        KTPoolManager::purgePoolManager();
        // One test installs a script engine; dropping the manager keeps that engine from hearing
        // events of the next test.
        KTScriptEngineManager::purgeSharedManager();
    }

    /// A 2 x 2 opaque PNG of one colour under the scratch folder.
    std::string png(const std::string& name, unsigned char red = 200)
    {
        test::Pixels pixels{2, 2, 4, {}};
        // Four pixels of four bytes fill the 16 bytes of a 2 x 2 RGBA image; with red = 10 each
        // pixel is 10, 10, 20, 255.
        for (int i = 0; i < 4; ++i)
            pixels.data.insert(pixels.data.end(), {red, 10, 20, 255});
        std::string path = m_folder.file(name);
        test::writeFile(path, test::writePng(pixels, PNG_FORMAT_RGBA));
        return path;
    }
    // Writes the bytes unchanged, so a test can put damaged or foreign content behind an image
    // extension.
    std::string file(const std::string& name, const Bytes& bytes)
    {
        std::string path = m_folder.file(name);
        test::writeFile(path, bytes);
        return path;
    }

    /// One frame of the director's scheduler.
    void frame()
    {
        // Counted up before the update, so a callback made during the update records this frame's
        // number. A callback made outside a frame records the number of the last one.
        ++m_frame;
        // The step is a fixed sixtieth of a second and no real time passes here, so the loader
        // thread gets no time to work unless the caller waits.
        KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    /// Runs frames until the requester has `count` answers, waiting for the
    /// loader thread between empty frames; false after five seconds.
    bool framesUntil(const Requester& requester, size_t count)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (requester.arrivals.size() < count) {
            size_t before = requester.arrivals.size();
            frame();
            // Only a frame that brought nothing checks the deadline and sleeps. Frames that do
            // bring answers follow each other without a pause, and `count` is the total since the
            // requester was made, not the number of new answers.
            if (requester.arrivals.size() == before) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
    /// While the hand-over is scheduled the scheduler holds the cache too.
    bool handOverScheduled() const { return cache->retainCount() > 1; }

    test::ScratchFolder m_folder;
    // Built before SetUp runs and destroyed after TearDown, so the chosen capabilities are in
    // place from the start of each test.
    test::ConfigurationOverride m_configuration{test::Capabilities{}};
    KTTextureCache* cache = nullptr;
    int m_frame = 0;
};

TEST_F(KTTextureCacheTest, RelativeAndFullPathsGiveTheSameTexture)
{
    std::string full = png("ship.png");
    KTTexture2D* relative = cache->addImage("ship.png");
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(cache->addImage(full.c_str()), relative);
    EXPECT_EQ(cache->textureForKey("ship.png"), relative);
    // The texture was first loaded by its relative name, yet its key is the full path; that is why
    // both spellings meet in one entry.
    EXPECT_STREQ(cache->keyForTexture(relative), full.c_str());
    // The cache holds the only reference.
    EXPECT_EQ(relative->retainCount(), 1u);

    // The synchronous match ignores case.
    png("IMG.PNG");
    EXPECT_NE(cache->addImage("IMG.PNG"), nullptr);
}

TEST_F(KTTextureCacheTest, FilesThatDoNotLoadOrUploadAreNotCached)
{
    // Starts like a PNG but leaves the signature after four of its eight bytes, so the name
    // matches a known type while the content cannot be decoded.
    file("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    png("large.png");
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    {
        test::Capabilities tiny;
        tiny.maxTextureSize = 1;
        // The 2 x 2 image is larger than the limit of 1, so the file itself is good and only the
        // upload is refused. The braces end the override before the last load.
        test::ConfigurationOverride configuration(tiny);
        EXPECT_EQ(cache->addImage("large.png"), nullptr);
    }
    EXPECT_EQ(cache->snapshotTextures()->count(), 0u);
    // The inner override purges the shared configuration when it ends, so the limit of 1 is gone.
    // The same file loads now, which shows that the earlier failure was not remembered.
    EXPECT_NE(cache->addImage("large.png"), nullptr);
}

TEST_F(KTTextureCacheTest, RemovalKeepsTexturesOthersStillHold)
{
    KTTexture2D* held = cache->addImage(png("held.png").c_str());
    KTTexture2D* loose = cache->addImage(png("loose.png").c_str());
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    // Raises the count of this texture to 2, while the loose one stays at the cache's single
    // reference. That difference decides which of them removeUnusedTextures drops.
    held->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("held.png"), held);
    EXPECT_EQ(cache->textureForKey("loose.png"), nullptr);

    cache->removeTextureForKey("held.png");
    EXPECT_EQ(cache->textureForKey("held.png"), nullptr);
    // The cache has given up its reference, so the one taken by retain() above is left and the
    // release below ends the texture's life.
    EXPECT_EQ(held->retainCount(), 1u);
    held->release();

    KTTexture2D* again = cache->addImage("loose.png");
    cache->removeTexture(again);
    // The two calls with null carry no expectation of their own; the test asks only that they
    // return and leave the cache usable.
    cache->removeTexture(nullptr);
    cache->removeTextureForKey(nullptr);
    EXPECT_EQ(cache->keyForTexture(again), nullptr);
}

TEST_F(KTTextureCacheTest, SnapshotsAreIndependentOfLaterChanges)
{
    KTTexture2D* texture = cache->addImage(png("a.png").c_str());
    KTDictionary* snapshot = cache->snapshotTextures();
    cache->removeAllTextures();
    EXPECT_EQ(snapshot->count(), 1u);
    // The snapshot still answers under the full path after the cache was emptied, so it has
    // entries of its own and is not a view of the cache.
    EXPECT_EQ(snapshot->objectForKey(m_folder.file("a.png")), texture);
    EXPECT_EQ(cache->snapshotTextures()->count(), 0u);
}

TEST_F(KTTextureCacheTest, PvrTexturesAreKeyedByThePathAsGiven)
{
    // 2 x 2 pixels of four bytes need exactly the 16 bytes of data given here.
    file("a.pvr", test::pvrV2(2, 2, 0x12, 0xFF, Bytes(16, 0x40)));
    KTTexture2D* byName = cache->addPVRImage("a.pvr");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache->addPVRImage("a.pvr"), byName);
    // addImage looks under the full path, misses, and loads the file again.
    KTTexture2D* byFullPath = cache->addImage("a.pvr");
    ASSERT_NE(byFullPath, nullptr);
    EXPECT_NE(byFullPath, byName);
    // The lookup resolves the name to the full path, so it finds the second texture and not the
    // one stored under the bare name.
    EXPECT_EQ(cache->textureForKey("a.pvr"), byFullPath);

    EXPECT_EQ(cache->addPVRImage("missing.pvr"), nullptr);
    // Neither .pkm file is ever written, so these two calls have nothing to read and must answer
    // null.
    EXPECT_EQ(cache->addETCImage("a.pkm"), nullptr);
    EXPECT_EQ(cache->addImage("b.pkm"), nullptr);
}

TEST_F(KTTextureCacheTest, ImagesWithoutAKeyGiveTheCallerAnUncachedTexture)
{
    KTImage* image = new KTImage();
    const unsigned char rgba[4] = {1, 2, 3, 4};
    // One pixel of four bytes matches the stated length of 4 for a 1 x 1 image.
    ASSERT_TRUE(image->initWithImageData(rgba, 4, KTImage::kFmtRawData, 1, 1, 8));
    KTTexture2D* owned = cache->addUIImage(image, nullptr);
    ASSERT_NE(owned, nullptr);
    // Without a key the cache keeps no entry, so the single reference belongs to the caller and
    // has to be released here.
    EXPECT_EQ(owned->retainCount(), 1u);
    EXPECT_EQ(cache->keyForTexture(owned), nullptr);
    owned->release();

    KTTexture2D* keyed = cache->addUIImage(image, "made");
    ASSERT_NE(keyed, nullptr);
    // The second call with the same key returns the stored texture. The test does not release it,
    // since this time the reference belongs to the cache.
    EXPECT_EQ(cache->addUIImage(image, "made"), keyed);
    EXPECT_EQ(cache->textureForKey("made"), keyed);
    EXPECT_EQ(cache->addUIImage(nullptr, "other"), nullptr);
    image->release();
}

TEST_F(KTTextureCacheTest, AsynchronousLoadsArriveOnePerFrameInOrder)
{
    const char* names[] = {"one.png", "two.jpg", "three.png"};
    png(names[0], 10);
    // Three bytes for each of 2 x 2 pixels make 12. A JPEG in the middle checks that order holds
    // across file types.
    test::Pixels rgb{2, 2, 3, Bytes(12, 90)};
    file(names[1], test::writeJpeg(rgb));
    png(names[2], 30);
    Requester* requester = new Requester(m_frame);
    for (const char* name : names)
        cache->addImageAsync(name, requester, kLoaded);
    EXPECT_TRUE(handOverScheduled());
    // One reference is the test's own and each of the three waiting requests holds another, which
    // keeps the target alive until it is answered.
    EXPECT_EQ(requester->retainCount(), 4u);
    // Empty even if the loader has already finished a file, because answers are handed over during
    // a scheduler update and no frame has run yet.
    EXPECT_TRUE(requester->arrivals.empty());

    ASSERT_TRUE(framesUntil(*requester, 3));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NE(requester->arrivals[i].texture, nullptr);
        EXPECT_EQ(requester->arrivals[i].texture, cache->textureForKey(names[i]));
        if (i > 0) {
            // Strictly later, but not necessarily the next frame: a slow loader may leave empty
            // frames between two answers.
            EXPECT_GT(requester->arrivals[i].frame, requester->arrivals[i - 1].frame);
        }
    }
    EXPECT_FALSE(handOverScheduled());
    EXPECT_EQ(requester->retainCount(), 1u);
    requester->release();
}

TEST_F(KTTextureCacheTest, FailedAsynchronousLoadsAnswerWithoutATextureOnConsecutiveFrames)
{
    file("broken.png", {1, 2, 3});
    png("IMG.Png"); // the asynchronous match knows only .png and .PNG
    Requester* requester = new Requester(m_frame);
    cache->addImageAsync("missing.png", requester, kLoaded);
    cache->addImageAsync("IMG.Png", requester, kLoaded);
    // A timer's first frame only starts its clock: answers begin on the second.
    frame();
    // Three frames run without any waiting and must bring both answers, so these refusals cannot
    // depend on how far the loader thread has come.
    frame();
    frame();
    ASSERT_EQ(requester->arrivals.size(), 2u);
    EXPECT_EQ(requester->arrivals[1].frame, requester->arrivals[0].frame + 1);
    cache->addImageAsync("broken.png", requester, kLoaded);
    // The count of 3 includes the two answers above, so this waits for broken.png alone.
    ASSERT_TRUE(framesUntil(*requester, 3));
    for (const Requester::Arrival& arrival : requester->arrivals)
        EXPECT_EQ(arrival.texture, nullptr);
    EXPECT_EQ(cache->snapshotTextures()->count(), 0u);
    EXPECT_FALSE(handOverScheduled());
    EXPECT_EQ(requester->retainCount(), 1u);
    requester->release();
}

TEST_F(KTTextureCacheTest, CachedFilesAnswerAtOnceAndScriptsHearTheEvent)
{
    auto* engine = new test::RecordingScriptEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    KTTexture2D* texture = cache->addImage(png("ready.png").c_str());
    Requester* requester = new Requester(m_frame);
    // The file is cached already, so the callback runs inside this call; no frame is run before
    // the arrival is checked.
    cache->addImageAsync("ready.png", requester, kLoaded);
    cache->addImageAsync("ready.png", 42);
    ASSERT_EQ(requester->arrivals.size(), 1u);
    EXPECT_EQ(requester->arrivals[0].texture, texture);
    EXPECT_FALSE(handOverScheduled());
    EXPECT_EQ(requester->retainCount(), 1u);

    png("later.png");
    cache->addImageAsync("later.png", 7);
    Requester* waiter = new Requester(m_frame);
    // A script request leaves no arrival to wait for. This one is queued behind it, and answers
    // come in order, so once the waiter is served the script's event has been sent too.
    cache->addImageAsync("later.png", waiter, kLoaded);
    ASSERT_TRUE(framesUntil(*waiter, 1));
    std::vector<test::RecordingScriptEngine::Call> calls = engine->callsNamed("executeEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].numbers[0], 42);
    EXPECT_EQ(calls[0].objects[0], texture);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"addImageAsync", "KTTexture2D"}));
    EXPECT_EQ(calls[1].numbers[0], 7);
    EXPECT_EQ(calls[1].objects[0], cache->textureForKey("later.png"));
    // Two requests for one file, both made before it was loaded, end with the same texture.
    EXPECT_EQ(calls[1].objects[0], waiter->arrivals[0].texture);
    requester->release();
    waiter->release();
}

TEST_F(KTTextureCacheTest, UploadsThatFailAsynchronouslyAreNotCached)
{
    png("large.png");
    test::Capabilities tiny;
    tiny.maxTextureSize = 1;
    // Must stay in force until the end of the test, since the request is answered in a later frame
    // and not inside addImageAsync.
    test::ConfigurationOverride configuration(tiny);
    Requester* requester = new Requester(m_frame);
    cache->addImageAsync("large.png", requester, kLoaded);
    ASSERT_TRUE(framesUntil(*requester, 1));
    EXPECT_EQ(requester->arrivals[0].texture, nullptr);
    EXPECT_EQ(cache->textureForKey("large.png"), nullptr);
    requester->release();
}

TEST_F(KTTextureCacheTest, PurgingDropsPendingRequestsAndReleasesTheirTargets)
{
    png("slow.png");
    Requester* requester = new Requester(m_frame);
    cache->addImageAsync("slow.png", requester, kLoaded);
    cache->addImageAsync("missing.png", requester, kLoaded);
    // The test's own reference plus one for each of the two pending requests.
    EXPECT_EQ(requester->retainCount(), 3u);
    KTTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(requester->retainCount(), 1u);
    // No frame ran before the purge, so both requests were still unanswered. This frame would
    // deliver them if the purge had left the hand-over scheduled.
    frame();
    EXPECT_TRUE(requester->arrivals.empty());
    requester->release();

    // A new instance starts a loader of its own.
    cache = KTTextureCache::sharedTextureCache();
    // A fresh requester keeps this answer apart from anything the purged instance might still have
    // sent.
    Requester* next = new Requester(m_frame);
    cache->addImageAsync("slow.png", next, kLoaded);
    ASSERT_TRUE(framesUntil(*next, 1));
    EXPECT_NE(next->arrivals[0].texture, nullptr);
    next->release();
}

} // namespace
} // namespace kite
