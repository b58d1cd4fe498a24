/*
 * Plays the keyframed sequences of a loaded document on its nodes. Each node has a record with its
 * sequences, keyed by sequence id, and the base values of its properties. Starting a sequence
 * stops the nodes' actions, sets or tweens the animated properties to their first keyframes,
 * queues the later keyframes as actions and returns the other properties to base. A timed action
 * on the root node then ends the sequence, tells the delegate and starts a chained sequence if
 * there is one. The root and the node records must therefore be in place before a run.
 */
#include "kite/editor-support/builder/KTBAnimationManager.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTCallFuncN.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTEaseBackIn.h"
#include "kite/core/actions/KTEaseBackInOut.h"
#include "kite/core/actions/KTEaseBackOut.h"
#include "kite/core/actions/KTEaseBounceIn.h"
#include "kite/core/actions/KTEaseBounceInOut.h"
#include "kite/core/actions/KTEaseBounceOut.h"
#include "kite/core/actions/KTEaseElasticIn.h"
#include "kite/core/actions/KTEaseElasticInOut.h"
#include "kite/core/actions/KTEaseElasticOut.h"
#include "kite/core/actions/KTEaseIn.h"
#include "kite/core/actions/KTEaseInOut.h"
#include "kite/core/actions/KTEaseOut.h"
#include "kite/core/actions/KTFadeTo.h"
#include "kite/core/actions/KTHide.h"
#include "kite/core/actions/KTMoveTo.h"
#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShow.h"
#include "kite/core/actions/KTSkewTo.h"
#include "kite/core/actions/KTTintTo.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/editor-support/builder/KTBAnimationManagerDelegate.h"
#include "kite/editor-support/builder/KTBEaseInstant.h"
#include "kite/editor-support/builder/KTBKeyframe.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTBRotateTo.h"
#include "kite/editor-support/builder/KTBRotateXTo.h"
#include "kite/editor-support/builder/KTBRotateYTo.h"
#include "kite/editor-support/builder/KTBSelectorResolver.h"
#include "kite/editor-support/builder/KTBSequence.h"
#include "kite/editor-support/builder/KTBSequenceProperty.h"
#include "kite/editor-support/builder/KTBSetSpriteFrame.h"
#include "kite/editor-support/builder/KTBSoundEffect.h"
#include "kite/editor-support/builder/KTBValue.h"
#include "kite/editor-support/builder/KTNodeLoader.h"
#include "kite/editor-support/builder/ktColor3BWapper.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace kite::extension {

