#pragma once
// Base of every node: the node's script event listeners. Listener ids come
// from one process-wide counter shared by all dispatchers (the first is 1).

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTArray;

class KTScriptEventDispatcher : public KTObject
{
public:
    KTScriptEventDispatcher() = default;
    /// Removes every listener (giving their handlers back) and releases the list.
    ~KTScriptEventDispatcher() override;

    /// Adds a listener of kind event for the handler id; returns its id.
    int addScriptEventListener(int event, int listener, int tag = 0);
    /// Removes the first active listener with that id.
    void removeScriptEventListener(int id);
    void removeScriptEventListenersByEvent(int event);
    void removeScriptEventListenersByTag(int tag);
    void removeAllScriptEventListeners();

    /// The listener records (KTScriptHandlePair) in the order they were added,
    /// removed ones included; null before the first listener. Event delivery
    /// walks it from the last record to the first.
    KTArray* getScriptEventListeners() const { return m_pScriptEventListeners; }

private:
    template <typename Match> void removeListeners(Match match, bool bFirstOnly);

    /// Retained; created with room for 10 by the first addScriptEventListener.
    KTArray* m_pScriptEventListeners = nullptr;
};

} // namespace kite
