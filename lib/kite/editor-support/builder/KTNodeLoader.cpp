/*
 * Reads a node's property records from a builder document and applies them to the node.
 * parseNodeProperties walks the records, and parseProperty picks a pair of methods by type code: a
 * parse method consumes the value, then a handle method applies it by name. The value is read even
 * when its handler is skipped, because a record carries no length to jump by. Subclasses override
 * handle methods for their own names and pass on the rest. Animated properties also leave a base
 * value with the animation manager. loadNode comes first, since it creates the node and empties
 * the custom properties.
 */
#include "kite/editor-support/builder/KTNodeLoader.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/core/sprite_nodes/KTAnimationCache.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBFile.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTBValue.h"
#include "kite/editor-support/builder/ktColor3BWapper.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace kite::extension {

namespace {

// Type codes as stored in the property records. parseProperty switches on them to choose which
// values to read, so a renumbered entry would make existing documents decode wrongly.
enum PropertyType
{
    kPropPosition = 0,
    kPropSize = 1,
    kPropPoint = 2,
    kPropPointLock = 3,
    kPropScaleLock = 4,
    kPropDegrees = 5,
    kPropInteger = 6,
    kPropFloat = 7,
    kPropFloatVar = 8,
    kPropCheck = 9,
    kPropSpriteFrame = 10,
    kPropTexture = 11,
    kPropByte = 12,
    kPropColor3 = 13,
    kPropColor4FVar = 14,
    kPropFlip = 15,
    kPropBlendFunc = 16,
    kPropFntFile = 17,
    kPropText = 18,
    kPropFontTTF = 19,
    kPropIntegerLabeled = 20,
    kPropBlock = 21,
    kPropAnimation = 22,
    kPropKTBFile = 23,
    kPropString = 24,
    kPropBlockControl = 25,
    kPropFloatScale = 26,
    kPropFloatXY = 27,
};

enum SizeType
{
    kSizeAbsolute = 0,
    kSizePercent = 1,
    kSizeRelativeContainer = 2,
    kSizeHorizontalPercent = 3,
    kSizeVerticalPercent = 4,
    kSizeMultiplyResolution = 5,
};

enum TargetType
{
    kTargetNone = 0,
    kTargetDocumentRoot = 1,
    kTargetOwner = 2,
};

constexpr int kScaleMultiplyResolution = 1;

/// A share of a length in percent, cut to a whole number toward zero.
float percentOf(float fLength, float fPercent)
{
    // 50 percent of 481 is 240.5 and becomes 240; -240.5 would become -240, since trunc drops the
    // fraction on either side of zero.
    return std::trunc(fLength * fPercent / 100.0f);
}

/// The text after the last "/".
std::string lastPathComponent(const std::string& path)
{
    // "anims/walk.plist" gives "walk.plist", a path without a slash comes back whole, and one
    // ending in a slash gives an empty string.
    const size_t nSlash = path.rfind('/');
    return nSlash == std::string::npos ? path : path.substr(nSlash + 1);
}

/// The names a document root lets an embedding document override.
KTArray* overridableNamesOf(KTNode* pNode)
{
    // The list lives in the root's user object, so that slot is taken on a document root with
    // extra properties. The cast gives null when the slot is empty or holds something else.
    return dynamic_cast<KTArray*>(pNode->getUserObject());
}

bool listsName(KTArray* pNames, const std::string& name)
{
    if (pNames == nullptr)
        return false;
    for (unsigned int i = 0; i < pNames->count(); ++i) {
        auto* pName = dynamic_cast<KTString*>(pNames->objectAtIndex(i));
        if (pName != nullptr && name == pName->getCString())
            return true;
    }
    return false;
}

/// Where a block's callback goes: the document root or the owner.
KTObject* blockTargetFor(int nTargetType, KTBReader* pReader)
{
    if (nTargetType == kTargetDocumentRoot)
        return pReader->getAnimationManager()->getRootNode();
    if (nTargetType == kTargetOwner)
        return pReader->getOwner();
    return nullptr;
}

} // namespace

KTNodeLoader::KTNodeLoader()
{
    m_pCustomProperties = new KTDictionary();
}

KTNodeLoader::~KTNodeLoader()
{
    m_pCustomProperties->release();
}

KTNode* KTNodeLoader::loadNode(KTNode* pParent, KTBReader* pReader)
{
    KTNode* pNode = createNode(pParent, pReader);
    // A loader can build several nodes in turn. Without this, custom values of the previous node
    // would still be there for the new one, so they have to be collected before the next loadNode.
    m_pCustomProperties->removeAllObjects();
    return pNode;
}

