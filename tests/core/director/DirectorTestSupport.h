#pragma once
// Shared pieces of the director and scheduler tests: a clock the test moves
// by hand, and a fixture that gives each test a fresh director and tears it
// down the way the main loop does (end, then one more tick).

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/objects/KTTime.h"
#include "support/GLTestContext.h"
#include "support/ObjectTest.h"

#include <cstdint>
#include <memory>

namespace kite::test {

/// A time of day that only moves when told to; it can also fail.
struct ManualClock
{
    kt_timeval now{1000, 0};
    bool failing = false;

    void advance(double seconds)
    {
        int64_t micros = now.tv_sec * 1000000 + now.tv_usec + static_cast<int64_t>(seconds * 1e6 + (seconds < 0 ? -0.5 : 0.5));
        now.tv_sec = micros / 1000000;
        now.tv_usec = static_cast<int32_t>(micros % 1000000);
    }
};

class DirectorTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        m_pClock = std::make_shared<ManualClock>();
        director = KTDirector::sharedDirector();
        std::shared_ptr<ManualClock> clock = m_pClock;
        director->setClock([clock](kt_timeval* tp) {
            if (clock->failing)
                return -1;
            *tp = clock->now;
            return 0;
        });
    }

    void TearDown() override
    {
        // The purge runs on the tick after end(); it destroys the director.
        // A test may have ended the first one already: end whichever is current.
        KTDirector* current = KTDirector::sharedDirector();
        current->end();
        current->mainLoop();
        ObjectTest::TearDown();
    }

    ManualClock& clock() { return *m_pClock; }
    KTScheduler* scheduler() { return director->getScheduler(); }

    KTDirector* director = nullptr;

private:
    std::shared_ptr<ManualClock> m_pClock;
};

/// A director test on the shared headless GL context, reset for each test.
class DirectorGLTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        GLTestContext* gl = GLTestContext::shared();
        ASSERT_NE(gl, nullptr) << "no headless GL ES 2.0 context";
        ASSERT_TRUE(gl->reset());
        DirectorTest::SetUp();
    }
};

} // namespace kite::test
