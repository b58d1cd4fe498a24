/*
 * Creates a font-drawn label and sets its look, font, text, alignment and box from a document's
 * properties. Each handler compares the name exactly and then casts the node, which must be a
 * KTLabelTTF. Unknown sizes go on to KTNodeLoader; unknown names of the other kinds handled here
 * are logged. Alignments arrive as plain integers and pass through isEnumValue() before they are
 * cast.
 */
#include "kite/editor-support/builder/KTLabelTTFLoader.h"

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstring>

namespace kite::extension {

namespace {

// A document's value for an enumeration must be one of its values: any
// other is refused (the label keeps what it has), never cast.
bool isEnumValue(const char* pPropName, int nValue, int nLow, int nHigh)
{
    // Both ends are included: with bounds 0 and 2, the value 2 passes, while 3 and -1 are logged
    // and refused. The test assumes that the enumeration has no gaps between its bounds.
    if (nValue >= nLow && nValue <= nHigh)
        return true;
    KTLog("KTLabelTTFLoader: %s %d is not one of %d..%d; ignored", pPropName, nValue, nLow, nHigh);
    return false;
}

} // namespace

KTLabelTTFLoader* KTLabelTTFLoader::loader()
{
    auto* pLoader = new KTLabelTTFLoader();
    // The caller must retain the loader to keep it beyond the current autorelease pool.
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTLabelTTFLoader::createNode(KTNode*, KTBReader*)
{
    return KTLabelTTF::create();
}

void KTLabelTTFLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    if (std::strcmp(pPropName, "color") == 0)
        static_cast<KTLabelTTF*>(pNode)->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelTTFLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        static_cast<KTLabelTTF*>(pNode)->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelTTFLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTLabelTTF*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

// Takes the font's name; its size comes separately through handleFloatScale(), so neither handler
// may rely on the other having run.
void KTLabelTTFLoader::handleFontTTF(KTNode* pNode, KTNode*, const char* pPropName, const char* pFontTTF, KTBReader*)
{
    if (std::strcmp(pPropName, "fontName") == 0)
        static_cast<KTLabelTTF*>(pNode)->setFontName(pFontTTF);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelTTFLoader::handleText(KTNode* pNode, KTNode*, const char* pPropName, const char* pText, KTBReader*)
{
    if (std::strcmp(pPropName, "string") == 0)
        static_cast<KTLabelTTF*>(pNode)->setString(pText);
    else
        logUnexpectedProperty(pPropName);
}

// fValue reaches setFontSize() as received, so any scaling has to be done before this call.
void KTLabelTTFLoader::handleFloatScale(KTNode* pNode, KTNode*, const char* pPropName, float fValue, KTBReader*)
{
    if (std::strcmp(pPropName, "fontSize") == 0)
        static_cast<KTLabelTTF*>(pNode)->setFontSize(fValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTLabelTTFLoader::handleIntegerLabeled(KTNode* pNode, KTNode*, const char* pPropName, int nValue, KTBReader*)
{
    if (std::strcmp(pPropName, "horizontalAlignment") == 0) {
        // Left and Right stand for the lowest and highest values; an alignment added outside them
        // would be refused until these bounds are changed. A refused number ends here and is not
        // also reported as an unexpected property.
        if (isEnumValue(pPropName, nValue, kKTTextAlignmentLeft, kKTTextAlignmentRight))
            static_cast<KTLabelTTF*>(pNode)->setHorizontalAlignment(static_cast<KTTextAlignment>(nValue));
    } else if (std::strcmp(pPropName, "verticalAlignment") == 0) {
        // Checked against its own enumeration, because the number alone does not tell which of the
        // two alignments it belongs to.
        if (isEnumValue(pPropName, nValue, kKTVerticalTextAlignmentTop, kKTVerticalTextAlignmentBottom))
            static_cast<KTLabelTTF*>(pNode)->setVerticalAlignment(static_cast<KTVerticalTextAlignment>(nValue));
    } else {
        logUnexpectedProperty(pPropName);
    }
}

// "dimensions" is the label's text box, kept apart from the sizes of a plain node, which the base
// handles.
void KTLabelTTFLoader::handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "dimensions") == 0)
        static_cast<KTLabelTTF*>(pNode)->setDimensions(size);
    else
        KTNodeLoader::handleSize(pNode, pParent, pPropName, size, pReader);
}

} // namespace kite::extension
