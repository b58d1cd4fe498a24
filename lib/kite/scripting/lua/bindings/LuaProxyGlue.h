#pragma once
// The hand-written part of the script proxy module: the defaults and nil
// rules of its functions that the engine operations do not have themselves.
// Each is short and raises no C++ exception.

struct lua_State;

namespace kite {
class CursorTextField;
class KTCameraEyeAction;
class KTLabelTTF;
class KTRenderTexture;
class KTNode;
class KTObject;
class KTSize;
class LuaEventHandler;
class LuaProxy;
class LuaTableView;
struct ktColor3B;
namespace extension {
class KTBAnimationManager;
class KTControl;
}
}

namespace kite::glue {

/// A nil font name counts as "Arial".
CursorTextField* createCursorTextField(const char* fontName, float fontSize);
/// A nil placeholder leaves it empty; a nil font name counts as "Arial".
CursorTextField* createCursorTextFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize);
/// Text and cursor; a nil colour changes nothing.
void setCursorTextFieldColor(CursorTextField* self, const ktColor3B* color);
/// A nil size changes nothing.
void setCursorTextFieldDesignedSize(CursorTextField* self, const KTSize* size);

/// A new handler (autoreleased), bound to the function at the stack index
/// when one stands there (else unbound; 0: no argument).
LuaEventHandler* createLuaEventHandler(lua_State* L, int listener);
/// The application-wide handler, bound to the handler id.
LuaEventHandler* createAppHandler(lua_State* L, int listener);
/// Null without a handler; a nil size is the zero size.
LuaTableView* createLuaTableView(LuaEventHandler* handler, const KTSize* size, KTNode* container);

// The module's global functions. Those that return a value push it and
// return its stack index.

/// Copies a resource file into the writable folder under the destination
/// name (the source name when empty) and pushes the copy's full path; nil
/// when nothing was read, the name leaves the folder ("..") or the write
/// failed. The copy appears whole or not at all.
int copyAssetFileToData(lua_State* L, const char* source, const char* destination);
/// The first child of the node whose bounding box holds the world point
/// (x, y truncated), pushed under the type name (its own class without
/// one); nil when none.
int touchedNodesChild(lua_State* L, KTNode* node, float x, float y, const char* typeName);
/// The resource file's exact bytes (zero bytes included); nil for a nil or
/// empty path or an unreadable file.
int fileContentsForPath(lua_State* L, const char* path);
/// False for nil; absolute paths as given, relative ones in the bundle.
bool isFileExist(const char* path);

/// The Lua functions given to the proxy become handler ids, which the proxy
/// owns once it keeps them; an id it does not keep is released here.

/// A nil control does nothing; an event mask of 0 means touch up inside.
void handleControlEvent(LuaProxy* self, extension::KTControl* control, int listener, unsigned int events);
void handleKeypad(LuaProxy* self, int listener);
/// The menu item's script tap handler; any other object is left alone.
void handleMenuEvent(LuaProxy* self, KTObject* item, int listener);
void handleSelector(LuaProxy* self, int listener);
/// A nil manager keeps no handler.
void handleAnimationComplate(LuaProxy* self, extension::KTBAnimationManager* manager, int listener);
/// Removes the handler made for this very function (raw equality).
void removeFunction(LuaProxy* self, int listener);
void removeKeypadHandler(LuaProxy* self, int listener);
/// The member as a node (null when none or not a node).
KTNode* getProxyNode(LuaProxy* self, const char* name);
/// The object pushed under the named class (see LuaProxy::nodeToType); nil for nil.
int nodeToType(LuaProxy* self, lua_State* L, KTObject* node, const char* typeName);
/// getNode, then nodeToType.
int getNodeWithType(LuaProxy* self, lua_State* L, const char* name, const char* typeName);
void deliverChildren(LuaProxy* self, KTNode* from, KTNode* to);

/// relative is true only for the boolean true (any other value: false).
KTCameraEyeAction* createCameraEyeAction(lua_State* L, float duration, int relative, float x, float y, float z);

// UIUtil's script defaults. Arguments taken unchecked arrive as stack
// indexes (0 when absent).

/// A nil colour counts as black.
KTRenderTexture* createStroke(KTLabelTTF* label, float size, const ktColor3B* color);
/// The font name is used when it is a string.
void fixLabel(lua_State* L, KTNode* node, float scale, bool recursive, int fontName);
/// recursive is the argument's truth.
void fixParticle(lua_State* L, KTNode* node, float duration, float life, int recursive);
void fixParticleWithHandler(lua_State* L, KTNode* node, LuaEventHandler* handler, int recursive);
/// recursive: true when absent, else the argument's truth (nil: false).
KTNode* copyNode(lua_State* L, KTNode* node, int recursive);

} // namespace kite::glue
