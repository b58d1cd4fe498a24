/*
 * Reads one widget's keyframes into per-type tracks and turns them into actions. An init method
 * appends frames in file order and then looks up the target; setUnitTime must follow, since
 * neither init method builds the actions that play needs. Playing runs a fresh sequence around the
 * prebuilt spawn, and stop and isDone refer to that last run. Posing through updateToFrameByTime
 * takes another path: it reads the frames directly and steps temporary actions by hand. Code that
 * touches the widget asks getTargetNode first, because the widget may be gone by then.
 */
#include "kite/editor-support/studio/ActionNode.h"

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTSpawn.h"
#include "kite/core/nodes/KTComponent.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/ActionFadeFrame.h"
#include "kite/editor-support/studio/ActionMoveFrame.h"
#include "kite/editor-support/studio/ActionRotationFrame.h"
#include "kite/editor-support/studio/ActionScaleFrame.h"
#include "kite/editor-support/studio/ActionTintFrame.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/WidgetReader.h"
#include "kite/gui/UIHelper.h"
#include "kite/gui/Widget.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace kite::extension {

using kite::KTArray;

namespace {

DictionaryHelper* json()
{
    return DictionaryHelper::shareHelper();
}

/// A colour channel of the file: its low 8 bits.
GLubyte channel(int value)
{
    return static_cast<GLubyte>(value & 0xFF);
}

float toFloat(const char* value)
{
    return WidgetReader::valueToFloat(value);
}

int toInt(const char* value)
{
    return WidgetReader::valueToInt(value);
}

/// The time of a frame on the time line (seconds).
float timeOf(const ActionFrame* frame, float unitTime)
{
    return static_cast<float>(frame->getFrameId()) * unitTime;
}

/// The time between two frames (seconds); in float, so that hostile ids
/// cannot overflow.
float timeBetween(const ActionFrame* from, const ActionFrame* to, float unitTime)
{
    return (static_cast<float>(to->getFrameId()) - static_cast<float>(from->getFrameId())) * unitTime;
}

ActionFrame* frameAt(KTArray* track, unsigned int index)
{
    return static_cast<ActionFrame*>(track->objectAtIndex(index));
}

} // namespace

ActionNode* ActionNode::create()
{
    auto* node = new ActionNode();
    node->autorelease();
    return node;
}

ActionNode::ActionNode() : m_pFrameTracks(KTArray::create())
{
    m_pFrameTracks->retain();
    // Adds the tracks in FrameType order, so that a frame type is also its track's index;
    // getFrames relies on this.
    for (int i = 0; i < ActionFrame::kKeyframeMax; ++i)
        m_pFrameTracks->addObject(KTArray::create());
}

ActionNode::~ActionNode()
{
    // Goes first, as it needs m_pWatch to reach the widget; without it a living widget would keep
    // the component.
    watch(nullptr);
    if (m_pSpawn != nullptr)
        m_pSpawn->release();
    if (m_pRunning != nullptr)
        m_pRunning->release();
    m_pFrameTracks->release();
}

KTArray* ActionNode::getFrames(int frameType) const
{
    if (frameType < 0 || frameType >= ActionFrame::kKeyframeMax)
        return nullptr;
    return static_cast<KTArray*>(m_pFrameTracks->objectAtIndex(static_cast<unsigned int>(frameType)));
}

void ActionNode::addFrame(ActionFrame* frame, int frameId, int tweenType, const std::vector<float>& parameters)
{
    frame->setFrameId(frameId);
    frame->setTweenType(tweenType);
    frame->setTweenParameter(parameters);
    // Appends without sorting. The durations and the search in updateToFrameByTime assume that ids
    // ascend within a track, so the file must list them that way.
    getFrames(frame->getFrameType())->addObject(frame);
}

