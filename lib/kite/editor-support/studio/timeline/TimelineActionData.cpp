/*
 * Creates the tag-carrying user object: the constructor leaves the tag at 0, then the virtual init
 * stores the given one.
 */
#include "kite/editor-support/studio/timeline/TimelineActionData.h"

namespace studio::timeline {

TimelineActionData* TimelineActionData::create(int actionTag)
{
    auto* data = new TimelineActionData();
    return kite::ktAutoreleasedIf(data, data->init(actionTag));
}

bool TimelineActionData::init(int actionTag)
{
    m_actionTag = actionTag;
    return true;
}

} // namespace studio::timeline
