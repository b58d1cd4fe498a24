#pragma once
// The picture of a control switch: the "on" and "off" sprites (with their
// optional labels) side by side, shifted by the slider position and rendered
// into a texture of the mask's size, drawn cut to the mask's alpha; the
// thumb is a child on the seam. Every change of the slider position renders
// the texture again. Main thread only.

#include "kite/core/actions/KTActionTweenDelegate.h"
#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {
class KTLabelTTF;
class KTTexture2D;
} // namespace kite

namespace kite::extension {

class KTControlSwitchSprite : public KTSprite, public KTActionTweenDelegate
{
public:
    KTControlSwitchSprite() = default;
    ~KTControlSwitchSprite() override;

    /// Labels may be null. False when a sprite is null or the mask has no texture.
    bool initWithMaskSprite(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite, KTSprite* thumbSprite,
                            KTLabelTTF* onLabel, KTLabelTTF* offLabel);

    /// Limited to the off position..the on position; lays out again.
    virtual void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return m_fSliderXPosition; }
    virtual float getOnPosition() { return m_fOnPosition; }
    virtual void setOnPosition(float position) { m_fOnPosition = position; }
    virtual float getOffPosition() { return m_fOffPosition; }
    virtual void setOffPosition(float position) { m_fOffPosition = position; }
    virtual KTTexture2D* getMaskTexture() { return m_pMaskTexture; }
    virtual void setMaskTexture(KTTexture2D* texture);
    virtual GLuint getTextureLocation() { return m_uTextureLocation; }
    virtual void setTextureLocation(GLuint location) { m_uTextureLocation = location; }
    virtual GLuint getMaskLocation() { return m_uMaskLocation; }
    virtual void setMaskLocation(GLuint location) { m_uMaskLocation = location; }
    virtual KTSprite* getOnSprite() { return m_pOnSprite; }
    virtual void setOnSprite(KTSprite* sprite);
    virtual KTSprite* getOffSprite() { return m_pOffSprite; }
    virtual void setOffSprite(KTSprite* sprite);
    virtual KTSprite* getThumbSprite() { return m_pThumbSprite; }
    virtual void setThumbSprite(KTSprite* sprite);
    virtual KTLabelTTF* getOnLabel() { return m_pOnLabel; }
    virtual void setOnLabel(KTLabelTTF* label);
    virtual KTLabelTTF* getOffLabel() { return m_pOffLabel; }
    virtual void setOffLabel(KTLabelTTF* label);

    /// Places the halves, labels and thumb and renders the halves' texture.
    void needsLayout();
    /// The two-texture draw: the rendered halves cut by the mask's alpha.
    void draw() override;
    /// Any key moves the slider.
    void updateTweenAction(float value, const char* key) override;

private:
    float m_fSliderXPosition = 0;
    float m_fOnPosition = 0;
    float m_fOffPosition = 0;
    KTTexture2D* m_pMaskTexture = nullptr;
    GLuint m_uTextureLocation = 0;
    GLuint m_uMaskLocation = 0;
    KTSprite* m_pOnSprite = nullptr;
    KTSprite* m_pOffSprite = nullptr;
    KTSprite* m_pThumbSprite = nullptr;
    KTLabelTTF* m_pOnLabel = nullptr;
    KTLabelTTF* m_pOffLabel = nullptr;
};

} // namespace kite::extension
