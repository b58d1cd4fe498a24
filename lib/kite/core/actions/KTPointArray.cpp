/*
 * Holds an ordered list of points in one vector, which the editing methods change in place and
 * which get and fetchPoints hand out as copies. Index checks compare against the current count,
 * and a refused edit only logs and leaves the list as it was. Reversing into a new array and
 * copying both duplicate the points, so later edits to one array do not show in the other.
 */
#include "kite/core/actions/KTPointArray.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>

namespace kite {

KTPointArray* KTPointArray::create(unsigned int capacity)
{
    auto* pArray = new KTPointArray();
    return ktAutoreleasedIf(pArray, pArray->initWithCapacity(capacity));
}

bool KTPointArray::initWithCapacity(unsigned int capacity)
{
    // Scripts may ask for any number: reserve only a sensible amount.
    constexpr unsigned int kMaxReserve = 1024;
    m_controlPoints.reserve(std::min(capacity, kMaxReserve));
    return true;
}

void KTPointArray::add(const KTPoint& controlPoint)
{
    m_controlPoints.push_back(controlPoint);
}

void KTPointArray::insert(const KTPoint& controlPoint, unsigned int index)
{
    // An index equal to the count passes, so inserting at 3 into three points appends.
    if (index > count()) {
        KTLog("KTPointArray: insert at %u past the count %u refused", index, count());
        return;
    }
    m_controlPoints.insert(m_controlPoints.begin() + index, controlPoint);
}

void KTPointArray::replace(const KTPoint& controlPoint, unsigned int index)
{
    if (index >= count()) {
        KTLog("KTPointArray: replace at %u out of range (count %u) refused", index, count());
        return;
    }
    m_controlPoints[index] = controlPoint;
}

KTPoint KTPointArray::get(unsigned int index) const
{
    if (m_controlPoints.empty()) {
        KTLog("KTPointArray: get on an empty array");
        return KTPointZero;
    }
    // count() - 1 is unsigned and would wrap round on an empty array, which is why that case
    // returns earlier. With three points, index 7 reads index 2.
    return m_controlPoints[std::min(index, count() - 1)];
}

void KTPointArray::remove(unsigned int index)
{
    if (index >= count()) {
        KTLog("KTPointArray: remove at %u out of range (count %u) refused", index, count());
        return;
    }
    m_controlPoints.erase(m_controlPoints.begin() + index);
}

KTPointArray* KTPointArray::reverse() const
{
    // The new array is already autoreleased, so a caller that wants to keep it must retain it.
    KTPointArray* pReversed = create(count());
    pReversed->m_controlPoints.assign(m_controlPoints.rbegin(), m_controlPoints.rend());
    return pReversed;
}

void KTPointArray::reverseInline()
{
    std::reverse(m_controlPoints.begin(), m_controlPoints.end());
}

KTPoint* KTPointArray::fetchPoints() const
{
    if (m_controlPoints.empty())
        return nullptr;
    auto* pPoints = new KTPoint[m_controlPoints.size()];
    std::copy(m_controlPoints.begin(), m_controlPoints.end(), pPoints);
    return pPoints;
}

KTObject* KTPointArray::copyWithZone(KTZone*)
{
    auto* pCopy = new KTPointArray();
    pCopy->m_controlPoints = m_controlPoints;
    return pCopy;
}

} // namespace kite
