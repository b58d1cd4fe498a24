#pragma once
// A run of system-font text in a rich text; a long run is split between
// characters where a line ends.

#include "kite/gui/RichElement.h"

#include <string>

namespace kite::ui {

class RichElementText : public RichElement
{
public:
    /// Empty until init.
    RichElementText() : RichElement(RICH_TEXT) {}
    /// Autoreleased; a null text or font name counts as empty.
    static RichElementText* create(int tag, const kite::ktColor3B& color, GLubyte opacity, const char* text,
                                   const char* fontName, float fontSize);

    using RichElement::init;
    bool init(int tag, const kite::ktColor3B& color, GLubyte opacity, const char* text, const char* fontName,
              float fontSize);

    /// UTF-8.
    const std::string& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    /// Points.
    float getFontSize() const { return m_fontSize; }

protected:

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
};

} // namespace kite::ui
