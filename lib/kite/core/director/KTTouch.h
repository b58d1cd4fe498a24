#pragma once
// One finger on the screen, from the moment it touches until it lifts. The
// GL view creates it and updates its points; handlers read them.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTTouch : public KTObject
{
public:
    KTTouch() = default;

    /// Slot number 0 to 4, stable while the finger is down.
    int getID() const { return m_nId; }
    /// Current point in view coordinates (design resolution, origin top left, y down).
    KTPoint getLocationInView() const { return m_tPoint; }
    KTPoint getPreviousLocationInView() const { return m_tPrevPoint; }
    /// Current point in GL coordinates (design resolution, y up), converted by the director.
    KTPoint getLocation() const;

    /// A new current point (view coordinates); the old one becomes the
    /// previous point, and the first one ever is kept as the start point.
    void setTouchInfo(int id, float x, float y);

private:
    int m_nId = 0;
    bool m_bStartPointCaptured = false;
    KTPoint m_tStartPoint;
    KTPoint m_tPoint;
    KTPoint m_tPrevPoint;
};

} // namespace kite
