/*
 * Ties Lua functions to engine callbacks through a retained list of handlers, each bound to one
 * handler id and found again either by that id or by the function behind it. Menu and control
 * selectors from a loaded document take another path: the resolver methods return the proxy's own
 * callbacks, which forward to a single selector handler kept outside the list. Reading a document
 * also fills the member dictionary and records the nodes that may target the proxy. The destructor
 * relies on that record to unhook them before it releases the collections.
 */
#include "kite/scripting/lua/LuaProxy.h"

#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/menu_nodes/KTMenu.h"
#include "kite/core/menu_nodes/KTMenuItemImage.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTLayerGradient.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBFile.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"
#include "kite/gui/KTControlButton.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/KTScrollView.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/LuaEventHandler.h"
#include "kite/scripting/lua/NodeTree.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <lua.hpp>

#include <vector>

namespace kite {

namespace {

/// The state the proxy's handlers call into. The ids it binds come from the
/// scripts' functions, never 0, so binding them raises nothing there.
lua_State* engineState()
{
    return KTLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
}

// The unchecked cast holds because addHandler alone puts objects into the list. The index must be
// below the list's count, and the pointer comes back without an extra reference.
LuaEventHandler* handlerAt(KTArray* handlers, unsigned int index)
{
    return static_cast<LuaEventHandler*>(handlers->objectAtIndex(index));
}

// Gives every cast the same signature so that it fits in the table below; an object of another
// class, or null, comes out as null.
template <typename T> KTObject* castTo(KTObject* object)
{
    return dynamic_cast<T*>(object);
}

/// The classes nodeToType can push an object as, by their script names.
struct TypeCast {
    const char* name;
    KTObject* (*cast)(KTObject*);
};

const TypeCast kTypeCasts[] = {
    {"KTSprite", castTo<KTSprite>},
    {"KTControlButton", castTo<extension::KTControlButton>},
    {"KTLayer", castTo<KTLayer>},
    {"KTLayerColor", castTo<KTLayerColor>},
    {"KTLayerGradient", castTo<KTLayerGradient>},
    {"KTScrollView", castTo<extension::KTScrollView>},
    {"KTScale9Sprite", castTo<extension::KTScale9Sprite>},
    {"KTLabelTTF", castTo<KTLabelTTF>},
    {"KTLabelBMFont", castTo<KTLabelBMFont>},
    {"KTMenu", castTo<KTMenu>},
    {"KTMenuItemImage", castTo<KTMenuItemImage>},
    {"KTString", castTo<KTString>},
    {"KTParticleSystemQuad", castTo<KTParticleSystemQuad>},
    {"KTBFile", castTo<extension::KTBFile>},
    {"KTBAnimationManager", castTo<extension::KTBAnimationManager>},
};

/// Every control event bit.
constexpr extension::KTControlEvent kAllControlEvents = (1u << 9) - 1;

/// Whether the functions that two handler ids name are one and the same.
bool sameFunction(lua_State* L, int handler, int other)
{
    // Leaves the function of handler at -2 and that of other at -1. Checking only the top for
    // being a function is enough, since raw equality then covers the second; without the check,
    // two ids that both yield nil would count as the same function.
    toluafix_get_function_by_refid(L, handler);
    toluafix_get_function_by_refid(L, other);
    const bool same = lua_isfunction(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

} // namespace

LuaProxy* LuaProxy::create()
{
    auto* proxy = new LuaProxy();
    return ktAutoreleasedIf(proxy, proxy->init());
}

LuaProxy::LuaProxy()
    : m_pMembers(new KTDictionary())
    , m_pHandlers(KTArray::create())
    , m_pWired(KTArray::create())
{
    // The arrays come autoreleased from create() and need a reference of their own to outlive the
    // pool, while the dictionary made with new already has one.
    m_pHandlers->retain();
    m_pWired->retain();
}

LuaProxy::~LuaProxy()
{
    // Goes first, while the list of wired nodes still exists: those nodes can outlive the proxy
    // and would otherwise keep it as their target.
    unwire();
    m_pWired->release();
    releaseMembers();
    setSelectorHandler(nullptr);
    m_pHandlers->release();
    m_pMembers->release();
}

KTObject* LuaProxy::getNode(const char* name)
{
    return name != nullptr ? m_pMembers->objectForKey(std::string(name)) : nullptr;
}

std::string LuaProxy::getMemberName(KTObject* object)
{
    KTDICT_FOREACH(m_pMembers, element)
    {
        // Compares by pointer, so an equal but distinct object does not match. The key check
        // matters because a std::string must not be built from null.
        if (element->getObject() == object && element->getStrKey() != nullptr)
            return element->getStrKey();
    }
    return "";
}

bool LuaProxy::assignMember(const char* name, KTObject* object)
{
    if (name == nullptr || *name == '\0' || object == nullptr) {
        KTLog("LuaProxy.onAssignKTBMemberVariable() node (%s:%p) didn't saved.\n", name != nullptr ? name : "",
              static_cast<void*>(object));
        // Refusal shows only in the log; the result is the same as for a stored member.
        return true;
    }
    if (m_pMembers->objectForKey(std::string(name)) != nullptr)
        KTLog("LuaProxy.onAssignKTBMemberVariable() node name %s was exists.\n", name);
    m_pMembers->setObject(object, std::string(name));
    return true;
}

void LuaProxy::releaseMembers()
{
    m_pMembers->removeAllObjects();
    // Takes the last handler each time, so three handlers go at indices 2, 1, 0 and no remaining
    // one has to shift.
    while (m_pHandlers->count() > 0)
        removeHandlerAt(m_pHandlers->count() - 1);
}

LuaEventHandler* LuaProxy::findHandler(int handler)
{
    // Compares the ids alone: a function registered under two ids counts as two here, whereas
    // removeFunction treats them as one.
    for (unsigned int i = 0; i < m_pHandlers->count(); ++i) {
        if (handlerAt(m_pHandlers, i)->getHandler() == handler)
            return handlerAt(m_pHandlers, i);
    }
    return nullptr;
}

LuaEventHandler* LuaProxy::addHandler(int handler)
{
    LuaEventHandler* eventHandler = LuaEventHandler::create();
    if (eventHandler == nullptr)
        return nullptr;
    // Bound before it joins the list, so no unbound handler is ever found there. The list's
    // reference then keeps it alive once the autorelease pool lets go.
    eventHandler->handle(engineState(), handler);
    m_pHandlers->addObject(eventHandler);
    return eventHandler;
}

void LuaProxy::removeHandlerAt(unsigned int index)
{
    // Detaching must come before the removal, which may drop the last reference to the handler.
    handlerAt(m_pHandlers, index)->detach();
    m_pHandlers->removeObjectAtIndex(index);
}

void LuaProxy::removeHandler(LuaEventHandler* handler)
{
    if (handler == nullptr)
        return;
    // A handler outside the list, such as the selector handler, is left untouched and stays
    // attached.
    const unsigned int index = m_pHandlers->indexOfObject(handler);
    if (index != KT_INVALID_INDEX)
        removeHandlerAt(index);
}

bool LuaProxy::removeFunction(int handler)
{
    lua_State* L = engineState();
    for (unsigned int i = 0; i < m_pHandlers->count(); ++i) {
        // Returning right after the removal keeps the shifted indices from mattering. Only the
        // first match goes: a function added under ids 5 and 8 needs two calls to disappear
        // completely.
        if (sameFunction(L, handlerAt(m_pHandlers, i)->getHandler(), handler)) {
            removeHandlerAt(i);
            return true;
        }
    }
    return false;
}

bool LuaProxy::removeKeypadHandler(int handler)
{
    // Every handler leaves the keypad when it leaves the list.
    return removeFunction(handler);
}

void LuaProxy::handleControlEvent(extension::KTControl* control, int handler, extension::KTControlEvent events)
{
    // Reuses the handler of a known id, so id 7 given for two buttons yields one handler attached
    // to both. The type name is set only on a new one; a handler found here keeps its own.
    LuaEventHandler* eventHandler = findHandler(handler);
    if (eventHandler == nullptr) {
        eventHandler = addHandler(handler);
        if (eventHandler == nullptr)
            return;
        eventHandler->setTypeName("KTControlButton");
    }
    eventHandler->attachToControl(control, events);
}

void LuaProxy::handleKeypad(int handler)
{
    if (LuaEventHandler* eventHandler = addHandler(handler))
        eventHandler->attachToKeypad();
}

void LuaProxy::handleSelector(int handler)
{
    LuaEventHandler* eventHandler = nullptr;
    // An id of 0 or below leaves the pointer null, which clears the selector handler and keeps id
    // 0 from reaching handle(), where it would raise a Lua error.
    if (handler > 0) {
        eventHandler = LuaEventHandler::create();
        if (eventHandler != nullptr)
            eventHandler->handle(engineState(), handler);
    }
    setSelectorHandler(eventHandler);
}

void LuaProxy::setSelectorHandler(LuaEventHandler* handler)
{
    ktAssignRetained(m_pSelectorHandler, handler);
}

void LuaProxy::menuItemCallback(KTObject* sender)
{
    // The handler is looked up at the time of the call, so one set after the document was read
    // still hears its items; with none set the event is dropped.
    if (m_pSelectorHandler != nullptr)
        m_pSelectorHandler->menuAction(sender);
}

void LuaProxy::controlCallback(KTObject* sender, extension::KTControlEvent event)
{
    if (m_pSelectorHandler != nullptr)
        m_pSelectorHandler->controlAction(sender, event);
}

KTNode* LuaProxy::readKTBFromFile(const char* fileName)
{
    auto* reader = new extension::KTBReader(extension::KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary());
    // Autoreleased at once, so both the failing and the successful return leave nothing to free.
    reader->autorelease();
    KTNode* root = reader->load(fileName, this);
    if (root == nullptr)
        return nullptr;
    root->setUserObject(reader->getAnimationManager());
    rememberWired(root);
    return root;
}

void LuaProxy::rememberWired(KTNode* node)
{
    // Visits the node before its children and goes down the whole tree. A menu item is kept only
    // if it targets this proxy now.
    auto* item = dynamic_cast<KTMenuItem*>(node);
    // Controls keep their targets to themselves: each is unhooked from the
    // proxy's selector, which is harmless when it never had it.
    if ((item != nullptr && item->getTarget() == this) || dynamic_cast<extension::KTControl*>(node) != nullptr)
        m_pWired->addObject(node);
    if (node->getChildren() == nullptr)
        return;
    for (unsigned int i = 0; i < node->getChildrenCount(); ++i)
        rememberWired(static_cast<KTNode*>(node->getChildren()->objectAtIndex(i)));
}

void LuaProxy::unwire()
{
    for (unsigned int i = 0; i < m_pWired->count(); ++i) {
        KTObject* node = m_pWired->objectAtIndex(i);
        if (auto* item = dynamic_cast<KTMenuItem*>(node)) {
            // Asked again because the item may have been given another target since it was
            // recorded, and that one must survive.
            if (item->getTarget() == this)
                item->setTarget(nullptr, nullptr);
        } else if (auto* control = dynamic_cast<extension::KTControl*>(node)) {
            // The mask used at wiring time is not recorded, so all nine bits (0 to 8, mask 511)
            // are cleared for the pair of target and action that onResolveKTBControlSelector
            // supplies.
            control->removeTargetWithActionForControlEvents(
                this, static_cast<extension::SEL_KTControlHandler>(&LuaProxy::controlCallback), kAllControlEvents);
        }
    }
    m_pWired->removeAllObjects();
}

void LuaProxy::handleAnimationComplate(extension::KTBAnimationManager* manager, int handler)
{
    // The handler joins the list and owns the id even when the manager is null; it then stays
    // there, bound, until it is removed.
    LuaEventHandler* eventHandler = addHandler(handler);
    if (eventHandler == nullptr || manager == nullptr)
        return;
    // Set before the handler becomes the delegate, so that a completion reported from then on
    // finds its manager.
    eventHandler->setAnimationManager(manager);
    manager->setDelegate(eventHandler);
}

extension::KTBSelectorResolver* LuaProxy::createNew()
{
    // Unlike create(), this returns the reference from new without autoreleasing it, so releasing
    // it falls to the caller.
    return new LuaProxy();
}

SEL_MenuHandler LuaProxy::onResolveKTBMenuItemSelector(KTObject*, const char*)
{
    // Target and name are ignored: every menu item gets the same callback, and the function can
    // tell items apart only by the sender.
    return static_cast<SEL_MenuHandler>(&LuaProxy::menuItemCallback);
}

SEL_CallFuncN LuaProxy::onResolveKTBCallFuncSelector(KTObject*, const char*)
{
    return nullptr;
}

extension::SEL_KTControlHandler LuaProxy::onResolveKTBControlSelector(KTObject*, const char*)
{
    return static_cast<extension::SEL_KTControlHandler>(&LuaProxy::controlCallback);
}

bool LuaProxy::onAssignKTBMemberVariable(KTObject*, const char* name, KTNode* node)
{
    // Nodes and dictionaries share one set of names, so a later member of either kind replaces an
    // earlier one.
    return assignMember(name, node);
}

bool LuaProxy::onAssignKTBCustomValue(KTObject*, const char*, extension::KTBValue*)
{
    return false;
}

bool LuaProxy::onAssignKTBMemberVariable(KTObject*, const char* name, KTDictionary* values)
{
    return assignMember(name, values);
}

int LuaProxy::nodeToType(lua_State* L, KTObject* object, const char* typeName)
{
    const std::string name = typeName != nullptr ? typeName : "";
    for (const TypeCast& entry : kTypeCasts) {
        if (name == entry.name) {
            // A known name settles the result even if the cast fails: a KTMenu asked for as
            // "KTSprite" gives nil, with no fallback to KTNode. Only an unlisted or null name
            // reaches the last push.
            bindings::pushObject(L, entry.cast(object), entry.name);
            return 1;
        }
    }
    bindings::pushObject(L, dynamic_cast<KTNode*>(object), "KTNode");
    return 1;
}

void LuaProxy::deliverChildren(KTNode* from, KTNode* to)
{
    if (from == nullptr || to == nullptr || from->getChildren() == nullptr)
        return;
    // Over a copy: each child moves exactly once, whatever the moves do.
    KTArray* children = KTArray::createWithCapacity(from->getChildrenCount());
    children->addObjectsFromArray(from->getChildren());
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<KTNode*>(children->objectAtIndex(i));
        // A child that holds the destination cannot go into it: it stays.
        if (isSelfOrAncestorOf(child, to))
            continue;
        // Leaving the old parent may drop its reference; the copied array still holds the child
        // until the new parent takes it.
        child->removeFromParentAndCleanup(true);
        to->addChild(child);
    }
}

} // namespace kite
