/*
 * Turns the "action" object of an editor node file into an ActionTimeline and hands out clones of
 * it. A request falls through from file to text to parsed document, and each stage looks in the
 * cache first, so a known name costs no reading or parsing. The document stage builds the action:
 * the "frameType" of each timeline entry picks the member function that reads its key frames.
 * Failed reads and parses return before anything is stored, so the cache holds only finished
 * actions, one retained reference each.
 */
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/AnchorPointFrame.h"
#include "kite/editor-support/studio/timeline/ColorFrame.h"
#include "kite/editor-support/studio/timeline/EventFrame.h"
#include "kite/editor-support/studio/timeline/InnerActionFrame.h"
#include "kite/editor-support/studio/timeline/PositionFrame.h"
#include "kite/editor-support/studio/timeline/RotationFrame.h"
#include "kite/editor-support/studio/timeline/RotationSkewFrame.h"
#include "kite/editor-support/studio/timeline/ScaleFrame.h"
#include "kite/editor-support/studio/timeline/TextureFrame.h"
#include "kite/editor-support/studio/timeline/Timeline.h"
#include "kite/editor-support/studio/timeline/TimelineFile.h"
#include "kite/editor-support/studio/timeline/VisibleFrame.h"
#include "kite/editor-support/studio/timeline/ZOrderFrame.h"

#include <rapidjson/document.h>

