/*
 * Supplies the longer calculations on points, sizes and rectangles, and parses their
 * brace-delimited text forms. Points and sizes are read by pairFromString through parsePair; a
 * rectangle is first cut in two by splitRect, and each half then goes through parsePair. Text
 * refused at any step gives the zero value and a log line, so the result alone does not tell it
 * from genuine zeros.
 */
#include "kite/core/objects/KTGeometry.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kite {

namespace {

bool nearlyEqual(float a, float b)
{
    // The tolerance is absolute and the test strict. Floats of magnitude 1 or more lie at least
    // 2^-23 apart, so among those only identical values pass; smaller ones may differ slightly.
    return std::fabs(a - b) < kKTGeometryEpsilon;
}

// Reads the form "{a,b}": text before the first "{" and after the first "}"
// is ignored; exactly two non-empty comma-separated pieces are required.
// Each piece is read by atof, so leading blanks are skipped and trailing
// text after the number is ignored.
bool parsePair(const std::string& text, float& first, float& second)
{
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    // A second opening brace is refused here: "{{1,2}" leaves "{1,2" as the inner text.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
        return false;
    const size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos)
        return false;
    const std::string a = inner.substr(0, comma);
    const std::string b = inner.substr(comma + 1);
    if (a.empty() || b.empty())
        return false;
    // atof gives 0 for a piece that is no number, so "{a,2}" is accepted as (0, 2). The outputs
    // are written only on success.
    first = static_cast<float>(std::atof(a.c_str()));
    second = static_cast<float>(std::atof(b.c_str()));
    return true;
}

// Splits "{{x,y},{w,h}}" into its point and size forms. The closing brace
// of the whole form is the third "}" of the text.
bool splitRect(const std::string& text, std::string& pointPart, std::string& sizePart)
{
    const size_t open = text.find('{');
    size_t close = text.find('}');
    // In "{{1,2},{3,4}}" the closing braces stand at 5, 11 and 12; two further searches move from
    // the first to the last.
    for (int i = 0; i < 2 && close != std::string::npos; ++i)
        close = text.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos)
        return false;
    // Searching from the point's closing brace skips the comma inside the point. For the inner
    // text "{1,2},{3,4}" the brace is at 4 and the comma at 5, which gives "{1,2}" and "{3,4}".
    const size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos)
        return false;
    pointPart = inner.substr(0, comma);
    sizePart = inner.substr(comma + 1);
    return true;
}

void logMalformed(const char* what, const char* text)
{
    KTLog("malformed %s text \"%s\"", what, text != nullptr ? text : "(null)");
}

// A point or size read from "{a,b}"; `zero` and a log line naming `what`
// when the text is null or malformed.
template <typename Pair>
Pair pairFromString(const char* text, const char* what, const Pair& zero)
{
    float first = 0, second = 0;
    if (text == nullptr || !parsePair(text, first, second)) {
        logMalformed(what, text);
        return zero;
    }
    return Pair(first, second);
}

} // namespace

bool KTPoint::equals(const KTPoint& p) const
{
    return nearlyEqual(x, p.x) && nearlyEqual(y, p.y);
}

bool KTPoint::fuzzyEquals(const KTPoint& p, float var) const
{
    return x - var <= p.x && p.x <= x + var && y - var <= p.y && p.y <= y + var;
}

float KTPoint::getLength() const
{
    return std::sqrt(getLengthSq());
}

float KTPoint::getAngle() const
{
    return std::atan2(y, x);
}

float KTPoint::getAngle(const KTPoint& p) const
{
    const KTPoint a = normalize();
    const KTPoint b = p.normalize();
    // The result lies between -pi and pi, positive when p is counter-clockwise from this vector.
    // From (1, 0) to (0, 2) the cross product of the unit vectors is 1 and the dot product 0,
    // giving pi/2. A zero vector counts as (1, 0) through normalize.
    const float angle = std::atan2(a.cross(b), a.dot(b));
    return std::fabs(angle) < kKTGeometryEpsilon ? 0.f : angle;
}

KTPoint KTPoint::normalize() const
{
    const float length = getLength();
    // The zero test keeps the division defined. For (3, 4) the length is 5 and the result (0.6,
    // 0.8).
    return length == 0.f ? KTPoint(1.f, 0.f) : *this / length;
}

KTPoint KTPoint::rotateByAngle(const KTPoint& pivot, float angle) const
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // The offset from the pivot is rotated and the pivot added back. Turning (2, 1) by pi/2 around
    // (1, 1) has dx = 1 and dy = 0, which gives about (1, 2).
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return KTPoint(pivot.x + dx * c - dy * s, pivot.y + dy * c + dx * s);
}

KTPoint KTPoint::forAngle(float a)
{
    return KTPoint(std::cos(a), std::sin(a));
}

bool KTSize::equals(const KTSize& s) const
{
    return nearlyEqual(width, s.width) && nearlyEqual(height, s.height);
}

void KTRect::setRect(float x, float y, float width, float height)
{
    origin.setPoint(x, y);
    size.setSize(width, height);
}

bool KTRect::equals(const KTRect& r) const
{
    return origin.equals(r.origin) && size.equals(r.size);
}

bool KTRect::containsPoint(const KTPoint& p) const
{
    // A rectangle of negative width or height has its maximum below its minimum and so contains no
    // point.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool KTRect::intersectsRect(const KTRect& r) const
{
    // Looks for a gap on either axis: x spans 0 to 2 and 3 to 5 are apart because 2 < 3.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX()
             || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
}

void KTRect::merge(const KTRect& r)
{
    // All four edges are computed before setRect overwrites origin and size. An empty rectangle
    // still counts as a position: merging x span 5 to 6 into KTRectZero gives 0 to 6.
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    setRect(minX, minY, maxX - minX, maxY - minY);
}

KTPoint KTPointFromString(const char* text)
{
    return pairFromString(text, "point", KTPointZero);
}

KTSize KTSizeFromString(const char* text)
{
    return pairFromString(text, "size", KTSizeZero);
}

KTRect KTRectFromString(const char* text)
{
    std::string pointPart, sizePart;
    float x = 0, y = 0, width = 0, height = 0;
    // The order matters: splitRect fills the two parts that parsePair then reads, and the first
    // failure ends the chain.
    if (text == nullptr || !splitRect(text, pointPart, sizePart)
        || !parsePair(pointPart, x, y) || !parsePair(sizePart, width, height)) {
        logMalformed("rectangle", text);
        return KTRectZero;
    }
    return KTRect(x, y, width, height);
}

} // namespace kite
