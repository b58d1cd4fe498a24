#pragma once
// A native object bound to one Lua function: it takes the engine's callbacks
// that want a native target (menu items, controls, the keypad, a table
// view's data source and delegate) and turns each into a call of its
// function. Table-view calls name the event first ("numberOfCells",
// "cellSize", "cellAtIndex", "cellTouched", "cellTouchBegan",
// "cellTouchEnded", "cellHighlight", "cellUnhighlight", "cellWillRecycle",
// "scroll", "zoom"). Calls go to the engine's main Lua state, also for a
// handler made inside a coroutine. Main thread only.

#include "kite/core/nodes/KTLayer.h"
#include "kite/editor-support/builder/KTBAnimationManagerDelegate.h"
#include "kite/gui/KTControl.h"
#include "kite/gui/KTTableView.h"

#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace kite {

namespace extension {
class KTBAnimationManager;
}

class KTKeypadDispatcher;
class KTTouch;

class LuaEventHandler : public KTLayer,
                        public extension::KTBAnimationManagerDelegate,
                        public extension::KTTableViewDelegate,
                        public extension::KTTableViewDataSource
{
public:
    /// A new, unbound handler (autoreleased).
    static LuaEventHandler* create();
    /// The one process-wide application handler, made on first use and never
    /// released, bound to the handler id as handle() binds it.
    static LuaEventHandler* createAppHandler(lua_State* L, int handler);

    LuaEventHandler() = default;
    /// Releases the handler id, its lock and the controls it is attached to.
    ~LuaEventHandler() override;

    /// Binds the handler id (owned from now on) and takes a registry
    /// reference of its own to the function the id names, so the function
    /// lives as long as the binding; the previous id and reference are
    /// released first. L is the calling script's state: the id 0 raises the
    /// Lua error "unlocked references are obsolete" there and changes
    /// nothing (a handler is unbound only by its end).
    LuaEventHandler* handle(lua_State* L, int handler);
    int getHandler() const { return m_nHandler; }

    /// The class name a menu or control sender is pushed under; empty for
    /// the event's default ("KTObject", "KTControl").
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }
    const std::string& getTypeName() const { return m_typeName; }

    /// Makes this handler a target of the control for the event mask (its
    /// controlAction, one binding per bit). The control is retained until
    /// detach, so detaching can always reach it.
    void attachToControl(extension::KTControl* control, extension::KTControlEvent events);
    /// Registers this handler with the director's keypad dispatcher (which
    /// is kept until detach, also past the director's end).
    void attachToKeypad();
    /// Removes this handler from every control and from the keypad
    /// dispatcher it was attached to, and silences its keys (a key delivery
    /// under way still reaches it, and an addition queued by one still
    /// registers it): nothing calls it afterwards.
    void detach();

    /// Menu-item target action: calls the function with (sender).
    void menuAction(KTObject* sender);
    /// Control target action: calls the function with (sender, event).
    void controlAction(KTObject* sender, extension::KTControlEvent event);
    /// Calls the function with (1).
    void keyBackClicked() override;
    /// Calls the function with (2).
    void keyMenuClicked() override;
    /// The manager whose completions the handler reports (not retained: the
    /// manager holds the handler as its delegate).
    void setAnimationManager(extension::KTBAnimationManager* manager) { m_pAnimationManager = manager; }
    extension::KTBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }
    /// Calls the function with (the manager, the sequence name, this handler).
    void completedAnimationSequenceNamed(const char* name) override;

    /// ("cellSize", table, index); a KTSize result, else the zero size.
    KTSize tableCellSizeForIndex(extension::KTTableView* table, unsigned int idx) override;
    /// The size for the index -1.
    KTSize cellSizeForTable(extension::KTTableView* table) override;
    /// ("cellAtIndex", table, index [, the dequeued cell]); a cell result, no
    /// cell for nil or nothing, the dequeued cell for anything else.
    extension::KTTableViewCell* tableCellAtIndex(extension::KTTableView* table, unsigned int idx) override;
    /// ("numberOfCells", table) by the result rule; below zero counts as none.
    unsigned int numberOfCellsInTableView(extension::KTTableView* table) override;
    void tableCellTouched(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellTouched(extension::KTTableView* table, extension::KTTableViewCell* cell, KTTouch* touch);
    void tableCellTouchBegan(extension::KTTableView* table, extension::KTTableViewCell* cell, KTTouch* touch);
    void tableCellTouchEnded(extension::KTTableView* table, extension::KTTableViewCell* cell, KTTouch* touch);
    void tableCellHighlight(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellUnhighlight(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellWillRecycle(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void scrollViewDidScroll(extension::KTScrollView* view) override;
    void scrollViewDidZoom(extension::KTScrollView* view) override;

    /// Calls the function with the numArgs arguments pushed on the engine's
    /// Lua stack. With wantResult the result by the rule (a number truncated,
    /// a boolean 1 or 0, anything else 1); without it 1, and the single
    /// result stays on the stack for the caller to inspect and pop. An
    /// unbound handler, a dead function or an error gives 0 and leaves
    /// nothing. Errors are reported, never raised.
    int executeHandler(int numArgs, bool wantResult);

private:
    /// Pushes the event name, the table, the cell and the touch (nil for
    /// each missing) and calls for a result that is ignored.
    void cellEvent(const char* name, extension::KTTableView* table, extension::KTTableViewCell* cell,
                   KTTouch* touch);
    void viewEvent(const char* name, extension::KTScrollView* view);

    /// Gives the handler id back to the script engine and drops the lock.
    void unbind();

    /// Leaves the keypad dispatcher and releases it.
    void detachFromKeypad();
    /// Removes this handler's bindings from its controls and releases them.
    void leaveControls();

    int m_nHandler = 0;
    /// The handler's own registry reference to its function (0: none).
    int m_nLock = 0;
    std::string m_typeName;
    extension::KTBAnimationManager* m_pAnimationManager = nullptr;
    /// Controls this handler is a target of, each retained, with the mask.
    std::vector<std::pair<extension::KTControl*, extension::KTControlEvent>> m_controls;
    /// The dispatcher this handler is registered with, retained; null when none.
    KTKeypadDispatcher* m_pKeypad = nullptr;
    bool m_bDetached = false;
};

} // namespace kite
