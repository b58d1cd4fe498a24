#pragma once
// Stands in for UILabel: a view that shows one text in the system font of a
// size, a colour and an alignment. It only keeps them. Main thread only.

#include "kite/host/View.h"

#include <string>

namespace kite {

class Label : public View
{
public:
    /// NSTextAlignment values.
    enum Alignment
    {
        kAlignmentLeft = 0,
        kAlignmentCenter = 1,
        kAlignmentRight = 2,
    };

    explicit Label(const Rect& frame) : View(frame) {}

    const std::string& getText() const { return m_sText; }
    void setText(const std::string& text) { m_sText = text; }
    /// The system font's size in points; 17 unless set.
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float size) { m_fFontSize = size; }
    const Color& getTextColor() const { return m_tTextColor; }
    void setTextColor(const Color& color) { m_tTextColor = color; }
    int getTextAlignment() const { return m_nAlignment; }
    void setTextAlignment(int alignment) { m_nAlignment = alignment; }

private:
    std::string m_sText;
    float m_fFontSize = 17;
    Color m_tTextColor = Color::black();
    int m_nAlignment = kAlignmentLeft;
};

} // namespace kite
