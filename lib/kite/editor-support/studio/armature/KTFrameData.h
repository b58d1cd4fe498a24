#pragma once
// One key frame of one bone in one movement: the bone's pose from frameIndex
// on, how it tweens to the next key frame and what it triggers.

#include "kite/editor-support/studio/armature/KTBaseData.h"

#include <memory>
#include <string>

namespace kite::extension {

class KTFrameData : public KTBaseData
{
public:
    KTFrameData() = default;

    /// The pose and colour; from another frame also its duration, easing
    /// (with a fresh copy of the parameters), display index, blending and
    /// tweenFrame. frameIndex and the event names are not copied.
    void copy(const KTBaseData* node) override;
    /// copy for a node known to be a frame (tweens copy key frames at every
    /// key frame they pass), without asking its class.
    void copy(const KTFrameData* frame);

    /// The easing parameters, null when there are none.
    float* easingParams() const { return m_easingParams.get(); }
    /// Takes count values from params (none when count is not positive).
    void setEasingParams(const float* params, int count);

    int frameIndex = 0;
    /// Frames until the next key frame.
    int duration = 1;
    /// An easing type of KTTweenFunction; 0 is linear.
    int tweenEasing = 0;
    int easingParamCount = 0;
    bool tweenFrame = true;
    int displayIndex = 0;
    ktBlendFunc blendFunc{1, 771}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    std::string event;
    /// The movement a nested armature starts at this frame.
    std::string movement;
    std::string sound;
    std::string soundEffect;

private:
    std::unique_ptr<float[]> m_easingParams;
};

} // namespace kite::extension
