/*
 * Stores the common values that derived elements hand up from their init.
 */
#include "kite/gui/RichElement.h"

namespace kite::ui {

bool RichElement::init(int tag, const ktColor3B& color, GLubyte opacity)
{
    m_tag = tag;
    m_color = color;
    m_opacity = opacity;
    return true;
}

} // namespace kite::ui
