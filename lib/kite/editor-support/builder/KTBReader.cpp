/*
 * Turns the bytes of a .ktbi document into a node tree and fills an animation manager with its
 * sequences and keyframes. load fetches the file, readFromData resets the cursor, and readDocument
 * takes header, string table, sequences and node graph in that order, because later parts name
 * strings by their index in the table. The reads share one cursor, a byte position plus a bit
 * position within that byte. An embedded document gets a child reader of its own, which shares the
 * parent's dictionary of managers and its set of paths in progress. Malformed data throws
 * DocumentRefused, which readDocument turns into a null root.
 */
#include "kite/editor-support/builder/KTBReader.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBFile.h"
#include "kite/editor-support/builder/KTBKeyframe.h"
#include "kite/editor-support/builder/KTBMemberVariableAssigner.h"
#include "kite/editor-support/builder/KTBSequence.h"
#include "kite/editor-support/builder/KTBSequenceProperty.h"
#include "kite/editor-support/builder/KTBValue.h"
#include "kite/editor-support/builder/KTData.h"
#include "kite/editor-support/builder/KTNodeLoader.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"
#include "kite/editor-support/builder/KTNodeLoaderListener.h"
#include "kite/editor-support/builder/ktColor3BWapper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kite::extension {

namespace {

/// Thrown by KTBReader::fail and caught where a document's reading starts:
/// everything made so far is autoreleased, so unwinding loses nothing.
struct DocumentRefused
{
};

// One value shared by all readers, not a setting of a single one.
float s_fResolutionScale = 1.0f;
/// Sub-documents nested deeper than this are refused: a chain of distinct
/// documents that long is a malformed or hostile update.
constexpr int kMaxDepth = 16;
constexpr unsigned char kMagic[4] = {'i', 'b', 'k', 't'};

// Who receives a named node. With kTargetNone the record holds no member name at all, so
// readNodeGraph must not try to read one.
enum TargetType
{
    kTargetNone = 0,
    kTargetDocumentRoot = 1,
    kTargetOwner = 2,
};

// These numbers come from the file and choose how many bytes readKeyframe takes, so changing one
// would misread existing documents.
enum PropertyType
{
    kPropPosition = 0,
    kPropPointLock = 3,
    kPropScaleLock = 4,
    kPropDegrees = 5,
    kPropCheck = 9,
    kPropSpriteFrame = 10,
    kPropByte = 12,
    kPropColor3 = 13,
    kPropFloatXY = 27,
};

// The length test comes first because the subtraction would wrap for a text shorter than the
// suffix, such as "a" against ".ktbi".
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The caller owns the returned reference, which is what the members need: the destructor releases
// them.
KTArray* newArray()
{
    auto* pArray = new KTArray();
    pArray->init();
    return pArray;
}

void releaseIfSet(KTObject* pObject)
{
    if (pObject != nullptr)
        pObject->release();
}

KTArray* stringsToArray(const std::vector<std::string>& strings)
{
    KTArray* pArray = KTArray::create();
    for (const std::string& text : strings)
        pArray->addObject(KTString::create(text));
    return pArray;
}

/// Drops the override lists that property reading leaves on document roots.
void clearUserObjects(KTNode* pNode)
{
    pNode->setUserObject(nullptr);
    KTArray* pChildren = pNode->getChildren();
    if (pChildren == nullptr)
        return;
    for (unsigned int i = 0; i < pChildren->count(); ++i)
        clearUserObjects(static_cast<KTNode*>(pChildren->objectAtIndex(i)));
}

} // namespace

// Only the library is retained. The assigner, resolver and listener are plain pointers that the
// destructor leaves alone, so they must outlive the reader.
KTBReader::KTBReader(KTNodeLoaderLibrary* pLibrary, KTBMemberVariableAssigner* pMemberVariableAssigner,
                     KTBSelectorResolver* pSelectorResolver, KTNodeLoaderListener* pListener)
    : m_pNodeLoaderListener(pListener), m_pMemberVariableAssigner(pMemberVariableAssigner),
      m_pSelectorResolver(pSelectorResolver)
{
    ktAssignRetained(m_pNodeLoaderLibrary, pLibrary);
    createCollections();
}

KTBReader::KTBReader()
{
    createCollections();
}

// Makes the reader of an embedded document. The set of loaded sheets is copied, so a sheet the
// child loads stays unknown to the parent, while the set of paths in progress is shared, so both
// see the same chain of open documents. The depth grows by one with each level, and
// readSubDocument checks it against kMaxDepth.
KTBReader::KTBReader(KTBReader* pParent)
    : m_setLoadedSpriteSheets(pParent->m_setLoadedSpriteSheets),
      m_pNodeLoaderListener(pParent->m_pNodeLoaderListener),
      m_pMemberVariableAssigner(pParent->m_pMemberVariableAssigner),
      m_pSelectorResolver(pParent->m_pSelectorResolver), m_strKTBRootPath(pParent->m_strKTBRootPath),
      m_pInProgress(pParent->m_pInProgress), m_nDepth(pParent->m_nDepth + 1)
{
    ktAssignRetained(m_pNodeLoaderLibrary, pParent->m_pNodeLoaderLibrary);
    createCollections();
}

