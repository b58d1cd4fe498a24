#pragma once
// One run of a rich text: its bytes (UTF-8) and how they are drawn.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

#include <string>

namespace kite {

class TextInfo : public KTObject
{
public:
    /// Autoreleased; size 0, no font, empty text, black.
    static TextInfo* create();

    float fontSize = 0; // points
    std::string fontName;
    std::string text;
    ktColor3B color = {0, 0, 0};
};

} // namespace kite
