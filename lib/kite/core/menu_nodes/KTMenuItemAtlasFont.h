#pragma once
// A label item over a new atlas label of a character map.

#include "kite/core/menu_nodes/KTMenuItemLabel.h"

namespace kite {

class KTMenuItemAtlasFont : public KTMenuItemLabel
{
public:
    /// Null when the character map does not load.
    static KTMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startCharMap);
    static KTMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startCharMap, KTObject* target, SEL_MenuHandler selector);

    bool initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, KTObject* target, SEL_MenuHandler selector);
};

} // namespace kite
