#pragma once
// Keeps a followed node in the middle of the screen by moving the node it
// runs on (typically a layer), optionally within a boundary rectangle.
// Finishes when the followed node stops running.

#include "kite/core/actions/KTAction.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite {

class KTFollow : public KTAction
{
public:
    /// Autoreleased; a zero rectangle means no boundary. Null (with a log
    /// line) for a null followed node.
    static KTFollow* create(KTNode* pFollowedNode, const KTRect& rect = KTRectZero);

    KTFollow() = default;
    ~KTFollow() override;

    /// Reads the window size now; the boundary limits the target's position.
    bool initWithTarget(KTNode* pFollowedNode, const KTRect& rect = KTRectZero);
    bool isBoundarySet() const { return m_bBoundarySet; }
    void setBoudarySet(bool bValue) { m_bBoundarySet = bValue; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void step(float dt) override;
    bool isDone() override;
    void stop() override;

private:
    /// Retained.
    KTNode* m_pobFollowedNode = nullptr;
    bool m_bBoundarySet = false;
    /// The boundary collapses to a single position.
    bool m_bBoundaryFullyCovered = false;
    KTPoint m_obHalfScreenSize;
    KTPoint m_obFullScreenSize;
    /// The allowed range of the target's position.
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    float m_fTopBoundary = 0.0f;
    float m_fBottomBoundary = 0.0f;
    /// The rectangle given, for copies.
    KTRect m_tWorldRect;
};

} // namespace kite