KTBReader::~KTBReader()
{
    // The casts give the braced list a single element type. Some members may still be null, such
    // as the two arrays that are made just for script-controlled documents.
    for (KTObject* pObject : {static_cast<KTObject*>(m_pOwner), static_cast<KTObject*>(m_pData),
                              static_cast<KTObject*>(m_pNodeLoaderLibrary), static_cast<KTObject*>(m_pOwnerOutletNodes),
                              static_cast<KTObject*>(m_pNodesWithAnimationManagers),
                              static_cast<KTObject*>(m_pAnimationManagersForNodes),
                              static_cast<KTObject*>(m_pOwnerCallbackNodes),
                              static_cast<KTObject*>(m_pOwnerCallbackControlEvents),
                              static_cast<KTObject*>(m_pAnimationManager),
                              static_cast<KTObject*>(m_pAnimationManagers)})
        releaseIfSet(pObject);
}

// Each reader makes a manager of its own and owns a reference to it. The window size is a first
// value, which readFromData or readSubDocument replaces before reading.
void KTBReader::createCollections()
{
    m_pOwnerOutletNodes = newArray();
    m_pOwnerCallbackNodes = newArray();
    m_pOwnerCallbackControlEvents = newArray();
    m_pAnimationManager = new KTBAnimationManager();
    m_pAnimationManager->setRootContainerSize(KTDirector::sharedDirector()->getWinSize());
}

KTNode* KTBReader::load(const char* pFile)
{
    return load(pFile, nullptr);
}

KTNode* KTBReader::load(const char* pFile, KTObject* pOwner)
{
    return load(pFile, pOwner, KTDirector::sharedDirector()->getWinSize());
}

// Returns null for a null or empty name, an unreadable file or a refused document.
KTNode* KTBReader::load(const char* pFile, KTObject* pOwner, const KTSize& parentSize)
{
    if (pFile == nullptr || *pFile == '\0')
        return nullptr;
    std::string name = pFile;
    // "menu" becomes "menu.ktbi" and "menu.ktbi" stays as it is. The test minds case, so
    // "menu.KTBI" would become "menu.KTBI.ktbi".
    if (!endsWith(name, ".ktbi"))
        name += ".ktbi";
    const std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    KTData* pData = readFileData(fullPath);
    if (pData == nullptr)
        return nullptr;
    // The document's own path goes in first, so an embedded document that refers back to it is
    // caught in readSubDocument.
    m_pInProgress = std::make_shared<std::set<std::string>>();
    m_pInProgress->insert(fullPath);
    KTNode* pRoot = readFromData(pData, pOwner, parentSize);
    m_pInProgress.reset();
    // Drops the reference that readFileData handed over. The reader took one of its own in
    // readFromData, so m_pBytes stays valid.
    pData->release();
    return pRoot;
}

// The caller owns the result: load releases it, while readSubDocument passes the reference on to
// the child reader. A file that can't be read gives null.
KTData* KTBReader::readFileData(const std::string& fullPath)
{
    unsigned long nSize = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
        KTFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &nSize), &std::free);
    if (bytes == nullptr)
        return nullptr;
    return new KTData(bytes.get(), nSize);
}

KTNode* KTBReader::readFromData(KTData* pData, KTObject* pOwner, const KTSize& parentSize)
{
    ktAssignRetained(m_pData, pData);
    m_pBytes = pData->getBytes();
    m_nSize = pData->getSize();
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    setOwner(pOwner);
    // Must be set before reading, since readSubDocument falls back on this size when an embedded
    // document has no parent node.
    m_pAnimationManager->setRootContainerSize(parentSize);
    setAnimationManagers(KTDictionary::create());

    KTNode* pRoot = readDocument(true);
    // An id of -1 means that no sequence starts by itself. A script-controlled document isn't
    // started here either, whatever its id.
    if (pRoot != nullptr && m_pAnimationManager->getAutoPlaySequenceId() != -1 && !m_bScriptControlled)
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(m_pAnimationManager->getAutoPlaySequenceId(),
                                                                    0.0f);
    // The two arrays are made anew so that pairs from an earlier document don't pile up. They run
    // in parallel: the manager at index i belongs to the node at index i.
    if (m_bScriptControlled) {
        releaseIfSet(m_pNodesWithAnimationManagers);
        releaseIfSet(m_pAnimationManagersForNodes);
        m_pNodesWithAnimationManagers = newArray();
        m_pAnimationManagersForNodes = newArray();
    }
    if (pRoot == nullptr)
        return nullptr;
    // The integer keys are the addresses of document roots, as stored by readDocument, and are
    // cast back here. Each root then carries its manager as its user object.
    KTDICT_FOREACH(m_pAnimationManagers, pElement)
    {
        auto* pNode = reinterpret_cast<KTNode*>(pElement->getIntKey());
        KTObject* pManager = pElement->getObject();
        pNode->setUserObject(pManager);
        if (m_bScriptControlled) {
            m_pNodesWithAnimationManagers->addObject(pNode);
            m_pAnimationManagersForNodes->addObject(pManager);
        }
    }
    return pRoot;
}

