#pragma once
// Shows part of a sprite as a progress indicator: radial (a pie sweeping
// clockwise from 12 o'clock around the midpoint) or bar (a rectangle growing
// from the midpoint along the bar change rate). It draws its own vertices
// built from the sprite's quad; the sprite is not a child and is not drawn.
// Points given in the sprite's unit square run from (0, 0) bottom left to
// (1, 1) top right; the percentage runs 0-100. GL thread only.
//
// Only setPercentage rebuilds the vertices: after a change of sprite, type
// or direction nothing is drawn until the percentage changes.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"

#include <vector>

namespace kite {

class KTSprite;

/// Kinds of progress timer (script constants).
enum KTProgressTimerType {
    kKTProgressTimerTypeRadial = 0,
    kKTProgressTimerTypeBar = 1,
};

class KTProgressTimer : public KTNode
{
public:
    /// A new autoreleased timer over the sprite; null (logged) for a null sprite.
    static KTProgressTimer* create(KTSprite* sp);

    KTProgressTimer() = default;
    /// Releases the sprite.
    ~KTProgressTimer() override;

    /// Radial, 0 %, midpoint (0.5, 0.5), bar change rate (1, 1), anchor
    /// (0.5, 0.5); false for a null sprite.
    bool initWithSprite(KTSprite* sp);

    KTProgressTimerType getType() const { return m_eType; }
    /// A new type drops the vertices.
    void setType(KTProgressTimerType type);
    float getPercentage() const { return m_fPercentage; }
    /// Clamped to 0-100; a new value rebuilds the vertices.
    void setPercentage(float fPercentage);
    KTSprite* getSprite() const { return m_pSprite; }
    /// Retained; takes the sprite's content size and drops the vertices. A
    /// null sprite is refused with a log line.
    void setSprite(KTSprite* pSprite);
    /// Counter-clockwise for radial timers, from the far side for bars; a
    /// new value drops the vertices.
    void setReverseProgress(bool reverse);
    /// The same flag, stored only.
    bool isReverseDirection() const { return m_bReverseDirection; }
    void setReverseDirection(bool value) { m_bReverseDirection = value; }

    /// The sprite's colour and opacity; setting them also recolours the vertices.
    const ktColor3B& getColor() override;
    GLubyte getOpacity() override;
    void setColor(const ktColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    /// Where the radial sweep turns and the bar grows from; stored with each
    /// component clamped to 0-1.
    virtual KTPoint getMidpoint() { return m_tMidpoint; }
    virtual void setMidpoint(const KTPoint& point);
    /// The share of the growth per axis for bars: (1, 0) horizontal, (0, 1)
    /// vertical, (1, 1) both.
    virtual KTPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(const KTPoint& rate) { m_tBarChangeRate = rate; }

    void draw() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    void dropVertexData() { m_tVertexData.clear(); }
    /// The corner of the sweep order i (0-3, after the reverse flag); (0, 0) beyond.
    KTPoint boundaryTexCoord(unsigned int index) const;
    ktTex2F textureCoordFromAlphaPoint(KTPoint alpha) const;
    ktVertex2F vertexFromAlphaPoint(const KTPoint& alpha) const;
    ktV2F_C4B_T2F vertexAt(const KTPoint& alpha) const;

    KTProgressTimerType m_eType = kKTProgressTimerTypeRadial;
    float m_fPercentage = 0;
    /// Retained.
    KTSprite* m_pSprite = nullptr;
    std::vector<ktV2F_C4B_T2F> m_tVertexData;
    KTPoint m_tMidpoint;
    KTPoint m_tBarChangeRate;
    bool m_bReverseDirection = false;
};

} // namespace kite