KTNode* KTNodeLoader::createNode(KTNode*, KTBReader*)
{
    return KTNode::create();
}

// Reads both counts first, then the regular records followed by the extra ones. Each record is a
// type, a name, a platform byte and a value, read in that order. With 3 regular and 2 extra
// records, indices 0 to 2 are regular and 3 and 4 are extra.
void KTNodeLoader::parseNodeProperties(KTNode* pNode, KTNode* pParent, KTBReader* pReader)
{
    const unsigned int nRegular = pReader->readCount();
    const unsigned int nExtra = pReader->readCount();
    const unsigned long nTotal = static_cast<unsigned long>(nRegular) + nExtra;
    for (unsigned long i = 0; i < nTotal; ++i) {
        const bool bExtra = i >= nRegular;
        const int nType = pReader->readCodedInt(false);
        const std::string name = pReader->readStringRef();
        const unsigned char platform = pReader->readByteValue();
        // Records with another platform byte are still parsed below, which moves the reader on to
        // the next record, but their value is not given to a handler.
        bool bApply = platform == 0 || platform == 1;

        KTNode* pTarget = pNode;
        auto* pFile = dynamic_cast<KTBFile*>(pNode);
        // Extra records play two roles. On a KTBFile they are overrides aimed at the embedded
        // root; on the root of the current document they declare which names an outer document may
        // override. On another node they are treated like regular ones. The KTBFile test comes
        // first, so a root that itself embeds a document takes the override path.
        if (bExtra && pFile != nullptr && pFile->getEmbeddedNode() != nullptr) {
            // An embedding overrides only what the embedded root listed.
            pTarget = pFile->getEmbeddedNode();
            bApply = bApply && listsName(overridableNamesOf(pTarget), name);
        } else if (bExtra && pNode == pReader->getAnimationManager()->getRootNode()) {
            KTArray* pNames = overridableNamesOf(pNode);
            if (pNames == nullptr) {
                // The list is created at the first extra record; a root without extra records gets
                // none here and so offers no overrides.
                pNames = KTArray::create();
                pNode->setUserObject(pNames);
            }
            // Listing a name does not depend on the platform byte. The value itself still goes
            // through parseProperty as the root's own setting.
            pNames->addObject(KTString::create(name));
        }
        parseProperty(nType, name, pTarget, pParent, bApply, pReader);
    }
}