// A record yields up to five frames, one per property present, sharing id, tween type and
// parameters. One with positionx and opacity, for instance, adds a frame to the move track and
// another to the fade track.
void ActionNode::initWithDictionary(const rapidjson::Value& dic, kite::KTObject* root)
{
    m_nActionTag = json()->getIntValue_json(dic, "ActionTag");
    const int frames = json()->getArrayCount_json(dic, "actionframelist");
    for (int i = 0; i < frames; ++i) {
        const rapidjson::Value& record = json()->getDictionaryFromArray_json(dic, "actionframelist", i);
        const int frameId = json()->getIntValue_json(record, "frameid");
        const int tweenType = json()->getIntValue_json(record, "tweenType");
        std::vector<float> parameters(static_cast<size_t>(json()->getArrayCount_json(record, "tweenParameter")));
        for (size_t j = 0; j < parameters.size(); ++j)
            parameters[j] = json()->getFloatValueFromArray_json(record, "tweenParameter", static_cast<int>(j));
        const auto has = [&](const char* key) { return json()->checkObjectExist_json(record, key); };
        const auto number = [&](const char* key) { return json()->getFloatValue_json(record, key); };
        // The x key decides alone: a record holding just positiony adds no move frame. Scale goes
        // by scalex and colour by colorr in the same way.
        if (has("positionx")) {
            ActionMoveFrame* frame = ActionMoveFrame::create();
            frame->setPosition(kite::KTPoint(number("positionx"), number("positiony")));
            addFrame(frame, frameId, tweenType, parameters);
        }
        if (has("scalex")) {
            ActionScaleFrame* frame = ActionScaleFrame::create();
            frame->setScaleX(number("scalex"));
            frame->setScaleY(number("scaley"));
            addFrame(frame, frameId, tweenType, parameters);
        }
        if (has("rotation")) {
            ActionRotationFrame* frame = ActionRotationFrame::create();
            frame->setRotation(number("rotation"));
            addFrame(frame, frameId, tweenType, parameters);
        }
        if (has("opacity")) {
            ActionFadeFrame* frame = ActionFadeFrame::create();
            frame->setOpacity(json()->getIntValue_json(record, "opacity"));
            addFrame(frame, frameId, tweenType, parameters);
        }
        if (has("colorr")) {
            ActionTintFrame* frame = ActionTintFrame::create();
            frame->setColor({channel(json()->getIntValue_json(record, "colorr")),
                             channel(json()->getIntValue_json(record, "colorg")),
                             channel(json()->getIntValue_json(record, "colorb"))});
            addFrame(frame, frameId, tweenType, parameters);
        }
    }
    // Comes after ActionTag is read, because the search uses m_nActionTag.
    findTarget(root);
}

