/*
 * Creates a bitmap-font label and sets its colour, opacity, blending, font file and text from a
 * document's properties. Each handler accepts a single name, compared exactly and with case, and
 * logs any other rather than passing it to KTNodeLoader. The node is cast unchecked, so it must be
 * the label that createNode() made or another KTLabelBMFont.
 */
#include "kite/editor-support/builder/KTLabelBMFontLoader.h"

#include "kite/core/label_nodes/KTLabelBMFont.h"

#include <cstring>

namespace kite::extension {

KTLabelBMFontLoader* KTLabelBMFontLoader::loader()
{
    auto* pLoader = new KTLabelBMFontLoader();
    // The loader belongs to the autorelease pool on return; a caller that keeps it longer must
    // retain it.
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTLabelBMFontLoader::createNode(KTNode*, KTBReader*)
{
    return KTLabelBMFont::create();
}

void KTLabelBMFontLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    if (std::strcmp(pPropName, "color") == 0)
        static_cast<KTLabelBMFont*>(pNode)->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

// The byte is passed on as it stands, so opacity runs from 0 to 255.
void KTLabelBMFontLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        static_cast<KTLabelBMFont*>(pNode)->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelBMFontLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTLabelBMFont*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelBMFontLoader::handleFntFile(KTNode* pNode, KTNode*, const char* pPropName, const char* pFntFile, KTBReader*)
{
    // The reader has already put the document's root path before the file.
    if (std::strcmp(pPropName, "fntFile") == 0)
        static_cast<KTLabelBMFont*>(pNode)->setFntFile(pFntFile);
    else
        logUnexpectedProperty(pPropName);
}

// The property is called "string" but arrives as the text kind, so it is handled here and not in a
// handleString() override.
void KTLabelBMFontLoader::handleText(KTNode* pNode, KTNode*, const char* pPropName, const char* pText, KTBReader*)
{
    if (std::strcmp(pPropName, "string") == 0)
        static_cast<KTLabelBMFont*>(pNode)->setString(pText);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension
