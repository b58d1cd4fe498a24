#pragma once
// The layer that scripts attach Lua functions through: it owns one
// LuaEventHandler per attached function (for controls and the keypad), a
// selector handler that hears the menu and control selectors routed to it,
// and a dictionary of named member objects. A handler that leaves the
// proxy's list (removed, released with the members, or with the proxy) is
// first detached from its controls and the keypad, so nothing calls it once
// it is gone. As the owner of the KiteBuilder documents it reads, it keeps
// their named members and routes every menu and control selector to the
// selector handler; the menu items and controls of a document it read stop
// calling it when it dies. Handlers call the engine's main Lua state. Main
// thread only.

#include "kite/core/nodes/KTLayer.h"
#include "kite/editor-support/builder/KTBMemberVariableAssigner.h"
#include "kite/editor-support/builder/KTBScriptOwnerProtocol.h"
#include "kite/editor-support/builder/KTBSelectorResolver.h"
#include "kite/gui/KTInvocation.h"

#include <string>

struct lua_State;

namespace kite {

class KTArray;
class KTDictionary;
class LuaEventHandler;

namespace extension {
class KTBAnimationManager;
class KTControl;
}

class LuaProxy : public KTLayer,
                 public extension::KTBScriptOwnerProtocol,
                 public extension::KTBSelectorResolver,
                 public extension::KTBMemberVariableAssigner
{
public:
    /// A new proxy (autoreleased); null when the layer cannot initialise.
    static LuaProxy* create();

    LuaProxy();
    /// Detaches and releases its handlers, the selector handler and the members.
    ~LuaProxy() override;

    /// The member stored under the name, or null.
    KTObject* getNode(const char* name);
    /// The member dictionary itself (name -> object), owned by the proxy.
    KTDictionary* getMemberVariables() { return m_pMembers; }
    /// The first name, in insertion order, under which the object is a
    /// member; "" when it is none.
    std::string getMemberName(KTObject* object);
    /// Stores the object under the name, replacing an earlier member (logged);
    /// an empty name or no object stores nothing (logged). Always true.
    bool assignMember(const char* name, KTObject* object);
    /// Empties the member dictionary and the handler list (handlers detached).
    void releaseMembers();

    /// The first handler in the list bound to the handler id, or null.
    LuaEventHandler* findHandler(int handler);
    /// A new handler bound to the id (owned from now on), appended to the list.
    LuaEventHandler* addHandler(int handler);
    /// Detaches the handler and takes it out of the list (released).
    void removeHandler(LuaEventHandler* handler);
    /// The first handler whose function is the very function (raw equality)
    /// that the handler id names, detached and taken out of the list; false
    /// when none. The id itself is left to the caller.
    bool removeFunction(int handler);
    /// removeFunction: a handler registered with the keypad leaves it too.
    bool removeKeypadHandler(int handler);

    /// The handler found for the id, or a new one whose senders are pushed as
    /// "KTControlButton", becomes a target of the control for the event mask.
    void handleControlEvent(extension::KTControl* control, int handler, extension::KTControlEvent events);
    /// A new handler for the id, registered with the keypad dispatcher: its
    /// function gets 1 for the back key and 2 for the menu key.
    void handleKeypad(int handler);
    /// A new handler for an id above 0 (not in the list), else none, becomes
    /// the selector handler.
    void handleSelector(int handler);
    /// Retains the new selector handler and releases the previous one.
    void setSelectorHandler(LuaEventHandler* handler);
    LuaEventHandler* getSelectorHandler() { return m_pSelectorHandler; }

    /// The selectors routed to the selector handler: its menuAction and its
    /// controlAction (nothing without one).
    void menuItemCallback(KTObject* sender);
    void controlCallback(KTObject* sender, extension::KTControlEvent event);

    /// Reads the document with a new reader on the shared loader library and
    /// this proxy as owner; the root (its user object the document's
    /// animation manager), or null.
    KTNode* readKTBFromFile(const char* fileName);
    /// Keeps the menu items and controls of a tree read with this proxy as
    /// owner, so that they stop calling it when it dies (a reader a script
    /// drives itself hands its documents here too).
    void rememberWired(KTNode* node);
    /// A new handler for the id (in the list) becomes the manager's delegate:
    /// its function hears (manager, sequence name, handler) at each end.
    void handleAnimationComplate(extension::KTBAnimationManager* manager, int handler);

    // As a document's owner: members by name (assignMember), every selector
    // to menuItemCallback or controlCallback, no keyframe callbacks.
    extension::KTBSelectorResolver* createNew() override;
    SEL_MenuHandler onResolveKTBMenuItemSelector(KTObject* target, const char* name) override;
    SEL_CallFuncN onResolveKTBCallFuncSelector(KTObject* target, const char* name) override;
    extension::SEL_KTControlHandler onResolveKTBControlSelector(KTObject* target, const char* name) override;
    bool onAssignKTBMemberVariable(KTObject* target, const char* name, KTNode* node) override;
    bool onAssignKTBCustomValue(KTObject* target, const char* name, extension::KTBValue* value) override;
    bool onAssignKTBMemberVariable(KTObject* target, const char* name, KTDictionary* values) override;

    /// Pushes the object cast to the named class under that name (nil when
    /// the cast fails); a name outside the known classes pushes it as a
    /// KTNode. Always one result.
    static int nodeToType(lua_State* L, KTObject* object, const char* typeName);
    /// Moves every child of from (in order) to to, with cleanup on the way
    /// out, keeping each child's z-order and tag. Nothing when either is null.
    static void deliverChildren(KTNode* from, KTNode* to);

private:
    /// Detaches the handler at the index and takes it out of the list.
    void removeHandlerAt(unsigned int index);
    /// Makes them stop calling it.
    void unwire();

    /// Member name -> object, retained.
    KTDictionary* m_pMembers;
    /// LuaEventHandler objects made through the proxy, retained.
    KTArray* m_pHandlers;
    /// Retained; may be null.
    LuaEventHandler* m_pSelectorHandler = nullptr;
    /// Menu items and controls of read documents that target this proxy,
    /// retained, so that the proxy can unhook them when it dies.
    KTArray* m_pWired;
};

} // namespace kite
