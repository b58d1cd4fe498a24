#pragma once
// The two-state toggle: a background box with a cross on top, which a
// completed tap switches; one listener hears whether the box became
// selected or unselected (after the touch listener's TOUCH_EVENT_ENDED).
// Five sprites: box, box while pressed, cross, and the disabled box and
// cross. Main thread only.

#include "kite/gui/Widget.h"

namespace kite {
class KTSprite;
}

namespace kite::ui {

/// The check box's events (script constants).
enum CheckBoxEventType {
    CHECKBOX_STATE_EVENT_SELECTED = 0,
    CHECKBOX_STATE_EVENT_UNSELECTED = 1,
};

typedef void (kite::KTObject::*SEL_SelectedStateEvent)(kite::KTObject*, CheckBoxEventType);
#define checkboxselectedeventselector(_SELECTOR) static_cast<kite::ui::SEL_SelectedStateEvent>(&_SELECTOR)

class CheckBox : public Widget
{
public:
    /// A new autoreleased check box, unselected and touch enabled; null when init fails.
    static CheckBox* create();

    bool init() override;

    /// The five loads in order, all with the type.
    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    // Null or empty names change nothing.
    void loadTextureBackGround(const char* backGround, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* backGroundSelected, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* cross, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureSourceType texType = UI_TEX_TYPE_LOCAL);

    /// Shows or hides the cross; no event.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_isSelected; }
    /// Replaces the listener; the target is not retained.
    void addEventListenerCheckBox(kite::KTObject* target, SEL_SelectedStateEvent selector);

    /// Toggles on a release over the box; a release elsewhere sends nothing.
    void onTouchEnded(kite::KTTouch* touch, kite::KTEvent* event) override;
    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The box's size.
    const kite::KTSize& getContentSize() const override;
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    enum Image { kBox, kBoxSelected, kCross, kBoxDisabled, kCrossDisabled, kImageCount };
    void loadImage(Image image, const char* name, TextureSourceType texType);
    void fitImage(Image image);
    void selectedEvent(CheckBoxEventType type);
    template <typename F> void forEachImage(F f);

    kite::KTSprite* m_images[kImageCount] = {};
    std::string m_files[kImageCount];
    TextureSourceType m_texTypes[kImageCount] = {};
    bool m_isSelected = true;
    /// Not retained.
    kite::KTObject* m_selectedStateEventListener = nullptr;
    SEL_SelectedStateEvent m_selectedStateEventSelector = nullptr;
};

} // namespace kite::ui
