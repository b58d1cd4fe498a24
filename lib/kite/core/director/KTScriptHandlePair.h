#pragma once
// One node event listener record: listener id, kind, handler id and tag.
// Records stay in their node's list after removal, marked removed; event
// delivery skips removed records.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTScriptHandlePair : public KTObject
{
public:
    /// A new autoreleased record, claimed and not removed.
    static KTScriptHandlePair* create(int nId, int nEvent, int nListener, int nTag);

    KTScriptHandlePair(int nId, int nEvent, int nListener, int nTag);

    int getId() const { return m_nId; }
    /// One of the listener kinds (NODE_EVENT ...).
    int getEvent() const { return m_nEvent; }
    /// The script handler id.
    int getListener() const { return m_nListener; }
    int getTag() const { return m_nTag; }
    /// Whether the listener follows the current touch: set when the record is
    /// made and by every began; moved, ended and cancelled reach only claimed
    /// listeners. Written by the script engine.
    bool isClaimed() const { return m_bClaimed; }
    void setClaimed(bool bClaimed) { m_bClaimed = bClaimed; }
    bool isRemoved() const { return m_bRemoved; }
    /// Marks the record removed; giving the handler back is the dispatcher's job.
    void setRemoved() { m_bRemoved = true; }

private:
    int m_nId;
    int m_nEvent;
    int m_nListener;
    int m_nTag;
    bool m_bClaimed;
    bool m_bRemoved;
};

} // namespace kite