namespace {

// Keyframes carry these as a plain int that applyEasing switches on, so the numbers must agree
// with those set on the keyframes.
enum EasingType
{
    kEasingInstant = 0,
    kEasingLinear = 1,
    kEasingCubicIn = 2,
    kEasingCubicOut = 3,
    kEasingCubicInOut = 4,
    kEasingElasticIn = 5,
    kEasingElasticOut = 6,
    kEasingElasticInOut = 7,
    kEasingBounceIn = 8,
    kEasingBounceOut = 9,
    kEasingBounceInOut = 10,
    kEasingBackIn = 11,
    kEasingBackOut = 12,
    kEasingBackInOut = 13,
};

// Parsed from element 1 of a callback keyframe's value. Outside script control any other number
// gives no target and so no action.
enum TargetType
{
    kTargetDocumentRoot = 1,
    kTargetOwner = 2,
};

// The caller owns the one reference from new; the manager keeps these arrays in fields and
// releases them in its destructor.
KTArray* newArray()
{
    auto* pArray = new KTArray();
    pArray->init();
    return pArray;
}

bool is(const char* pName, const char* pExpected)
{
    return std::strcmp(pName, pExpected) == 0;
}

/// The float of element i of a value array (x, y, type), 0 when missing.
float floatAt(KTObject* pValue, unsigned int i)
{
    // A null value, a value of another type, a short array and an element of another type all end
    // as a null pElement.
    auto* pArray = dynamic_cast<KTArray*>(pValue);
    auto* pElement = pArray != nullptr && pArray->count() > i ? dynamic_cast<KTBValue*>(pArray->objectAtIndex(i))
                                                              : nullptr;
    return pElement != nullptr ? pElement->getFloatValue() : 0.0f;
}

float floatOf(KTObject* pValue)
{
    // A null value or one of another type counts as 0.
    auto* pBox = dynamic_cast<KTBValue*>(pValue);
    return pBox != nullptr ? pBox->getFloatValue() : 0.0f;
}

/// A sequence of a delay of the duration and then the instant action.
KTActionInterval* afterDelay(float fDuration, KTFiniteTimeAction* pAction)
{
    // The result being a KTSequence is also what applyEasing tests for to leave such an action
    // uneased.
    return KTSequence::createWithTwoActions(KTDelayTime::create(fDuration), pAction);
}

/// The callback's text of a channel keyframe's value array.
const char* stringAt(KTObject* pValue, unsigned int i)
{
    auto* pArray = dynamic_cast<KTArray*>(pValue);
    auto* pString = pArray != nullptr && pArray->count() > i ? dynamic_cast<KTString*>(pArray->objectAtIndex(i))
                                                             : nullptr;
    // A missing element still gives a non-null string, so callers can pass the result to
    // std::string, atoi and strtof unchecked.
    return pString != nullptr ? pString->getCString() : "";
}

void releaseIfSet(KTObject* pObject)
{
    if (pObject != nullptr)
        pObject->release();
}

// The channel's keyframes in time: the delay up to each, then the action
// made for it (none where it gives null); null when the sequence is empty.
template <typename MakeAction>
KTAction* keyframeSequence(KTBSequenceProperty* pChannel, MakeAction makeAction)
{
    KTArray* pActions = KTArray::create();
    float fLastTime = 0.0f;
    KTArray* pKeyframes = pChannel->getKeyframes();
    for (unsigned int i = 0; i < pKeyframes->count(); ++i) {
        auto* pKeyframe = static_cast<KTBKeyframe*>(pKeyframes->objectAtIndex(i));
        // Keyframe times count from the start of the sequence, delays from the keyframe before:
        // times 0.5 and 2 give delays 0.5 and 1.5. Keyframes at the same time get no delay between
        // them.
        const float fDelay = pKeyframe->getTime() - fLastTime;
        fLastTime = pKeyframe->getTime();
        if (fDelay > 0)
            pActions->addObject(KTDelayTime::create(fDelay));
        // When no action is made, the delay added above stays, so the keyframes after it still
        // fire at their own times.
        if (KTAction* pAction = makeAction(pKeyframe))
            pActions->addObject(pAction);
    }
    return pActions->count() > 0 ? KTSequence::create(pActions) : nullptr;
}

} // namespace

// A NodeRecord is a HeldNode too, so one visitor taking a HeldNode& serves the records and both
// lists. Any new list of held nodes belongs here, or a change of root and the destructor would
// pass it by.
template <typename Visit>
void KTBAnimationManager::forEachHeld(Visit visit)
{
    for (NodeRecord& record : m_vNodes)
        visit(record);
    for (auto* pNodes : {&m_vDocumentOutletNodes, &m_vDocumentCallbackNodes})
        for (HeldNode& held : *pNodes)
            visit(held);
}

KTBAnimationManager::KTBAnimationManager()
{
    init();
}

KTBAnimationManager::~KTBAnimationManager()
{
    for (NodeRecord& record : m_vNodes)
        releaseRecord(record);
    // The records were blanked just above and hold nothing now, so this releases the outlet and
    // callback nodes.
    forEachHeld(letGo);
    for (KTObject* pObject :
         {static_cast<KTObject*>(m_pSequences), static_cast<KTObject*>(m_pDocumentOutletNames),
          static_cast<KTObject*>(m_pDocumentCallbackNames), static_cast<KTObject*>(m_pDocumentCallbackControlEvents),
          static_cast<KTObject*>(m_pKeyframeCallbacks), static_cast<KTObject*>(m_pKeyframeCallFuncs),
          static_cast<KTObject*>(m_pRunningSequence)})
        releaseIfSet(pObject);
    // Going through the setter gives back the reference it took on a delegate that is a KTObject.
    setDelegate(nullptr);
}

bool KTBAnimationManager::init()
{
    // The constructor has already called this; a further call must not replace the arrays, which
    // would leak the first ones and lose their contents.
    if (m_pSequences != nullptr)
        return true;
    m_pSequences = newArray();
    m_pDocumentOutletNames = newArray();
    m_pDocumentCallbackNames = newArray();
    m_pDocumentCallbackControlEvents = newArray();
    m_pKeyframeCallbacks = newArray();
    m_pKeyframeCallFuncs = new KTDictionary();
    return true;
}

void KTBAnimationManager::setSequences(KTArray* pSequences)
{
    // Null is ignored, so m_pSequences stays set and the searches can walk it unchecked.
    if (pSequences == nullptr)
        return;
    ktAssignRetained(m_pSequences, pSequences);
}