// Each known case consumes the whole value first and tests bApply second. With the read under the
// test, a skipped value would stay in the stream and be taken for the next record. Texts passed to
// handlers belong to locals, so a handler has to copy what it keeps.
void KTNodeLoader::parseProperty(int nType, const std::string& name, KTNode* pNode, KTNode* pParent, bool bApply,
                                 KTBReader* pReader)
{
    const char* pName = name.c_str();
    switch (nType) {
    case kPropPosition: {
        // The name goes along because an animated property needs it to record its base value;
        // types parsed without a name record none.
        const KTPoint position = parsePosition(pNode, pParent, pReader, pName);
        if (bApply)
            handlePosition(pNode, pParent, pName, position, pReader);
        break;
    }
    case kPropPoint: {
        const KTPoint point = parsePoint(pNode, pParent, pReader);
        if (bApply)
            handlePoint(pNode, pParent, pName, point, pReader);
        break;
    }
    case kPropPointLock: {
        const KTPoint point = parsePointLock(pNode, pParent, pReader);
        if (bApply)
            handlePointLock(pNode, pParent, pName, point, pReader);
        break;
    }
    case kPropSize: {
        const KTSize size = parseSize(pNode, pParent, pReader);
        if (bApply)
            handleSize(pNode, pParent, pName, size, pReader);
        break;
    }
    case kPropScaleLock: {
        const FloatPair scale = parseScaleLock(pNode, pParent, pReader, pName);
        if (bApply)
            handleScaleLock(pNode, pParent, pName, scale, pReader);
        break;
    }
    case kPropFloat: {
        const float fValue = parseFloat(pNode, pParent, pReader);
        if (bApply)
            handleFloat(pNode, pParent, pName, fValue, pReader);
        break;
    }
    case kPropFloatXY: {
        const FloatPair value = parseFloatXY(pNode, pParent, pReader);
        if (bApply)
            handleFloatXY(pNode, pParent, pName, value, pReader);
        break;
    }
    case kPropDegrees: {
        const float fDegrees = parseDegrees(pNode, pParent, pReader, pName);
        if (bApply)
            handleDegrees(pNode, pParent, pName, fDegrees, pReader);
        break;
    }
    case kPropFloatScale: {
        const float fValue = parseFloatScale(pNode, pParent, pReader);
        if (bApply)
            handleFloatScale(pNode, pParent, pName, fValue, pReader);
        break;
    }
    case kPropInteger: {
        const int nValue = parseInteger(pNode, pParent, pReader);
        if (bApply)
            handleInteger(pNode, pParent, pName, nValue, pReader);
        break;
    }
    case kPropIntegerLabeled: {
        const int nValue = parseIntegerLabeled(pNode, pParent, pReader);
        if (bApply)
            handleIntegerLabeled(pNode, pParent, pName, nValue, pReader);
        break;
    }
    case kPropFloatVar: {
        const FloatPair value = parseFloatVar(pNode, pParent, pReader);
        if (bApply)
            handleFloatVar(pNode, pParent, pName, value, pReader);
        break;
    }
    case kPropCheck: {
        const bool bValue = parseCheck(pNode, pParent, pReader, pName);
        if (bApply)
            handleCheck(pNode, pParent, pName, bValue, pReader);
        break;
    }
    case kPropSpriteFrame: {
        KTSpriteFrame* pFrame = parseSpriteFrame(pNode, pParent, pReader, pName);
        if (bApply)
            handleSpriteFrame(pNode, pParent, pName, pFrame, pReader);
        break;
    }
    case kPropAnimation: {
        KTAnimation* pAnimation = parseAnimation(pNode, pParent, pReader);
        if (bApply)
            handleAnimation(pNode, pParent, pName, pAnimation, pReader);
        break;
    }
    case kPropTexture: {
        KTTexture2D* pTexture = parseTexture(pNode, pParent, pReader);
        if (bApply)
            handleTexture(pNode, pParent, pName, pTexture, pReader);
        break;
    }
    case kPropByte: {
        const unsigned char byValue = parseByte(pNode, pParent, pReader, pName);
        if (bApply)
            handleByte(pNode, pParent, pName, byValue, pReader);
        break;
    }
    case kPropColor3: {
        const ktColor3B color = parseColor3(pNode, pParent, pReader, pName);
        if (bApply)
            handleColor3(pNode, pParent, pName, color, pReader);
        break;
    }
    case kPropColor4FVar: {
        const Color4FPair colors = parseColor4FVar(pNode, pParent, pReader);
        if (bApply)
            handleColor4FVar(pNode, pParent, pName, colors, pReader);
        break;
    }
    case kPropFlip: {
        const BoolPair flip = parseFlip(pNode, pParent, pReader);
        if (bApply)
            handleFlip(pNode, pParent, pName, flip, pReader);
        break;
    }
    case kPropBlendFunc: {
        const ktBlendFunc blendFunc = parseBlendFunc(pNode, pParent, pReader);
        if (bApply)
            handleBlendFunc(pNode, pParent, pName, blendFunc, pReader);
        break;
    }
    case kPropFntFile: {
        // The root path is put in front here: parseFntFile returns the path as stored, and the
        // handler gets the full one.
        const std::string fntFile = pReader->getKTBRootPath() + parseFntFile(pNode, pParent, pReader);
        if (bApply)
            handleFntFile(pNode, pParent, pName, fntFile.c_str(), pReader);
        break;
    }
    case kPropFontTTF: {
        const std::string font = parseFontTTF(pNode, pParent, pReader);
        if (bApply)
            handleFontTTF(pNode, pParent, pName, font.c_str(), pReader);
        break;
    }
    case kPropString: {
        const std::string text = parseString(pNode, pParent, pReader);
        if (bApply)
            handleString(pNode, pParent, pName, text.c_str(), pReader);
        break;
    }
    case kPropText: {
        const std::string text = parseText(pNode, pParent, pReader);
        if (bApply)
            handleText(pNode, pParent, pName, text.c_str(), pReader);
        break;
    }
    case kPropBlock: {
        // parseBlock allocates the data and the unique_ptr frees it at the end of the case, so a
        // handler copies out what it needs. Null is passed on, and an overriding handler has to
        // check for it.
        std::unique_ptr<MenuBlockData> block(parseBlock(pNode, pParent, pReader));
        if (bApply)
            handleBlock(pNode, pParent, pName, block.get(), pReader);
        break;
    }
    case kPropBlockControl: {
        std::unique_ptr<ControlBlockData> block(parseBlockControl(pNode, pParent, pReader));
        // Unlike the menu block above, a control callback that did not resolve never reaches its
        // handler.
        if (bApply && block != nullptr)
            handleBlockControl(pNode, pParent, pName, block.get(), pReader);
        break;
    }
    case kPropKTBFile: {
        KTNode* pFileNode = parseKTBFile(pNode, pParent, pReader);
        if (bApply)
            handleKTBFile(pNode, pParent, pName, pFileNode, pReader);
        break;
    }
    default:
        KTLog("Unexpected property type: '%d'!\n", nType);
        // The value's size is unknown: nothing after it can be decoded.
        pReader->fail(nullptr);
    }
}

