#pragma once
// Fixture of the scrolling widget tests: the widget fixture with a touch
// group in the scene and a clock that moves only when a test steps a frame,
// so every frame's delta time is exact.

#include "kite/gui/TouchGroup.h"

#include "core/director/DirectorTestSupport.h"
#include "gui/GuiTestSupport.h"

#include <memory>

namespace kite::test {

class SteppedGuiTest : public GuiTest
{
protected:
    /// 1/32 s: exact in binary, so sums of steps carry no rounding.
    static constexpr double kStep = 1.0 / 32;

    void SetUp() override
    {
        GuiTest::SetUp();
        if (HasFatalFailure())
            return;
        auto clock = m_clock;
        KTDirector* director = KTDirector::sharedDirector();
        director->setClock([clock](kt_timeval* tp) {
            *tp = clock->now;
            return 0;
        });
        director->setNextDeltaTimeZero(true);
        director->drawScene();
        group = ui::TouchGroup::create();
        ASSERT_NE(group, nullptr);
        scene->addChild(group);
    }

    /// Draws n frames, each dt seconds after the one before.
    void frames(int n, double dt = kStep)
    {
        for (int i = 0; i < n; ++i) {
            m_clock->advance(dt);
            KTDirector::sharedDirector()->drawScene();
        }
    }

    /// A touch-enabled widget of w x h centred at (x, y) that reports to the log.
    ui::Widget* button(int tag, float x, float y, float w = 16, float h = 16)
    {
        ui::Widget* widget = ui::Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(KTSize(w, h));
        widget->setPosition(KTPoint(x, y));
        widget->setTag(tag);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(log, toucheventselector(EventLog::touched));
        return widget;
    }

    /// Press at from, one move to `to`, release there.
    void drag(const KTPoint& from, const KTPoint& to)
    {
        press(from.x, from.y);
        move(to.x, to.y);
        release(to.x, to.y);
    }

    ui::TouchGroup* group = nullptr;

private:
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
};

} // namespace kite::test
