#pragma once
// An opacity keyframe: fades the widget to its opacity (0–255; a value
// outside wraps to its low 8 bits, as the editor's files expect).

#include "kite/editor-support/studio/ActionFrame.h"

namespace kite::extension {

class ActionFadeFrame : public ActionFrame
{
public:
    /// A new autoreleased frame.
    static ActionFadeFrame* create();

    ActionFadeFrame() : ActionFrame(kKeyframeFade) {}

    kite::KTActionInterval* getAction(float duration) override;

    void setOpacity(int opacity) { m_opacity = static_cast<float>(opacity); }
    /// Saturated at the int range.
    int getOpacity() const;

private:
    float m_opacity = 255;
};

} // namespace kite::extension
