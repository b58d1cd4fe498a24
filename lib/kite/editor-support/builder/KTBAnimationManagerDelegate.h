#pragma once
// Told when a sequence of a document's animation manager completes.

namespace kite::extension {

class KTBAnimationManagerDelegate
{
public:
    virtual ~KTBAnimationManagerDelegate() = default;
    virtual void completedAnimationSequenceNamed(const char* pName) = 0;
};

} // namespace kite::extension
