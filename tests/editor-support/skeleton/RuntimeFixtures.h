#pragma once
// Armatures without the engine for the runtime tests: a display bridge that
// records what slots ask of it, clips made in code, and a small armature
// ("root" with the child bone "arm" carrying the slot "arm" of two plain
// displays) whose events are recorded by type.

#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/AnimationEvent.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/FrameEvent.h"
#include "kite/editor-support/skeleton/IDisplayBridge.h"
#include "kite/editor-support/skeleton/Matrix.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include <memory>
#include <string>
#include <vector>

namespace kite::test {

/// Counts and keeps what a slot hands to its bridge.
class RecordingBridge : public skeleton::IDisplayBridge
{
public:
    bool getVisible() override { return visible; }
    void setVisible(bool value) override { visible = value; }
    skeleton::Object* getDisplay() override { return display; }
    void setDisplay(skeleton::Object* value) override { display = value; }
    void dispose() override {}
    void updateTransform(const skeleton::Matrix& value, const skeleton::DBTransform&) override
    {
        matrix = value;
        ++transforms;
    }
    void updateColor(float, float, float, float, float aMultiplier, float, float, float) override
    {
        alpha = aMultiplier;
        ++colors;
    }
    void updateBlendMode(const std::string& mode) override { blendMode = mode; }
    void addDisplay(skeleton::Object*, int) override { ++adds; }
    void removeDisplay() override { ++removes; }

    bool visible = true;
    skeleton::Object* display = nullptr;
    skeleton::Matrix matrix;
    float alpha = 1;
    std::string blendMode;
    int transforms = 0;
    int colors = 0;
    int adds = 0;
    int removes = 0;
};

/// A bone key frame at position (seconds) lasting duration, moving x.
inline skeleton::TransformFrame* keyFrame(float position, float duration, float x = 0, int displayIndex = 0)
{
    auto* frame = new skeleton::TransformFrame();
    frame->position = position;
    frame->duration = duration;
    frame->transform.x = x;
    frame->transform.scaleX = frame->transform.scaleY = 0;
    frame->displayIndex = displayIndex;
    return frame;
}

/// A clip-level frame, with an event label when given.
inline skeleton::Frame* clipFrame(float position, float duration, const std::string& event = "")
{
    auto* frame = new skeleton::Frame();
    frame->position = position;
    frame->duration = duration;
    frame->event = event;
    return frame;
}

/// A clip of duration seconds at 24 frames per second, linear tweens.
inline std::unique_ptr<skeleton::AnimationData> makeClip(const std::string& name, float duration, int loop)
{
    auto clip = std::make_unique<skeleton::AnimationData>();
    clip->name = name;
    clip->duration = duration;
    clip->frameRate = 24;
    clip->loop = loop;
    return clip;
}

/// Gives the clip a timeline for bone: frames of equal length moving x
/// through xs.
inline void addTimeline(skeleton::AnimationData& clip, const std::string& bone, const std::vector<float>& xs)
{
    auto* timeline = new skeleton::TransformTimeline();
    timeline->duration = clip.duration;
    const float length = clip.duration / static_cast<float>(xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        timeline->frames.push_back(keyFrame(length * static_cast<float>(i), length, xs[i]));
    timeline->originTransform.scaleX = timeline->originTransform.scaleY = 0;
    clip.addTimeline(timeline, bone);
}

/// The small armature and the clips it plays; events recorded by type.
struct TestArmature {
    TestArmature()
    {
        armature = std::make_unique<skeleton::Armature>(new skeleton::Object());
        root = new skeleton::Bone();
        root->name = "root";
        armature->addBone(root, "");
        arm = new skeleton::Bone();
        arm->name = "arm";
        armature->addBone(arm, "root");
        bridge = new RecordingBridge();
        slot = new skeleton::Slot(bridge);
        slot->name = "arm";
        slot->setDisplayList({new skeleton::Object(), new skeleton::Object()});
        slot->changeDisplay(0);
        arm->addChild(slot);
    }

    /// Takes the clips and gives the armature's animation their list.
    void setClips(std::vector<std::unique_ptr<skeleton::AnimationData>> list)
    {
        clips = std::move(list);
        std::vector<skeleton::AnimationData*> pointers;
        for (auto& clip : clips)
            pointers.push_back(clip.get());
        armature->getAnimation()->setAnimationDataList(pointers);
    }

    /// Records each event of the types as "type" or "type:label".
    void listen(const std::vector<std::string>& types)
    {
        for (const std::string& type : types)
            armature->addEventListener(
                type,
                [this](skeleton::Event* event) {
                    auto* frame = dynamic_cast<skeleton::FrameEvent*>(event);
                    events.push_back(frame != nullptr ? event->type + ":" + frame->frameLabel : event->type);
                },
                "test");
    }

    skeleton::Animation& animation() { return *armature->getAnimation(); }

    // Clips outlive the armature: declared first.
    std::vector<std::unique_ptr<skeleton::AnimationData>> clips;
    std::unique_ptr<skeleton::Armature> armature;
    skeleton::Bone* root = nullptr;
    skeleton::Bone* arm = nullptr;
    skeleton::Slot* slot = nullptr;
    RecordingBridge* bridge = nullptr;
    std::vector<std::string> events;
};

} // namespace kite::test
