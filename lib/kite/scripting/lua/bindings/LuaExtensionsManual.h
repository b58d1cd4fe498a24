#pragma once
// The hand-written module through which scripts attach Lua functions to the
// extension scroll and table views: registerScriptHandler (installing the
// Lua delegate adapters), KTTableView.setDataSource and create(size [,
// container]) with a Lua data source, KTTableViewCell.new (autoreleased)
// and setDelegate (which does nothing). Opened after the core module.

struct lua_State;

/// Sets the functions into the class tables of KTScrollView, KTTableView
/// and KTTableViewCell; a class that is not registered gets nothing.
/// Returns 0; the stack is left as found.
int tolua_ExtensionsManual_open(lua_State* L);
