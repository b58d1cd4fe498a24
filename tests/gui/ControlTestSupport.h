#pragma once
// Helpers of the extension-control tests: a recorder of the events controls
// send to native bindings, a script engine that records the handlers they
// call, and a label node of a fixed size.

#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/gui/KTControl.h"

#include "gui/GuiTestSupport.h"
#include "support/RecordingScriptEngine.h"

#include <functional>
#include <string>
#include <vector>

namespace kite::test {

/// Records every (event) a control sends to it; onHit runs after each.
class ControlEventRecorder : public KTObject
{
public:
    void hit(KTObject*, extension::KTControlEvent event)
    {
        events.push_back(event);
        if (onHit)
            onHit();
    }
    /// Binds every event bit of the control to hit.
    void watch(extension::KTControl* control)
    {
        control->addTargetWithActionForControlEvents(this, kt_cctrl_selector(ControlEventRecorder::hit), 0x1FF);
    }
    std::vector<unsigned> events;
    std::function<void()> onHit;
};

/// A label whose size the test chooses (fonts play no part).
class SizedLabel : public KTNode, public KTLabelProtocol
{
public:
    static SizedLabel* create(float width, float height)
    {
        auto* label = new SizedLabel();
        label->init();
        label->setContentSize(KTSize(width, height));
        label->autorelease();
        return label;
    }
    void setString(const char* text) override { m_text = text != nullptr ? text : ""; }
    const char* getString() override { return m_text.c_str(); }

private:
    std::string m_text = "title";
};

/// The widget fixture with a recording script engine installed.
class ControlTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (HasFatalFailure())
            return;
        engine = new RecordingScriptEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        recorder = new ControlEventRecorder();
    }
    void TearDown() override
    {
        recorder->release();
        KTScriptEngineManager::purgeSharedManager();
        GuiTest::TearDown();
    }

    /// The handler ids of the executeEvent calls so far, in order.
    std::vector<int> handlersCalled() const
    {
        std::vector<int> ids;
        for (const auto& call : engine->callsNamed("executeEvent"))
            ids.push_back(static_cast<int>(call.numbers.at(0)));
        return ids;
    }

    /// Advances the director's scheduler (actions, timers) by seconds in steps.
    void advance(float seconds, float step = 1.0f / 60)
    {
        for (float t = 0; t < seconds - 1e-4f; t += step)
            KTDirector::sharedDirector()->getScheduler()->update(step);
    }

    RecordingScriptEngine* engine = nullptr;
    ControlEventRecorder* recorder = nullptr;
};

} // namespace kite::test
