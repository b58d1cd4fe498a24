#pragma once
// Shared pieces of the action tests: a fixture with a fresh director, nodes
// owned by the test, a manager stepped by hand, and a probe action that logs
// what is done to it.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/KTActionManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTAutoreleasePool.h"
#include "kite/core/objects/KTPoolManager.h"

#include "core/director/DirectorTestSupport.h"
#include "support/RecordingScriptEngine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kite::test {

/// An interval action that writes "<name>:start", "<name>:update <t>",
/// "<name>:stop" and "<name>:gone" into a log; run, an optional hook, is
/// called at each update.
class ProbeAction : public KTActionInterval
{
public:
    ProbeAction(std::string name, std::vector<std::string>* log, float duration) : m_name(std::move(name)), m_pLog(log)
    {
        initWithDuration(duration);
    }
    ~ProbeAction() override { m_pLog->push_back(m_name + ":gone"); }

    static ProbeAction* create(const std::string& name, std::vector<std::string>* log, float duration = 1.0f)
    {
        auto* p = new ProbeAction(name, log, duration);
        p->autorelease();
        return p;
    }

    void startWithTarget(KTNode* pTarget) override
    {
        KTActionInterval::startWithTarget(pTarget);
        m_pLog->push_back(m_name + ":start");
    }
    void stop() override
    {
        m_pLog->push_back(m_name + ":stop");
        KTActionInterval::stop();
    }
    void update(float t) override
    {
        char text[32];
        snprintf(text, sizeof text, ":update %g", t);
        m_pLog->push_back(m_name + text);
        lastUpdate = t;
        if (run)
            run();
    }

    std::function<void()> run;
    /// The progress of the last update; -1 before any.
    float lastUpdate = -1.0f;

private:
    std::string m_name;
    std::vector<std::string>* m_pLog;
};

class ActionTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        manager = director->getActionManager();
    }

    void TearDown() override
    {
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
            (*it)->release();
        DirectorTest::TearDown();
    }

    /// A node owned by the test (released at the end).
    KTNode* node()
    {
        KTNode* p = new KTNode();
        m_owned.push_back(p);
        return p;
    }
    /// A node that runs (entered), so its actions are not paused.
    KTNode* runningNode()
    {
        KTNode* p = node();
        p->onEnter();
        return p;
    }

    /// The log so far; cleared.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    /// Releases what the autorelease pool holds, as the end of a frame does.
    static void drain() { KTPoolManager::sharedPoolManager()->getCurReleasePool()->clear(); }

    /// Frames: for each dt, the pool drained, then the director's manager stepped.
    void tick(std::initializer_list<float> dts)
    {
        for (float dt : dts) {
            drain();
            manager->update(dt);
        }
    }

    RecordingScriptEngine* engine = new RecordingScriptEngine();
    KTActionManager* manager = nullptr;
    std::vector<std::string> log;

private:
    std::vector<KTObject*> m_owned;
};

} // namespace kite::test
