#pragma once
// Text drawn from a character-map image: each byte picks a cell of fixed
// size, counted from the start character. Draws nothing until
// setProperty gives it the map. Main thread only.

#include "kite/gui/Widget.h"

namespace kite::ui {

class UIKTLabelAtlas;

class LabelAtlas : public Widget
{
public:
    /// A new autoreleased label; null when init fails.
    static LabelAtlas* create();

    /// Item sizes in pixels; the first character of startCharMap is drawn
    /// by the map's first cell (an empty string means code 0).
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setStringValue(const std::string& value);
    const char* getStringValue();

    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The renderer's size.
    const kite::KTSize& getContentSize() const override;
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    UIKTLabelAtlas* m_labelAtlasRenderer = nullptr;
    std::string m_stringValue;
    std::string m_charMapFileName;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    std::string m_startCharMap;
};

} // namespace kite::ui