// The calls must follow the order of the file, as each starts where the one before left the
// cursor. A refusal skips the rest, so a failed document never registers its manager. Other
// exceptions pass through.
KTNode* KTBReader::readDocument(bool bCleanUp)
{
    KTNode* pRoot = nullptr;
    try {
        readHeader();
        readStringCache();
        readSequences();
        readNodeGraph(nullptr, pRoot);
    } catch (const DocumentRefused&) {
        return nullptr;
    }
    m_pAnimationManagers->setObject(m_pAnimationManager, reinterpret_cast<intptr_t>(pRoot));
    // Only the outermost document asks for this, because the walk goes down through the whole
    // tree, embedded roots included. It has to run before readFromData stores the managers as user
    // objects, or it would wipe them.
    if (bCleanUp)
        clearUserObjects(pRoot);
    return pRoot;
}

// Never returns, so callers go on without testing a result. A null reason logs nothing, for
// callers that have logged a message of their own or refuse silently.
void KTBReader::fail(const char* pReason)
{
    if (pReason != nullptr)
        KTLog("KTBReader: %s", pReason);
    throw DocumentRefused();
}

// Ensures that nBytes can be read at the cursor. Testing nBytes against the size first keeps the
// subtraction from wrapping. With 10 bytes of data and 4 wanted, a cursor of 6 passes and 7 fails.
void KTBReader::require(unsigned long nBytes)
{
    if (m_nCurrentByte < 0 || nBytes > m_nSize || static_cast<unsigned long>(m_nCurrentByte) > m_nSize - nBytes)
        fail("the document ends early");
}

// Takes bits from the lowest upward, so a byte of 0x06 yields 0, 1, 1 and then five zeros. The
// cursor moves to the next byte after the eighth bit.
bool KTBReader::readBit()
{
    require(1);
    const bool bBit = (m_pBytes[m_nCurrentByte] >> m_nCurrentBit) & 1;
    if (++m_nCurrentBit >= 8) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return bBit;
}

// Skips what is left of a partly read byte and does nothing on a byte boundary. Byte reads ignore
// the bit position, so they would take the same byte again without this.
void KTBReader::alignBits()
{
    if (m_nCurrentBit != 0) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
}

// A run of n zero bits, a one, then n more bits, highest first, give a value of at least 1. Byte
// 0x14 supplies 0, 0, 1, 0, 1, so n is 2 and the value goes 1, 2, 5. Unsigned, that is 5 - 1 = 4.
// Signed, odd values give their half and even ones its negative, so 1, 2, 3, 4, 5 stand for 0, -1,
// 1, -2, 2.
int KTBReader::readCodedInt(bool bSigned)
{
    int nBits = 0;
    while (!readBit()) {
        // Up to 31 zeros are allowed, which keeps the value below 2^32. The 32nd zero refuses the
        // document.
        if (++nBits > 31)
            fail("a coded integer is wider than 32 bits");
    }
    uint64_t nValue = 1;
    for (int i = 0; i < nBits; ++i)
        nValue = (nValue << 1) | (readBit() ? 1 : 0);
    // The number ends on a byte boundary, whatever its length in bits, so that byte reads can
    // follow directly.
    alignBits();
    // Values above the int range come out negative here; readCount and readStringRef cast back to
    // unsigned to regain them.
    if (!bSigned)
        return static_cast<int>(static_cast<uint32_t>(nValue - 1));
    const int64_t nHalf = static_cast<int64_t>(nValue / 2);
    return static_cast<int>(nValue % 2 == 1 ? nHalf : -nHalf);
}

unsigned char KTBReader::readByteValue()
{
    require(1);
    return m_pBytes[m_nCurrentByte++];
}

bool KTBReader::readBoolValue()
{
    return readByteValue() != 0;
}

// A tag byte comes first. Tags 0 to 3 are complete values, 4 is followed by a signed coded
// integer, and any other tag by four bytes of a float, lowest byte first. After such a tag, 00 00
// C0 3F makes 0x3FC00000, which is 1.5.
float KTBReader::readTypedFloat()
{
    switch (readByteValue()) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readCodedInt(true));
    default: {
        require(4);
        const unsigned char* p = m_pBytes + m_nCurrentByte;
        // Shifting the bytes together gives the same number on machines of either byte order, and
        // memcpy reinterprets the bits without breaking the aliasing rules.
        const uint32_t nBits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        m_nCurrentByte += 4;
        float fValue = 0.0f;
        std::memcpy(&fValue, &nBits, sizeof fValue);
        return fValue;
    }
    }
}

