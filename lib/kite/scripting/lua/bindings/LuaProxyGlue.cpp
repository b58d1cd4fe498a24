/*
 * Stands between the script proxy's bound functions and the engine, filling in defaults for null
 * arguments and reading optional ones by their stack index. Functions that answer with a Lua value
 * leave it on top of the stack and return its index, with nil for a failure. Listener ids arrive
 * already referenced: they are passed to an object that takes them over, or given back through
 * releaseHandler when the target is unusable, so a refused registration does not keep its Lua
 * function referenced.
 */
#include "kite/scripting/lua/bindings/LuaProxyGlue.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/menu_nodes/KTMenuItem.h"
#include "kite/core/objects/KTArray.h"
#include "kite/external/extra/nodes/KTCameraEyeAction.h"
#include "kite/game_client/CursorTextField.h"
#include "kite/gui/KTControl.h"
#include "kite/scripting/lua/LuaEventHandler.h"
#include "kite/scripting/lua/LuaProxy.h"
#include "kite/scripting/lua/LuaTableView.h"
#include "kite/scripting/lua/UIUtil.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kite::glue {

namespace {

constexpr const char* kDefaultFontName = "Arial";

const char* fontNameOrDefault(const char* fontName)
{
    // Only null is replaced; an empty name is passed on as it is.
    return fontName != nullptr ? fontName : kDefaultFontName;
}

/// Gives back a handler id that nothing keeps.
void releaseHandler(int handler)
{
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(handler);
}

// Returns where the nil lies, not a result count, because callers pass on the index of their
// result.
int pushNil(lua_State* L)
{
    lua_pushnil(L);
    return lua_gettop(L);
}

/// The value at an index taken unchecked (0: absent).
bool isPresent(lua_State* L, int index)
{
    // Only absolute indices work: with three values on the stack, 3 is present, while 4, 0 and -1
    // are not.
    return index > 0 && index <= lua_gettop(L);
}

bool truthAt(lua_State* L, int index)
{
    // This is Lua's truth, so 0 and "" count as true; nil, false and an absent argument count as
    // false.
    return isPresent(L, index) && lua_toboolean(L, index) != 0;
}

// The file buffer goes back through free; the default deleter of unique_ptr would use delete,
// which must not be mixed with malloc's memory.
struct FreeDeleter {
    void operator()(unsigned char* data) const { std::free(data); }
};
using FileBytes = std::unique_ptr<unsigned char, FreeDeleter>;

/// The whole resource file (through the lookup dictionary and the search
/// paths); null when unreadable.
FileBytes readResource(const char* name, unsigned long* size)
{
    KTFileUtils* files = KTFileUtils::sharedFileUtils();
    const std::string path = files->fullPathFromRelativeFile(name, "");
    return FileBytes(files->getFileData(path.c_str(), "rb", size));
}

/// Whether a relative name stays inside its folder: no ".." component.
bool staysInside(const std::string& name)
{
    size_t start = 0;
    while (start <= name.size()) {
        // Without a further slash find returns npos, and the minimum makes the last component end
        // with the name.
        const size_t end = std::min(name.find('/', start), name.size());
        // The whole component must match: "a/../b" is refused, while "a..b/c" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

/// Writes the bytes to a temporary file beside path, then renames it over
/// path, so readers never see a partial copy.
bool writeWhole(const std::string& path, const unsigned char* data, size_t size)
{
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
    // fwrite.
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    // Any failure after the open removes the temporary file; a file already at path stays as it
    // was.
    std::remove(temporary.c_str());
    return false;
}

} // namespace

CursorTextField* createCursorTextField(const char* fontName, float fontSize)
{
    return CursorTextField::create(fontNameOrDefault(fontName), fontSize);
}

CursorTextField* createCursorTextFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize)
{
    return CursorTextField::createWithPlaceHolder(placeHolder, fontNameOrDefault(fontName), fontSize);
}

void setCursorTextFieldColor(CursorTextField* self, const ktColor3B* color)
{
    if (color != nullptr)
        self->setColor(*color);
}

void setCursorTextFieldDesignedSize(CursorTextField* self, const KTSize* size)
{
    if (size != nullptr)
        self->setDesignedSize(*size);
}

LuaEventHandler* createLuaEventHandler(lua_State* L, int listener)
{
    LuaEventHandler* handler = LuaEventHandler::create();
    // Without a function the handler stays unbound.
    if (handler == nullptr || listener == 0 || !lua_isfunction(L, listener))
        return handler;
    return handler->handle(L, toluafix_ref_function(L, listener, 0));
}

LuaEventHandler* createAppHandler(lua_State* L, int listener)
{
    return LuaEventHandler::createAppHandler(L, listener);
}

LuaTableView* createLuaTableView(LuaEventHandler* handler, const KTSize* size, KTNode* container)
{
    if (handler == nullptr)
        return nullptr;
    // A missing size becomes 0 by 0, not an error.
    return LuaTableView::createWithHandler(handler, size != nullptr ? *size : KTSize(0, 0), container);
}

int copyAssetFileToData(lua_State* L, const char* source, const char* destination)
{
    const std::string sourceName = source != nullptr ? source : "";
    std::string destinationName = destination != nullptr ? destination : "";
    if (destinationName.empty())
        destinationName = sourceName;
    // Runs after the default is filled in, so a source name reused as the destination is checked
    // as well.
    if (sourceName.empty() || !staysInside(destinationName))
        return pushNil(L);
    unsigned long size = 0;
    FileBytes data = readResource(sourceName.c_str(), &size);
    // An empty file counts as a failure here, while fileContentsForPath tests only the pointer.
    if (data == nullptr || size == 0)
        return pushNil(L);
    const std::string path = KTFileUtils::sharedFileUtils()->getWritablePath() + destinationName;
    // fopen makes no folders, so a destination such as "a/b.txt" needs an existing folder a;
    // otherwise the script gets nil.
    if (!writeWhole(path, data.get(), size))
        return pushNil(L);
    lua_pushlstring(L, path.data(), path.size());
    return lua_gettop(L);
}

int touchedNodesChild(lua_State* L, KTNode* node, float x, float y, const char* typeName)
{
    if (node == nullptr || node->getChildren() == nullptr)
        return pushNil(L);
    // The coordinates pass through int, so a fraction is lost before the hit test.
    const KTPoint world(static_cast<float>(bindings::numberAs<int>(x)), static_cast<float>(bindings::numberAs<int>(y)));
    // The children's bounding boxes are in their parent's coordinates, so the point has to be as
    // well.
    const KTPoint point = node->convertToNodeSpace(world);
    KTArray* children = node->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<KTNode*>(children->objectAtIndex(i));
        // The first hit in array order wins, so of two overlapping children the earlier one is
        // returned, even if the other is drawn above it.
        if (child->boundingBox().containsPoint(point)) {
            bindings::pushObject(L, child, typeName != nullptr ? typeName : "KTNode");
            return lua_gettop(L);
        }
    }
    return pushNil(L);
}

