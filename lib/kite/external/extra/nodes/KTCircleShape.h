#pragma once
// A circle (an ellipse once stretched) centred on the node's content size,
// outlined or filled, from an angle (radians) in a number of segments,
// optionally with a line to the centre. Its scale x and y stretch the drawn
// circle only: the node's own scale stays as it is (setScale still scales
// the node).

#include "kite/external/extra/nodes/KTShapeNode.h"

namespace kite {

class KTCircleShape : public KTShapeNode
{
public:
    /// Autoreleased, outlined.
    static KTCircleShape* create(float radius);
    /// Autoreleased.
    static KTCircleShape* create(float radius, bool fill);

    KTCircleShape() = default;

    float getRadius() const { return m_fRadius; }
    void setRadius(float radius) { m_fRadius = radius; }
    float getAngle() const { return m_fAngle; }
    void setAngle(float angle) { m_fAngle = angle; }
    /// 32 until set; a circle draws at most kMaxDrawnSegments of them.
    unsigned int getSegments() const { return m_uSegments; }
    void setSegments(unsigned int segments) { m_uSegments = segments; }
    bool isDrawLineToCenter() const { return m_bDrawLineToCenter; }
    void setDrawLineToCenter(bool drawLineToCenter) { m_bDrawLineToCenter = drawLineToCenter; }
    bool isFill() const { return m_bFill; }
    void setFill(bool fill) { m_bFill = fill; }

    /// The circle's own stretch, not the node's scale.
    void setScaleX(float scaleX) override { m_fCircleScaleX = scaleX; }
    float getScaleX() override { return m_fCircleScaleX; }
    void setScaleY(float scaleY) override { m_fCircleScaleY = scaleY; }
    float getScaleY() override { return m_fCircleScaleY; }

    /// More segments than this cannot be told apart on any screen; a larger
    /// count (a script's) would only cost memory in the drawing.
    static constexpr unsigned int kMaxDrawnSegments = 65536;

protected:
    void drawProc() override;

private:
    float m_fRadius = 0.0f;
    float m_fAngle = 0.0f;
    unsigned int m_uSegments = 32;
    bool m_bDrawLineToCenter = false;
    float m_fCircleScaleX = 1.0f;
    float m_fCircleScaleY = 1.0f;
    bool m_bFill = false;
};

} // namespace kite
