#pragma once
// The value types in which the engine measures position and extent: points
// (also used as vectors), sizes and axis-aligned rectangles. Node geometry is
// in points, image geometry in pixels; angles are in radians.

namespace kite {

class KTSize;

/// Tolerance of the exact-looking comparisons: the single-precision machine epsilon (2^-23).
constexpr float kKTGeometryEpsilon = 1.1920929e-07f;

/// A position or a 2D vector.
class KTPoint {
public:
    float x;
    float y;

    constexpr KTPoint() : x(0), y(0) {}
    constexpr KTPoint(float px, float py) : x(px), y(py) {}
    /// (width, height) as a vector.
    explicit KTPoint(const KTSize& size);

    void setPoint(float px, float py) { x = px; y = py; }

    KTPoint operator+(const KTPoint& p) const { return KTPoint(x + p.x, y + p.y); }
    KTPoint operator-(const KTPoint& p) const { return KTPoint(x - p.x, y - p.y); }
    KTPoint operator-() const { return KTPoint(-x, -y); }
    KTPoint operator*(float s) const { return KTPoint(x * s, y * s); }
    /// No check for s = 0.
    KTPoint operator/(float s) const { return KTPoint(x / s, y / s); }

    /// Both components differ by less than the epsilon.
    bool equals(const KTPoint& p) const;
    /// p lies in [x - var, x + var] × [y - var, y + var], ends included.
    bool fuzzyEquals(const KTPoint& p, float var) const;

    float getLength() const;
    float getLengthSq() const { return dot(*this); }
    float getDistance(const KTPoint& p) const { return (*this - p).getLength(); }
    float getDistanceSq(const KTPoint& p) const { return (*this - p).getLengthSq(); }
    /// atan2(y, x).
    float getAngle() const;
    /// Signed angle from this vector to p; magnitudes below the epsilon come back as 0.
    float getAngle(const KTPoint& p) const;

    float dot(const KTPoint& p) const { return x * p.x + y * p.y; }
    float cross(const KTPoint& p) const { return x * p.y - y * p.x; }
    /// Rotated 90° counter-clockwise.
    KTPoint getPerp() const { return KTPoint(-y, x); }
    /// Rotated 90° clockwise.
    KTPoint getRPerp() const { return KTPoint(y, -x); }
    /// Projection of this vector on p.
    KTPoint project(const KTPoint& p) const { return p * (dot(p) / p.dot(p)); }
    /// Complex multiplication: rotates and scales this vector by p.
    KTPoint rotate(const KTPoint& p) const { return KTPoint(x * p.x - y * p.y, x * p.y + y * p.x); }
    /// The inverse of rotate for a unit vector p.
    KTPoint unrotate(const KTPoint& p) const { return KTPoint(x * p.x + y * p.y, y * p.x - x * p.y); }
    /// Unit vector of the same direction; (1, 0) for the zero vector.
    KTPoint normalize() const;
    KTPoint lerp(const KTPoint& p, float alpha) const { return *this * (1.f - alpha) + p * alpha; }
    /// This point turned by angle around pivot.
    KTPoint rotateByAngle(const KTPoint& pivot, float angle) const;

    /// The unit vector (cos a, sin a).
    static KTPoint forAngle(float a);
};

/// A width and height; negative values are kept as given.
class KTSize {
public:
    float width;
    float height;

    constexpr KTSize() : width(0), height(0) {}
    constexpr KTSize(float w, float h) : width(w), height(h) {}
    /// x becomes the width, y the height.
    explicit constexpr KTSize(const KTPoint& p) : width(p.x), height(p.y) {}

    void setSize(float w, float h) { width = w; height = h; }

    KTSize operator+(const KTSize& s) const { return KTSize(width + s.width, height + s.height); }
    KTSize operator-(const KTSize& s) const { return KTSize(width - s.width, height - s.height); }
    KTSize operator*(float s) const { return KTSize(width * s, height * s); }
    /// No check for s = 0.
    KTSize operator/(float s) const { return KTSize(width / s, height / s); }

    /// Both dimensions differ by less than the epsilon.
    bool equals(const KTSize& s) const;
};

inline KTPoint::KTPoint(const KTSize& size) : x(size.width), y(size.height) {}

/// An axis-aligned rectangle; origin is its minimum (bottom-left) corner.
class KTRect {
public:
    KTPoint origin;
    KTSize size;

    constexpr KTRect() = default;
    constexpr KTRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height);

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    /// Origin and size each differ by less than the epsilon.
    bool equals(const KTRect& r) const;
    /// The border belongs to the rectangle.
    bool containsPoint(const KTPoint& p) const;
    /// Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const KTRect& r) const;
    /// Grows this rectangle in place to the bounding box of both.
    void merge(const KTRect& r);
};

inline constexpr KTPoint KTPointZero{};
inline constexpr KTSize KTSizeZero{};
inline constexpr KTRect KTRectZero{};

/// Parses "{x,y}" (as property lists store points); KTPointZero and a log line on malformed text.
KTPoint KTPointFromString(const char* text);
/// Parses "{w,h}"; KTSizeZero and a log line on malformed text.
KTSize KTSizeFromString(const char* text);
/// Parses "{{x,y},{w,h}}"; KTRectZero and a log line on malformed text.
KTRect KTRectFromString(const char* text);

} // namespace kite
