#pragma once
// A layer filled with one colour (0-255 channels, opacity included), drawn
// as a triangle strip with the position-colour shader and its blend function.

#include "kite/core/nodes/KTLayer.h"
#include "kite/core/objects/KTVertex.h"
#include "kite/core/sprite_nodes/KTBlendProtocol.h"

namespace kite {

class KTLayerColor : public KTLayer, public KTBlendProtocol
{
public:
    /// A transparent black layer of the window's size; null when init fails.
    static KTLayerColor* create();
    /// A layer of the colour and size (points); null when init fails.
    static KTLayerColor* create(const ktColor4B& color, float width, float height);
    /// A layer of the colour and the window's size.
    static KTLayerColor* create(const ktColor4B& color);

    /// Premultiplied-alpha blending until initWithColor sets straight alpha.
    KTLayerColor();

    /// initWithColor((0, 0, 0, 0), window size).
    bool init() override;
    /// Straight-alpha blending, the colour and opacity, the size, the
    /// position-colour shader. True.
    virtual bool initWithColor(const ktColor4B& color, float width, float height);
    virtual bool initWithColor(const ktColor4B& color);

    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    /// Moves the far corners with the size.
    void setContentSize(const KTSize& size) override;
    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    void draw() override;
    void setColor(const ktColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    /// The colour never premultiplies: ignored.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    /// The four vertex colours from the displayed colour and opacity.
    virtual void updateColor();

    /// Bottom left, bottom right, top left, top right (points).
    ktVertex2F m_tVertices[4];
    /// The colours of the same four vertices (0-1 floats).
    ktColor4F m_tVertexColors[4];
    ktBlendFunc m_tBlendFunc;
};

} // namespace kite