// A two-byte length, high byte first, precedes the text: 00 03 61 62 63 yields "abc" and moves the
// cursor by 5. If the length or the text runs past the end, the result is empty and the cursor
// stays put, whereas a truly empty string moves it by 2. The bytes aren't checked for being valid
// UTF-8.
std::string KTBReader::readUTF8()
{
    if (m_nCurrentByte < 0 || m_nSize < 2 || static_cast<unsigned long>(m_nCurrentByte) > m_nSize - 2)
        return "";
    const unsigned long nLength = static_cast<unsigned long>(m_pBytes[m_nCurrentByte]) << 8 |
                                  m_pBytes[m_nCurrentByte + 1];
    // The test above left at least two bytes at the cursor, so this subtraction can't wrap.
    if (nLength > m_nSize - m_nCurrentByte - 2)
        return "";
    std::string text(reinterpret_cast<const char*>(m_pBytes) + m_nCurrentByte + 2, nLength);
    m_nCurrentByte += static_cast<int>(nLength) + 2;
    return text;
}

std::string KTBReader::readStringRef()
{
    // As an unsigned number, a negative index turns into a huge one, so a single comparison covers
    // both ends of the range.
    const auto nIndex = static_cast<unsigned int>(readCodedInt(false));
    if (nIndex >= m_vStringCache.size())
        fail("a string index is outside the string table");
    return m_vStringCache[nIndex];
}

// Each counted item takes at least one byte, so a count above the number of bytes left can't be
// met. Refusing it here bounds the loops and the memory that readStringCache reserves: with 100
// bytes left, 100 passes and 101 doesn't.
unsigned int KTBReader::readCount()
{
    const auto nCount = static_cast<unsigned int>(readCodedInt(false));
    if (nCount > m_nSize - static_cast<unsigned long>(m_nCurrentByte))
        fail("a count is larger than the document");
    return nCount;
}

void KTBReader::readHeader()
{
    // The size is tested first so that memcmp never reads past short data. A wrong signature is
    // refused without a log line.
    if (m_nSize < sizeof kMagic || std::memcmp(m_pBytes, kMagic, sizeof kMagic) != 0)
        fail(nullptr);
    m_nCurrentByte = sizeof kMagic;
    const int nVersion = readCodedInt(false);
    // The version must match exactly; older and newer files are both refused.
    if (nVersion != kVersion) {
        KTLog("WARNING! Incompatible ktbi file version (file: %d reader: %d)", nVersion, kVersion);
        fail(nullptr);
    }
    // This flag changes the layout that follows: when it is set, each node record carries a
    // controller name after its class name.
    m_bScriptControlled = readByteValue() != 0;
    m_pAnimationManager->setScriptControlled(m_bScriptControlled);
}

void KTBReader::readStringCache()
{
    const unsigned int nStrings = readCount();
    m_vStringCache.clear();
    m_vStringCache.reserve(nStrings);
    for (unsigned int i = 0; i < nStrings; ++i) {
        const unsigned long nBefore = m_nCurrentByte;
        std::string text = readUTF8();
        // An unmoved cursor is the one sign that tells a string cut short from an empty one.
        if (static_cast<unsigned long>(m_nCurrentByte) == nBefore)
            fail("a string runs past the end of the document");
        m_vStringCache.push_back(std::move(text));
    }
}

