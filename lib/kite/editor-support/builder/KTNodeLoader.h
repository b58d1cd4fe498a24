#pragma once
// The base of the class loaders of .ktbi documents: creates the node of a
// record and reads its property block, decoding each value by its type,
// placing positions, sizes and scales against the parent, recording base
// values of animated properties, and handing each value to the handler of
// its type, which applies it by name. This base handles what every node has
// and keeps unknown integer, float, check and string properties as custom
// properties. One loader serves every node of its class: its only state is
// the custom properties of the node being read.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/editor-support/builder/KTBSelectorResolver.h"

#include <string>
#include <utility>

namespace kite {
class KTAnimation;
class KTDictionary;
class KTNode;
class KTSpriteFrame;
class KTTexture2D;
} // namespace kite

namespace kite::extension {

class KTBReader;

/// A resolved menu-item callback.
struct MenuBlockData
{
    SEL_MenuHandler mSELMenuHandler = nullptr;
    KTObject* mTarget = nullptr;
};

/// A resolved control callback with its control events (a bit set).
struct ControlBlockData
{
    SEL_KTControlHandler mSELKTControlHandler = nullptr;
    KTObject* mTarget = nullptr;
    int mControlEvents = 0;
};

class KTNodeLoader : public KTObject
{
public:
    using FloatPair = std::pair<float, float>;
    using BoolPair = std::pair<bool, bool>;
    using Color4FPair = std::pair<ktColor4F, ktColor4F>;

    /// Position types of the format.
    enum PositionType
    {
        kRelativeBottomLeft = 0,
        kRelativeTopLeft = 1,
        kRelativeTopRight = 2,
        kRelativeBottomRight = 3,
        kPercent = 4,
        kMultiplyResolution = 5,
    };

    KTNodeLoader();
    ~KTNodeLoader() override;

    /// createNode, and the custom properties emptied.
    virtual KTNode* loadNode(KTNode* pParent, KTBReader* pReader);
    /// Reads and applies the record's property block.
    virtual void parseNodeProperties(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    /// Integer, float, check and string properties no handler knew, by name.
    virtual KTDictionary* getCustomPropertyValues() { return m_pCustomProperties; }

    /// The position of the format's point of a type in a container.
    static KTPoint absolutePositionFor(const KTPoint& pt, int nType, const KTSize& containerSize,
                                       const char* pPropName);
    /// Scales both factors by the resolution scale when the type is 1, then
    /// sets them on the node.
    static void applyRelativeScale(KTNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName);

protected:
    /// A new autoreleased node of the loader's class.
    virtual KTNode* createNode(KTNode* pParent, KTBReader* pReader);

    virtual KTPoint parsePosition(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual KTPoint parsePoint(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual KTPoint parsePointLock(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual KTSize parseSize(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual FloatPair parseScaleLock(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual float parseFloat(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual float parseDegrees(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual float parseFloatScale(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual int parseInteger(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual int parseIntegerLabeled(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual FloatPair parseFloatVar(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual bool parseCheck(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual KTSpriteFrame* parseSpriteFrame(KTNode* pNode, KTNode* pParent, KTBReader* pReader,
                                            const char* pPropName);
    virtual KTAnimation* parseAnimation(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual KTTexture2D* parseTexture(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual unsigned char parseByte(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual ktColor3B parseColor3(KTNode* pNode, KTNode* pParent, KTBReader* pReader, const char* pPropName);
    virtual Color4FPair parseColor4FVar(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual BoolPair parseFlip(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual ktBlendFunc parseBlendFunc(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual std::string parseFntFile(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual std::string parseString(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual std::string parseText(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual std::string parseFontTTF(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    /// Null when the document is script-controlled or the name is not
    /// resolved; the caller owns the result.
    virtual MenuBlockData* parseBlock(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual ControlBlockData* parseBlockControl(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual KTNode* parseKTBFile(KTNode* pNode, KTNode* pParent, KTBReader* pReader);
    virtual FloatPair parseFloatXY(KTNode* pNode, KTNode* pParent, KTBReader* pReader);

    virtual void handlePosition(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint position,
                                          KTBReader* pReader);
    virtual void handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point,
                                       KTBReader* pReader);
    virtual void handlePointLock(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point,
                                           KTBReader* pReader);
    virtual void handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size,
                                      KTBReader* pReader);
    virtual void handleScaleLock(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                           FloatPair scaleLock, KTBReader* pReader);
    virtual void handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue,
                                       KTBReader* pReader);
    virtual void handleDegrees(KTNode* pNode, KTNode* pParent, const char* pPropName, float fDegrees,
                                         KTBReader* pReader);
    virtual void handleFloatScale(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue,
                                            KTBReader* pReader);
    virtual void handleInteger(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue,
                                         KTBReader* pReader);
    virtual void handleIntegerLabeled(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                                int nValue, KTBReader* pReader);
    virtual void handleFloatVar(KTNode* pNode, KTNode* pParent, const char* pPropName, FloatPair value,
                                          KTBReader* pReader);
    virtual void handleFloatXY(KTNode* pNode, KTNode* pParent, const char* pPropName, FloatPair value,
                                         KTBReader* pReader);
    virtual void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue,
                                       KTBReader* pReader);
    virtual void handleSpriteFrame(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                             KTSpriteFrame* pFrame, KTBReader* pReader);
    virtual void handleAnimation(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                           KTAnimation* pAnimation, KTBReader* pReader);
    virtual void handleTexture(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                         KTTexture2D* pTexture, KTBReader* pReader);
    virtual void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue,
                                      KTBReader* pReader);
    virtual void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color,
                                        KTBReader* pReader);
    virtual void handleColor4FVar(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                            Color4FPair colors, KTBReader* pReader);
    virtual void handleFlip(KTNode* pNode, KTNode* pParent, const char* pPropName, BoolPair flip,
                                      KTBReader* pReader);
    virtual void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                           ktBlendFunc blendFunc, KTBReader* pReader);
    virtual void handleFntFile(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                         const char* pFntFile, KTBReader* pReader);
    virtual void handleString(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pString,
                                        KTBReader* pReader);
    virtual void handleText(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pText,
                                      KTBReader* pReader);
    virtual void handleFontTTF(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                         const char* pFontTTF, KTBReader* pReader);
    virtual void handleBlock(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                       MenuBlockData* pBlockData, KTBReader* pReader);
    virtual void handleBlockControl(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                              ControlBlockData* pBlockControlData, KTBReader* pReader);
    virtual void handleKTBFile(KTNode* pNode, KTNode* pParent, const char* pPropName,
                                         KTNode* pKTBFileNode, KTBReader* pReader);

    /// The base line for a property name no handler of its type knows.
    static void logUnexpectedProperty(const char* pPropName);
    /// Keeps the value as a custom property of the node being read.
    void setCustomProperty(const char* pPropName, KTObject* pValue);

private:
    /// Reads one property record and hands its value to its handler when
    /// bApply; the owner of the value is the node given.
    void parseProperty(int nType, const std::string& name, KTNode* pNode, KTNode* pParent, bool bApply,
                       KTBReader* pReader);
    /// The animation manager's container size for pParent.
    static KTSize containerSizeOf(KTNode* pParent, KTBReader* pReader);
    static bool isAnimated(KTBReader* pReader, const char* pPropName);
    static void setBaseValue(KTBReader* pReader, KTObject* pValue, KTNode* pNode, const char* pPropName);

    KTDictionary* m_pCustomProperties = nullptr;
};

} // namespace kite::extension
