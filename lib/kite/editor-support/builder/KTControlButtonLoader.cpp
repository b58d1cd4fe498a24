/*
 * Creates a button and applies a document's properties to it, with one handler for each kind of
 * value. Per-state properties carry the state in the name, which stateFor() splits off before the
 * handler calls the matching setter. Names that the check, string, point and size handlers do not
 * know go on to KTControlLoader; the font, float, sprite frame and colour handlers log them
 * instead. The handlers cast the node without a test, so it must be a KTControlButton such as
 * createNode() makes.
 */
#include "kite/editor-support/builder/KTControlButtonLoader.h"

#include "kite/core/objects/KTString.h"
#include "kite/gui/KTControlButton.h"

#include <cstring>

namespace kite::extension {

namespace {

/// Whether pPropName is base followed by "|1", "|2" or "|3", and the
/// control state that suffix selects (normal, highlighted, disabled).
bool stateFor(const char* pPropName, const char* pBase, KTControlState& state)
{
    // For "title|2" and base "title", nBase is 5: index 5 holds the bar, index 6 the digit and
    // index 7 the terminator, which gives the highlighted state. "titleTTF|1" fails against
    // "title" because index 5 is 'T', so bases that begin alike do not catch each other's names.
    const size_t nBase = std::strlen(pBase);
    // The order of the tests keeps the reads inside the string: a matching prefix proves that
    // index nBase exists, the bar proves the next one, and a non-terminator there proves the last.
    // "title|" therefore stops at index 6.
    if (std::strncmp(pPropName, pBase, nBase) != 0 || pPropName[nBase] != '|' || pPropName[nBase + 1] == '\0' ||
        pPropName[nBase + 2] != '\0')
        return false;
    switch (pPropName[nBase + 1]) {
    case '1':
        state = KTControlStateNormal;
        return true;
    case '2':
        state = KTControlStateHighlighted;
        return true;
    case '3':
        state = KTControlStateDisabled;
        return true;
    // A suffix such as "|4" has the right shape but no state; state stays unwritten and the caller
    // treats the name as unknown.
    default:
        return false;
    }
}

} // namespace

KTControlButtonLoader* KTControlButtonLoader::loader()
{
    auto* pLoader = new KTControlButtonLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTControlButtonLoader::createNode(KTNode*, KTBReader*)
{
    return KTControlButton::create();
}

void KTControlButtonLoader::handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "zoomOnTouchDown") == 0)
        static_cast<KTControlButton*>(pNode)->setZoomOnTouchDown(bValue);
    else
        KTControlLoader::handleCheck(pNode, pParent, pPropName, bValue, pReader);
}

void KTControlButtonLoader::handleString(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pString, KTBReader* pReader)
{
    // Uninitialised until stateFor() returns true, so it may be read only in that branch.
    KTControlState state;
    if (stateFor(pPropName, "title", state))
        static_cast<KTControlButton*>(pNode)->setTitleForState(KTString::create(pString), state);
    else
        KTControlLoader::handleString(pNode, pParent, pPropName, pString, pReader);
}

void KTControlButtonLoader::handleFontTTF(KTNode* pNode, KTNode*, const char* pPropName, const char* pFontTTF, KTBReader*)
{
    KTControlState state;
    if (stateFor(pPropName, "titleTTF", state))
        static_cast<KTControlButton*>(pNode)->setTitleTTFForState(pFontTTF, state);
    else
        logUnexpectedProperty(pPropName);
}

void KTControlButtonLoader::handleFloatScale(KTNode* pNode, KTNode*, const char* pPropName, float fValue, KTBReader*)
{
    KTControlState state;
    if (stateFor(pPropName, "titleTTFSize", state))
        static_cast<KTControlButton*>(pNode)->setTitleTTFSizeForState(fValue, state);
    else
        logUnexpectedProperty(pPropName);
}

void KTControlButtonLoader::handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "labelAnchorPoint") == 0)
        static_cast<KTControlButton*>(pNode)->setLabelAnchorPoint(point);
    else
        KTControlLoader::handlePoint(pNode, pParent, pPropName, point, pReader);
}

void KTControlButtonLoader::handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader)
{
    // The key is spelled with a single r and must equal the property name exactly; respelling it
    // would send the size to the base loader.
    if (std::strcmp(pPropName, "preferedSize") == 0)
        static_cast<KTControlButton*>(pNode)->setPreferredSize(size);
    else
        KTControlLoader::handleSize(pNode, pParent, pPropName, size, pReader);
}

void KTControlButtonLoader::handleSpriteFrame(KTNode* pNode, KTNode*, const char* pPropName, KTSpriteFrame* pFrame, KTBReader*)
{
    KTControlState state;
    // The name is tested before the frame, so an unknown name is logged even when the frame is
    // null. A known name with a null frame leaves the button's background as it was, without a log
    // line.
    if (!stateFor(pPropName, "backgroundSpriteFrame", state))
        logUnexpectedProperty(pPropName);
    else if (pFrame != nullptr)
        static_cast<KTControlButton*>(pNode)->setBackgroundSpriteFrameForState(pFrame, state);
}

void KTControlButtonLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    KTControlState state;
    if (stateFor(pPropName, "titleColor", state))
        static_cast<KTControlButton*>(pNode)->setTitleColorForState(color, state);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension
