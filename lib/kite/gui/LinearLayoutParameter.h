#pragma once
// The parameter of a child of a linear layout: its margin and its gravity
// across the layout's direction.

#include "kite/gui/LayoutParameter.h"

namespace kite::ui {

/// Gravities (script constants). None aligns left in a vertical layout and
/// to the top in a horizontal one.
enum LinearGravity {
    LINEAR_GRAVITY_NONE = 0,
    LINEAR_GRAVITY_LEFT = 1,
    LINEAR_GRAVITY_TOP = 2,
    LINEAR_GRAVITY_RIGHT = 3,
    LINEAR_GRAVITY_BOTTOM = 4,
    LINEAR_GRAVITY_CENTER_VERTICAL = 5,
    LINEAR_GRAVITY_CENTER_HORIZONTAL = 6,
};

class LinearLayoutParameter : public LayoutParameter
{
public:
    /// Autoreleased: gravity none, zero margin.
    static LinearLayoutParameter* create();

    void setGravity(int gravity) { m_linearGravity = gravity; }
    int getGravity() const { return m_linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    /// Not autoreleased (scripts construct parameters with new).
    LinearLayoutParameter() : LayoutParameter(LAYOUT_PARAMETER_LINEAR) {}

protected:

    int m_linearGravity = LINEAR_GRAVITY_NONE;
};

} // namespace kite::ui