void KTBReader::readSequences()
{
    KTArray* pSequences = m_pAnimationManager->getSequences();
    const unsigned int nSequences = readCount();
    for (unsigned int i = 0; i < nSequences; ++i) {
        auto* pSequence = new KTBSequence();
        pSequence->autorelease();
        pSequence->setDuration(readTypedFloat());
        pSequence->setName(readStringRef().c_str());
        pSequence->setSequenceId(readCodedInt(false));
        pSequence->setChainedSequenceId(readCodedInt(true));

        const unsigned int nCallbacks = readCount();
        // A sequence without callbacks is given no channel object at all, and the same goes for
        // sounds below.
        if (nCallbacks > 0) {
            auto* pChannel = new KTBSequenceProperty();
            pChannel->autorelease();
            for (unsigned int k = 0; k < nCallbacks; ++k) {
                auto* pKeyframe = new KTBKeyframe();
                pKeyframe->autorelease();
                pKeyframe->setTime(readTypedFloat());
                const std::string callbackName = readStringRef();
                const int nTargetType = readCodedInt(false);
                // The value is a pair of strings, the callback name and the target type as decimal
                // text, for example "onDone" and "2".
                pKeyframe->setValue(KTArray::create(KTString::create(callbackName),
                                                    KTString::createWithFormat("%d", nTargetType), nullptr));
                pChannel->getKeyframes()->addObject(pKeyframe);
                // Script code finds its callbacks by this key, so "onDone" with target type 2 is
                // listed as "2:onDone".
                if (m_bScriptControlled)
                    m_pAnimationManager->getKeyframeCallbacks()->addObject(
                        KTString::createWithFormat("%d:%s", nTargetType, callbackName.c_str()));
            }
            pSequence->setCallbackChannel(pChannel);
        }

        const unsigned int nSounds = readCount();
        if (nSounds > 0) {
            auto* pChannel = new KTBSequenceProperty();
            pChannel->autorelease();
            for (unsigned int k = 0; k < nSounds; ++k) {
                auto* pKeyframe = new KTBKeyframe();
                // Owned by the pool before any read: a refused document
                // throws out of the reads.
                pKeyframe->autorelease();
                pKeyframe->setTime(readTypedFloat());
                pChannel->getKeyframes()->addObject(pKeyframe);
                // Reading into locals first fixes the order of the reads. Inside the argument list
                // below, C++ would leave that order open.
                const std::string soundFile = readStringRef();
                const float fPitch = readTypedFloat();
                const float fPan = readTypedFloat();
                const float fGain = readTypedFloat();
                pKeyframe->setValue(KTArray::create(KTString::create(soundFile), KTString::createWithFormat("%f", fPitch),
                                                    KTString::createWithFormat("%f", fPan),
                                                    KTString::createWithFormat("%f", fGain), nullptr));
            }
            pSequence->setSoundChannel(pChannel);
        }
        pSequences->addObject(pSequence);
    }
    // Read as signed because -1 stands for no automatic start.
    m_pAnimationManager->setAutoPlaySequenceId(readCodedInt(true));
}

// Reads time, easing type, an easing parameter and a value. The value's layout depends on nType,
// so the property's type has to be known before its keyframes are read.
void KTBReader::readKeyframe(int nType, KTBKeyframe* pKeyframe)
{
    pKeyframe->setTime(readTypedFloat());
    const int nEasingType = readCodedInt(false);
    pKeyframe->setEasingType(nEasingType);
    // Only easing types 2 to 7 store a parameter. Reading one for another type would take bytes of
    // the value and shift everything after it.
    if (nEasingType >= 2 && nEasingType <= 7)
        pKeyframe->setEasingOpt(readTypedFloat());

    KTObject* pValue = nullptr;
    switch (nType) {
    case kPropPosition:
    case kPropScaleLock:
    case kPropFloatXY: {
        const float fX = readTypedFloat();
        const float fY = readTypedFloat();
        pValue = KTArray::create(KTBValue::create(fX), KTBValue::create(fY), nullptr);
        break;
    }
    case kPropDegrees:
        pValue = KTBValue::create(readTypedFloat());
        break;
    case kPropCheck:
        pValue = KTBValue::create(readBoolValue());
        break;
    case kPropByte:
        pValue = KTBValue::create(readByteValue());
        break;
    case kPropColor3: {
        ktColor3B color;
        color.r = readByteValue();
        color.g = readByteValue();
        color.b = readByteValue();
        pValue = ktColor3BWapper::create(color);
        break;
    }
    case kPropSpriteFrame: {
        const std::string spriteSheet = readStringRef();
        const std::string file = readStringRef();
        pValue = spriteFrameFor(spriteSheet, file);
        break;
    }
    // Other types take no bytes from the document and leave the keyframe with a null value.
    default:
        break;
    }
    pKeyframe->setValue(pValue);
}

// Without a sheet, the file is an image of its own and the frame covers all of it. With one, the
// frame is looked up by name in the shared cache. An image that gives no texture yields null.
KTSpriteFrame* KTBReader::spriteFrameFor(const std::string& spriteSheet, const std::string& file)
{
    if (spriteSheet.empty()) {
        KTTexture2D* pTexture =
            KTTextureCache::sharedTextureCache()->addImage((m_strKTBRootPath + file).c_str());
        if (pTexture == nullptr)
            return nullptr;
        const KTSize size = pTexture->getContentSize();
        return KTSpriteFrame::createWithTexture(pTexture, KTRect(0, 0, size.width, size.height));
    }
    const std::string sheetPath = m_strKTBRootPath + spriteSheet;
    // insert reports whether the path is new, so this reader adds a sheet once, however many
    // frames refer to it. The path is recorded before loading, so a failed sheet isn't tried
    // again.
    if (m_setLoadedSpriteSheets.insert(sheetPath).second)
        KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheetPath.c_str());
    return KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(file.c_str());
}

