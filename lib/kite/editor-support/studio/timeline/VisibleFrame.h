#pragma once
// A key frame that shows or hides its node.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class VisibleFrame : public Frame
{
public:
    static VisibleFrame* create();

    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

private:
    bool m_visible = true;
};

} // namespace studio::timeline
