#pragma once
// An image file shown in a rich text as a sprite.

#include "kite/gui/RichElement.h"

#include <string>

namespace kite::ui {

class RichElementImage : public RichElement
{
public:
    /// Empty until init.
    RichElementImage() : RichElement(RICH_IMAGE) {}
    /// Autoreleased; a null path counts as empty.
    static RichElementImage* create(int tag, const kite::ktColor3B& color, GLubyte opacity, const char* filePath);

    using RichElement::init;
    bool init(int tag, const kite::ktColor3B& color, GLubyte opacity, const char* filePath);

    const std::string& getFilePath() const { return m_filePath; }

protected:

    std::string m_filePath;
};

} // namespace kite::ui
