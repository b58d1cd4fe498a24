#pragma once
// Fixture of the transition tests: the director on the shared headless GL
// context with a view of a chosen window size, drawing into an off-screen
// framebuffer of that size (the 64 x 64 test surface is too small for a
// 480 x 320 window), frames run by the director's main loop at a fixed
// 1/60 s step, and scenes that record their enter, exit and cleanup calls.

#include "kite/core/director/KTDirector.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTScene.h"

#include "core/director/DirectorTestSupport.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::test {

/// A scene of one colour that logs "<name>:<call>" for its life-cycle calls.
class ProbeScene : public KTScene
{
public:
    static ProbeScene* create(const std::string& name, std::vector<std::string>* log, ktColor4B colour)
    {
        auto* scene = new ProbeScene(name, log);
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        scene->addChild(KTLayerColor::create(colour));
        return scene;
    }

    void onEnter() override { record("enter"), KTScene::onEnter(); }
    void onEnterTransitionDidFinish() override { record("enterFinish"), KTScene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { record("exitStart"), KTScene::onExitTransitionDidStart(); }
    void onExit() override { record("exit"), KTScene::onExit(); }
    void cleanup() override { record("cleanup"), KTScene::cleanup(); }

    /// How often the call was logged for this scene.
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& line : *m_pLog)
            n += line == m_name + ":" + call ? 1 : 0;
        return n;
    }

private:
    ProbeScene(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_pLog(log) {}
    void record(const char* call) { m_pLog->push_back(m_name + ":" + call); }

    std::string m_name;
    std::vector<std::string>* m_pLog;
};

class TransitionTest : public DirectorGLTest
{
protected:
    static constexpr ktColor4B kRed{255, 0, 0, 255};
    static constexpr ktColor4B kBlue{0, 0, 255, 255};

    void SetUp() override;
    void TearDown() override;

    /// A window of width x height points (one pixel each) drawn into a
    /// framebuffer of that size (or, without, into the test surface).
    void useWindow(int width, int height, bool framebuffer = true);
    /// One frame of 1/60 s through the director's main loop.
    void frame();
    /// Frames until done() holds (checked after each frame), at most limit.
    /// Whether it held.
    bool framesUntil(const std::function<bool()>& done, int limit = 600);
    /// The frame as drawn into the framebuffer.
    GLImage readFrame() const;

    /// The red out scene "out", running, and the blue in scene "in".
    void runRedThenBlue();
    /// Keeps the scene (retained) until the test ends; returns it.
    ProbeScene* keep(ProbeScene* scene);

    std::vector<std::string> log;
    ProbeScene* outScene = nullptr;
    ProbeScene* inScene = nullptr;

private:
    void dropFramebuffer();
    void useView(int width, int height);

    std::unique_ptr<FakeGLView> m_pView;
    std::vector<ProbeScene*> m_kept;
    unsigned int m_uFramebuffer = 0;
    unsigned int m_uColour = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

/// At most 0.5 % of the pixels more than `tolerance` off the golden PNG
/// `name` kept beside the tests; on failure the actual and difference
/// images are written under "gl-failures/". With KITE_WRITE_GOLDEN set in
/// the environment the actual image replaces the golden one instead.
::testing::AssertionResult matchesGolden(const GLImage& actual, const std::string& name, int tolerance = 2);

} // namespace kite::test
