/*
 * Makes rich text elements that keep an image's path as text; no image is loaded here.
 */
#include "kite/gui/RichElementImage.h"

namespace kite::ui {

RichElementImage* RichElementImage::create(int tag, const ktColor3B& color, GLubyte opacity, const char* filePath)
{
    auto* element = new RichElementImage();
    return ktAutoreleasedIf(element, element->init(tag, color, opacity, filePath));
}

bool RichElementImage::init(int tag, const ktColor3B& color, GLubyte opacity, const char* filePath)
{
    RichElement::init(tag, color, opacity);
    // A std::string must not be built from null, so null becomes "".
    m_filePath = filePath != nullptr ? filePath : "";
    return true;
}

} // namespace kite::ui
