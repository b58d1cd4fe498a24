#pragma once
// The point-in-sprite test of bone hit testing.

namespace kite {
class KTNode;
class KTPoint;
} // namespace kite

namespace kite::extension {

class KTUtilMath
{
public:
    /// Stores point in sprite's node space in outPoint; true when it lies in
    /// (0, 0, content width, content height), edges included.
    static bool isSpriteContainPoint(KTNode* sprite, const KTPoint& point, KTPoint& outPoint);
};

} // namespace kite::extension
