#pragma once
// The user object that marks a node read from an editor file with its
// action tag: an action timeline finds the nodes its timelines animate
// through it.

#include "kite/core/objects/KTObject.h"

namespace studio::timeline {

class TimelineActionData : public kite::KTObject
{
public:
    /// A new autoreleased object holding the tag.
    static TimelineActionData* create(int actionTag);

    virtual void setActionTag(int actionTag) { m_actionTag = actionTag; }
    virtual int getActionTag() const { return m_actionTag; }
    /// Stores the tag; always true.
    virtual bool init(int actionTag);

private:
    int m_actionTag = 0;
};

} // namespace studio::timeline