// Reads one node record and, by recursion, its children. The order is class name, controller name,
// member target and name, keyframes, properties, then children. pResult is set at the very end,
// and a refusal throws, so a caller that gets control back has a node.
void KTBReader::readNodeGraph(KTNode* pParent, KTNode*& pResult)
{
    const std::string className = readStringRef();
    std::string controllerName;
    if (m_bScriptControlled)
        controllerName = readStringRef();
    const int nMemberTargetType = readCodedInt(false);
    std::string memberName;
    if (nMemberTargetType != kTargetNone)
        memberName = readStringRef();

    KTNodeLoader* pLoader =
        m_pNodeLoaderLibrary != nullptr ? m_pNodeLoaderLibrary->getNodeLoader(className.c_str()) : nullptr;
    // The loader is what parses a record's properties, so without one the reader couldn't find
    // where the next record starts. The whole document is refused.
    if (pLoader == nullptr) {
        KTLog("no corresponding node loader for %s", className.c_str());
        fail(nullptr);
    }
    KTNode* pNode = pLoader->loadNode(pParent, this);
    if (pNode == nullptr) {
        KTLog("KTBReader: no %s could be made", className.c_str());
        fail(nullptr);
    }
    // The first node made becomes the root. This happens before its children are read, because
    // their members may be assigned to the root.
    if (m_pAnimationManager->getRootNode() == nullptr)
        m_pAnimationManager->setRootNode(pNode);
    // Controller names of other nodes are read just to move the cursor on and are then dropped.
    if (m_bScriptControlled && pNode == m_pAnimationManager->getRootNode())
        m_pAnimationManager->setDocumentControllerName(controllerName);

    // The keyframes of this node, by sequence id and property name.
    KTDictionary* pSeqs = KTDictionary::create();
    // Holds the names animated on this node while its properties are parsed. It is reset before
    // the children are read, since each child makes its own set in the same member.
    m_pAnimatedProps = std::make_unique<std::set<std::string>>();
    const unsigned int nSeqs = readCount();
    for (unsigned int i = 0; i < nSeqs; ++i) {
        const int nSeqId = readCodedInt(false);
        KTDictionary* pSeqNodeProps = KTDictionary::create();
        const unsigned int nProps = readCount();
        for (unsigned int j = 0; j < nProps; ++j) {
            auto* pSeqProp = new KTBSequenceProperty();
            pSeqProp->autorelease();
            pSeqProp->setName(readStringRef().c_str());
            pSeqProp->setType(readCodedInt(false));
            m_pAnimatedProps->insert(pSeqProp->getName());
            const unsigned int nKeyframes = readCount();
            for (unsigned int k = 0; k < nKeyframes; ++k) {
                auto* pKeyframe = new KTBKeyframe();
                pKeyframe->autorelease();
                readKeyframe(pSeqProp->getType(), pKeyframe);
                pSeqProp->getKeyframes()->addObject(pKeyframe);
            }
            pSeqNodeProps->setObject(pSeqProp, pSeqProp->getName());
        }
        pSeqs->setObject(pSeqNodeProps, nSeqId);
    }
    // Nodes without keyframes are not recorded. For a wrapper this must come before
    // moveAnimationsFromNode below, which hands the record to the embedded root.
    if (nSeqs > 0)
        m_pAnimationManager->addNode(pNode, pSeqs);

    pLoader->parseNodeProperties(pNode, pParent, this);

    // Remembered now because pNode may be switched to the embedded root below, after which its
    // class no longer tells.
    const bool bWrapper = dynamic_cast<KTBFile*>(pNode) != nullptr;
    if (bWrapper) {
        auto* pFile = static_cast<KTBFile*>(pNode);
        KTNode* pEmbedded = pFile->getEmbeddedNode();
        // The embedded root takes over the wrapper's placement and tag and is made visible. If no
        // document was embedded, the wrapper itself stays in the tree.
        if (pEmbedded != nullptr) {
            pEmbedded->setPosition(pFile->getPosition());
            pEmbedded->setRotation(pFile->getRotation());
            pEmbedded->setScaleX(pFile->getScaleX());
            pEmbedded->setScaleY(pFile->getScaleY());
            pEmbedded->setTag(pFile->getTag());
            pEmbedded->setVisible(true);
            m_pAnimationManager->moveAnimationsFromNode(pFile, pEmbedded);
            // A document whose root is an embedding keeps the embedded root:
            // the wrapper dies when this record is done.
            if (m_pAnimationManager->getRootNode() == pFile)
                m_pAnimationManager->setRootNode(pEmbedded);
            // The wrapper's reference ends; the embedded node lives on
            // through the autorelease pool until its parent takes it.
            pEmbedded->retain();
            pEmbedded->autorelease();
            pFile->setEmbeddedNode(nullptr);
            pNode = pEmbedded;
        }
    }

    if (nMemberTargetType != kTargetNone) {
        // A script-controlled document records names and nodes in matching lists for later use,
        // with every target other than the document root going to the owner's lists. Otherwise the
        // node is handed to its target at once.
        if (m_bScriptControlled) {
            if (nMemberTargetType == kTargetDocumentRoot) {
                m_pAnimationManager->addDocumentOutletName(memberName);
                m_pAnimationManager->addDocumentOutletNode(pNode);
            } else {
                appendOwnerOutletName(memberName);
                appendOwnerOutletNode(pNode);
            }
        } else {
            KTObject* pTarget = nMemberTargetType == kTargetDocumentRoot ? m_pAnimationManager->getRootNode()
                                : nMemberTargetType == kTargetOwner        ? m_pOwner
                                                                           : nullptr;
            // The target is asked first if it is an assigner itself. The reader's own assigner
            // gets the node only if the target isn't one or declines the name.
            if (pTarget != nullptr) {
                auto* pAssigner = dynamic_cast<KTBMemberVariableAssigner*>(pTarget);
                const bool bAssigned =
                    pAssigner != nullptr && pAssigner->onAssignKTBMemberVariable(pTarget, memberName.c_str(), pNode);
                if (!bAssigned && m_pMemberVariableAssigner != nullptr)
                    m_pMemberVariableAssigner->onAssignKTBMemberVariable(pTarget, memberName.c_str(), pNode);
            }
        }
    }

    KTDictionary* pCustom = pLoader->getCustomPropertyValues();
    auto* pOwnerAssigner = dynamic_cast<KTBMemberVariableAssigner*>(m_pOwner);
    // Custom values go to the owner, whatever the node's member target is, and only those of
    // string type are passed. For a member "hero" the name is "hero_props"; a node without a
    // member name gives just "_props".
    if (pCustom->count() > 0 && !m_bScriptControlled && pOwnerAssigner != nullptr) {
        KTDictionary* pStrings = KTDictionary::create();
        KTDICT_FOREACH(pCustom, pElement)
        {
            auto* pValue = dynamic_cast<KTBValue*>(pElement->getObject());
            if (pValue != nullptr && pValue->getType() == KTBValue::kStringValue)
                pStrings->setObject(KTString::create(pValue->getStringValue()), pElement->getStrKey());
        }
        pOwnerAssigner->onAssignKTBMemberVariable(m_pOwner, (memberName + "_props").c_str(), pStrings);
    }
    m_pAnimatedProps.reset();

    // A child is added once its own subtree is complete. For a wrapper, pNode is by now the
    // embedded root, so children listed in the wrapper's record are added there.
    const unsigned int nChildren = readCount();
    for (unsigned int i = 0; i < nChildren; ++i) {
        KTNode* pChild = nullptr;
        readNodeGraph(pNode, pChild);
        pNode->addChild(pChild);
    }

    // Runs after the children, so a listener sees a complete subtree. A node that is a listener
    // itself is told in place of the reader's listener, not in addition. Wrappers are left out
    // because the embedded root was already announced by the reader of its own document.
    if (!bWrapper) {
        auto* pListener = dynamic_cast<KTNodeLoaderListener*>(pNode);
        if (pListener != nullptr)
            pListener->onNodeLoaded(pNode, pLoader);
        else if (m_pNodeLoaderListener != nullptr)
            m_pNodeLoaderListener->onNodeLoaded(pNode, pLoader);
    }
    pResult = pNode;
}