namespace studio::timeline {
namespace {

ActionTimelineCache* s_instance = nullptr;

kite::extension::DictionaryHelper* json()
{
    return kite::extension::DictionaryHelper::shareHelper();
}

/// An int of the file cut to its low 8 bits ("red" 300 is 44).
unsigned char byteValue(const rapidjson::Value& object, const char* key)
{
    return static_cast<unsigned char>(json()->getIntValue_json(object, key));
}

} // namespace

ActionTimelineCache* ActionTimelineCache::getInstance()
{
    // init has to run before the instance is handed out: until then the table of frame readers is
    // empty and loadTimeline would drop every timeline.
    if (s_instance == nullptr) {
        s_instance = new ActionTimelineCache();
        s_instance->init();
    }
    return s_instance;
}

void ActionTimelineCache::destroyInstance()
{
    // The pointer is cleared before the release, so code run by the destructor no longer finds the
    // dying instance here. If someone else has retained the cache, it lives on apart from the one
    // the next getInstance makes.
    ActionTimelineCache* cache = s_instance;
    s_instance = nullptr;
    if (cache != nullptr)
        cache->release();
}

ActionTimelineCache::~ActionTimelineCache()
{
    purge();
    // Compared first, because an older instance that outlived destroyInstance must not clear the
    // pointer to its successor.
    if (s_instance == this)
        s_instance = nullptr;
}

void ActionTimelineCache::init()
{
    // The type names of the file, not always the class names ("AnchorFrame").
    m_frameCreators = {
        {"VisibleFrame", &ActionTimelineCache::loadVisibleFrame},
        {"PositionFrame", &ActionTimelineCache::loadPositionFrame},
        {"ScaleFrame", &ActionTimelineCache::loadScaleFrame},
        {"RotationFrame", &ActionTimelineCache::loadRotationFrame},
        {"SkewFrame", &ActionTimelineCache::loadSkewFrame},
        {"RotationSkewFrame", &ActionTimelineCache::loadRotationSkewFrame},
        {"AnchorFrame", &ActionTimelineCache::loadAnchorPointFrame},
        {"InnerActionFrame", &ActionTimelineCache::loadInnerActionFrame},
        {"ColorFrame", &ActionTimelineCache::loadColorFrame},
        {"TextureFrame", &ActionTimelineCache::loadTextureFrame},
        {"EventFrame", &ActionTimelineCache::loadEventFrame},
        {"ZOrderFrame", &ActionTimelineCache::loadZOrderFrame},
    };
    purge();
}

void ActionTimelineCache::purge()
{
    // Moved out first: releasing an action runs no code of ours, but the
    // cache stays consistent whatever a destructor does.
    std::unordered_map<std::string, ActionTimeline*> cached;
    cached.swap(m_actionCache);
    for (const auto& [name, action] : cached)
        action->release();
}

void ActionTimelineCache::removeAction(const std::string& fileName)
{
    const auto entry = m_actionCache.find(fileName);
    if (entry == m_actionCache.end())
        return;
    // Taken out of the map before the release, which may free the action, so no entry is left
    // pointing at a freed one.
    ActionTimeline* action = entry->second;
    m_actionCache.erase(entry);
    action->release();
}

ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName)
{
    ActionTimeline* action = loadAnimationActionWithFile(fileName);
    // The cached action serves as the pattern and the clone is what the caller runs, so two nodes
    // playing one file each have their own clock, range and node bindings.
    return action != nullptr ? action->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName)
{
    const auto entry = m_actionCache.find(fileName);
    if (entry != m_actionCache.end())
        return entry->second;
    // Only a miss reaches the file. The text goes on under the same name, so the spelling used
    // here becomes the key: "a.json" and "./a.json" would be two entries.
    std::string content;
    if (!TimelineFile::read(fileName, content))
        return nullptr;
    return loadAnimationActionWithContent(fileName, content);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                    const std::string& content)
{
    // A hit returns the cached action without looking at content, so new text under a known name
    // takes effect only after removeAction or purge.
    const auto entry = m_actionCache.find(fileName);
    if (entry != m_actionCache.end())
        return entry->second;
    rapidjson::Document document;
    if (!TimelineFile::parse(fileName, content, document))
        return nullptr;
    return loadAnimationActionWithDocument(fileName, document);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithDocument(const std::string& fileName,
                                                                     const rapidjson::Value& document)
{
    const auto entry = m_actionCache.find(fileName);
    if (entry != m_actionCache.end())
        return entry->second;
    const rapidjson::Value& object = json()->getSubDictionary_json(document, "action");
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(json()->getIntValue_json(object, "duration"));
    action->setTimeSpeed(json()->getFloatValue_json(object, "speed", 1.0f));
    const int timelines = json()->getArrayCount_json(object, "timelines");
    // A timeline of unknown type comes back null and is skipped; the others still load in file
    // order, which is the order in which the action moves them.
    for (int i = 0; i < timelines; ++i)
        if (Timeline* timeline = loadTimeline(json()->getDictionaryFromArray_json(object, "timelines", i)))
            action->addTimeline(timeline);
    // create gives an autoreleased action; the map needs a reference of its own, or its pointer
    // would dangle once the autorelease pool is drained. purge and removeAction give that
    // reference back.
    action->retain();
    m_actionCache[fileName] = action;
    return action;
}

Timeline* ActionTimelineCache::loadTimeline(const rapidjson::Value& object)
{
    const char* type = json()->getStringValue_json(object, "frameType");
    if (type == nullptr)
        return nullptr;
    // Looked up once per timeline: all its key frames go through the same reader and so are of one
    // kind.
    const auto creator = m_frameCreators.find(type);
    if (creator == m_frameCreators.end())
        return nullptr;
    Timeline* timeline = Timeline::create();
    // The tag must be set before addTimeline, since the action files its timelines by tag and
    // later finds their node by it.
    timeline->setActionTag(json()->getIntValue_json(object, "actionTag"));
    const int frames = json()->getArrayCount_json(object, "frames");
    for (int i = 0; i < frames; ++i) {
        const rapidjson::Value& frameObject = json()->getDictionaryFromArray_json(object, "frames", i);
        Frame* frame = (this->*creator->second)(frameObject);
        // Index and tween flag are common to all kinds, so they are filled in here and the readers
        // handle only their own values.
        frame->setFrameIndex(static_cast<unsigned int>(json()->getIntValue_json(frameObject, "frameIndex")));
        frame->setTween(json()->getBooleanValue_json(frameObject, "tween"));
        timeline->addFrame(frame);
    }
    return timeline;
}

Frame* ActionTimelineCache::loadVisibleFrame(const rapidjson::Value& object)
{
    VisibleFrame* frame = VisibleFrame::create();
    frame->setVisible(json()->getBooleanValue_json(object, "value"));
    return frame;
}

Frame* ActionTimelineCache::loadPositionFrame(const rapidjson::Value& object)
{
    PositionFrame* frame = PositionFrame::create();
    frame->setPosition(kite::KTPoint(json()->getFloatValue_json(object, "x"), json()->getFloatValue_json(object, "y")));
    return frame;
}

Frame* ActionTimelineCache::loadScaleFrame(const rapidjson::Value& object)
{
    ScaleFrame* frame = ScaleFrame::create();
    frame->setScaleX(json()->getFloatValue_json(object, "x"));
    frame->setScaleY(json()->getFloatValue_json(object, "y"));
    return frame;
}

Frame* ActionTimelineCache::loadRotationFrame(const rapidjson::Value& object)
{
    RotationFrame* frame = RotationFrame::create();
    frame->setRotation(json()->getFloatValue_json(object, "rotation"));
    return frame;
}

// Reads the same two keys as loadRotationSkewFrame; only the class of frame made differs, so the
// type name in the file decides between them.
Frame* ActionTimelineCache::loadSkewFrame(const rapidjson::Value& object)
{
    SkewFrame* frame = SkewFrame::create();
    frame->setSkewX(json()->getFloatValue_json(object, "x"));
    frame->setSkewY(json()->getFloatValue_json(object, "y"));
    return frame;
}

Frame* ActionTimelineCache::loadRotationSkewFrame(const rapidjson::Value& object)
{
    RotationSkewFrame* frame = RotationSkewFrame::create();
    frame->setSkewX(json()->getFloatValue_json(object, "x"));
    frame->setSkewY(json()->getFloatValue_json(object, "y"));
    return frame;
}

Frame* ActionTimelineCache::loadAnchorPointFrame(const rapidjson::Value& object)
{
    AnchorPointFrame* frame = AnchorPointFrame::create();
    frame->setAnchorPoint(
        kite::KTPoint(json()->getFloatValue_json(object, "x"), json()->getFloatValue_json(object, "y")));
    return frame;
}

Frame* ActionTimelineCache::loadInnerActionFrame(const rapidjson::Value& object)
{
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(json()->getIntValue_json(object, "innerActionType"));
    frame->setStartFrame(json()->getIntValue_json(object, "startFrame"));
    return frame;
}

Frame* ActionTimelineCache::loadColorFrame(const rapidjson::Value& object)
{
    ColorFrame* frame = ColorFrame::create();
    // The channels go through byteValue and so wrap instead of clamping: an alpha of 256 becomes 0
    // and -1 becomes 255.
    frame->setAlpha(byteValue(object, "alpha"));
    frame->setColor(kite::ktColor3B{byteValue(object, "red"), byteValue(object, "green"), byteValue(object, "blue")});
    return frame;
}

Frame* ActionTimelineCache::loadTextureFrame(const rapidjson::Value& object)
{
    TextureFrame* frame = TextureFrame::create();
    if (const char* name = json()->getStringValue_json(object, "value"))
        frame->setTextureName(name);
    return frame;
}

Frame* ActionTimelineCache::loadEventFrame(const rapidjson::Value& object)
{
    EventFrame* frame = EventFrame::create();
    // Without a string "value" the event keeps its empty default; the test also keeps a null
    // pointer away from the std::string that setEvent takes.
    if (const char* event = json()->getStringValue_json(object, "value"))
        frame->setEvent(event);
    return frame;
}

Frame* ActionTimelineCache::loadZOrderFrame(const rapidjson::Value& object)
{
    ZOrderFrame* frame = ZOrderFrame::create();
    frame->setZOrder(json()->getIntValue_json(object, "value"));
    return frame;
}

} // namespace studio::timeline
