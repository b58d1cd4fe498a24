#pragma once
// A reference-counted list of points (the control points of the spline
// actions). Points are stored by value; an index out of range is refused
// with a log line, except that get past the end reads the last point.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <vector>

namespace kite {

class KTPointArray : public KTObject
{
public:
    /// An empty autoreleased array; the capacity only reserves room.
    static KTPointArray* create(unsigned int capacity);

    KTPointArray() = default;

    bool initWithCapacity(unsigned int capacity);
    void add(const KTPoint& controlPoint);
    /// Before position index; index = count appends.
    void insert(const KTPoint& controlPoint, unsigned int index);
    void replace(const KTPoint& controlPoint, unsigned int index);
    /// The point at index; past the end, the last point; on an empty array
    /// the zero point (with a log line).
    KTPoint get(unsigned int index) const;
    void remove(unsigned int index);
    void removeAll() { m_controlPoints.clear(); }
    unsigned int count() const { return static_cast<unsigned int>(m_controlPoints.size()); }
    /// A new autoreleased array with the points in reverse order.
    KTPointArray* reverse() const;
    /// Reverses the order in place; the coordinates are moved unchanged.
    void reverseInline();
    /// A new[]-allocated copy of the points, owned by the caller (delete[]);
    /// null when the array is empty.
    KTPoint* fetchPoints() const;
    const std::vector<KTPoint>& getControlPoints() const { return m_controlPoints; }
    void setControlPoints(std::vector<KTPoint> controlPoints) { m_controlPoints = std::move(controlPoints); }

    /// A new array (not autoreleased) holding the same points.
    KTObject* copyWithZone(KTZone* pZone) override;

private:
    std::vector<KTPoint> m_controlPoints;
};

} // namespace kite
