#pragma once
// Fixture for the physics tests: a world with gravity (0, -100) whose
// collision listeners answer through a recording script engine, and a count
// of the log lines an operation writes (each refusal writes one).

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kite::test {

class PhysicsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        m_engine = new RecordingScriptEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        if (world != nullptr)
            world->release();
        world = KTPhysicsWorld::create(0, -100);
        ASSERT_NE(world, nullptr);
        world->retain();
    }

    void TearDown() override
    {
        if (world != nullptr)
            world->release();
        ObjectTest::TearDown();
    }

    /// Ends the frame: what was autoreleased goes (the world is held).
    static void drainPool() { KTPoolManager::sharedPoolManager()->pop(); }

    /// The "Kite: " lines that op printed.
    template <typename Op>
    static int logLines(Op op)
    {
        testing::internal::CaptureStdout();
        op();
        const std::string out = testing::internal::GetCapturedStdout();
        return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    }

    /// Steps the world n times by 1/60 s.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world->step(1.0f / 60);
    }

    RecordingScriptEngine& engine() { return *m_engine; }

    KTPhysicsWorld* world = nullptr;

private:
    RecordingScriptEngine* m_engine = nullptr;
};

} // namespace kite::test
