/*
 * Checks reference counting, deferred release through the pool stack and what an object's
 * destructor reports to the script engine. Autorelease passes one of the caller's references to
 * the top pool, and popping that pool gives the reference back. The probes add to a counter when
 * they die, so a test can see at which step an object went. The bottom pool outlives pop and is
 * merely drained, which is why tests can pop repeatedly and go on using it.
 */
#include "kite/core/objects/KTObject.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTAutoreleasePool.h"
#include "kite/core/objects/KTPoolManager.h"
#include "support/LifeProbe.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

using namespace kite;
using kite::test::LifeProbe;
using kite::test::RecordingScriptEngine;

namespace {

class KTObjectTest : public kite::test::ObjectTest
{
protected:
    KTPoolManager* pools() { return KTPoolManager::sharedPoolManager(); }
    // Probes hold the address of this counter, so it must live at least as long as they do.
    int deaths = 0;
};

TEST_F(KTObjectTest, FreshObjectHasOneReferenceAndTheNextId)
{
    KTObject* first = new KTObject();
    KTObject* second = new KTObject();
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_TRUE(first->isSingleReference());
    EXPECT_EQ(first->m_nLuaID, 0);
    // Ids are handed out at construction in sequence, so no other object may be created between
    // the two for this to hold.
    EXPECT_EQ(second->m_uID, first->m_uID + 1);
    first->retain();
    EXPECT_FALSE(first->isSingleReference());
    first->release();
    first->release();
    second->release();
}

TEST_F(KTObjectTest, AutoreleasedObjectDiesWhenThePoolIsPoppedUnlessRetained)
{
    pools()->push();
    LifeProbe* dropped = new LifeProbe(&deaths);
    dropped->autorelease();
    int keptDeaths = 0;
    LifeProbe* kept = new LifeProbe(&keptDeaths);
    kept->autorelease();
    kept->retain();
    // Autorelease itself does not change the count; the reference is given up at the drain. The
    // kept probe goes from 2 to 1 there and survives.
    EXPECT_EQ(dropped->retainCount(), 1u);

    pools()->pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(keptDeaths, 0);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(keptDeaths, 1);
}

TEST_F(KTObjectTest, ObjectAutoreleasedTwiceLosesTwoReferencesAtTheDrain)
{
    LifeProbe* probe = new LifeProbe(&deaths);
    probe->retain();
    probe->autorelease();
    // The pool records the object once per call instead of once per object, so the two references
    // are matched by two releases at the drain.
    probe->autorelease();
    EXPECT_EQ(probe->retainCount(), 2u);
    pools()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(KTObjectTest, AutoreleaseWithoutAPoolPushesTheFirstOne)
{
    // No test step has pushed a pool yet, so the autorelease below has to create one.
    EXPECT_EQ(pools()->getCurReleasePool(), nullptr);
    (new LifeProbe(&deaths))->autorelease();
    EXPECT_NE(pools()->getCurReleasePool(), nullptr);
    EXPECT_EQ(deaths, 0);
}

TEST_F(KTObjectTest, PopDrainsTheTopPoolAndKeepsTheBottomOne)
{
    pools()->pop(); // no pool: nothing happens
    EXPECT_EQ(pools()->getCurReleasePool(), nullptr);

    pools()->push();
    KTAutoreleasePool* bottom = pools()->getCurReleasePool();
    int bottomDeaths = 0;
    (new LifeProbe(&bottomDeaths))->autorelease();
    pools()->push();
    // The second push puts a new pool on top, and later autoreleases go there, leaving the
    // contents of the first untouched by the next pop.
    EXPECT_NE(pools()->getCurReleasePool(), bottom);
    (new LifeProbe(&deaths))->autorelease();

    pools()->pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(bottomDeaths, 0);
    EXPECT_EQ(pools()->getCurReleasePool(), bottom);

    pools()->pop();
    EXPECT_EQ(bottomDeaths, 1);
    // The same pool object remains after its drain, which the next autorelease relies on.
    EXPECT_EQ(pools()->getCurReleasePool(), bottom);
    (new LifeProbe(&deaths))->autorelease(); // the bottom pool is reused
    pools()->pop();
    EXPECT_EQ(deaths, 2);
}

TEST_F(KTObjectTest, OverReleasedObjectLeavesThePoolBeforeItDies)
{
    LifeProbe* probe = new LifeProbe(&deaths);
    probe->autorelease();
    // The count reaches zero while the pool still lists the probe. Its destruction must take it
    // off that list, or the pop below would release freed memory.
    probe->release(); // the caller's fault: the pool owned that reference
    EXPECT_EQ(deaths, 1);
    pools()->pop(); // must not touch the destroyed object
    EXPECT_EQ(deaths, 1);
}

TEST_F(KTObjectTest, PurgingThePoolManagerReleasesEveryPool)
{
    pools()->push();
    (new LifeProbe(&deaths))->autorelease();
    pools()->push();
    (new LifeProbe(&deaths))->autorelease();
    // Unlike pop, which handles the top pool, purging empties both levels, so the two probes die.
    KTPoolManager::purgePoolManager();
    EXPECT_EQ(deaths, 2);
}

TEST_F(KTObjectTest, ObjectWithoutACopyOperationCopiesToNull)
{
    KTObject object;
    EXPECT_EQ(object.copy(), nullptr);
}

TEST_F(KTObjectTest, IsEqualIsIdentity)
{
    KTObject a;
    KTObject b;
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST_F(KTObjectTest, DestructorTellsTheScriptEngineOnlyAboutObjectsItMustDrop)
{
    struct Row
    {
        int scriptType;
        int luaId;
        size_t expectedCalls;
    };
    // For a Lua engine, id 0 means there is nothing to drop, so no call is made. Another engine
    // type is told whatever the id is.
    const Row rows[] = {
        {kKTScriptTypeLua, 0, 0},
        {kKTScriptTypeLua, 17, 1},
        {kKTScriptTypeOther, 0, 1},
        {kKTScriptTypeOther, 17, 1},
    };
    for (const Row& row : rows) {
        auto* engine = new RecordingScriptEngine();
        engine->scriptType = row.scriptType;
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        KTObject* object = new KTObject();
        object->m_nLuaID = row.luaId;
        object->release();
        auto calls = engine->callsNamed("removeScriptObjectByKTObject");
        ASSERT_EQ(calls.size(), row.expectedCalls) << "type " << row.scriptType << " id " << row.luaId;
        if (!calls.empty()) {
            // The object is gone by now; just its address is compared, and it must not be
            // dereferenced.
            EXPECT_EQ(calls[0].objects[0], object);
        }
    }
}

TEST_F(KTObjectTest, DestructorWithoutAScriptEngineCallsNothing)
{
    KTObject* object = new KTObject();
    // With a Lua engine installed, a nonzero id would cause a call, so this takes the path where
    // the missing engine has to be noticed.
    object->m_nLuaID = 3;
    object->release();
    EXPECT_EQ(KTScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

} // namespace