KTSize KTBAnimationManager::getContainerSize(KTNode* pNode) const
{
    // Callers pass a node's parent; a node that has none is laid out in the root container's size
    // instead.
    return pNode != nullptr ? pNode->getContentSize() : m_rootContainerSize;
}

// The result points into m_vNodes, so it is good only until a record is added or erased.
KTBAnimationManager::NodeRecord* KTBAnimationManager::findRecord(KTNode* pNode)
{
    for (NodeRecord& record : m_vNodes)
        if (record.pNode == pNode)
            return &record;
    return nullptr;
}

KTBAnimationManager::NodeRecord& KTBAnimationManager::recordFor(KTNode* pNode)
{
    if (NodeRecord* pRecord = findRecord(pNode))
        return *pRecord;
    NodeRecord record;
    record.pNode = pNode;
    holdUnlessRoot(record);
    // The copy carries bRetained along with the node, so the reference taken above now belongs to
    // the stored record. The returned reference is good until m_vNodes next changes.
    m_vNodes.push_back(record);
    return m_vNodes.back();
}

void KTBAnimationManager::releaseRecord(NodeRecord& record)
{
    releaseIfSet(record.pSequences);
    releaseIfSet(record.pBaseValues);
    letGo(record);
    // Blanking the record lets a later pass over it, as in the destructor, find nothing left to
    // release.
    record = NodeRecord();
}

void KTBAnimationManager::holdUnlessRoot(HeldNode& held)
{
    // The root holds the manager: holding the root back would keep both.
    const bool bHold = held.pNode != m_pRootNode;
    // The flag tells whether this entry holds a reference. Repeated calls are therefore harmless:
    // the count changes only when the node has become the root or stopped being it.
    if (bHold == held.bRetained)
        return;
    held.bRetained = bHold;
    if (bHold)
        held.pNode->retain();
    else
        held.pNode->release();
}

void KTBAnimationManager::letGo(HeldNode& held)
{
    if (held.bRetained)
        held.pNode->release();
    // Cleared so that a second call on the same entry doesn't release the node twice.
    held.bRetained = false;
}

KTArray* KTBAnimationManager::arrayOf(const std::vector<HeldNode>& nodes)
{
    // A new array for each call, so a caller who changes it doesn't alter the manager's list.
    KTArray* pArray = KTArray::create();
    for (const HeldNode& held : nodes)
        pArray->addObject(held.pNode);
    return pArray;
}

void KTBAnimationManager::setRootNode(KTNode* pRootNode)
{
    // Records made before a document's root was known (or when an embedded
    // root replaces its wrapper) must stop holding the new root.
    m_pRootNode = pRootNode;
    // The new root must be stored first, as holdUnlessRoot compares against it. When root A gives
    // way to B, entries for A gain a reference and entries for B give theirs up.
    forEachHeld([this](HeldNode& held) { holdUnlessRoot(held); });
}

void KTBAnimationManager::addNode(KTNode* pNode, KTDictionary* pSequences)
{
    if (pNode == nullptr || pSequences == nullptr)
        return;
    // A second call for the same node replaces its sequences as a whole and leaves its base values
    // alone.
    ktAssignRetained(recordFor(pNode).pSequences, pSequences);
}

void KTBAnimationManager::setBaseValue(KTObject* pValue, KTNode* pNode, const char* pPropName)
{
    if (pValue == nullptr || pNode == nullptr || pPropName == nullptr)
        return;
    NodeRecord& record = recordFor(pNode);
    // Made with the first value, so a record can have base values without sequences or the
    // reverse. A later value for the same property takes the place of the earlier one.
    if (record.pBaseValues == nullptr)
        record.pBaseValues = new KTDictionary();
    record.pBaseValues->setObject(pValue, pPropName);
}

void KTBAnimationManager::moveAnimationsFromNode(KTNode* pFrom, KTNode* pTo)
{
    NodeRecord* pFromRecord = findRecord(pFrom);
    if (pFromRecord == nullptr || pTo == nullptr || pFrom == pTo)
        return;
    KTDictionary* pSequences = pFromRecord->pSequences;
    KTDictionary* pBaseValues = pFromRecord->pBaseValues;
    // Both dictionaries are taken out before the record is released; their references pass to the
    // two locals, and releaseRecord then lets go of the node alone.
    pFromRecord->pSequences = nullptr;
    pFromRecord->pBaseValues = nullptr;
    releaseRecord(*pFromRecord);
    // Erasing shifts the records behind it and recordFor may grow the vector, so pFromRecord must
    // not be used from here on and the target record is looked up only afterwards.
    m_vNodes.erase(m_vNodes.begin() + (pFromRecord - m_vNodes.data()));
    NodeRecord& toRecord = recordFor(pTo);
    if (pSequences != nullptr) {
        // The target takes its own reference first, then the moved one is given back. What pTo had
        // is replaced, not merged; where pFrom had no dictionary, pTo keeps its own.
        ktAssignRetained(toRecord.pSequences, pSequences);
        pSequences->release();
    }
    if (pBaseValues != nullptr) {
        ktAssignRetained(toRecord.pBaseValues, pBaseValues);
        pBaseValues->release();
    }
}

