#pragma once
// The out scene fades into a colour over the first half, the scenes swap
// under the full colour, and the colour clears from the in scene over the
// second half.

#include "kite/core/objects/ktTypes.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionFade : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFade* create(float t, KTScene* scene, const ktColor3B& color);
    /// Through black.
    static KTTransitionFade* create(float t, KTScene* scene);

    KTTransitionFade() = default;

    /// Through black.
    bool initWithDuration(float t, KTScene* scene) override;
    /// The base initialisation, then the colour; false when the base fails.
    virtual bool initWithDuration(float t, KTScene* scene, const ktColor3B& color);

    void onEnter() override;
    void onExit() override;

private:
    /// Alpha 0: the layer fades in from nothing.
    ktColor4B m_tColor = {0, 0, 0, 0};
};

} // namespace kite
