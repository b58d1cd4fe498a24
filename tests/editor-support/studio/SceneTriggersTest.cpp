// A scene's trigger block goes to the scripts as one line of JSON (from a
// binary scene converted to the same shape); only without a script engine
// are native triggers built, listed by event, and their conditions asked.

#include "editor-support/studio/SceneTestSupport.h"

#include "support/RecordingScriptEngine.h"

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/BaseTriggerAction.h"
#include "kite/editor-support/studio/BaseTriggerCondition.h"
#include "kite/editor-support/studio/TriggerObj.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>
#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using extension::TriggerMng;
using extension::TriggerObj;
using test::sceneJson;

/// What the test conditions answer, in order, and how often they were asked.
std::vector<bool> g_answers;
int g_asked = 0;
int g_done = 0;

class ScriptedCondition : public extension::BaseTriggerCondition
{
public:
    bool detect() override
    {
        const bool answer = g_asked < static_cast<int>(g_answers.size()) && g_answers[g_asked];
        ++g_asked;
        return answer;
    }
};

class CountingAction : public extension::BaseTriggerAction
{
public:
    void done() override { ++g_done; }
};

const extension::ObjectFactory::TInfo s_condition("ScriptedCondition", [] () -> KTObject* {
    return new ScriptedCondition();
});
const extension::ObjectFactory::TInfo s_action("CountingAction", [] () -> KTObject* { return new CountingAction(); });

/// Two triggers: data items with an integer, a fraction and a text; events
/// 4 and 7 on the first, 5 twice on the second.
const char* const kTriggers = R"([
  {"id": 1,
   "conditions": [{"classname": "ScriptedCondition",
                   "dataitems": [{"key": "count", "value": 3}, {"key": "rate", "value": 2.5}]}],
   "actions": [{"classname": "CountingAction", "dataitems": [{"key": "say", "value": "hi"}]}],
   "events": [{"id": 4}, {"id": 7}]},
  {"id": 2,
   "conditions": [{"classname": "ScriptedCondition", "dataitems": []},
                  {"classname": "NoSuchCondition", "dataitems": []},
                  {"classname": "ScriptedCondition", "dataitems": []},
                  {"classname": "CountingAction", "dataitems": []},
                  {"classname": "ScriptedCondition", "dataitems": []}],
   "actions": [],
   "events": [{"id": 5}, {"id": 5}, {"id": -3}]}
])";

/// The block as the scripts receive it: compact, in the file's order.
const char* const kTriggersText =
    R"([{"id":1,"conditions":[{"classname":"ScriptedCondition","dataitems":[{"key":"count","value":3},)"
    R"({"key":"rate","value":2.5}]}],"actions":[{"classname":"CountingAction","dataitems":[{"key":"say",)"
    R"("value":"hi"}]}],"events":[{"id":4},{"id":7}]},{"id":2,"conditions":[{"classname":"ScriptedCondition",)"
    R"("dataitems":[]},{"classname":"NoSuchCondition","dataitems":[]},{"classname":"ScriptedCondition",)"
    R"("dataitems":[]},{"classname":"CountingAction","dataitems":[]},{"classname":"ScriptedCondition",)"
    R"("dataitems":[]}],"actions":[],"events":[{"id":5},{"id":5},{"id":-3}]}])";

using SceneLuaTriggersTest = test::SceneTest;

