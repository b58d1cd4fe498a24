/*
 * Boxes a copy of the colour; a caller keeping the box must retain it.
 */
#include "kite/editor-support/builder/ktColor3BWapper.h"

namespace kite::extension {

ktColor3BWapper* ktColor3BWapper::create(const ktColor3B& color)
{
    auto* pBox = new ktColor3BWapper();
    pBox->m_color = color;
    pBox->autorelease();
    return pBox;
}

} // namespace kite::extension
