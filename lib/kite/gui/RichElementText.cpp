/*
 * Fills a text element from C strings, which init copies, so the caller's buffers need not outlive
 * the call.
 */
#include "kite/gui/RichElementText.h"

namespace kite::ui {

RichElementText* RichElementText::create(int tag, const ktColor3B& color, GLubyte opacity, const char* text,
                                         const char* fontName, float fontSize)
{
    auto* element = new RichElementText();
    return ktAutoreleasedIf(element, element->init(tag, color, opacity, text, fontName, fontSize));
}

bool RichElementText::init(int tag, const ktColor3B& color, GLubyte opacity, const char* text, const char* fontName,
                           float fontSize)
{
    RichElement::init(tag, color, opacity);
    // The null tests matter because building a std::string from a null pointer is undefined.
    m_text = text != nullptr ? text : "";
    m_fontName = fontName != nullptr ? fontName : "";
    m_fontSize = fontSize;
    return true;
}

} // namespace kite::ui
