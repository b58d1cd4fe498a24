#pragma once
// Named probe nodes and a fixture that turns the script events they raise
// into readable lines ("P:enter", "A:touch:began:capturing"...).

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/nodes/KTNode.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"

#include <map>
#include <string>
#include <vector>

namespace kite::test {

/// A node that writes its name into a shared log when it draws.
class ProbeNode : public KTNode
{
public:
    ProbeNode(std::string name, std::vector<std::string>* drawLog) : name(std::move(name)), m_pDrawLog(drawLog) {}

    void draw() override
    {
        if (m_pDrawLog != nullptr)
            m_pDrawLog->push_back(name);
    }

    const std::string name;

private:
    std::vector<std::string>* m_pDrawLog;
};

class NodeTest : public ObjectTest
{
protected:
    void SetUp() override { KTScriptEngineManager::sharedManager()->setScriptEngine(engine); }
    void TearDown() override
    {
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
            (*it)->release();
        ObjectTest::TearDown();
    }

    /// A new node owned by the test (released at the end).
    ProbeNode* node(const std::string& name)
    {
        ProbeNode* p = new ProbeNode(name, &drawn);
        adopt(p, name);
        return p;
    }
    /// Makes the test own (and name) a node made elsewhere.
    void adopt(KTNode* p, const std::string& name)
    {
        m_owned.push_back(p);
        m_names[p] = name;
    }
    /// Gives the node a script listener list, so that it raises script events.
    static void listen(KTNode* p) { p->addScriptEventListener(NODE_EVENT, 1); }

    /// The script events raised so far, as "<node>:<event>" lines; clears them.
    std::vector<std::string> takeEvents()
    {
        static const char* const kNodeEvents[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                                  "cleanup"};
        static const char* const kTouchEvents[] = {"began", "moved", "ended", "cancelled", "added", "removed"};
        static const char* const kPhases[] = {"capturing", "targeting"};
        std::vector<std::string> lines;
        for (const auto& call : engine->calls()) {
            std::string who = call.objects.empty() ? "?" : nameOf(call.objects[0]);
            if (call.name == "executeNodeEvent")
                lines.push_back(who + ":" + kNodeEvents[int(call.numbers[0])]);
            else if (call.name == "executeNodeTouchEvent" || call.name == "executeNodeTouchesEvent")
                lines.push_back(who + (call.name == "executeNodeTouchEvent" ? ":touch:" : ":touches:") +
                                kTouchEvents[int(call.numbers[0])] + ":" + kPhases[int(call.numbers[1])]);
            else if (call.name == "executeNodeEnterFrameEvent")
                lines.push_back(who + ":frame");
        }
        engine->clear();
        return lines;
    }
    std::vector<std::string> takeDrawn()
    {
        std::vector<std::string> out;
        out.swap(drawn);
        return out;
    }

    RecordingScriptEngine* engine = new RecordingScriptEngine();
    std::vector<std::string> drawn;

private:
    std::string nameOf(const void* p) const
    {
        auto it = m_names.find(static_cast<const KTNode*>(p));
        return it == m_names.end() ? "?" : it->second;
    }

    std::vector<KTNode*> m_owned;
    std::map<const KTNode*, std::string> m_names;
};

} // namespace kite::test
