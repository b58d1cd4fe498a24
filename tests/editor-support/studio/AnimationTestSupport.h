#pragma once
// Fixture of the UI animation tests: builders for the "animation" block of a
// layout (animations, the widget nodes they animate, keyframes), layouts
// that carry one, and the engine's action manager and scheduler stepped by
// hand. Keyframe members are written in the order the editor writes them,
// which the .csb form depends on.

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/ActionObject.h"

#include "editor-support/studio/StudioTestSupport.h"

#include <cmath>
#include <string>

namespace kite::test {

/// A keyframe: {"frameid": id, "tweenType": tween, "tweenParameter": [...], values}.
inline std::string keyframeJson(int id, const std::string& values, int tween = 0,
                                const std::string& parameters = "")
{
    return R"({"frameid": )" + std::to_string(id) + R"(, "tweenType": )" + std::to_string(tween) +
           R"(, "tweenParameter": [)" + parameters + "], " + values + "}";
}

/// The keyframes of the widget with that action tag.
inline std::string actionNodeJson(int actionTag, const std::string& keyframes)
{
    return R"({"ActionTag": )" + std::to_string(actionTag) + R"(, "actionframelist": [)" + keyframes + "]}";
}

/// An animation; `extra` are members before "actionnodelist" (name, loop, unittime).
inline std::string animationJson(const std::string& extra, const std::string& nodes)
{
    return "{" + extra + (extra.empty() ? "" : ", ") + R"("actionnodelist": [)" + nodes + "]}";
}

/// A current-format layout whose animation block lists the animations.
inline std::string animatedLayoutJson(const std::string& widgetTree, const std::string& animations)
{
    std::string json = layoutJson(widgetTree);
    const std::string empty = R"("actionlist": [])";
    return json.replace(json.find(empty), empty.size(), R"("actionlist": [)" + animations + "]");
}

/// "(r, g, b)", for comparing colours with readable failures.
inline std::string rgb(const ktColor3B& colour)
{
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

/// Whether the node stands at (x, y), within a thousandth of a point.
inline testing::AssertionResult at(KTNode* node, float x, float y)
{
    const KTPoint p = node->getPosition();
    if (std::fabs(p.x - x) <= 1e-3f && std::fabs(p.y - y) <= 1e-3f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at (" << p.x << ", " << p.y << "), not (" << x << ", " << y << ")";
}

class AnimationTest : public StudioTest
{
protected:
    void TearDown() override
    {
        extension::ActionManager::purge();
        StudioTest::TearDown();
    }

    static extension::ActionManager* animations() { return extension::ActionManager::shareManager(); }

    /// Steps the engine's action manager alone by dt seconds.
    static void tick(float dt) { KTDirector::sharedDirector()->getActionManager()->update(dt); }
    /// A frame of the scheduler: the action manager, then the animations' checks.
    static void frame(float dt) { KTDirector::sharedDirector()->getScheduler()->update(dt); }
};

} // namespace kite::test
