#pragma once
// One animation of an armature: its own frames (events, sounds, actions),
// one transform timeline per bone name, play count and fading.

#include "kite/editor-support/skeleton/Timeline.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace skeleton {

class TransformTimeline;

class AnimationData : public Timeline
{
public:
    ~AnimationData() override;
    /// Timeline::dispose, then deletes every bone timeline but the shared
    /// hide timeline and empties the table.
    void dispose() override;

    /// The bone's timeline, or null.
    TransformTimeline* getTimeline(const std::string& name) const;
    /// Stores the timeline under the name. An owned timeline it replaces is
    /// deleted (not the shared hide timeline, not the same one).
    void addTimeline(TransformTimeline* timeline, const std::string& name);
    /// NaN stores 0.
    void setFadeInTime(float time);

    /// Frames per second of the skeleton file.
    uint32_t frameRate = 0;
    std::string name;
    /// Play count as written.
    int32_t loop = 0;
    /// NaN: no tween.
    float tweenEasing = std::numeric_limits<float>::quiet_NaN();
    /// Bone name → timeline; owned, except the shared hide timeline.
    std::map<std::string, TransformTimeline*> timelines;
    /// Seconds.
    float fadeInTime = 0;
};

} // namespace skeleton
