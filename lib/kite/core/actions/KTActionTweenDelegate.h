#pragma once
// What a node implements (beside its node base) to have one of its number
// properties animated by KTActionTween.

namespace kite {

class KTActionTweenDelegate
{
public:
    virtual ~KTActionTweenDelegate() = default;
    /// Sets the property named key to value.
    virtual void updateTweenAction(float value, const char* key) = 0;
};

} // namespace kite
