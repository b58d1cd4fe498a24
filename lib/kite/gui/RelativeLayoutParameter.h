#pragma once
// The parameter of a child of a relative layout: an align against the
// parent or against a sibling named by its relative name, and the child's
// own relative name.

#include "kite/gui/LayoutParameter.h"

#include <string>

namespace kite::ui {

/// Aligns (script constants): 1-9 against the parent, 10-21 against the
/// sibling named by the relative-to name.
enum RelativeAlign {
    RELATIVE_ALIGN_NONE = 0,
    RELATIVE_ALIGN_PARENT_TOP_LEFT = 1,
    RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL = 2,
    RELATIVE_ALIGN_PARENT_TOP_RIGHT = 3,
    RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL = 4,
    RELATIVE_CENTER_IN_PARENT = 5,
    RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL = 6,
    RELATIVE_ALIGN_PARENT_LEFT_BOTTOM = 7,
    RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
    RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM = 9,
    RELATIVE_LOCATION_ABOVE_LEFTALIGN = 10,
    RELATIVE_LOCATION_ABOVE_CENTER = 11,
    RELATIVE_LOCATION_ABOVE_RIGHTALIGN = 12,
    RELATIVE_LOCATION_LEFT_OF_TOPALIGN = 13,
    RELATIVE_LOCATION_LEFT_OF_CENTER = 14,
    RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN = 15,
    RELATIVE_LOCATION_RIGHT_OF_TOPALIGN = 16,
    RELATIVE_LOCATION_RIGHT_OF_CENTER = 17,
    RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
    RELATIVE_LOCATION_BELOW_LEFTALIGN = 19,
    RELATIVE_LOCATION_BELOW_CENTER = 20,
    RELATIVE_LOCATION_BELOW_RIGHTALIGN = 21,
};

class RelativeLayoutParameter : public LayoutParameter
{
public:
    /// Autoreleased: align none, empty names, not placed.
    static RelativeLayoutParameter* create();

    void setAlign(int align) { m_relativeAlign = align; }
    int getAlign() const { return m_relativeAlign; }
    /// Null is taken as "".
    void setRelativeToWidgetName(const char* name) { m_relativeWidgetName = name != nullptr ? name : ""; }
    const char* getRelativeToWidgetName() const { return m_relativeWidgetName.c_str(); }
    /// Null is taken as "".
    void setRelativeName(const char* name) { m_relativeLayoutName = name != nullptr ? name : ""; }
    const char* getRelativeName() const { return m_relativeLayoutName.c_str(); }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    /// Written and read by the relative layout pass only.
    bool isPlaced() const { return m_put; }
    void setPlaced(bool placed) { m_put = placed; }

    /// Not autoreleased (scripts construct parameters with new).
    RelativeLayoutParameter() : LayoutParameter(LAYOUT_PARAMETER_RELATIVE) {}

protected:

    int m_relativeAlign = RELATIVE_ALIGN_NONE;
    std::string m_relativeWidgetName;
    std::string m_relativeLayoutName;
    bool m_put = false;
};

} // namespace kite::ui
