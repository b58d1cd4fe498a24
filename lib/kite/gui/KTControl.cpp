/*
 * Keeps a control's flags and state and delivers its events to native bindings and script
 * handlers. Bindings sit in a dictionary from event value to an array of invocations, and script
 * handler ids sit in a map under the same kind of key. A send splits its mask into single bits
 * before the lookup, so an entry stored under a combined value is not reached. The flag setters
 * end in the virtual needsLayout, which tells a subclass to update its look.
 */
#include "kite/gui/KTControl.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"

#include <vector>

namespace kite::extension {

namespace {

/// Calls fn with each event bit set in the mask, lowest first.
template <typename Fn> void forEachEvent(KTControlEvent controlEvents, Fn fn)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        if ((controlEvents & (1u << i)) != 0)
            fn(1u << i);
    }
}

} // namespace

KTControl* KTControl::create()
{
    KTControl* control = new KTControl();
    return ktAutoreleasedIf(control, control->init());
}

KTControl::KTControl() = default;

KTControl::~KTControl()
{
    if (m_pDispatchTable != nullptr)
        m_pDispatchTable->release();
}

bool KTControl::init()
{
    if (!KTNode::init())
        return false;
    m_eState = KTControlStateNormal;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // These setters are virtual and call needsLayout, so a subclass's overrides run here before
    // its own initialisation has finished and must cope with members not yet set up.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    // Made anew because dispatchListforControlEvent may already have created a table before init;
    // bindings added that early are dropped with it.
    KTDictionary* table = new KTDictionary();
    if (m_pDispatchTable != nullptr)
        m_pDispatchTable->release();
    m_pDispatchTable = table;
    m_mapHandleOfControlEvent.clear();
    return true;
}

void KTControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // Replaces whatever state was there: enabling a highlighted control sets the state to normal
    // while m_bHighlighted keeps its value.
    m_eState = bEnabled ? KTControlStateNormal : KTControlStateDisabled;
    needsLayout();
}

void KTControl::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    needsLayout();
}

void KTControl::setHighlighted(bool bHighlighted)
{
    m_bHighlighted = bHighlighted;
    needsLayout();
}

void KTControl::sendActionsForControlEvents(KTControlEvent controlEvents)
{
    // A binding or handler may release the control or change its bindings:
    // the control and the invocations being run stay alive until the send
    // ends; a binding removed meanwhile is not run.
    KTObjectHold holdSelf(this);
    forEachEvent(controlEvents, [this](KTControlEvent event) {
        KTArray* list = dispatchListforControlEvent(event);
        // The loop below runs over a retained copy because a handler may add or remove bindings,
        // which would shift the live list. A binding added for this event meanwhile waits for the
        // next send.
        std::vector<KTInvocation*> invocations;
        invocations.reserve(list->count());
        for (unsigned int n = 0; n < list->count(); ++n) {
            auto* invocation = static_cast<KTInvocation*>(list->objectAtIndex(n));
            invocation->retain();
            invocations.push_back(invocation);
        }
        for (KTInvocation* invocation : invocations) {
            // A binding removed by an earlier one may point at a target that is gone.
            if (list->containsObject(invocation))
                invocation->invoke(this);
            invocation->release();
        }
        // Looked up after the native bindings have run, so a handler they set or remove already
        // counts. The return for -1 (none) ends this event alone; the mask's other bits still get
        // their turn.
        const int handler = getHandleOfControlEvent(event);
        if (handler == -1)
            return;
        const KTScriptCallKind kind("a control event handler");
        if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            engine->executeEvent(handler, "", this, "KTObject");
    });
}

void KTControl::addTargetWithActionForControlEvents(KTObject* target, SEL_KTControlHandler action,
                                                    KTControlEvent controlEvents)
{
    // A mask of 33 (touch down 1, touch up inside 32) stores two bindings, one under 1 and one
    // under 32.
    forEachEvent(controlEvents, [&](KTControlEvent event) { addTargetWithActionForControlEvent(target, action, event); });
}

void KTControl::addTargetWithActionForControlEvent(KTObject* target, SEL_KTControlHandler action,
                                                   KTControlEvent controlEvent)
{
    // Duplicates are not filtered: the same target and action added twice run twice per event.
    dispatchListforControlEvent(controlEvent)->addObject(KTInvocation::create(target, action, controlEvent));
}

void KTControl::removeTargetWithActionForControlEvents(KTObject* target, SEL_KTControlHandler action,
                                                       KTControlEvent controlEvents)
{
    forEachEvent(controlEvents,
                 [&](KTControlEvent event) { removeTargetWithActionForControlEvent(target, action, event); });
}

void KTControl::removeTargetWithActionForControlEvent(KTObject* target, SEL_KTControlHandler action,
                                                      KTControlEvent controlEvent)
{
    KTArray* list = dispatchListforControlEvent(controlEvent);
    // Both null would match every entry, so the list is emptied at once; the empty list stays in
    // the table.
    if (target == nullptr && action == nullptr) {
        list->removeAllObjects();
        return;
    }
    // Backwards, so adjacent matches are all removed and none is visited twice.
    for (unsigned int n = list->count(); n-- > 0;) {
        auto* invocation = static_cast<KTInvocation*>(list->objectAtIndex(n));
        const bool targetMatches = target == nullptr || invocation->getTarget() == target;
        const bool actionMatches = action == nullptr || invocation->getAction() == action;
        if (targetMatches && actionMatches)
            list->removeObjectAtIndex(n);
    }
}

KTArray* KTControl::dispatchListforControlEvent(KTControlEvent controlEvent)
{
    if (m_pDispatchTable == nullptr)
        m_pDispatchTable = new KTDictionary();
    const auto key = static_cast<intptr_t>(controlEvent);
    auto* list = static_cast<KTArray*>(m_pDispatchTable->objectForKey(key));
    // Even a lookup stores a list, so callers can add to the result or loop over it without a null
    // check.
    if (list == nullptr) {
        list = KTArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, key);
    }
    return list;
}

KTPoint KTControl::getTouchLocation(KTTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool KTControl::isTouchInside(KTTouch* touch)
{
    KTNode* parent = getParent();
    // The bounding box is in the parent's coordinates, so the touch is converted to that space and
    // not to the control's own.
    const KTPoint location = parent != nullptr ? parent->convertToNodeSpace(touch->getLocation())
                                               : touch->getLocation();
    return boundingBox().containsPoint(location);
}

bool KTControl::hasVisibleParents()
{
    // Starts at the parent, so the caller must test the control's own visibility. A control
    // without a parent passes.
    for (KTNode* parent = getParent(); parent != nullptr; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

void KTControl::addHandleOfControlEvent(int nFunID, KTControlEvent controlEvent)
{
    m_mapHandleOfControlEvent[controlEvent] = nFunID;
}

void KTControl::removeHandleOfControlEvent(KTControlEvent controlEvent)
{
    m_mapHandleOfControlEvent.erase(controlEvent);
}

int KTControl::getHandleOfControlEvent(KTControlEvent controlEvent) const
{
    auto it = m_mapHandleOfControlEvent.find(controlEvent);
    return it != m_mapHandleOfControlEvent.end() ? it->second : -1;
}

} // namespace kite::extension
