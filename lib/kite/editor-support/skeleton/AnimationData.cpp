/*
 * Keeps the table of bone timelines and settles who deletes them: an entry owns its timeline,
 * except the static hide timeline, which several entries may share.
 */
#include "kite/editor-support/skeleton/AnimationData.h"

#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

namespace skeleton {
namespace {

void deleteOwned(TransformTimeline* timeline)
{
    if (timeline != &TransformTimeline::hideTimeline)
        delete timeline;
}

} // namespace

AnimationData::~AnimationData()
{
    // Named with its class because a destructor does not dispatch to further overrides.
    AnimationData::dispose();
    ObjectLifetime::deleted(this);
}

void AnimationData::dispose()
{
    Timeline::dispose();
    for (auto& entry : timelines)
        deleteOwned(entry.second);
    timelines.clear();
}

TransformTimeline* AnimationData::getTimeline(const std::string& timelineName) const
{
    const auto found = timelines.find(timelineName);
    return found != timelines.end() ? found->second : nullptr;
}

void AnimationData::addTimeline(TransformTimeline* timeline, const std::string& timelineName)
{
    TransformTimeline*& slot = timelines[timelineName];
    // Storing the same pointer again must not delete it, or the entry would dangle.
    if (slot != timeline)
        deleteOwned(slot);
    slot = timeline;
}

void AnimationData::setFadeInTime(float time)
{
    fadeInTime = isNotNumber(time) ? 0 : time;
}

} // namespace skeleton