KTObject* KTBAnimationManager::baseValueFor(KTNode* pNode, const char* pPropName)
{
    NodeRecord* pRecord = findRecord(pNode);
    return pRecord != nullptr && pRecord->pBaseValues != nullptr ? pRecord->pBaseValues->objectForKey(pPropName)
                                                                 : nullptr;
}

int KTBAnimationManager::baseTypeFor(KTNode* pNode, const char* pPropName)
{
    // Without a recorded base value the position or scale is taken as
    // written (type 0).
    auto* pArray = dynamic_cast<KTArray*>(baseValueFor(pNode, pPropName));
    // The type is the third element, after x and y. It is read from the base value even when x and
    // y come from a keyframe, so it holds for a node's property in all sequences.
    auto* pType = pArray != nullptr && pArray->count() > 2 ? dynamic_cast<KTBValue*>(pArray->objectAtIndex(2))
                                                           : nullptr;
    return pType != nullptr ? pType->getIntValue() : 0;
}

KTBSequence* KTBAnimationManager::findSequence(int nSeqId) const
{
    for (unsigned int i = 0; i < m_pSequences->count(); ++i) {
        auto* pSequence = dynamic_cast<KTBSequence*>(m_pSequences->objectAtIndex(i));
        if (pSequence != nullptr && pSequence->getSequenceId() == nSeqId)
            return pSequence;
    }
    return nullptr;
}

int KTBAnimationManager::findSequenceId(const char* pName) const
{
    if (pName == nullptr)
        return -1;
    for (unsigned int i = 0; i < m_pSequences->count(); ++i) {
        auto* pSequence = dynamic_cast<KTBSequence*>(m_pSequences->objectAtIndex(i));
        if (pSequence != nullptr && is(pSequence->getName(), pName))
            return pSequence->getSequenceId();
    }
    // An unknown name becomes -1, the same number that marks the absence of a chained sequence;
    // with no sequence of that id, the run ends in a log line.
    return -1;
}

void KTBAnimationManager::runAnimationsForSequenceNamed(const char* pName)
{
    // With no tween the first keyframes are set at once instead of being approached.
    runAnimationsForSequenceNamedTweenDuration(pName, 0.0f);
}

void KTBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* pName, float fTweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(findSequenceId(pName), fTweenDuration);
}

void KTBAnimationManager::runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration)
{
    KTBSequence* pSequence = findSequence(nSeqId);
    // Both checks come before anything is stopped, so a failed call leaves a running sequence
    // untouched.
    if (pSequence == nullptr) {
        KTLog("KTBAnimationManager: no sequence with id %d", nSeqId);
        return;
    }
    if (m_pRootNode == nullptr) {
        KTLog("KTBAnimationManager: no document root to run sequence %d on", nSeqId);
        return;
    }
    // The sequence must outlive this call even if a callback replaces the
    // sequences.
    KTObjectHold hold(pSequence);
    // The end timer, callbacks and sounds of an earlier run sit on the root. Left running, the old
    // timer would report the new sequence as completed too early.
    m_pRootNode->stopAllActions();

    for (NodeRecord& record : m_vNodes) {
        // With base values alone no sequence animates the node, so there is nothing to start or
        // undo.
        if (record.pSequences == nullptr)
            continue;
        KTNode* pNode = record.pNode;
        pNode->stopAllActions();
        std::set<std::string> seqNodePropNames;
        auto* pSeqNodeProps = dynamic_cast<KTDictionary*>(record.pSequences->objectForKey(nSeqId));
        KTDICT_FOREACH(pSeqNodeProps, pElement)
        {
            auto* pProperty = dynamic_cast<KTBSequenceProperty*>(pElement->getObject());
            if (pProperty == nullptr)
                continue;
            // These names are what the sequence drives, and the base value loop below skips them;
            // it would otherwise overwrite the first frame. If a sequence animates just the
            // position, a recorded scale or opacity goes back to base.
            seqNodePropNames.insert(pProperty->getName());
            applyFirstFrame(pNode, pProperty, fTweenDuration);
            // Both calls get the tween time: the first frame is reached during the tween and the
            // later keyframes wait until it is over.
            runKeyframesForNode(pNode, pProperty, fTweenDuration);
        }
        // Undo what other sequences changed.
        KTDICT_FOREACH(record.pBaseValues, pElement)
        {
            if (seqNodePropNames.count(pElement->getStrKey()) == 0)
                applyAnimatedProperty(pElement->getStrKey(), pNode, pElement->getObject(), fTweenDuration);
        }
    }

    // Must come after the loop: the root can have a record of its own, and stopAllActions there
    // would cancel this timer. A 2 second sequence with a 0.3 second tween completes after 2.3
    // seconds.
    m_pRootNode->runAction(KTSequence::createWithTwoActions(
        KTDelayTime::create(pSequence->getDuration() + fTweenDuration),
        KTCallFunc::create(this, static_cast<SEL_CallFunc>(&KTBAnimationManager::onSequenceCompleted))));
    if (pSequence->getCallbackChannel() != nullptr)
        if (KTAction* pAction = callbackChannelAction(pSequence->getCallbackChannel()))
            m_pRootNode->runAction(pAction);
    if (pSequence->getSoundChannel() != nullptr)
        if (KTAction* pAction = soundChannelAction(pSequence->getSoundChannel()))
            m_pRootNode->runAction(pAction);
    // The reference keeps the name and the chained id readable at the end, even if setSequences
    // has replaced the list by then.
    ktAssignRetained(m_pRunningSequence, pSequence);
}

