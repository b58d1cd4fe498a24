#include "kite/scripting/lua/bindings/LuaBuilderGlue.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/scripting/lua/KTBProxy.h"
#include "kite/scripting/lua/LuaProxy.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <lua.hpp>

namespace kite::glue {

namespace {
const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

int loadKTB(KTBReader* self, lua_State* L, int fileName)
{
    return loadKTB(self, L, fileName, nullptr, nullptr);
}

int loadKTB(KTBReader* self, lua_State* L, int fileName, KTObject* owner)
{
    return loadKTB(self, L, fileName, owner, nullptr);
}

int loadKTB(KTBReader* self, lua_State* L, int fileName, KTObject* owner, const KTSize* parentSize)
{
    // Taken as it stands: the bindings' string check would let a number
    // through (converted), and a file name is text. Refused like any other
    // argument, with the line that names it.
    if (lua_type(L, fileName) != LUA_TSTRING) {
        tolua_Error err{fileName, 0, "string"};
        tolua_error(L, "#ferror in function 'load'.", &err);
        return 0;
    }
    const char* file = lua_tostring(L, fileName);
    KTNode* root = nullptr;
    if (parentSize != nullptr)
        root = self->load(file, owner, *parentSize);
    else if (owner != nullptr)
        root = self->load(file, owner);
    else
        root = self->load(file);
    // A proxy owning the document must be able to silence its items when it dies.
    if (auto* proxy = dynamic_cast<LuaProxy*>(owner); proxy != nullptr && root != nullptr)
        proxy->rememberWired(root);
    bindings::pushObject(L, root, "KTNode");
    return lua_gettop(L);
}

void addDocumentOutletName(KTBAnimationManager* self, const char* name)
{
    self->addDocumentOutletName(orEmpty(name));
}

void addDocumentCallbackName(KTBAnimationManager* self, const char* name)
{
    self->addDocumentCallbackName(orEmpty(name));
}

const char* setDocumentControllerName(KTBAnimationManager* self, const char* name)
{
    self->setDocumentControllerName(orEmpty(name));
    return orEmpty(name);
}

void setCallFuncForLuaCallbackNamed(KTBAnimationManager* self, KTCallFunc* callFunc, const char* name)
{
    self->setCallFuncForLuaCallbackNamed(callFunc, orEmpty(name));
}

void setBuilderCallback(KTBProxy*, KTNode* node, int listener, int controlEvents)
{
    // An id that nothing took would never be freed.
    if (!KTBProxy::setCallback(node, listener, controlEvents))
        if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            engine->removeScriptHandler(listener);
}

} // namespace kite::glue
