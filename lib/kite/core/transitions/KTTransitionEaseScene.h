#pragma once
// The way a transition wraps its main action in an ease: the second base of
// the transitions that have one.

namespace kite {

class KTActionInterval;

class KTTransitionEaseScene
{
public:
    virtual ~KTTransitionEaseScene() = default;

    /// The action eased (or as it is), autoreleased.
    virtual KTActionInterval* easeActionWithAction(KTActionInterval* action) = 0;
};

} // namespace kite
