#pragma once
// A textured ribbon that follows a moving point and fades out behind it.
// Setting its position does not move the node (it stays at its parent's
// origin): the position becomes the newest point of the ribbon, so the
// ribbon lives in the parent's coordinates. Every frame old points lose
// life (1 to 0 over the fade time) and a new point is appended when the
// position moved far enough. All arrays are allocated once, for
// int(fade x 60) + 2 points. Lengths in points, times in seconds.
// GL thread only.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

#include <vector>

namespace kite {

class KTMotionStreak : public KTNode, public KTTextureProtocol
{
public:
    /// The texture from the texture cache; null (logged) when the image does not load.
    static KTMotionStreak* create(float fade, float minSeg, float stroke, const ktColor3B& color,
                                  const char* path);
    /// Autoreleased; null (logged) for a null texture or a fade time that
    /// is not positive and finite.
    static KTMotionStreak* create(float fade, float minSeg, float stroke, const ktColor3B& color,
                                  KTTexture2D* texture);

    KTMotionStreak() = default;
    /// Releases the texture.
    ~KTMotionStreak() override;

    /// minSeg -1 means stroke / 5. Schedules the per-frame update.
    bool initWithFade(float fade, float minSeg, float stroke, const ktColor3B& color, KTTexture2D* texture);

    /// Colours the node and the existing points (their alpha stays).
    void tintWithColor(const ktColor3B& colors);
    /// Removes every point at once.
    void reset();

    /// The newest point of the ribbon; the node itself does not move.
    void setPosition(const KTPoint& position) override;
    /// Fades the points and appends the position when it moved far enough.
    void update(float delta) override;
    void draw() override;

    KTTexture2D* getTexture() override { return m_pTexture; }
    /// Retained.
    void setTexture(KTTexture2D* texture) override;
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    /// Always 0: the points carry their own alpha.
    GLubyte getOpacity() override { return 0; }
    void setOpacity(GLubyte) override {}
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    /// Only the newest segment's strip vertices are computed per new point.
    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool bFastMode) { m_bFastMode = bFastMode; }
    /// Set by the first setPosition; nothing updates before.
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool bStartingPositionInitialized)
    {
        m_bStartingPositionInitialized = bStartingPositionInitialized;
    }

private:
    /// Drops the points whose life ran out, keeping the rest in order.
    void fadePoints(float delta);
    /// Whether a point at the position is far enough from the last ones.
    bool shouldAppend() const;
    void appendPoint();

    bool m_bFastMode = false;
    bool m_bStartingPositionInitialized = false;
    /// Retained.
    KTTexture2D* m_pTexture = nullptr;
    ktBlendFunc m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    KTPoint m_tPositionR;
    float m_fStroke = 0;
    /// 1 / fade time.
    float m_fFadeDelta = 0;
    /// Squared.
    float m_fMinSeg = 0;
    unsigned int m_uMaxPoints = 0;
    unsigned int m_uNuPoints = 0;
    /// The point count when the texture coordinates were last computed.
    unsigned int m_uPreviousNuPoints = 0;
    /// The ribbon's centre line, oldest first.
    std::vector<KTPoint> m_pPointVertexes;
    /// Life left per point, 1 to 0.
    std::vector<float> m_pPointState;
    /// Two strip vertices per point.
    std::vector<ktVertex2F> m_pVertices;
    /// r, g, b, a for both strip vertices of a point.
    std::vector<GLubyte> m_pColorPointer;
    std::vector<ktTex2F> m_pTexCoords;
};

} // namespace kite
