/*
 * Creates an atlas label from a character map and hands it to the label item, which does the rest
 * of the work. The create overloads lead to initWithString, the shorter one without a target.
 */
#include "kite/core/menu_nodes/KTMenuItemAtlasFont.h"

#include "kite/core/label_nodes/KTLabelAtlas.h"

namespace kite {

KTMenuItemAtlasFont* KTMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap)
{
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

KTMenuItemAtlasFont* KTMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap, KTObject* target,
                                                 SEL_MenuHandler selector)
{
    KTMenuItemAtlasFont* pRet = new KTMenuItemAtlasFont();
    return ktAutoreleasedIf(
        pRet, pRet->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector));
}

// The first character passes through unsigned char: code 200, which is -56 where char is signed,
// reaches the label as 200.
bool KTMenuItemAtlasFont::initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                         char startCharMap, KTObject* target, SEL_MenuHandler selector)
{
    // Sizes and the first character are the map's unsigned values.
    KTLabelAtlas* label = KTLabelAtlas::create(value, charMapFile, static_cast<unsigned int>(itemWidth),
                                               static_cast<unsigned int>(itemHeight),
                                               static_cast<unsigned char>(startCharMap));
    // The null test is needed because initWithLabel accepts null and would succeed with an item
    // that has no label.
    return label != nullptr && initWithLabel(label, target, selector);
}

} // namespace kite
