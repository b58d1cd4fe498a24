/*
 * Checks who owns a script engine and who gives a script handler back. The manager deletes its
 * engine when a different one is set or when the manager itself is purged, which the deletion
 * counters record. A listener handle reports its handler to the current engine as it dies, and
 * needs no engine to die.
 */
#include "kite/core/director/KTScriptEngineManager.h"

#include "kite/core/director/KTScriptListenerHandle.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

using namespace kite;
using kite::test::RecordingScriptEngine;

namespace {

using KTScriptEngineManagerTest = kite::test::ObjectTest;

TEST_F(KTScriptEngineManagerTest, ReplacingTheEngineDeletesThePreviousOne)
{
    KTScriptEngineManager* manager = KTScriptEngineManager::sharedManager();
    EXPECT_EQ(manager->getScriptEngine(), nullptr);
    int firstDeletions = 0;
    int secondDeletions = 0;
    auto* first = new RecordingScriptEngine(&firstDeletions);
    auto* second = new RecordingScriptEngine(&secondDeletions);
    manager->setScriptEngine(first);
    // Deleting the old engine without comparing first would leave the manager holding a freed
    // pointer here.
    manager->setScriptEngine(first); // the same engine: kept
    EXPECT_EQ(firstDeletions, 0);
    manager->setScriptEngine(second);
    EXPECT_EQ(firstDeletions, 1);
    EXPECT_EQ(manager->getScriptEngine(), second);

    KTScriptEngineManager::purgeSharedManager();
    EXPECT_EQ(secondDeletions, 1);
    // Asking again after the purge yields a fresh manager with no engine.
    EXPECT_EQ(KTScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

TEST_F(KTScriptEngineManagerTest, ListenerHandleGivesItsHandlerBackWhenItDies)
{
    auto* engine = new RecordingScriptEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    auto* handle = new KTScriptListenerHandle(41, 3);
    EXPECT_EQ(handle->getEntryId(), 3);
    // The last reference goes, and the destructor gives back handler 41, not entry id 3.
    handle->release();
    auto calls = engine->callsNamed("removeScriptHandler");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].numbers[0], 41);
}

TEST_F(KTScriptEngineManagerTest, ListenerHandleWithoutAnEngineDiesQuietly)
{
    (new KTScriptListenerHandle(1, 1))->release();
    SUCCEED();
}

} // namespace