const char* KTBAnimationManager::getRunningSequenceName() const
{
    // Null before the first run and once a sequence has completed without starting another.
    return m_pRunningSequence != nullptr ? m_pRunningSequence->getName() : nullptr;
}

void KTBAnimationManager::onSequenceCompleted()
{
    if (m_pRunningSequence == nullptr)
        return;
    // Copied, because dropping the sequence below may free it and its name with it.
    const std::string name = m_pRunningSequence->getName();
    const int nChainedId = m_pRunningSequence->getChainedSequenceId();
    // Cleared before the delegate is called, so that a sequence the delegate starts is recorded
    // and not wiped afterwards.
    ktAssignRetained(m_pRunningSequence, static_cast<KTBSequence*>(nullptr));
    m_strLastCompletedSequenceName = name;
    // The delegate may drop the last reference to this manager's document.
    KTObjectHold hold(this);
    if (m_pDelegate != nullptr)
        m_pDelegate->completedAnimationSequenceNamed(name.c_str());
    // -1 means that nothing is chained. The chained sequence starts after the delegate returns, so
    // if found it takes over from one that the delegate started.
    if (nChainedId != -1)
        runAnimationsForSequenceIdTweenDuration(nChainedId, 0.0f);
}

void KTBAnimationManager::setDelegate(KTBAnimationManagerDelegate* pDelegate)
{
    // The new delegate is retained before the old one is released, so setting the same one again
    // can't free it. A delegate that is no KTObject isn't retained and must stay alive until it is
    // replaced or the manager is gone.
    if (auto* pObject = dynamic_cast<KTObject*>(pDelegate))
        pObject->retain();
    if (auto* pOld = dynamic_cast<KTObject*>(m_pDelegate))
        pOld->release();
    m_pDelegate = pDelegate;
}

void KTBAnimationManager::applyFirstFrame(KTNode* pNode, KTBSequenceProperty* pProperty, float fTweenDuration)
{
    KTArray* pKeyframes = pProperty->getKeyframes();
    // A property listed without keyframes starts from its base value here, because its name keeps
    // it out of the base value loop in the run.
    KTObject* pValue = pKeyframes->count() > 0
                           ? static_cast<KTBKeyframe*>(pKeyframes->objectAtIndex(0))->getValue()
                           : baseValueFor(pNode, pProperty->getName());
    applyAnimatedProperty(pProperty->getName(), pNode, pValue, fTweenDuration);
}