// Unlike the JSON reader, this one walks a record's members once, so id, tween type and parameters
// must be stored ahead of the values: a frame takes what has been read so far. A record storing
// positiony before frameid gives a frame with id 0.
void ActionNode::initWithBinary(CsbLoader* loader, const stExpCsbNode* node, kite::KTObject* root)
{
    const stExpCsbNode* records = nullptr;
    const stExpCsbNode* members = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const std::string_view key = members[i].GetName(loader);
        if (key == "ActionTag")
            m_nActionTag = toInt(members[i].GetValue(loader));
        else if (key == "actionframelist")
            records = &members[i];
    }
    // x and scale X carry over to later records that lack them.
    float positionX = 0;
    float scaleX = 0;
    const int recordCount = records != nullptr ? records->GetChildNum() : 0;
    const stExpCsbNode* record = records != nullptr ? records->GetChildArray(loader) : nullptr;
    for (int i = 0; i < recordCount; ++i, ++record) {
        int frameId = 0;
        int tweenType = 0;
        std::vector<float> parameters;
        // A colour without green or blue has them at 255.
        int green = -1;
        // The −1 works through channel, which keeps the low 8 bits: −1 & 0xFF is 255.
        int blue = -1;
        const stExpCsbNode* fields = record->GetChildArray(loader);
        for (int j = 0; j < record->GetChildNum(); ++j) {
            const std::string_view key = fields[j].GetName(loader);
            const char* value = fields[j].GetValue(loader);
            if (key == "frameid") {
                frameId = toInt(value);
            } else if (key == "tweenType") {
                tweenType = toInt(value);
            } else if (key == "tweenParameter") {
                const stExpCsbNode* values = fields[j].GetChildArray(loader);
                for (int k = 0; k < fields[j].GetChildNum(); ++k)
                    parameters.push_back(toFloat(values[k].GetValue(loader)));
            } else if (key == "positionx") {
                positionX = toFloat(value);
            } else if (key == "positiony") {
                ActionMoveFrame* frame = ActionMoveFrame::create();
                frame->setPosition(kite::KTPoint(positionX, toFloat(value)));
                addFrame(frame, frameId, tweenType, parameters);
            } else if (key == "scalex") {
                scaleX = toFloat(value);
            } else if (key == "scaley") {
                ActionScaleFrame* frame = ActionScaleFrame::create();
                frame->setScaleX(scaleX);
                frame->setScaleY(toFloat(value));
                addFrame(frame, frameId, tweenType, parameters);
            } else if (key == "rotation") {
                ActionRotationFrame* frame = ActionRotationFrame::create();
                frame->setRotation(toFloat(value));
                addFrame(frame, frameId, tweenType, parameters);
            } else if (key == "opacity") {
                ActionFadeFrame* frame = ActionFadeFrame::create();
                frame->setOpacity(toInt(value));
                addFrame(frame, frameId, tweenType, parameters);
            } else if (key == "colorb") {
                blue = toInt(value);
            } else if (key == "colorg") {
                green = toInt(value);
            } else if (key == "colorr") {
                // Red completes the colour, so green and blue must be stored before it; stored
                // after it, they come too late for this frame.
                ActionTintFrame* frame = ActionTintFrame::create();
                frame->setColor({channel(toInt(value)), channel(green), channel(blue)});
                addFrame(frame, frameId, tweenType, parameters);
            }
        }
    }
    findTarget(root);
}

// When root is no widget or holds no match, an earlier target stays watched.
void ActionNode::findTarget(kite::KTObject* root)
{
    auto* widget = dynamic_cast<kite::ui::Widget*>(root);
    if (widget == nullptr)
        return;
    if (kite::ui::Widget* target = kite::ui::UIHelper::seekActionWidgetByActionTag(widget, m_nActionTag))
        watch(target);
}

void ActionNode::watch(kite::KTNode* widget)
{
    // Takes the old component off its widget before dropping the reference. The owner is null when
    // the widget is already gone, and then just the release is left to do.
    if (m_pWatch != nullptr) {
        if (kite::KTNode* owner = m_pWatch->getOwner())
            owner->removeComponent(m_pWatch);
        m_pWatch->release();
        m_pWatch = nullptr;
    }
    if (widget == nullptr)
        return;
    m_pWatch = kite::KTComponent::create();
    // This reference keeps the component alive past its widget, so that getTargetNode can ask for
    // the owner and get null instead of following a dangling pointer.
    m_pWatch->retain();
    // One watch per node and widget: the name only has to be unique.
    m_pWatch->setName(("UIAnimationTarget" + std::to_string(m_uID)).c_str());
    widget->addComponent(m_pWatch);
}

kite::KTNode* ActionNode::getTargetNode()
{
    return m_pWatch != nullptr ? m_pWatch->getOwner() : nullptr;
}

void ActionNode::setUnitTime(float unitTime)
{
    m_fUnitTime = unitTime;
    rebuildActions();
}

