#pragma once
// How a layout places one child: the base carries the margin that every
// kind of layout reads; the linear and relative parameters add their own
// fields. A widget keeps at most one parameter per type.

#include "kite/core/objects/KTObject.h"
#include "kite/gui/Margin.h"

namespace kite::ui {

/// Parameter types (script constants).
enum LayoutParameterType {
    LAYOUT_PARAMETER_NONE = 0,
    LAYOUT_PARAMETER_LINEAR = 1,
    LAYOUT_PARAMETER_RELATIVE = 2,
};

class LayoutParameter : public kite::KTObject
{
public:
    /// Autoreleased, zero margin.
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    LayoutParameterType getLayoutType() const { return m_layoutParameterType; }

    /// A copy of this parameter (new, autoreleased, same class and fields).
    LayoutParameter* clone();
    /// An autoreleased parameter of the same class with initial fields.
    virtual LayoutParameter* createCloneInstance();
    /// Copies what the model has of this class's fields (a model of
    /// another class gives only its margin).
    virtual void copyProperties(LayoutParameter* model);

    /// Not autoreleased (scripts construct parameters with new).
    LayoutParameter() = default;

protected:
    explicit LayoutParameter(LayoutParameterType type) : m_layoutParameterType(type) {}

    Margin m_margin;
    LayoutParameterType m_layoutParameterType = LAYOUT_PARAMETER_NONE;
};

} // namespace kite::ui
