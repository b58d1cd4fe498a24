#pragma once
// A transition with an orientation: the base of the flips, which turn the
// out scene away and the in scene in on the node cameras (KTOrbitCamera).

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

/// Left and up share 0, right and down 1. Any other int may be stored (the
/// flips treat it as left over).
enum tOrientation : int {
    kKTTransitionOrientationLeftOver = 0,
    kKTTransitionOrientationRightOver = 1,
    kKTTransitionOrientationUpOver = 0,
    kKTTransitionOrientationDownOver = 1,
};

class KTTransitionSceneOriented : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSceneOriented* create(float t, KTScene* scene, tOrientation orientation);

    KTTransitionSceneOriented() = default;

    using KTTransitionScene::initWithDuration;
    /// The base initialisation, then the orientation; false when the base fails.
    virtual bool initWithDuration(float t, KTScene* scene, tOrientation orientation);
    tOrientation getOrientation() const { return m_eOrientation; }

protected:
    /// The flip of the flip transitions: the out scene turns away on its
    /// camera over the first half (also shrinking to 0.5 when zoomed) and
    /// hides; the in scene, hidden, shows at the half and turns in over the
    /// second half (growing from 0.5 when zoomed), then finish. Angles X are
    /// the azimuths (degrees) of the two orbits; the direction of the turn
    /// comes from the orientation (right or down over: the other way round).
    void runFlip(float inAngleX, float outAngleX, bool zoom);

    tOrientation m_eOrientation = kKTTransitionOrientationLeftOver;
};

} // namespace kite