KTSize KTNodeLoader::containerSizeOf(KTNode* pParent, KTBReader* pReader)
{
    return pReader->getAnimationManager()->getContainerSize(pParent);
}

bool KTNodeLoader::isAnimated(KTBReader* pReader, const char* pPropName)
{
    const std::set<std::string>* pNames = pReader->getAnimatedPropertyNames();
    return pNames != nullptr && pNames->count(pPropName) > 0;
}

void KTNodeLoader::setBaseValue(KTBReader* pReader, KTObject* pValue, KTNode* pNode, const char* pPropName)
{
    pReader->getAnimationManager()->setBaseValue(pValue, pNode, pPropName);
}

// Turns a stored offset into a point measured from the container's bottom left corner. In a 480 by
// 320 container the stored point (10, 20) becomes (10, 300) from the top left, (470, 300) from the
// top right and (470, 20) from the bottom right. As percentages, (50, 25) becomes (240, 80).
KTPoint KTNodeLoader::absolutePositionFor(const KTPoint& pt, int nType, const KTSize& containerSize, const char*)
{
    const float fW = containerSize.width;
    const float fH = containerSize.height;
    switch (nType) {
    case kRelativeBottomLeft:
        return pt;
    case kRelativeTopLeft:
        return KTPoint(pt.x, fH - pt.y);
    case kRelativeTopRight:
        return KTPoint(fW - pt.x, fH - pt.y);
    case kRelativeBottomRight:
        return KTPoint(fW - pt.x, pt.y);
    case kPercent:
        return KTPoint(percentOf(fW, pt.x), percentOf(fH, pt.y));
    case kMultiplyResolution: {
        const float fScale = KTBReader::getResolutionScale();
        return KTPoint(pt.x * fScale, pt.y * fScale);
    }
    // An unknown type gives the origin and logs nothing.
    default:
        return KTPoint(0, 0);
    }
}

// Sets both scale factors on the node. The parameters are copies, so the multiplication here does
// not change the caller's values, which parseScaleLock relies on.
void KTNodeLoader::applyRelativeScale(KTNode* pNode, float fScaleX, float fScaleY, int nType, const char*)
{
    if (nType == kScaleMultiplyResolution) {
        fScaleX *= KTBReader::getResolutionScale();
        fScaleY *= KTBReader::getResolutionScale();
    }
    pNode->setScaleX(fScaleX);
    pNode->setScaleY(fScaleY);
}

KTPoint KTNodeLoader::parsePosition(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName)
{
    const float fX = pReader->readTypedFloat();
    const float fY = pReader->readTypedFloat();
    const int nType = pReader->readCodedInt(false);
    const KTPoint position = absolutePositionFor(KTPoint(fX, fY), nType, containerSizeOf(pParent, pReader), pPropName);
    pNode->setPosition(position);
    // The base value keeps the stored numbers and their type, not the resolved point. For a
    // percent position of (50, 25) in a 480 by 320 container it holds 50, 25 and the type, not 240
    // and 80.
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, KTArray::create(KTBValue::create(fX), KTBValue::create(fY), KTBValue::create(nType), nullptr),
                     pNode, pPropName);
    return position;
}

// Two separate locals fix the order of the reads; as arguments of one call they could be evaluated
// in either order, which might swap x and y.
KTPoint KTNodeLoader::parsePoint(KTNode*, KTNode*, KTBReader* pReader)
{
    const float fX = pReader->readTypedFloat();
    const float fY = pReader->readTypedFloat();
    return KTPoint(fX, fY);
}

KTPoint KTNodeLoader::parsePointLock(KTNode* pNode, KTNode* pParent, KTBReader* pReader)
{
    return parsePoint(pNode, pParent, pReader);
}

// Resolves a stored size against the parent's container. With a container of 480 by 320, a stored
// (50, 25) gives (240, 80) as percent, (430, 295) as relative to the container, (240, 25) as
// horizontal percent and (50, 80) as vertical percent.
KTSize KTNodeLoader::parseSize(KTNode*, KTNode* pParent, KTBReader* pReader)
{
    float fWidth = pReader->readTypedFloat();
    float fHeight = pReader->readTypedFloat();
    const int nType = pReader->readCodedInt(false);
    const KTSize container = containerSizeOf(pParent, pReader);
    switch (nType) {
    case kSizeAbsolute:
        break;
    case kSizePercent:
        fWidth = percentOf(container.width, fWidth);
        fHeight = percentOf(container.height, fHeight);
        break;
    case kSizeRelativeContainer:
        fWidth = container.width - fWidth;
        fHeight = container.height - fHeight;
        break;
    case kSizeHorizontalPercent:
        fWidth = percentOf(container.width, fWidth);
        break;
    case kSizeVerticalPercent:
        fHeight = percentOf(container.height, fHeight);
        break;
    case kSizeMultiplyResolution:
        fWidth *= KTBReader::getResolutionScale();
        fHeight *= KTBReader::getResolutionScale();
        break;
    // An unknown type is logged and the stored numbers are used as an absolute size.
    default:
        KTLog("Unknown KTB type.");
        break;
    }
    return KTSize(fWidth, fHeight);
}

