#pragma once
// Fixture of the binding tests that run frames: the binding fixture plus a
// fresh director drawing into the shared headless GL context, with a clock
// the test moves by hand and a view of 480 x 320 points. The director is
// torn down the way the main loop does it (end, then one more tick).

#include "BindingTest.h"

#include "kite/core/director/KTDirector.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <memory>

namespace kite::test {

class DirectorBindingTest : public BindingTest
{
protected:
    /// Seconds the clock moves before each frame.
    static constexpr double kStep = 1.0 / 60;

    void SetUp() override
    {
        GLTestContext* gl = GLTestContext::shared();
        ASSERT_NE(gl, nullptr) << "no headless GL ES 2.0 context";
        ASSERT_TRUE(gl->reset());
        BindingTest::SetUp();
        director = KTDirector::sharedDirector();
        std::shared_ptr<kt_timeval> now = m_pNow;
        director->setClock([now](kt_timeval* tp) {
            *tp = *now;
            return 0;
        });
        director->setOpenGLView(&view);
        director->startAnimation();
    }

    void TearDown() override
    {
        // A test may have ended the first director already: end the current one.
        KTDirector* current = KTDirector::sharedDirector();
        current->end();
        current->mainLoop();
        BindingTest::TearDown();
    }

    void advanceClock(double seconds)
    {
        const long long micros = m_pNow->tv_sec * 1000000LL + m_pNow->tv_usec +
                                 static_cast<long long>(seconds * 1e6 + 0.5);
        m_pNow->tv_sec = static_cast<decltype(m_pNow->tv_sec)>(micros / 1000000);
        m_pNow->tv_usec = static_cast<decltype(m_pNow->tv_usec)>(micros % 1000000);
    }

    /// Draws `count` frames, kStep apart (each ends by draining its pool).
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            advanceClock(kStep);
            KTDirector::sharedDirector()->mainLoop();
        }
    }

    FakeGLView view{480, 320};
    KTDirector* director = nullptr;

private:
    std::shared_ptr<kt_timeval> m_pNow = std::make_shared<kt_timeval>(kt_timeval{1000, 0});
};

} // namespace kite::test