int fileContentsForPath(lua_State* L, const char* path)
{
    if (path == nullptr || *path == '\0')
        return pushNil(L);
    unsigned long size = 0;
    FileBytes data = readResource(path, &size);
    if (data == nullptr)
        return pushNil(L);
    // The length is given explicitly, so binary contents with zero bytes arrive whole.
    lua_pushlstring(L, reinterpret_cast<const char*>(data.get()), size);
    return lua_gettop(L);
}

bool isFileExist(const char* path)
{
    return path != nullptr && KTFileUtils::sharedFileUtils()->isFileExist(path);
}

void handleControlEvent(LuaProxy* self, extension::KTControl* control, int listener, unsigned int events)
{
    if (control == nullptr) {
        releaseHandler(listener);
        return;
    }
    // An event mask of 0 stands for touch up inside.
    self->handleControlEvent(control, listener, events != 0 ? events : static_cast<unsigned int>(extension::KTControlEventTouchUpInside));
}

void handleKeypad(LuaProxy* self, int listener)
{
    self->handleKeypad(listener);
}

void handleMenuEvent(LuaProxy* /*self*/, KTObject* item, int listener)
{
    // The cast gives null for a null item as well as for an object that is no menu item, so both
    // cases give the handler back.
    if (auto* menuItem = dynamic_cast<KTMenuItem*>(item))
        menuItem->registerScriptTapHandler(listener);
    else
        releaseHandler(listener);
}