void KTBAnimationManager::runKeyframesForNode(KTNode* pNode, KTBSequenceProperty* pProperty, float fTweenDuration)
{
    KTArray* pKeyframes = pProperty->getKeyframes();
    const unsigned int nKeyframes = pKeyframes->count();
    // A single keyframe has already been applied by applyFirstFrame; it takes two to make a
    // movement.
    if (nKeyframes < 2)
        return;
    KTArray* pActions = KTArray::create();
    // Motion starts at the first keyframe's time, moved back by the tween: a first keyframe at 0.5
    // with a tween of 0.2 waits 0.7 seconds.
    const float fStart = static_cast<KTBKeyframe*>(pKeyframes->objectAtIndex(0))->getTime() + fTweenDuration;
    if (fStart > 0)
        pActions->addObject(KTDelayTime::create(fStart));
    for (unsigned int i = 0; i + 1 < nKeyframes; ++i) {
        auto* pFrom = static_cast<KTBKeyframe*>(pKeyframes->objectAtIndex(i));
        auto* pTo = static_cast<KTBKeyframe*>(pKeyframes->objectAtIndex(i + 1));
        // Each action leads from one keyframe to the next, eased as the earlier of the two says;
        // the easing of the last keyframe is therefore not used.
        if (KTActionInterval* pAction = buildKeyframeAction(pFrom, pTo, pProperty->getName(), pNode))
            pActions->addObject(applyEasing(pAction, pFrom->getEasingType(), pFrom->getEasingOpt()));
    }
    if (pActions->count() > 0)
        pNode->runAction(KTSequence::create(pActions));
}

KTActionInterval* KTBAnimationManager::buildKeyframeAction(KTBKeyframe* pPrev, KTBKeyframe* pKeyframe,
                                                          const char* pPropName, KTNode* pNode)
{
    // Keyframes at 1 and 2.5 give 1.5 seconds. Without a previous keyframe the time itself is the
    // duration, which is how applyAnimatedProperty asks for a tween.
    const float fDuration = pKeyframe->getTime() - (pPrev != nullptr ? pPrev->getTime() : 0.0f);
    KTObject* pValue = pKeyframe->getValue();
    // The names below are matched again in applyAnimatedProperty, so a new property needs a branch
    // in both: one for keyframes and tweens, one for setting it at once.
    if (is(pPropName, "rotation"))
        return KTBRotateTo::create(fDuration, floatOf(pValue));
    if (is(pPropName, "rotationX"))
        return KTBRotateXTo::create(fDuration, floatOf(pValue));
    if (is(pPropName, "rotationY"))
        return KTBRotateYTo::create(fDuration, floatOf(pValue));
    if (is(pPropName, "opacity")) {
        auto* pByte = dynamic_cast<KTBValue*>(pValue);
        // Null tells the caller to add no action for this value.
        return pByte != nullptr ? KTFadeTo::create(fDuration, pByte->getByteValue()) : nullptr;
    }
    if (is(pPropName, "color")) {
        auto* pColor = dynamic_cast<ktColor3BWapper*>(pValue);
        if (pColor == nullptr)
            return nullptr;
        const ktColor3B& color = pColor->getColor();
        return KTTintTo::create(fDuration, color.r, color.g, color.b);
    }
    if (is(pPropName, "visible")) {
        auto* pBool = dynamic_cast<KTBValue*>(pValue);
        // Visibility can't be blended, so the change waits out the whole segment and comes when
        // the target keyframe is reached.
        KTFiniteTimeAction* pChange = pBool != nullptr && pBool->getBoolValue()
                                          ? static_cast<KTFiniteTimeAction*>(KTShow::create())
                                          : static_cast<KTFiniteTimeAction*>(KTHide::create());
        return afterDelay(fDuration, pChange);
    }
    if (is(pPropName, "displayFrame")) {
        auto* pFrame = dynamic_cast<KTSpriteFrame*>(pValue);
        return pFrame != nullptr ? afterDelay(fDuration, KTBSetSpriteFrame::create(pFrame)) : nullptr;
    }
    if (is(pPropName, "position")) {
        // The same conversion as when the position is set directly, so both end at the same point.
        // The parent's size is read when the action is built; a resize during the run doesn't move
        // the target.
        const KTPoint position = KTNodeLoader::absolutePositionFor(
            KTPoint(floatAt(pValue, 0), floatAt(pValue, 1)), baseTypeFor(pNode, pPropName),
            getContainerSize(pNode->getParent()), pPropName);
        return KTMoveTo::create(fDuration, position);
    }
    if (is(pPropName, "scale")) {
        float fX = floatAt(pValue, 0);
        float fY = floatAt(pValue, 1);
        // Type 1 makes the scale relative to the resolution: 0.5 at a resolution scale of 2
        // becomes 1. Other types keep the numbers as written.
        if (baseTypeFor(pNode, pPropName) == 1) {
            fX *= KTBReader::getResolutionScale();
            fY *= KTBReader::getResolutionScale();
        }
        return KTScaleTo::create(fDuration, fX, fY);
    }
    if (is(pPropName, "skew"))
        return KTSkewTo::create(fDuration, floatAt(pValue, 0), floatAt(pValue, 1));
    KTLog("KTBReader: Failed to create animation for property: %s", pPropName);
    return nullptr;
}

