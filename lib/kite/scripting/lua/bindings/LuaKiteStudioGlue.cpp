#include "kite/scripting/lua/bindings/LuaKiteStudioGlue.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/platform/ios/KTCommon.h"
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

namespace {

/// True (after a log line) when the record belongs to its skin or bone.
bool refusedAsEmbedded(const extension::KTBaseData* record, const char* operation)
{
    if (record->isEmbedded())
        KTLog("KTBaseData: %s refused: the record belongs to its skin or bone", operation);
    return record->isEmbedded();
}

} // namespace

void releaseBaseData(extension::KTBaseData* self)
{
    if (!refusedAsEmbedded(self, "release"))
        self->release();
}

KTObject* autoreleaseBaseData(extension::KTBaseData* self)
{
    return refusedAsEmbedded(self, "autorelease") ? self : self->autorelease();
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
