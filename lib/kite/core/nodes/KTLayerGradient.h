#pragma once
// A layer filled with a two-colour gradient along a direction: the start
// colour (the node's own colour) and opacity at one end, the end colour and
// opacity at the other. Both opacities are scaled by the node's displayed
// opacity.

#include "kite/core/nodes/KTLayerColor.h"

namespace kite {

class KTLayerGradient : public KTLayerColor
{
public:
    /// Opaque black to opaque black, top to bottom.
    static KTLayerGradient* create();
    /// From start (top) to end (bottom).
    static KTLayerGradient* create(const ktColor4B& start, const ktColor4B& end);
    /// From start to end along v.
    static KTLayerGradient* create(const ktColor4B& start, const ktColor4B& end, const KTPoint& v);

    KTLayerGradient() = default;

    bool init() override;
    /// Along (0, -1).
    virtual bool initWithColor(const ktColor4B& start, const ktColor4B& end);
    /// Compressed interpolation on; the layer's colour is the start colour at
    /// full opacity, the window's size. True.
    virtual bool initWithColor(const ktColor4B& start, const ktColor4B& end, const KTPoint& v);
    using KTLayerColor::initWithColor;

    /// The node's own colour.
    virtual const ktColor3B& getStartColor();
    virtual void setStartColor(const ktColor3B& color);
    virtual const ktColor3B& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ktColor3B& color);
    virtual GLubyte getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(GLubyte opacity);
    virtual GLubyte getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(GLubyte opacity);
    virtual const KTPoint& getVector() { return m_tVector; }
    /// The direction from the start colour to the end colour; zero shows the
    /// flat start colour.
    virtual void setVector(const KTPoint& vector);
    /// On: the corners get the pure start and end colours for any direction.
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation() { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;

    ktColor3B m_tEndColor{0, 0, 0};
    GLubyte m_cStartOpacity = 0;
    GLubyte m_cEndOpacity = 0;
    KTPoint m_tVector;
    bool m_bCompressedInterpolation = false;
};

} // namespace kite
