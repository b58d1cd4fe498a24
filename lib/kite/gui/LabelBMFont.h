#pragma once
// Text in a bitmap font. The text is kept from the start and shown once a
// font file is given; each font file gives the widget a fresh renderer.
// Main thread only.

#include "kite/gui/Widget.h"

namespace kite {
class KTLabelBMFont;
}

namespace kite::ui {

class LabelBMFont : public Widget
{
public:
    /// A new autoreleased label; null when init fails.
    static LabelBMFont* create();

    /// Null or empty names change nothing.
    void setFntFile(const char* fileName);
    /// Null changes nothing.
    void setText(const char* value);
    const char* getStringValue() const { return m_stringValue.c_str(); }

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
    kite::KTLabelBMFont* m_labelBMFontRenderer = nullptr;
    bool m_fntFileHasInit = false;
    std::string m_fntFileName;
    std::string m_stringValue;
};

} // namespace kite::ui
