#pragma once
// The base of the shape nodes: a point, rectangle, circle or polygon drawn
// with the engine's immediate drawing primitives around the centre of the
// node's content size (its origin while the size is zero), in a line colour
// and line width. After drawing, the primitives' colour is white again and
// the GL line width 1. Main thread only.

#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTShapeNode : public KTNode
{
public:
    KTShapeNode() = default;

    /// Colours are floats 0-1; opaque black until set.
    const ktColor4F& getLineColor() const { return m_tLineColor; }
    void setLineColor(const ktColor4F& color) { m_tLineColor = color; }
    /// Pixels; 1 until set.
    float getLineWidth() const { return m_fLineWidth; }
    void setLineWidth(float width) { m_fLineWidth = width; }
    /// Stored and returned only: no drawing uses the stipple.
    unsigned short getLineStipple() const { return m_uLineStipple; }
    void setLineStipple(unsigned short stipple) { m_uLineStipple = stipple; }
    bool isLineStippleEnabled() const { return m_bLineStippleEnabled; }
    void setLineStippleEnabled(bool enabled) { m_bLineStippleEnabled = enabled; }

    /// beforeDraw, drawProc, afterDraw.
    void draw() override;

protected:
    /// Line width and the primitives' colour from the shape's.
    virtual void beforeDraw();
    /// The shape itself.
    virtual void drawProc() = 0;
    /// Line width 1 and the primitives' colour white.
    virtual void afterDraw();
    /// The centre of the content size, in node coordinates.
    KTPoint getCenter() const;

    ktColor4F m_tLineColor = {0, 0, 0, 1};
    float m_fLineWidth = 1.0f;
    unsigned short m_uLineStipple = 0xFFFF;
    bool m_bLineStippleEnabled = false;
};

} // namespace kite