// Returns the final factors for the handler, while the animation manager gets the stored ones.
// With a resolution scale of 2 and a stored 1.5 under kScaleMultiplyResolution, the base value
// holds 1.5 and the type, and the returned factor is 3.
KTNodeLoader::FloatPair KTNodeLoader::parseScaleLock(KTNode* pNode, KTNode*, KTBReader* pReader,
                                                     const char* pPropName)
{
    float fX = pReader->readTypedFloat();
    float fY = pReader->readTypedFloat();
    const int nType = pReader->readCodedInt(false);
    applyRelativeScale(pNode, fX, fY, nType, pPropName);
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, KTArray::create(KTBValue::create(fX), KTBValue::create(fY), KTBValue::create(nType), nullptr),
                     pNode, pPropName);
    // This has to stay below the base value, which would otherwise hold factors already multiplied
    // next to a type that asks for multiplying.
    if (nType == kScaleMultiplyResolution) {
        fX *= KTBReader::getResolutionScale();
        fY *= KTBReader::getResolutionScale();
    }
    return FloatPair(fX, fY);
}

float KTNodeLoader::parseFloat(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readTypedFloat();
}

float KTNodeLoader::parseDegrees(KTNode* pNode, KTNode*, KTBReader* pReader, const char* pPropName)
{
    const float fDegrees = pReader->readTypedFloat();
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, KTBValue::create(fDegrees), pNode, pPropName);
    return fDegrees;
}

// The scale type is consumed even when it changes nothing. With a resolution scale of 2, a stored
// 12 gives 24 under kScaleMultiplyResolution and 12 under another type.
float KTNodeLoader::parseFloatScale(KTNode*, KTNode*, KTBReader* pReader)
{
    const float fValue = pReader->readTypedFloat();
    const int nType = pReader->readCodedInt(false);
    return nType == kScaleMultiplyResolution ? fValue * KTBReader::getResolutionScale() : fValue;
}

int KTNodeLoader::parseInteger(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readCodedInt(true);
}

int KTNodeLoader::parseIntegerLabeled(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readCodedInt(true);
}

KTNodeLoader::FloatPair KTNodeLoader::parseFloatVar(KTNode*, KTNode*, KTBReader* pReader)
{
    const float fValue = pReader->readTypedFloat();
    const float fVariance = pReader->readTypedFloat();
    return FloatPair(fValue, fVariance);
}

bool KTNodeLoader::parseCheck(KTNode* pNode, KTNode*, KTBReader* pReader, const char* pPropName)
{
    const bool bValue = pReader->readBoolValue();
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, KTBValue::create(bValue), pNode, pPropName);
    return bValue;
}

// Both strings are read before the test for an empty file name, so that a record without a frame
// is still consumed in full. It then returns null, and an animated property gets no base value.
KTSpriteFrame* KTNodeLoader::parseSpriteFrame(KTNode* pNode, KTNode*, KTBReader* pReader, const char* pPropName)
{
    const std::string spriteSheet = pReader->readStringRef();
    const std::string file = pReader->readStringRef();
    if (file.empty())
        return nullptr;
    KTSpriteFrame* pFrame = pReader->spriteFrameFor(spriteSheet, file);
    if (pFrame != nullptr && isAnimated(pReader, pPropName))
        setBaseValue(pReader, pFrame, pNode, pPropName);
    return pFrame;
}

// Reads the animation file and the animation name, keeping the last path part of each. The file
// has to be added to the shared cache before the name is looked up. An empty name returns null
// without loading a file.
KTAnimation* KTNodeLoader::parseAnimation(KTNode*, KTNode*, KTBReader* pReader)
{
    const std::string file = lastPathComponent(pReader->getKTBRootPath() + pReader->readStringRef());
    const std::string name = lastPathComponent(pReader->readStringRef());
    if (name.empty())
        return nullptr;
    KTAnimationCache* pCache = KTAnimationCache::sharedAnimationCache();
    pCache->addAnimationsWithFile(file.c_str());
    return pCache->animationByName(name.c_str());
}

