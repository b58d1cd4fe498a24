#pragma once
// Reads a .ktbi document (a binary scene made with an outside editor) into a
// tree of engine nodes. Documents come from game folders and hot updates, so
// they are untrusted: every read goes through a cursor bounded by the data,
// and a document that ends early, refers outside its string table, codes an
// integer wider than 32 bits, names a class without loader, holds a
// property of unknown type or embeds itself is refused as a whole (a log
// line, and load gives null). Main thread only.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kite {
class KTArray;
class KTDictionary;
class KTNode;
class KTSpriteFrame;
} // namespace kite

namespace kite::extension {

class KTBAnimationManager;
class KTBMemberVariableAssigner;
class KTBSelectorResolver;
class KTData;
class KTNodeLoaderLibrary;
class KTNodeLoaderListener;

class KTBReader : public KTObject
{
public:
    /// The format's version this reader reads.
    static constexpr int kVersion = 5;

    /// Retains the library; the other three are kept without a reference.
    KTBReader(KTNodeLoaderLibrary* pLibrary, KTBMemberVariableAssigner* pMemberVariableAssigner = nullptr,
              KTBSelectorResolver* pSelectorResolver = nullptr, KTNodeLoaderListener* pListener = nullptr);
    /// No library: every class is without loader.
    KTBReader();
    /// A reader for a sub-document of pParent: its library, interfaces,
    /// root path, loaded sprite sheets and the documents being read.
    explicit KTBReader(KTBReader* pParent);
    ~KTBReader() override;

    /// Reads the document and returns its root (autoreleased like every
    /// node of it), or null. ".ktbi" is appended when the name lacks it; the
    /// parent size stands for the root's parent (the window by default).
    KTNode* load(const char* pFile);
    KTNode* load(const char* pFile, KTObject* pOwner);
    KTNode* load(const char* pFile, KTObject* pOwner, const KTSize& parentSize);

    /// The top document's manager.
    KTBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }
    KTObject* getOwner() const { return m_pOwner; }
    /// Put before every file the document names (sheets, images, fonts,
    /// animations, sub-documents); empty by default.
    const std::string& getKTBRootPath() const { return m_strKTBRootPath; }
    void setKTBRootPath(const char* pPath) { m_strKTBRootPath = pPath != nullptr ? pPath : ""; }

    // Script-controlled documents: outlets and callbacks of the owner, as
    // lists. The name getters return new autoreleased arrays of KTString.
    KTArray* getOwnerOutletNames();
    KTArray* getOwnerOutletNodes() const { return m_pOwnerOutletNodes; }
    KTArray* getOwnerCallbackNames();
    KTArray* getOwnerCallbackNodes() const { return m_pOwnerCallbackNodes; }
    KTArray* getOwnerCallbackControlEvents() const { return m_pOwnerCallbackControlEvents; }
    /// Every document's root and manager, parallel; null before a
    /// script-controlled load.
    KTArray* getNodesWithAnimationManagers() const { return m_pNodesWithAnimationManagers; }
    KTArray* getAnimationManagersForNodes() const { return m_pAnimationManagersForNodes; }

    /// The managers of the current load by their root's address. Retained.
    KTDictionary* getAnimationManagers() const { return m_pAnimationManagers; }
    void setAnimationManagers(KTDictionary* pManagers);

    /// Process-wide factor of the values whose type asks for it (1 at start).
    static float getResolutionScale();
    static void setResolutionScale(float fScale);

    /// One string at the byte cursor; "" when it would run past the end.
    std::string readUTF8();

    // The decoding steps the node loaders use. Each fails the document when
    // the data does not hold what it asks for.
    int readCodedInt(bool bSigned);
    float readTypedFloat();
    unsigned char readByteValue();
    bool readBoolValue();
    /// A string of the table by its coded index.
    std::string readStringRef();
    /// A coded count no larger than the bytes left.
    unsigned int readCount();
    /// Stops the document: load gives null after the line already logged.
    [[noreturn]] void fail(const char* pReason);

