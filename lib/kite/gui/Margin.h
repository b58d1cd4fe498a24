#pragma once
// The four margins of a widget in a layout, in points: left, top, right,
// bottom (in that order, as the constructor takes them).

namespace kite::ui {

struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    bool equals(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

/// All four margins zero.
inline const Margin MarginZero{};

} // namespace kite::ui
