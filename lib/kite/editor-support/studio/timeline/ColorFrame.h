#pragma once
// A key frame of the node's opacity and colour (0-255 channels), tweened
// channel by channel towards the next key frame's.

#include "kite/core/objects/ktTypes.h"
#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class ColorFrame : public Frame
{
public:
    static ColorFrame* create();

    void onEnter(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() override;

    void setAlpha(unsigned char alpha) { m_alpha = alpha; }
    unsigned char getAlpha() const { return m_alpha; }
    void setColor(const kite::ktColor3B& color) { m_color = color; }
    const kite::ktColor3B& getColor() const { return m_color; }

private:
    unsigned char m_alpha = 255;
    kite::ktColor3B m_color = {255, 255, 255};
    /// The next key frame's channels minus this one's (-255 to 255).
    int m_betweenAlpha = 0;
    int m_betweenRed = 0;
    int m_betweenGreen = 0;
    int m_betweenBlue = 0;
};

} // namespace studio::timeline