// Returns the root of an embedded document, or null after a log line if it can't be read. A
// failure here doesn't throw, so it does not by itself refuse the embedding document.
KTNode* KTBReader::readSubDocument(const std::string& name, KTNode* pParent)
{
    std::string path = m_strKTBRootPath + name;
    // The extension is replaced, so "button.ktb" and "button" both lead to "button.ktbi".
    const size_t nDot = path.rfind('.');
    if (nDot != std::string::npos)
        path.erase(nDot);
    path += ".ktbi";
    const std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    // Catches loops such as A embedding B embedding A. Embedding the same document twice side by
    // side is allowed, as its path is removed once it has been read.
    if (m_pInProgress != nullptr && m_pInProgress->count(fullPath) > 0) {
        KTLog("KTBReader: %s embeds itself", fullPath.c_str());
        return nullptr;
    }
    if (m_nDepth + 1 > kMaxDepth) {
        KTLog("KTBReader: %s is nested deeper than %d documents", fullPath.c_str(), kMaxDepth);
        return nullptr;
    }
    KTData* pData = readFileData(fullPath);
    if (pData == nullptr) {
        KTLog("KTBReader: cannot read %s", fullPath.c_str());
        return nullptr;
    }

    auto* pChild = new KTBReader(this);
    pChild->autorelease();
    pChild->m_pAnimationManager->setRootContainerSize(pParent != nullptr ? pParent->getContentSize()
                                                                         : m_pAnimationManager->getRootContainerSize());
    // The child takes over the reference from readFileData, so nothing is retained here; its
    // destructor releases it.
    pChild->m_pData = pData;
    pChild->m_pBytes = pData->getBytes();
    pChild->m_nSize = pData->getSize();
    pChild->m_nCurrentByte = 0;
    pChild->m_nCurrentBit = 0;
    pChild->setOwner(m_pOwner);
    // Sharing the dictionary lets the outermost readFromData reach the managers of embedded
    // documents as well.
    pChild->setAnimationManagers(m_pAnimationManagers);
    if (m_pInProgress != nullptr)
        m_pInProgress->insert(fullPath);
    KTNode* pRoot = pChild->readDocument(false);
    // Reached for a refused document too, because readDocument catches the refusal itself. A path
    // left behind would make a later embedding look like a loop.
    if (m_pInProgress != nullptr)
        m_pInProgress->erase(fullPath);
    if (pRoot == nullptr) {
        KTLog("KTBReader: %s could not be read", fullPath.c_str());
        return nullptr;
    }
    KTBAnimationManager* pChildManager = pChild->m_pAnimationManager;
    // Embedded documents start their own sequence here, as readFromData starts only that of the
    // outermost document.
    if (pChildManager->getAutoPlaySequenceId() != -1)
        pChildManager->runAnimationsForSequenceIdTweenDuration(pChildManager->getAutoPlaySequenceId(), 0.0f);

    // With no owner to receive them, the child's owner callbacks and outlets are passed up to this
    // reader. Names and nodes are paired by index, and the shorter list sets the limit so that
    // neither is read past its end.
    if (m_bScriptControlled && pChild->m_bScriptControlled && m_pOwner == nullptr) {
        const size_t nCallbacks = std::min<size_t>(pChild->m_vOwnerCallbackNames.size(), pChild->m_pOwnerCallbackNodes->count());
        for (size_t i = 0; i < nCallbacks; ++i) {
            appendOwnerCallbackName(pChild->m_vOwnerCallbackNames[i]);
            appendOwnerCallbackNode(static_cast<KTNode*>(pChild->m_pOwnerCallbackNodes->objectAtIndex(i)));
        }
        const size_t nOutlets = std::min<size_t>(pChild->m_vOwnerOutletNames.size(), pChild->m_pOwnerOutletNodes->count());
        for (size_t i = 0; i < nOutlets; ++i) {
            appendOwnerOutletName(pChild->m_vOwnerOutletNames[i]);
            appendOwnerOutletNode(static_cast<KTNode*>(pChild->m_pOwnerOutletNodes->objectAtIndex(i)));
        }
    }
    return pRoot;
}

