#pragma once
// A system-font label with an outline: the text drawn 24 times in the
// outline colour, each copy shifted by the outline width in another
// direction, into a render texture that sits behind the label. The picture
// is rebuilt from scratch by every setter. The node's own colour (through
// KTNode) stays the layer's; setTextColor colours the text. Main thread.

#include "kite/core/nodes/KTLayer.h"

namespace kite {

class KTLabelTTF;
class KTRenderTexture;

class CStrokeLabel : public KTLayer
{
public:
    /// Autoreleased. Only the layer's constructor runs (the layer's init
    /// does not), so the content size is zero until an outline is drawn.
    static CStrokeLabel* create(const char* text, const char* fontName, float fontSize, const ktColor3B& color);

    ~CStrokeLabel() override;

    /// A new empty label; outline off, width 0, black.
    bool init() override;

    void setString(const char* text);
    void setFont(const char* fontName, float fontSize);
    /// Colours the text only; scripts call it setColor.
    void setTextColor(const ktColor3B& color);
    void setDimensions(const KTSize& size);
    /// width in points.
    void setStroke(int width, const ktColor3B& color);
    void showStroke(bool show);
    /// The label's and, while there is one, the outline's.
    void setOpacity(GLubyte opacity) override;

    /// Lays the text out again after onExit dropped it: the label comes
    /// back, with its outline when shown.
    void onEnter() override;
    /// Removes (with clean-up) the label and the outline.
    void onExit() override;

    KTLabelTTF* getLabel() const { return m_label; }
    /// Null while no outline is shown.
    KTRenderTexture* getOutline() const { return m_outline; }

    /// Draws label's texture 24 times in colour, shifted by width points
    /// around the centre (moved by centreShift points), with blend, into a
    /// new render texture (autoreleased) of the texture's size plus 2 x
    /// width, positioned at the label. The label's position, colour and
    /// blend function are restored. Null when the label has no texture or
    /// the render texture cannot be made.
    static KTRenderTexture* renderStroke(KTLabelTTF* label, const ktColor3B& color, float width,
                                         const ktBlendFunc& blend, const KTPoint& centreShift = KTPoint(0, 0));

private:
    /// Rebuilds the outline (or drops it) after every change.
    void updateStroke();
    void resetLabel();

    KTLabelTTF* m_label = nullptr;        // retained, and a child while shown
    KTRenderTexture* m_outline = nullptr; // held as a child only
    bool m_showStroke = false;
    int m_strokeWidth = 0;
    ktColor3B m_strokeColor = {0, 0, 0};
};

} // namespace kite
