#pragma once
// A named behaviour attached to a node through the node's component
// container: the container sets its owner, calls onEnter and onExit as it is
// added and removed, and forwards the owner's per-frame update to it while the
// owner's update is scheduled. Subclasses override update, onEnter, onExit.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

class KTNode;

class KTComponent : public KTObject
{
public:
    /// A new autoreleased component (init is not called).
    static KTComponent* create();

    /// Per-frame work; nothing here.
    void update(float /*dt*/) override {}
    /// True.
    virtual bool init() { return true; }
    /// Called when the component joins a container; nothing here.
    virtual void onEnter() {}
    /// Called when the component leaves a container; nothing here.
    virtual void onExit() {}
    /// Not used by the engine; true.
    virtual bool serialize(void* /*r*/) { return true; }
    /// Stored only: the container updates disabled components too.
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool b) { m_bEnabled = b; }

    const char* getName() const { return m_sComponentName.c_str(); }
    /// Null counts as the empty name.
    void setName(const char* pName) { m_sComponentName = pName != nullptr ? pName : ""; }
    /// Not retained.
    KTNode* getOwner() const { return m_pOwner; }
    void setOwner(KTNode* pOwner) { m_pOwner = pOwner; }

protected:
    /// Not retained: the owner keeps the component, not the other way round.
    KTNode* m_pOwner = nullptr;
    std::string m_sComponentName;
    bool m_bEnabled = true;
};

} // namespace kite