// The reader retains the owner, while the manager just points to it. Both are set together so that
// callback keyframes reach the same owner.
void KTBReader::setOwner(KTObject* pOwner)
{
    ktAssignRetained(m_pOwner, pOwner);
    m_pAnimationManager->setOwner(pOwner);
}

void KTBReader::setAnimationManagers(KTDictionary* pManagers)
{
    ktAssignRetained(m_pAnimationManagers, pManagers);
}

float KTBReader::getResolutionScale()
{
    return s_fResolutionScale;
}

void KTBReader::setResolutionScale(float fScale)
{
    s_fResolutionScale = fScale;
}

// Builds a new array on each call, so changes to it don't reach the reader.
KTArray* KTBReader::getOwnerOutletNames()
{
    return stringsToArray(m_vOwnerOutletNames);
}

KTArray* KTBReader::getOwnerCallbackNames()
{
    return stringsToArray(m_vOwnerCallbackNames);
}

// A null node is skipped, which can leave fewer nodes than names; readSubDocument allows for that
// when it copies the lists.
void KTBReader::appendOwnerOutletNode(KTNode* pNode)
{
    if (pNode != nullptr)
        m_pOwnerOutletNodes->addObject(pNode);
}

void KTBReader::appendOwnerCallbackNode(KTNode* pNode)
{
    m_pOwnerCallbackNodes->addObject(pNode);
}

// The number is wrapped because a KTArray holds objects.
void KTBReader::appendOwnerCallbackControlEvents(int nEvents)
{
    m_pOwnerCallbackControlEvents->addObject(KTInteger::create(nEvents));
}

// Callbacks aimed at the document are kept by its animation manager, those aimed at the owner by
// the reader. Name, node and control events go into separate lists, so entries must be appended in
// step to stay matched.
void KTBReader::appendDocumentCallbackName(const std::string& name)
{
    m_pAnimationManager->addDocumentCallbackName(name);
}

void KTBReader::appendDocumentCallbackNode(KTNode* pNode)
{
    m_pAnimationManager->addDocumentCallbackNode(pNode);
}

void KTBReader::appendDocumentCallbackControlEvents(int nEvents)
{
    m_pAnimationManager->addDocumentCallbackControlEvents(nEvents);
}

} // namespace kite::extension
