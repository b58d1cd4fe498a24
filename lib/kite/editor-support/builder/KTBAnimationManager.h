#pragma once
// The timelines of one .ktbi document: its sequences, the keyframes of every
// animated node and the base value of every animated property. Running a
// sequence stops what runs on the animated nodes, sets each animated
// property to its first keyframe (or back to its base value), runs one
// eased chain of actions per property, and runs on the document's root the
// completion and the callback and sound channels. At most one sequence
// runs: starting one cancels the completion of the one before.
//
// Nodes the manager refers to (animated nodes, document outlets and
// callbacks) are retained, so a node removed from the tree is never touched
// after its death; the root never is (it holds the manager as its user
// object), whenever it became the root.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <string>
#include <vector>

namespace kite {
class KTAction;
class KTActionInterval;
class KTArray;
class KTDictionary;
class KTNode;
class KTObject;
} // namespace kite

namespace kite::extension {

class KTBAnimationManagerDelegate;
class KTBKeyframe;
class KTBSequence;
class KTBSequenceProperty;

class KTBAnimationManager : public KTObject
{
public:
    /// Zero container size, not script-controlled, and init().
    KTBAnimationManager();
    ~KTBAnimationManager() override;

    /// Makes the collections; true.
    virtual bool init();

    /// KTBSequence objects in file order.
    KTArray* getSequences() const { return m_pSequences; }
    /// Holds the new array, drops the old one.
    void setSequences(KTArray* pSequences);
    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int nId) { m_nAutoPlaySequenceId = nId; }
    KTNode* getRootNode() const { return m_pRootNode; }
    /// Not retained: drops what the manager held of the new root and holds
    /// what it refers to of the old one.
    void setRootNode(KTNode* pRootNode);
    const KTSize& getRootContainerSize() const { return m_rootContainerSize; }
    void setRootContainerSize(const KTSize& size) { m_rootContainerSize = size; }
    /// The node's content size, or the root container size for null.
    KTSize getContainerSize(KTNode* pNode) const;

    /// The node's keyframes: sequence id to property name to
    /// KTBSequenceProperty.
    void addNode(KTNode* pNode, KTDictionary* pSequences);
    /// The value the node's property has outside any sequence.
    void setBaseValue(KTObject* pValue, KTNode* pNode, const char* pPropName);
    /// What was recorded for pFrom now belongs to pTo.
    void moveAnimationsFromNode(KTNode* pFrom, KTNode* pTo);

    /// Tween 0. An unknown name changes nothing (a log line).
    void runAnimationsForSequenceNamed(const char* pName);
    void runAnimationsForSequenceNamedTweenDuration(const char* pName, float fTweenDuration);
    /// Starts the sequence; the first keyframes are tweened in over
    /// fTweenDuration seconds. An id no sequence has changes nothing.
    void runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration);

    /// Null when none runs.
    const char* getRunningSequenceName() const;
    std::string getLastCompletedSequenceName() const { return m_strLastCompletedSequenceName; }
    /// Retains the delegate's object when it is one, releases the old one.
    void setDelegate(KTBAnimationManagerDelegate* pDelegate);
    KTBAnimationManagerDelegate* getDelegate() const { return m_pDelegate; }

    // Script-controlled documents.
    std::string getDocumentControllerName() const { return m_strDocumentControllerName; }
    void setDocumentControllerName(const std::string& name) { m_strDocumentControllerName = name; }
    void addDocumentOutletName(const std::string& name);
    void addDocumentOutletNode(KTNode* pNode);
    KTArray* getDocumentOutletNames() const { return m_pDocumentOutletNames; }
    /// A new autoreleased array of the nodes, in the order they came.
    KTArray* getDocumentOutletNodes() const;
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(KTNode* pNode);
    void addDocumentCallbackControlEvents(int nEvents);
    KTArray* getDocumentCallbackNames() const { return m_pDocumentCallbackNames; }
    /// A new autoreleased array of the nodes, in the order they came.
    KTArray* getDocumentCallbackNodes() const;
    KTArray* getDocumentCallbackControlEvents() const { return m_pDocumentCallbackControlEvents; }
    /// Keys "<target type>:<callback name>" of the callback keyframes.
    KTArray* getKeyframeCallbacks() const { return m_pKeyframeCallbacks; }
    /// The action run (a copy each time) at the keyframes of that key.
    void setCallFuncForLuaCallbackNamed(KTAction* pAction, const std::string& key);
    bool isScriptControlled() const { return m_bScriptControlled; }
    void setScriptControlled(bool bScriptControlled) { m_bScriptControlled = bScriptControlled; }
    /// Target of callback keyframes of target type 2; not retained.
    KTObject* getOwner() const { return m_pOwner; }
    void setOwner(KTObject* pOwner) { m_pOwner = pOwner; }
    void debug() {}

    /// The action of the segment from pPrev (null: from the start) to
    /// pKeyframe of the node's property; null when the property has none.
    KTActionInterval* buildKeyframeAction(KTBKeyframe* pPrev, KTBKeyframe* pKeyframe, const char* pPropName,
                                          KTNode* pNode);
    /// The action wrapped in the easing of the type (sequences unwrapped).
    static KTActionInterval* applyEasing(KTActionInterval* pAction, int nEasingType, float fEasingOpt);

