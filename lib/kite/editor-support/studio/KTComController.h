#pragma once
// The scene component that gives a game object per-frame work and input:
// added to a node, it schedules the node's update, so that every component
// of that node is updated each frame; through its input delegate base it
// can take touches, accelerometer samples and keypad keys. It does nothing
// itself on update or input: a subclass or a script gives the behaviour.

#include "kite/core/nodes/KTComponent.h"
#include "kite/editor-support/studio/KTInputDelegate.h"

namespace kite::extension {

class KTComController : public kite::KTComponent, public KTInputDelegate
{
public:
    /// A new autoreleased controller named "KTComController".
    static KTComController* create();
    /// Made by the object factory under "KTComController".
    static kite::KTObject* createInstance();

    KTComController();

    bool init() override { return true; }
    /// Schedules the owner's update; it stays scheduled after onExit.
    void onEnter() override;
    void onExit() override {}
    void update(float) override {}
    bool isEnabled() const override { return kite::KTComponent::isEnabled(); }
    void setEnabled(bool b) override { kite::KTComponent::setEnabled(b); }
};

} // namespace kite::extension