KTTexture2D* KTNodeLoader::parseTexture(KTNode*, KTNode*, KTBReader* pReader)
{
    const std::string path = pReader->getKTBRootPath() + pReader->readStringRef();
    return path.empty() ? nullptr : KTTextureCache::sharedTextureCache()->addImage(path.c_str());
}

unsigned char KTNodeLoader::parseByte(KTNode* pNode, KTNode*, KTBReader* pReader, const char* pPropName)
{
    const unsigned char byValue = pReader->readByteValue();
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, KTBValue::create(byValue), pNode, pPropName);
    return byValue;
}

ktColor3B KTNodeLoader::parseColor3(KTNode* pNode, KTNode*, KTBReader* pReader, const char* pPropName)
{
    ktColor3B color;
    color.r = pReader->readByteValue();
    color.g = pReader->readByteValue();
    color.b = pReader->readByteValue();
    if (isAnimated(pReader, pPropName))
        setBaseValue(pReader, ktColor3BWapper::create(color), pNode, pPropName);
    return color;
}

// The record holds eight floats, four for the first colour and then four for the second. They go
// into an array first because the two constructor arguments may be evaluated in either order,
// which could swap the colours.
KTNodeLoader::Color4FPair KTNodeLoader::parseColor4FVar(KTNode*, KTNode*, KTBReader* pReader)
{
    float fValues[8];
    for (float& fValue : fValues)
        fValue = pReader->readTypedFloat();
    return Color4FPair(ktColor4F{fValues[0], fValues[1], fValues[2], fValues[3]},
                       ktColor4F{fValues[4], fValues[5], fValues[6], fValues[7]});
}

KTNodeLoader::BoolPair KTNodeLoader::parseFlip(KTNode*, KTNode*, KTBReader* pReader)
{
    const bool bFlipX = pReader->readBoolValue();
    const bool bFlipY = pReader->readBoolValue();
    return BoolPair(bFlipX, bFlipY);
}

// The source factor comes before the destination factor. Both numbers are cast to GLenum without a
// mapping, so the document has to store OpenGL's own constants.
ktBlendFunc KTNodeLoader::parseBlendFunc(KTNode*, KTNode*, KTBReader* pReader)
{
    ktBlendFunc blendFunc;
    blendFunc.src = static_cast<GLenum>(pReader->readCodedInt(false));
    blendFunc.dst = static_cast<GLenum>(pReader->readCodedInt(false));
    return blendFunc;
}

std::string KTNodeLoader::parseFntFile(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readStringRef();
}

std::string KTNodeLoader::parseString(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readStringRef();
}

std::string KTNodeLoader::parseText(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readStringRef();
}

std::string KTNodeLoader::parseFontTTF(KTNode*, KTNode*, KTBReader* pReader)
{
    return pReader->readStringRef();
}

// Turns a callback name and a target code into a target and selector pair. The result is null when
// there is no target, the name is empty, nothing resolves it, or a script handles the callbacks.
// Otherwise the caller owns the returned object, whose target is a plain pointer.
MenuBlockData* KTNodeLoader::parseBlock(KTNode* pNode, KTNode*, KTBReader* pReader)
{
    const std::string selectorName = pReader->readStringRef();
    const int nTargetType = pReader->readCodedInt(false);
    if (nTargetType == kTargetNone)
        return nullptr;
    // In script mode no selector is resolved. Node, name and events are appended together, one
    // entry to each list, to keep the lists in step. A target code other than the document root
    // goes to the owner lists.
    if (pReader->isScriptControlled()) {
        if (nTargetType == kTargetDocumentRoot) {
            pReader->appendDocumentCallbackNode(pNode);
            pReader->appendDocumentCallbackName(selectorName);
            pReader->appendDocumentCallbackControlEvents(1);
        } else {
            pReader->appendOwnerCallbackNode(pNode);
            pReader->appendOwnerCallbackName(selectorName);
            pReader->appendOwnerCallbackControlEvents(1);
        }
        return nullptr;
    }
    KTObject* pTarget = blockTargetFor(nTargetType, pReader);
    if (pTarget == nullptr || selectorName.empty())
        return nullptr;
    SEL_MenuHandler selector = nullptr;
    // The target itself gets the first chance to resolve the name, if it is a KTBSelectorResolver.
    // The reader's resolver is asked only when that gave null.
    if (auto* pResolver = dynamic_cast<KTBSelectorResolver*>(pTarget))
        selector = pResolver->onResolveKTBMenuItemSelector(pTarget, selectorName.c_str());
    if (selector == nullptr && pReader->getKTBSelectorResolver() != nullptr)
        selector = pReader->getKTBSelectorResolver()->onResolveKTBMenuItemSelector(pTarget, selectorName.c_str());
    if (selector == nullptr)
        return nullptr;
    auto* pBlock = new MenuBlockData();
    pBlock->mSELMenuHandler = selector;
    pBlock->mTarget = pTarget;
    return pBlock;
}

