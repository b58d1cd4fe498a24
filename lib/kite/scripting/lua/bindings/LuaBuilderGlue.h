#pragma once
// The hand-written part of the KiteBuilder module (KiteBuilder.pkg): the
// names it uses without their namespace, and the rules of its functions
// that the engine operations do not have themselves. Each is short and
// raises no C++ exception.

#include "kite/core/objects/KTGeometry.h"

struct lua_State;

namespace kite {
class KTBProxy;
class KTCallFunc;
class KTNode;
class KTObject;
namespace extension {
class KTBAnimationManager;
class KTBReader;
}
using extension::KTBAnimationManager;
using extension::KTBReader;
} // namespace kite

namespace kite::glue {

/// The reader's load of the file name at the stack index, a Lua string (a
/// number is refused with the argument error of 'load'), with the owner and the parent
/// size when the script gave them; the root pushed with its own class, or
/// nil.
int loadKTB(KTBReader* self, lua_State* L, int fileName);
int loadKTB(KTBReader* self, lua_State* L, int fileName, KTObject* owner);
int loadKTB(KTBReader* self, lua_State* L, int fileName, KTObject* owner, const KTSize* parentSize);
/// nil counts as "".
void addDocumentOutletName(KTBAnimationManager* self, const char* name);
void addDocumentCallbackName(KTBAnimationManager* self, const char* name);
/// Sets the name (nil: "") and gives it back.
const char* setDocumentControllerName(KTBAnimationManager* self, const char* name);
void setCallFuncForLuaCallbackNamed(KTBAnimationManager* self, KTCallFunc* callFunc, const char* name);
/// The handler id goes to the node (menu item or control) or back to the
/// script engine when nothing takes it.
void setBuilderCallback(KTBProxy* self, KTNode* node, int listener, int controlEvents);

} // namespace kite::glue