void handleAnimationComplate(LuaProxy* self, extension::KTBAnimationManager* manager, int listener)
{
    if (manager == nullptr) {
        releaseHandler(listener);
        return;
    }
    self->handleAnimationComplate(manager, listener);
}

void handleSelector(LuaProxy* self, int listener)
{
    self->handleSelector(listener);
}

void removeFunction(LuaProxy* self, int listener)
{
    // The proxy lets go of the id before the script engine does, so it is not left holding a
    // released one.
    self->removeFunction(listener);
    releaseHandler(listener);
}

void removeKeypadHandler(LuaProxy* self, int listener)
{
    self->removeKeypadHandler(listener);
    releaseHandler(listener);
}

KTNode* getProxyNode(LuaProxy* self, const char* name)
{
    // An object of that name that is not a node gives null, just like a missing one.
    return dynamic_cast<KTNode*>(self->getNode(name));
}

int nodeToType(LuaProxy* /*self*/, lua_State* L, KTObject* node, const char* typeName)
{
    if (node == nullptr)
        return pushNil(L);
    LuaProxy::nodeToType(L, node, typeName);
    return lua_gettop(L);
}

int getNodeWithType(LuaProxy* self, lua_State* L, const char* name, const char* typeName)
{
    // A name that finds nothing reaches nodeToType as null and becomes nil.
    return nodeToType(self, L, self->getNode(name), typeName);
}

void deliverChildren(LuaProxy* /*self*/, KTNode* from, KTNode* to)
{
    LuaProxy::deliverChildren(from, to);
}

KTCameraEyeAction* createCameraEyeAction(lua_State* L, float duration, int relative, float x, float y, float z)
{
    // Only a real boolean counts: 1 or "yes" gives false here, although Lua treats both as true.
    const bool isRelative = isPresent(L, relative) && lua_type(L, relative) == LUA_TBOOLEAN && truthAt(L, relative);
    return KTCameraEyeAction::create(duration, isRelative, x, y, z);
}

KTRenderTexture* createStroke(KTLabelTTF* label, float size, const ktColor3B* color)
{
    // Without a colour the stroke is black.
    return UIUtil::createStroke(label, size, color != nullptr ? *color : ktColor3B{0, 0, 0});
}

void fixLabel(lua_State* L, KTNode* node, float scale, bool recursive, int fontName)
{
    // A number is not taken as a font name, although lua_tostring would convert it, changing the
    // stack value in place.
    const bool named = isPresent(L, fontName) && lua_type(L, fontName) == LUA_TSTRING;
    UIUtil::fixLabel(node, scale, recursive, named ? lua_tostring(L, fontName) : nullptr);
}

void fixParticle(lua_State* L, KTNode* node, float duration, float life, int recursive)
{
    UIUtil::fixParticle(node, duration, life, truthAt(L, recursive));
}

void fixParticleWithHandler(lua_State* L, KTNode* node, LuaEventHandler* handler, int recursive)
{
    UIUtil::fixParticleWithHandler(node, handler, truthAt(L, recursive));
}

KTNode* copyNode(lua_State* L, KTNode* node, int recursive)
{
    // Leaving the argument out copies recursively, but an explicit nil is present and counts as
    // false.
    return UIUtil::copyNode(node, !isPresent(L, recursive) || truthAt(L, recursive));
}

} // namespace kite::glue