class SceneTriggersTest : public test::SceneTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        g_answers.clear();
        g_asked = 0;
        g_done = 0;
    }

    bool binary() const { return GetParam(); }

    static KTArray* listening(unsigned int event)
    {
        return static_cast<KTArray*>(TriggerMng::getInstance()->triggersForEvent(event));
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, SceneTriggersTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Csb" : "Json"; });

TEST_P(SceneTriggersTest, TheBlockGoesToTheScriptEngineAsOneLine)
{
    auto* engine = new test::RecordingScriptEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    ASSERT_NE(sceneFrom(sceneJson({}, "", kTriggers), binary()), nullptr);
    const auto calls = engine->callsNamed("parseConfig");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].numbers, std::vector<double>{1});
    ASSERT_EQ(calls[0].texts.size(), 1u);
    if (binary()) {
        // Values of the binary form are text: numbers come back as numbers.
        rapidjson::Document text;
        text.Parse(calls[0].texts[0].c_str());
        ASSERT_TRUE(text.IsArray());
        const rapidjson::Value& items = text[0]["conditions"][0]["dataitems"];
        EXPECT_TRUE(items[0]["value"].IsInt());
        EXPECT_EQ(items[0]["value"].GetInt(), 3);
        EXPECT_TRUE(items[1]["value"].IsDouble());
        EXPECT_DOUBLE_EQ(items[1]["value"].GetDouble(), 2.5);
        EXPECT_STREQ(text[0]["actions"][0]["dataitems"][0]["value"].GetString(), "hi");
    }
    EXPECT_EQ(calls[0].texts[0], kTriggersText);
    EXPECT_EQ(listening(5), nullptr) << "no native trigger";
}

TEST_P(SceneTriggersTest, AnEmptyBlockCallsNothing)
{
    auto* engine = new test::RecordingScriptEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    ASSERT_NE(sceneFrom(sceneJson({}, "", "[]"), binary()), nullptr);
    EXPECT_EQ(engine->count("parseConfig"), 0u);
}

TEST_P(SceneTriggersTest, WithoutAScriptEngineTriggersAreBuilt)
{
    ASSERT_NE(sceneFrom(sceneJson({}, "", kTriggers), binary()), nullptr);
    ASSERT_NE(listening(5), nullptr);
    ASSERT_EQ(listening(5)->count(), 1u) << "listed once for the event named twice";
    ASSERT_NE(listening(4), nullptr);
    ASSERT_NE(listening(7), nullptr);
    EXPECT_EQ(listening(4)->objectAtIndex(0), listening(7)->objectAtIndex(0));
    auto* second = static_cast<TriggerObj*>(listening(5)->objectAtIndex(0));
    EXPECT_EQ(second->getId(), 2u);
    EXPECT_EQ(second->getEvents(), (std::vector<int>{5, 5})) << "negative events skipped";
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerObj(2), second);

    g_answers = {false, true, false};
    EXPECT_TRUE(second->detect());
    EXPECT_EQ(g_asked, 2) << "the third condition is not asked";
    g_asked = 0;
    g_answers = {false, false, false};
    EXPECT_FALSE(second->detect());
    EXPECT_EQ(g_asked, 3) << "unknown classes and actions are no conditions";
    second->setEnabled(false);
    EXPECT_TRUE(second->detect());

    auto* first = static_cast<TriggerObj*>(listening(4)->objectAtIndex(0));
    first->done();
    EXPECT_EQ(g_done, 1);
    first->setEnabled(false);
    first->done();
    EXPECT_EQ(g_done, 1);

    TriggerMng::getInstance()->removeAll();
    EXPECT_EQ(listening(5), nullptr);
    first->setEnabled(true);
    EXPECT_TRUE(first->detect()) << "no conditions left";
}

TEST_F(SceneLuaTriggersTest, TheLuaEngineDecodesTheBlock)
{
    KTLuaEngine* engine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    ASSERT_EQ(luaL_dostring(L, R"(
        local cjson = require "cjson"
        calls = {}
        function __onParseConfig(kind, text)
            calls[#calls + 1] = {kind = kind, text = text, decoded = cjson.decode(text)}
        end)"),
              0)
        << lua_tostring(L, -1);
    ASSERT_NE(sceneFrom(sceneJson({}, "", kTriggers), false), nullptr);
    ASSERT_NE(sceneFrom(sceneJson({}, "", "[]"), false), nullptr);
    ASSERT_EQ(luaL_dostring(L, R"(
        local call = calls[1]
        return #calls == 1 and call.kind == 1 and not call.text:find("\n") and #call.decoded == 2
            and type(call.decoded[1]) == "table" and type(call.decoded[2]) == "table"
            and call.decoded[1].events[2].id == 7)"),
              0)
        << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
}

} // namespace
} // namespace kite