// Works like parseBlock, with the control events as a third field. That field has to be read
// before the first return, or a record without a target would leave it behind in the stream.
ControlBlockData* KTNodeLoader::parseBlockControl(KTNode* pNode, KTNode*, KTBReader* pReader)
{
    const std::string selectorName = pReader->readStringRef();
    const int nTargetType = pReader->readCodedInt(false);
    const int nControlEvents = pReader->readCodedInt(false);
    if (nTargetType == kTargetNone)
        return nullptr;
    if (pReader->isScriptControlled()) {
        if (nTargetType == kTargetDocumentRoot) {
            pReader->appendDocumentCallbackNode(pNode);
            pReader->appendDocumentCallbackName(selectorName);
            pReader->appendDocumentCallbackControlEvents(nControlEvents);
        } else {
            pReader->appendOwnerCallbackNode(pNode);
            pReader->appendOwnerCallbackName(selectorName);
            pReader->appendOwnerCallbackControlEvents(nControlEvents);
        }
        return nullptr;
    }
    KTObject* pTarget = blockTargetFor(nTargetType, pReader);
    if (pTarget == nullptr || selectorName.empty())
        return nullptr;
    SEL_KTControlHandler selector = nullptr;
    if (auto* pResolver = dynamic_cast<KTBSelectorResolver*>(pTarget))
        selector = pResolver->onResolveKTBControlSelector(pTarget, selectorName.c_str());
    if (selector == nullptr && pReader->getKTBSelectorResolver() != nullptr)
        selector = pReader->getKTBSelectorResolver()->onResolveKTBControlSelector(pTarget, selectorName.c_str());
    if (selector == nullptr)
        return nullptr;
    auto* pBlock = new ControlBlockData();
    pBlock->mSELKTControlHandler = selector;
    pBlock->mTarget = pTarget;
    pBlock->mControlEvents = nControlEvents;
    return pBlock;
}

// The record holds just a reference to another document. The reader is given the parent of this
// node, not the node itself, as the parent to load under.
KTNode* KTNodeLoader::parseKTBFile(KTNode*, KTNode* pParent, KTBReader* pReader)
{
    return pReader->readSubDocument(pReader->readStringRef(), pParent);
}

KTNodeLoader::FloatPair KTNodeLoader::parseFloatXY(KTNode*, KTNode*, KTBReader* pReader)
{
    const float fX = pReader->readTypedFloat();
    const float fY = pReader->readTypedFloat();
    return FloatPair(fX, fY);
}

void KTNodeLoader::logUnexpectedProperty(const char* pPropName)
{
    KTLog("Unexpected property: '%s'!\n", pPropName);
}

// Keeps a value under a name the loader does not know. It stays until the next loadNode on this
// loader clears the dictionary.
void KTNodeLoader::setCustomProperty(const char* pPropName, KTObject* pValue)
{
    m_pCustomProperties->setObject(pValue, pPropName);
}

