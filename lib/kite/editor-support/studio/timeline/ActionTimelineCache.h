#pragma once
// Reads the timeline animation of editor node files (their "action" object)
// into action timelines and keeps one parsed action per file name, spelled
// as the caller spelled it. Each key-frame kind is read by the frame reader
// registered under its type name in the file ("PositionFrame",
// "AnchorFrame"...); timelines of other types are dropped. Callers get
// clones of the cached action. A process-wide instance; main thread only.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <string>
#include <unordered_map>

namespace studio::timeline {

class ActionTimeline;
class Frame;
class Timeline;

class ActionTimelineCache : public kite::KTObject
{
public:
    /// Made and initialised on the first call.
    static ActionTimelineCache* getInstance();
    /// Drops the instance and its cached actions; the next getInstance makes a new one.
    static void destroyInstance();

    /// Releases every cached action.
    ~ActionTimelineCache() override;

    /// Registers the frame readers and empties the cache.
    virtual void init();
    /// Empties the cache.
    void purge();
    /// Forgets the action cached under the name; the next request reads the file again.
    void removeAction(const std::string& fileName);

    /// A clone of the action cached under the name (loaded from the file
    /// first when absent), autoreleased; null when the file cannot be read
    /// or is no JSON.
    ActionTimeline* createAction(const std::string& fileName);
    /// The action cached under the name itself (not a clone), read from the
    /// file when absent; null, not cached, when the file cannot be read or is
    /// no JSON, so a later request reads it again.
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    /// The action cached under the name, or the one built from content and
    /// cached under the name: a document without "action" gives an empty
    /// action; text that is no JSON gives null (with a log line), not cached.
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);
    /// The same from a document the caller has parsed already (the node
    /// reader reads the tree and the action from one parse).
    ActionTimeline* loadAnimationActionWithDocument(const std::string& fileName, const rapidjson::Value& document);

protected:
    /// A timeline of the type's frame reader, or null for an unknown type.
    Timeline* loadTimeline(const rapidjson::Value& json);

    // The frame readers: a new autoreleased frame from its JSON object,
    // before the frame index and tween flag every frame has.
    Frame* loadVisibleFrame(const rapidjson::Value& json);
    Frame* loadPositionFrame(const rapidjson::Value& json);
    Frame* loadScaleFrame(const rapidjson::Value& json);
    Frame* loadRotationFrame(const rapidjson::Value& json);
    Frame* loadSkewFrame(const rapidjson::Value& json);
    Frame* loadRotationSkewFrame(const rapidjson::Value& json);
    Frame* loadAnchorPointFrame(const rapidjson::Value& json);
    Frame* loadInnerActionFrame(const rapidjson::Value& json);
    Frame* loadColorFrame(const rapidjson::Value& json);
    Frame* loadTextureFrame(const rapidjson::Value& json);
    Frame* loadEventFrame(const rapidjson::Value& json);
    Frame* loadZOrderFrame(const rapidjson::Value& json);

private:
    ActionTimelineCache() = default;

    /// The readers are this cache's own member functions: a reader object
    /// holding the cache would keep the singleton alive through itself.
    using FrameCreateFunc = Frame* (ActionTimelineCache::*)(const rapidjson::Value& json);

    std::unordered_map<std::string, FrameCreateFunc> m_frameCreators;
    /// File name → action; retained.
    std::unordered_map<std::string, ActionTimeline*> m_actionCache;
};

} // namespace studio::timeline
