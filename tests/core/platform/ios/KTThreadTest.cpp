// Worker threads' own autorelease pools: what a worker autoreleases stays in
// its pool, is released when the KTThread goes, and never reaches the main
// thread's pools.

#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/platform/ios/KTThread.h"

#include "support/LifeProbe.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace kite {
namespace {

using KTThreadTest = test::ObjectTest;

TEST_F(KTThreadTest, WorkerAutoreleasesGoToItsOwnPool)
{
    KTPoolManager* mainManager = KTPoolManager::sharedPoolManager();
    KTObject* kept = new KTObject();
    unsigned int keptCount = 0;
    std::thread worker([&] {
        KTThread thread;
        thread.createAutoreleasePool();
        thread.createAutoreleasePool(); // a second call keeps the first pool
        EXPECT_NE(KTPoolManager::sharedPoolManager(), mainManager);
        kept->retain();
        kept->autorelease();
        keptCount = kept->retainCount();
    });
    worker.join();
    EXPECT_EQ(keptCount, 2u);
    EXPECT_EQ(kept->retainCount(), 1u); // drained when the KTThread went
    EXPECT_EQ(KTPoolManager::sharedPoolManager(), mainManager);
    kept->release();
}

TEST_F(KTThreadTest, WithoutAPoolTheThreadKeepsTheSharedManager)
{
    KTPoolManager* mainManager = KTPoolManager::sharedPoolManager();
    int deaths = 0;
    {
        KTThread thread;
        EXPECT_EQ(KTPoolManager::sharedPoolManager(), mainManager);
        thread.createAutoreleasePool();
        EXPECT_NE(KTPoolManager::sharedPoolManager(), mainManager);
        (new test::LifeProbe(&deaths))->autorelease();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(KTPoolManager::sharedPoolManager(), mainManager);
}

} // namespace
} // namespace kite