void KTNodeLoader::handlePosition(KTNode* pNode, KTNode*, const char* pPropName, KTPoint position, KTBReader*)
{
    if (std::strcmp(pPropName, "position") == 0)
        pNode->setPosition(position);
    else
        logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handlePoint(KTNode* pNode, KTNode*, const char* pPropName, KTPoint point, KTBReader*)
{
    if (std::strcmp(pPropName, "anchorPoint") == 0)
        pNode->setAnchorPoint(point);
    else
        logUnexpectedProperty(pPropName);
}

// No name of this kind is known here, so each one is reported. The value has been read by then,
// which means that an unexpected name costs a log line but does not disturb the records after it.
void KTNodeLoader::handlePointLock(KTNode*, KTNode*, const char* pPropName, KTPoint, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleSize(KTNode* pNode, KTNode*, const char* pPropName, KTSize size, KTBReader*)
{
    if (std::strcmp(pPropName, "contentSize") == 0)
        pNode->setContentSize(size);
    else
        logUnexpectedProperty(pPropName);
}

// The factors already include the resolution scale from parseScaleLock and must not be multiplied
// by it again.
void KTNodeLoader::handleScaleLock(KTNode* pNode, KTNode*, const char* pPropName, FloatPair scaleLock, KTBReader*)
{
    if (std::strcmp(pPropName, "scale") == 0) {
        pNode->setScaleX(scaleLock.first);
        pNode->setScaleY(scaleLock.second);
    } else {
        logUnexpectedProperty(pPropName);
    }
}

// No float name is known here, so each one becomes a custom value. A subclass has to test for its
// own names before passing the call on.
void KTNodeLoader::handleFloat(KTNode*, KTNode*, const char* pPropName, float fValue, KTBReader*)
{
    setCustomProperty(pPropName, KTBValue::create(fValue));
}

void KTNodeLoader::handleDegrees(KTNode* pNode, KTNode*, const char* pPropName, float fDegrees, KTBReader*)
{
    if (std::strcmp(pPropName, "rotation") == 0)
        pNode->setRotation(fDegrees);
    else if (std::strcmp(pPropName, "rotationX") == 0)
        pNode->setRotationX(fDegrees);
    else if (std::strcmp(pPropName, "rotationY") == 0)
        pNode->setRotationY(fDegrees);
    else
        logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleFloatScale(KTNode*, KTNode*, const char* pPropName, float, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleInteger(KTNode* pNode, KTNode*, const char* pPropName, int nValue, KTBReader*)
{
    if (std::strcmp(pPropName, "tag") == 0)
        pNode->setTag(nValue);
    else
        setCustomProperty(pPropName, KTBValue::create(nValue));
}

void KTNodeLoader::handleIntegerLabeled(KTNode*, KTNode*, const char* pPropName, int, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleFloatVar(KTNode*, KTNode*, const char* pPropName, FloatPair, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleFloatXY(KTNode* pNode, KTNode*, const char* pPropName, FloatPair value, KTBReader*)
{
    if (std::strcmp(pPropName, "skew") == 0) {
        pNode->setSkewX(value.first);
        pNode->setSkewY(value.second);
    } else {
        logUnexpectedProperty(pPropName);
    }
}

// KTMenuItemLoader passes names other than isEnabled on to this method, so "visible" works for
// menu items too. Names unknown here become custom values, and a misspelt one therefore gives no
// log line.
void KTNodeLoader::handleCheck(KTNode* pNode, KTNode*, const char* pPropName, bool bValue, KTBReader*)
{
    if (std::strcmp(pPropName, "visible") == 0)
        pNode->setVisible(bValue);
    else if (std::strcmp(pPropName, "ignoreAnchorPointForPosition") == 0)
        pNode->ignoreAnchorPointForPosition(bValue);
    else
        setCustomProperty(pPropName, KTBValue::create(bValue));
}

// KTMenuItemImageLoader overrides this for its frames. An override has to expect a null frame,
// which parseSpriteFrame returns for an empty file name.
void KTNodeLoader::handleSpriteFrame(KTNode*, KTNode*, const char* pPropName, KTSpriteFrame*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleAnimation(KTNode*, KTNode*, const char* pPropName, KTAnimation*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleTexture(KTNode*, KTNode*, const char* pPropName, KTTexture2D*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleByte(KTNode*, KTNode*, const char* pPropName, unsigned char, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleColor3(KTNode*, KTNode*, const char* pPropName, ktColor3B, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleColor4FVar(KTNode*, KTNode*, const char* pPropName, Color4FPair, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleFlip(KTNode*, KTNode*, const char* pPropName, BoolPair, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleBlendFunc(KTNode*, KTNode*, const char* pPropName, ktBlendFunc, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

// An override gets the path with the document root path in front, valid only during the call.
void KTNodeLoader::handleFntFile(KTNode*, KTNode*, const char* pPropName, const char*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleString(KTNode*, KTNode*, const char* pPropName, const char* pString, KTBReader*)
{
    setCustomProperty(pPropName, KTBValue::create(pString));
}

void KTNodeLoader::handleText(KTNode*, KTNode*, const char* pPropName, const char*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

void KTNodeLoader::handleFontTTF(KTNode*, KTNode*, const char* pPropName, const char*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

// An override may get a null block and must not keep the pointer, as parseProperty deletes the
// block after the call. KTMenuItemLoader passes on the target and selector instead.
void KTNodeLoader::handleBlock(KTNode*, KTNode*, const char* pPropName, MenuBlockData*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

// parseProperty calls this only with a block that resolved, and deletes the block after the call.
void KTNodeLoader::handleBlockControl(KTNode*, KTNode*, const char* pPropName, ControlBlockData*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

// The base loader does nothing with the embedded document's node, so a subclass has to override
// this to make use of it.
void KTNodeLoader::handleKTBFile(KTNode*, KTNode*, const char* pPropName, KTNode*, KTBReader*)
{
    logUnexpectedProperty(pPropName);
}

} // namespace kite::extension