    bool isScriptControlled() const { return m_bScriptControlled; }
    /// Names with keyframes on the node being read (null between nodes).
    const std::set<std::string>* getAnimatedPropertyNames() const { return m_pAnimatedProps.get(); }
    std::set<std::string>& getLoadedSpriteSheets() { return m_setLoadedSpriteSheets; }
    KTBSelectorResolver* getKTBSelectorResolver() const { return m_pSelectorResolver; }

    void appendOwnerOutletName(const std::string& name) { m_vOwnerOutletNames.push_back(name); }
    /// Ignores a null node.
    void appendOwnerOutletNode(KTNode* pNode);
    void appendOwnerCallbackName(const std::string& name) { m_vOwnerCallbackNames.push_back(name); }
    void appendOwnerCallbackNode(KTNode* pNode);
    void appendOwnerCallbackControlEvents(int nEvents);
    void appendDocumentCallbackName(const std::string& name);
    void appendDocumentCallbackNode(KTNode* pNode);
    void appendDocumentCallbackControlEvents(int nEvents);

    /// The frame a document names: the whole image when the sheet is empty,
    /// else the frame of the sheet (loaded once per reader). Null when
    /// either cannot be found.
    KTSpriteFrame* spriteFrameFor(const std::string& spriteSheet, const std::string& file);
    /// Reads the sub-document named for a "KTBFile" under pParent (the
    /// embedding node's parent, may be null); its root, or null with a log
    /// line.
    KTNode* readSubDocument(const std::string& name, KTNode* pParent);

private:
    /// The documents being read by this reader and the readers it made,
    /// by full path: a document found among them embeds itself.
    using InProgress = std::shared_ptr<std::set<std::string>>;

    void createCollections();
    /// The bytes of the named file (".ktbi" appended as the caller chose);
    /// null when it cannot be read.
    KTData* readFileData(const std::string& fullPath);
    KTNode* readFromData(KTData* pData, KTObject* pOwner, const KTSize& parentSize);
    /// The document from the cursors on; null (logged) when refused.
    KTNode* readDocument(bool bCleanUp);
    void readHeader();
    void readStringCache();
    void readSequences();
    void readNodeGraph(KTNode* pParent, KTNode*& pResult);
    void readKeyframe(int nType, class KTBKeyframe* pKeyframe);
    void require(unsigned long nBytes);
    bool readBit();
    void alignBits();
    void setOwner(KTObject* pOwner);

    KTData* m_pData = nullptr;
    const unsigned char* m_pBytes = nullptr;
    unsigned long m_nSize = 0;
    int m_nCurrentByte = -1;
    int m_nCurrentBit = -1;
    std::vector<std::string> m_vStringCache;
    std::set<std::string> m_setLoadedSpriteSheets;
    KTObject* m_pOwner = nullptr;
    KTBAnimationManager* m_pAnimationManager = nullptr;
    KTDictionary* m_pAnimationManagers = nullptr;
    std::unique_ptr<std::set<std::string>> m_pAnimatedProps;
    KTNodeLoaderLibrary* m_pNodeLoaderLibrary = nullptr;
    KTNodeLoaderListener* m_pNodeLoaderListener = nullptr;
    KTBMemberVariableAssigner* m_pMemberVariableAssigner = nullptr;
    KTBSelectorResolver* m_pSelectorResolver = nullptr;
    std::vector<std::string> m_vOwnerOutletNames;
    KTArray* m_pOwnerOutletNodes = nullptr;
    KTArray* m_pNodesWithAnimationManagers = nullptr;
    KTArray* m_pAnimationManagersForNodes = nullptr;
    std::vector<std::string> m_vOwnerCallbackNames;
    KTArray* m_pOwnerCallbackNodes = nullptr;
    KTArray* m_pOwnerCallbackControlEvents = nullptr;
    std::string m_strKTBRootPath;
    bool m_bScriptControlled = false;
    InProgress m_pInProgress;
    /// Nesting of sub-documents under the top document.
    int m_nDepth = 0;
};

} // namespace kite::extension
