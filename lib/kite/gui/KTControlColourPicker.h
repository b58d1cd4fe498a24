#pragma once
// Picks a colour in HSV terms: a hue ring around a saturation and
// brightness square, both drawn from the sprite sheet
// "extensions/KTControlColourPickerSpriteSheet.plist". The picker keeps the
// HSV value, shows its RGB equivalent as its own node colour (read it with
// getColor) and sends value changed when the user moves either part. Main
// thread only.

#include "kite/gui/KTControl.h"
#include "kite/gui/KTControlUtils.h"

namespace kite {
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlHuePicker;
class KTControlSaturationBrightnessPicker;

class KTControlColourPicker : public KTControl
{
public:
    static KTControlColourPicker* create();
    KTControlColourPicker() = default;
    /// Takes its background and both parts off their parents.
    ~KTControlColourPicker() override;

    bool init() override;
    /// Moves both parts to the colour; sends nothing.
    void setColor(const ktColor3B& colorValue) override;
    /// Also enables or disables both parts.
    void setEnabled(bool bEnabled) override;
    /// Refused: the parts take touches themselves.
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;

    virtual KTControlSaturationBrightnessPicker* getColourPicker() { return m_pColourPicker; }
    virtual void setColourPicker(KTControlSaturationBrightnessPicker* picker);
    virtual KTControlHuePicker* getHuePicker() { return m_pHuePicker; }
    virtual void setHuePicker(KTControlHuePicker* picker);
    virtual KTSprite* getBackground() { return m_pBackground; }
    virtual void setBackground(KTSprite* sprite);
    const HSV& getHSV() const { return m_hsv; }

    // Value-changed bindings on the two parts.
    void hueSliderValueChanged(KTObject* sender, KTControlEvent controlEvent);
    void colourSliderValueChanged(KTObject* sender, KTControlEvent controlEvent);

private:
    void updateControlPicker();
    void updateHueAndControlPicker();

    HSV m_hsv;
    KTControlSaturationBrightnessPicker* m_pColourPicker = nullptr;
    KTControlHuePicker* m_pHuePicker = nullptr;
    KTSprite* m_pBackground = nullptr;
};

} // namespace kite::extension
