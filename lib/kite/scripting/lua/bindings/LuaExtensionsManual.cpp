#include "kite/scripting/lua/bindings/LuaExtensionsManual.h"

#include "kite/core/objects/KTDictionary.h"
#include "kite/gui/KTTableView.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/scripting/lua/LUA_TableViewDataSource.h"
#include "kite/scripting/lua/LUA_TableViewDelegate.h"
#include "kite/scripting/lua/LuaScrollViewDelegate.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

namespace kite {

namespace {

using bindings::isNoObject;
using bindings::isNumber;
using bindings::isSelf;
using extension::KTScrollView;
using extension::KTTableView;
using extension::KTTableViewCell;

constexpr const char* kDataSourceKey = "TableViewDataSource";
constexpr const char* kDelegateKey = "TableViewDelegate";

/// Accepts anything and changes nothing: scripts set delegates through
/// registerScriptHandler.
int setDelegateIgnored(lua_State* /*L*/)
{
    return 0;
}

/// Checks (self of type, function, kind number) and gives self; raises the
/// Lua error otherwise. Nothing with a destructor lives across tolua_error.
template <typename View> View* handlerArguments(lua_State* L, const char* type)
{
    tolua_Error err;
    if (!isSelf(L, type, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !isNumber(L, 3, 0, &err) || !isNoObject(L, 4, &err)) {
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
        return nullptr;
    }
    auto* view = bindings::selfObject<View>(L);
    if (view == nullptr)
        tolua_error(L, "invalid 'self' in function 'registerScriptHandler'", nullptr);
    return view;
}

/// Stores the function of argument 2 as a new handler id under the kind of
/// argument 3 (truncated toward zero).
void storeHandler(lua_State* L, KTScrollView* view)
{
    const int kind = bindings::numberAs<int>(lua_tonumber(L, 3));
    view->registerScriptHandler(toluafix_ref_function(L, 2, 0), kind);
}

/// The table's user-object dictionary, made when the table has no user
/// object; a user object of another kind raises a Lua error (its adapters
/// could not be owned).
KTDictionary* adapterDictionary(lua_State* L, KTTableView* table, const char* function)
{
    KTObject* userObject = table->getUserObject();
    if (userObject == nullptr) {
        auto* dictionary = new KTDictionary();
        table->setUserObject(dictionary);
        dictionary->release();
        return dictionary;
    }
    auto* dictionary = dynamic_cast<KTDictionary*>(userObject);
    if (dictionary == nullptr) {
        lua_pushfstring(L, "%s: the table view's user object is not a KTDictionary", function);
        lua_error(L);
    }
    return dictionary;
}

/// Stores the adapter (one reference, given up here) under key; the
/// dictionary becomes its only owner.
void storeAdapter(KTDictionary* dictionary, KTObject* adapter, const char* key)
{
    dictionary->setObject(adapter, key);
    adapter->release();
}

int scrollViewRegisterScriptHandler(lua_State* L)
{
    auto* view = handlerArguments<KTScrollView>(L, "KTScrollView");
    if (view->getDelegate() == nullptr) {
        auto* adapter = new LuaScrollViewDelegate();
        view->setUserObject(adapter);
        adapter->release();
        view->setDelegate(adapter);
    }
    storeHandler(L, view);
    return 0;
}

int tableViewRegisterScriptHandler(lua_State* L)
{
    auto* table = handlerArguments<KTTableView>(L, "KTTableView");
    if (table->getDelegate() == nullptr) {
        KTDictionary* dictionary = adapterDictionary(L, table, "registerScriptHandler");
        auto* adapter = new LUA_TableViewDelegate();
        storeAdapter(dictionary, adapter, kDelegateKey);
        table->setDelegate(adapter);
    }
    storeHandler(L, table);
    return 0;
}

int tableViewSetDataSource(lua_State* L)
{
    tolua_Error err;
    if (!isSelf(L, "KTTableView", &err) || !isNoObject(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'setDataSource'.", &err);
        return 0;
    }
    auto* table = bindings::selfObject<KTTableView>(L);
    if (table == nullptr)
        tolua_error(L, "invalid 'self' in function 'setDataSource'", nullptr);
    KTDictionary* dictionary = adapterDictionary(L, table, "setDataSource");
    auto* adapter = new LUA_TableViewDataSource();
    // The table lets go of the old adapter before the dictionary releases it.
    table->setDataSource(adapter);
    storeAdapter(dictionary, adapter, kDataSourceKey);
    return 0;
}

/// create(size [, container]): a table with a Lua data source, reloaded once
/// (before any handler can answer) and owning its adapter.
int tableViewCreate(lua_State* L)
{
    tolua_Error err;
    const bool withContainer = tolua_isusertable(L, 1, "KTTableView", 0, &err) && !tolua_isvaluenil(L, 2, &err) &&
                               bindings::isValue(L, 2, "KTSize", 0, &err) &&
                               tolua_isusertype(L, 3, "KTNode", 0, &err) && isNoObject(L, 4, &err);
    if (!withContainer &&
        !(tolua_isusertable(L, 1, "KTTableView", 0, &err) && !tolua_isvaluenil(L, 2, &err) &&
          bindings::isValue(L, 2, "KTSize", 0, &err) && isNoObject(L, 3, &err))) {
        tolua_error(L, "#ferror in function 'create'.", &err);
        return 0;
    }
    const KTSize size = *bindings::toValue<KTSize>(L, 2, nullptr);
    KTNode* container = withContainer ? bindings::toObject<KTNode>(L, 3, nullptr) : nullptr;
    auto* dataSource = new LUA_TableViewDataSource();
    KTTableView* table = KTTableView::create(dataSource, size, container);
    if (table == nullptr) {
        dataSource->release();
        return 0;
    }
    table->reloadData();
    auto* dictionary = new KTDictionary();
    storeAdapter(dictionary, dataSource, kDataSourceKey);
    table->setUserObject(dictionary);
    dictionary->release();
    bindings::pushObject(L, table, "KTTableView");
    return 1;
}

int tableViewCellNew(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "KTTableViewCell", 0, &err) || !isNoObject(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'new'.", &err);
        return 0;
    }
    auto* cell = new KTTableViewCell();
    cell->autorelease();
    bindings::pushObject(L, cell, "KTTableViewCell");
    return 1;
}

} // namespace

} // namespace kite

int tolua_ExtensionsManual_open(lua_State* L)
{
    using namespace kite;
    using bindings::registerMethodsInto;
    registerMethodsInto(L, "KTScrollView",
                        {{"setDelegate", setDelegateIgnored}, {"registerScriptHandler", scrollViewRegisterScriptHandler}});
    registerMethodsInto(L, "KTTableView",
                        {{"setDelegate", setDelegateIgnored},
                         {"setDataSource", tableViewSetDataSource},
                         {"create", tableViewCreate},
                         {"registerScriptHandler", tableViewRegisterScriptHandler}});
    registerMethodsInto(L, "KTTableViewCell", {{"new", tableViewCellNew}});
    return 0;
}
