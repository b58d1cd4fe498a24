#include "kite/scripting/lua/bindings/LuaKiteStudioGlue.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/editor-support/studio/ActionObject.h"
#include "kite/editor-support/studio/KTComAudio.h"
#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/armature/KTBaseData.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <rapidjson/document.h>

namespace kite::glue {

extension::KTBaseData* newBaseData(extension::KTBaseData*)
{
    auto* record = new extension::KTBaseData();
    record->autorelease();
    return record;
}

void purgeSceneReader(extension::SceneReader*, lua_State* L)
{
    // The shared reader as it is now: purge deletes it (and a reader that
    // does not exist yet is made only to go at once, as the engine does).
    extension::SceneReader* shared = extension::SceneReader::sharedSceneReader();
    extension::SceneReader::purge();
    static const char* const types[] = {"SceneReader"};
    bindings::forgetAddress(L, shared, types, 1);
}

void endComAudio(extension::KTComAudio* self, lua_State* L)
{
    KiteSound::SimpleAudioEngine* facade = KiteSound::SimpleAudioEngine::sharedEngine();
    self->end();
    static const char* const types[] = {"SimpleAudioEngine"};
    bindings::forgetAddress(L, facade, types, 1);
}

void initActionObject(extension::ActionObject* self, const rapidjson::Value* dic, KTObject* root)
{
    self->initWithDictionary(*dic, root);
}

} // namespace kite::glue