KTActionInterval* KTBAnimationManager::applyEasing(KTActionInterval* pAction, int nEasingType, float fEasingOpt)
{
    // Visibility and frame changes are never eased.
    if (dynamic_cast<KTSequence*>(pAction) != nullptr)
        return pAction;
    switch (nEasingType) {
    case kEasingInstant:
        return KTBEaseInstant::create(pAction);
    case kEasingLinear:
        return pAction;
    case kEasingCubicIn:
        return KTEaseIn::create(pAction, fEasingOpt);
    case kEasingCubicOut:
        return KTEaseOut::create(pAction, fEasingOpt);
    case kEasingCubicInOut:
        return KTEaseInOut::create(pAction, fEasingOpt);
    case kEasingElasticIn:
        return KTEaseElasticIn::create(pAction, fEasingOpt);
    case kEasingElasticOut:
        return KTEaseElasticOut::create(pAction, fEasingOpt);
    case kEasingElasticInOut:
        return KTEaseElasticInOut::create(pAction, fEasingOpt);
    // The bounce and back eases take no parameter, so fEasingOpt has no effect on them.
    case kEasingBounceIn:
        return KTEaseBounceIn::create(pAction);
    case kEasingBounceOut:
        return KTEaseBounceOut::create(pAction);
    case kEasingBounceInOut:
        return KTEaseBounceInOut::create(pAction);
    case kEasingBackIn:
        return KTEaseBackIn::create(pAction);
    case kEasingBackOut:
        return KTEaseBackOut::create(pAction);
    case kEasingBackInOut:
        return KTEaseBackInOut::create(pAction);
    // An unknown type plays the action as it is, just like the linear one.
    default:
        KTLog("KTBReader: Unkown easing type %d", nEasingType);
        return pAction;
    }
}

void KTBAnimationManager::applyAnimatedProperty(const char* pPropName, KTNode* pNode, KTObject* pValue,
                                                float fTweenDuration)
{
    if (fTweenDuration > 0) {
        // A keyframe at time fTweenDuration with no previous one makes buildKeyframeAction give an
        // action of exactly that length, from the node's present state to the value.
        auto* pKeyframe = new KTBKeyframe();
        pKeyframe->autorelease();
        pKeyframe->setValue(pValue);
        pKeyframe->setTime(fTweenDuration);
        pKeyframe->setEasingType(kEasingLinear);
        if (KTActionInterval* pAction = buildKeyframeAction(nullptr, pKeyframe, pPropName, pNode))
            pNode->runAction(pAction);
        return;
    }
    if (is(pPropName, "position")) {
        pNode->setPosition(KTNodeLoader::absolutePositionFor(KTPoint(floatAt(pValue, 0), floatAt(pValue, 1)),
                                                             baseTypeFor(pNode, pPropName),
                                                             getContainerSize(pNode->getParent()), pPropName));
    } else if (is(pPropName, "scale")) {
        KTNodeLoader::applyRelativeScale(pNode, floatAt(pValue, 0), floatAt(pValue, 1), baseTypeFor(pNode, pPropName),
                                         pPropName);
    } else if (is(pPropName, "skew")) {
        pNode->setSkewX(floatAt(pValue, 0));
        pNode->setSkewY(floatAt(pValue, 1));
    } else if (is(pPropName, "rotation")) {
        pNode->setRotation(floatOf(pValue));
    } else if (is(pPropName, "rotationX")) {
        pNode->setRotationX(floatOf(pValue));
    } else if (is(pPropName, "rotationY")) {
        pNode->setRotationY(floatOf(pValue));
    } else if (is(pPropName, "opacity")) {
        // A value of another type, or none, leaves the property as it is; the branches for frame,
        // color and visibility do the same.
        if (auto* pByte = dynamic_cast<KTBValue*>(pValue))
            pNode->setOpacity(pByte->getByteValue());
    } else if (is(pPropName, "displayFrame")) {
        auto* pSprite = dynamic_cast<KTSprite*>(pNode);
        auto* pFrame = dynamic_cast<KTSpriteFrame*>(pValue);
        if (pSprite != nullptr && pFrame != nullptr)
            pSprite->setDisplayFrame(pFrame);
    } else if (is(pPropName, "color")) {
        if (auto* pColor = dynamic_cast<ktColor3BWapper*>(pValue))
            pNode->setColor(pColor->getColor());
    } else if (is(pPropName, "visible")) {
        auto* pBool = dynamic_cast<KTBValue*>(pValue);
        if (pBool != nullptr)
            pNode->setVisible(pBool->getBoolValue());
    } else {
        KTLog("unsupported property name is %s", pPropName);
    }
}