private:
    /// A node the manager refers to.
    struct HeldNode
    {
        KTNode* pNode = nullptr;
        /// Whether the manager holds a reference to the node.
        bool bRetained = false;
    };

    /// What the manager holds for one node, in the order nodes came.
    struct NodeRecord : HeldNode
    {
        /// Sequence id to property dictionaries; retained, or null.
        KTDictionary* pSequences = nullptr;
        /// Property name to base value; retained, or null.
        KTDictionary* pBaseValues = nullptr;
    };

    NodeRecord& recordFor(KTNode* pNode);
    NodeRecord* findRecord(KTNode* pNode);
    void releaseRecord(NodeRecord& record);
    /// Retains the node unless it is the root, releases it once it is.
    void holdUnlessRoot(HeldNode& held);
    static void letGo(HeldNode& held);
    static KTArray* arrayOf(const std::vector<HeldNode>& nodes);
    /// Calls visit on every node the manager refers to.
    template <typename Visit>
    void forEachHeld(Visit visit);
    KTObject* baseValueFor(KTNode* pNode, const char* pPropName);
    int baseTypeFor(KTNode* pNode, const char* pPropName);
    KTBSequence* findSequence(int nSeqId) const;
    int findSequenceId(const char* pName) const;
    void applyFirstFrame(KTNode* pNode, KTBSequenceProperty* pProperty, float fTweenDuration);
    void runKeyframesForNode(KTNode* pNode, KTBSequenceProperty* pProperty, float fTweenDuration);
    void applyAnimatedProperty(const char* pPropName, KTNode* pNode, KTObject* pValue, float fTweenDuration);
    KTAction* callbackChannelAction(KTBSequenceProperty* pChannel);
    KTAction* soundChannelAction(KTBSequenceProperty* pChannel);
    void onSequenceCompleted();

    KTArray* m_pSequences = nullptr;
    std::vector<NodeRecord> m_vNodes;
    int m_nAutoPlaySequenceId = 0;
    KTNode* m_pRootNode = nullptr;
    KTSize m_rootContainerSize;
    KTBAnimationManagerDelegate* m_pDelegate = nullptr;
    KTBSequence* m_pRunningSequence = nullptr;
    KTArray* m_pDocumentOutletNames = nullptr;
    std::vector<HeldNode> m_vDocumentOutletNodes;
    KTArray* m_pDocumentCallbackNames = nullptr;
    std::vector<HeldNode> m_vDocumentCallbackNodes;
    KTArray* m_pDocumentCallbackControlEvents = nullptr;
    KTArray* m_pKeyframeCallbacks = nullptr;
    KTDictionary* m_pKeyframeCallFuncs = nullptr;
    std::string m_strDocumentControllerName;
    std::string m_strLastCompletedSequenceName;
    bool m_bScriptControlled = false;
    KTObject* m_pOwner = nullptr;
};

} // namespace kite::extension