// Without a target this leaves m_pSpawn as it was, so the target must be found before setUnitTime
// is called.
void ActionNode::rebuildActions()
{
    if (getTargetNode() == nullptr)
        return;
    KTArray* tracks = KTArray::create();
    for (int type = 0; type < ActionFrame::kKeyframeMax; ++type) {
        KTArray* frames = getFrames(type);
        KTArray* actions = KTArray::create();
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = frameAt(frames, i);
            // The first frame gets duration 0 and sets its value at once; each later one lasts the
            // gap to its predecessor. Ids 0, 10 and 25 at a unit time of 0.1 give 0, 1 and 1.5
            // seconds.
            kite::KTActionInterval* action =
                i == 0 ? frame->getAction(0)
                       : frame->getAction(timeBetween(frameAt(frames, i - 1), frame, m_fUnitTime),
                                          frameAt(frames, i - 1));
            if (action != nullptr)
                actions->addObject(action);
        }
        if (actions->count() > 0)
            tracks->addObject(kite::KTSequence::create(actions));
    }
    kite::ktAssignRetained(m_pSpawn, tracks->count() > 0 ? kite::KTSpawn::create(tracks) : nullptr);
}

void ActionNode::play()
{
    if (getTargetNode() == nullptr || m_pSpawn == nullptr)
        return;
    // Wraps the spawn in a new sequence for this run; the nullptr ends the argument list. Keeping
    // a reference lets isDone ask the action after the target has let go of it.
    kite::ktAssignRetained(m_pRunning, static_cast<kite::KTAction*>(kite::KTSequence::create(m_pSpawn, nullptr)));
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    kite::KTNode* target = getTargetNode();
    if (target != nullptr && m_pRunning != nullptr)
        target->runAction(m_pRunning);
}

void ActionNode::stop()
{
    kite::KTNode* target = getTargetNode();
    if (target != nullptr && m_pRunning != nullptr)
        target->stopAction(m_pRunning);
}

bool ActionNode::isDone()
{
    if (getTargetNode() == nullptr || m_pRunning == nullptr)
        return true;
    return m_pRunning->isDone();
}

// Per track, the first frame at or after the time decides, and the search stops there. Take ids 10
// and 20 at a unit time of 0.1: time 1.25 passes the frame at 1 s, reaches the one at 2 s, and
// blends over a duration of 1 with progress 0.25.
bool ActionNode::updateToFrameByTime(float time)
{
    bool found = false;
    if (getTargetNode() == nullptr)
        return found;
    for (int type = 0; type < ActionFrame::kKeyframeMax; ++type) {
        KTArray* frames = getFrames(type);
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = frameAt(frames, i);
            const float frameTime = timeOf(frame, m_fUnitTime);
            if (frameTime < time)
                continue;
            // A time ahead of the first frame has nothing to blend from, so that frame is posed in
            // full and found becomes false. Times are compared exactly as floats, so a near miss
            // on a later frame is blended.
            if (frameTime == time || i == 0) {
                applyFrame(1, 1, nullptr, frame);
                found = frameTime == time;
            } else {
                ActionFrame* source = frameAt(frames, i - 1);
                const float duration = timeBetween(source, frame, m_fUnitTime);
                // Poses the source in full first, because an action such as a move starts from the
                // widget's state at that moment; otherwise the blend would begin at whatever pose
                // was there before.
                applyFrame(duration, 1, nullptr, source);
                // Frames of one id (or no unit time) leave no span to blend.
                const float progress = duration != 0 ? (time - timeOf(source, m_fUnitTime)) / duration : 1;
                applyFrame(duration, progress, source, frame);
                found = true;
            }
            break;
        }
    }
    return found;
}

void ActionNode::applyFrame(float duration, float progress, ActionFrame* src, ActionFrame* dest)
{
    kite::KTActionInterval* action = dest->getAction(duration, src);
    kite::KTNode* target = getTargetNode();
    if (action == nullptr || target == nullptr)
        return;
    // Starting the action by hand ties it to the target without running it there, so it is stepped
    // once and then left to the autorelease pool. The progress goes through the frame's ease, as
    // action is already the wrapped one.
    action->startWithTarget(target);
    action->update(progress);
}

} // namespace kite::extension