KTAction* KTBAnimationManager::callbackChannelAction(KTBSequenceProperty* pChannel)
{
    // The actions are made when the sequence starts, so the owner, the root and the registered
    // script actions are those of that moment, not of the moment a keyframe fires.
    return keyframeSequence(pChannel, [this](KTBKeyframe* pKeyframe) -> KTAction* {
        const std::string name = stringAt(pKeyframe->getValue(), 0);
        const int nTargetType = std::atoi(stringAt(pKeyframe->getValue(), 1));
        if (m_bScriptControlled) {
            // Has to match the key given to setCallFuncForLuaCallbackNamed: name onHit with target
            // type 1 becomes 1:onHit.
            const std::string key = std::to_string(nTargetType) + ":" + name;
            auto* pAction = dynamic_cast<KTAction*>(m_pKeyframeCallFuncs->objectForKey(key));
            // The stored action serves as a pattern. An action keeps its target and progress while
            // it runs, so each keyframe of each run gets a copy.
            return pAction != nullptr ? ktAutoreleasedCopy(pAction) : nullptr;
        }
        KTObject* pTarget = nTargetType == kTargetDocumentRoot ? static_cast<KTObject*>(m_pRootNode)
                            : nTargetType == kTargetOwner      ? m_pOwner
                                                               : nullptr;
        // No target, or a target that can't resolve selectors, both give null here; the keyframe
        // then has no action and only its delay counts.
        auto* pResolver = dynamic_cast<KTBSelectorResolver*>(pTarget);
        if (pResolver == nullptr || name.empty())
            return nullptr;
        SEL_CallFuncN selector = pResolver->onResolveKTBCallFuncSelector(pTarget, name.c_str());
        return selector != nullptr ? KTCallFuncN::create(pTarget, selector) : nullptr;
    });
}

KTAction* KTBAnimationManager::soundChannelAction(KTBSequenceProperty* pChannel)
{
    return keyframeSequence(pChannel, [](KTBKeyframe* pKeyframe) -> KTAction* {
        KTObject* pValue = pKeyframe->getValue();
        // Elements 1 to 3 hold numbers as text; strtof gives 0 where the text doesn't begin with a
        // number.
        return KTBSoundEffect::create(stringAt(pValue, 0), std::strtof(stringAt(pValue, 1), nullptr),
                                      std::strtof(stringAt(pValue, 2), nullptr),
                                      std::strtof(stringAt(pValue, 3), nullptr));
    });
}

void KTBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(KTString::create(name));
}

void KTBAnimationManager::addDocumentOutletNode(KTNode* pNode)
{
    if (pNode == nullptr)
        return;
    // Stored first and held second, so that bRetained is set on the entry in the vector, the one
    // setRootNode and the destructor look at later.
    m_vDocumentOutletNodes.push_back(HeldNode{pNode});
    holdUnlessRoot(m_vDocumentOutletNodes.back());
}

KTArray* KTBAnimationManager::getDocumentOutletNodes() const
{
    return arrayOf(m_vDocumentOutletNodes);
}

void KTBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(KTString::create(name));
}

void KTBAnimationManager::addDocumentCallbackNode(KTNode* pNode)
{
    if (pNode == nullptr)
        return;
    // As with the outlet nodes, the root is listed but not retained, which would keep it and the
    // manager alive through each other.
    m_vDocumentCallbackNodes.push_back(HeldNode{pNode});
    holdUnlessRoot(m_vDocumentCallbackNodes.back());
}

KTArray* KTBAnimationManager::getDocumentCallbackNodes() const
{
    return arrayOf(m_vDocumentCallbackNodes);
}

void KTBAnimationManager::addDocumentCallbackControlEvents(int nEvents)
{
    // Boxed, because a KTArray holds objects and not plain ints.
    m_pDocumentCallbackControlEvents->addObject(KTInteger::create(nEvents));
}

void KTBAnimationManager::setCallFuncForLuaCallbackNamed(KTAction* pAction, const std::string& key)
{
    // The key is the target type, a colon and the callback name, as callbackChannelAction builds
    // it. A second action under the same key replaces the first and is used from the next run on.
    if (pAction != nullptr)
        m_pKeyframeCallFuncs->setObject(pAction, key);
}

} // namespace kite::extension
