#pragma once
// The hand-written parts of the studio and ui module's generated functions:
// a record's create, which scripts call on an existing record, its release
// and autorelease, refused for records embedded in a skin or bone, the scene
// reader's purge and the audio component's end, which destroy process-wide
// objects that scripts may hold by address, and a UI animation's read of a JSON value (not copyable, so
// passed on by address).

#include <rapidjson/fwd.h>

struct lua_State;

namespace kite {
class KTObject;
}

namespace kite::extension {
class ActionObject;
class KTBaseData;
class KTComAudio;
class SceneReader;
} // namespace kite::extension

namespace kite::glue {

/// A new autoreleased record; self (the record it is called on) is only
/// checked, not used.
extension::KTBaseData* newBaseData(extension::KTBaseData* self);

/// The record's release and autorelease, refused (with a log line) for a
/// record embedded in a skin or bone: it is freed with its holder only.
void releaseBaseData(extension::KTBaseData* self);
KTObject* autoreleaseBaseData(extension::KTBaseData* self);

/// The engine's purge (the shared reader, the trigger manager, the UI
/// animation manager and the JSON helper go); every userdata of the shared
/// reader then reads as dead, so a script's stale reader is refused.
void purgeSceneReader(extension::SceneReader* self, lua_State* L);

/// The component's end, which ends the sound facade; every userdata of the
/// facade then reads as dead (scripts hold it by address).
void endComAudio(extension::KTComAudio* self, lua_State* L);

/// The animation's initWithDictionary; dic is not null (checked by the binding).
void initActionObject(extension::ActionObject* self, const rapidjson::Value* dic, KTObject* root);

} // namespace kite::glue
