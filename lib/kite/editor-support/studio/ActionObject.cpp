/*
 * Builds a group of animated nodes from JSON or .csb and runs them as one animation. play starts
 * the nodes and a scheduler check; each check asks the nodes whether they are done, then either
 * restarts them or clears the playing flag. The nodes do the moving, so the check ignores its time
 * step and leaves m_fCurrentTime alone; start sets that to 0. The unit time flows down to the
 * nodes, both when a node is added and when the value changes.
 */
#include "kite/editor-support/studio/ActionObject.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/ActionNode.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/WidgetReader.h"

#include <rapidjson/document.h>

#include <string_view>

namespace kite::extension {

namespace {

DictionaryHelper* json()
{
    return DictionaryHelper::shareHelper();
}

// The cast is unchecked: it holds because addActionNode, which takes nothing but an ActionNode, is
// how nodes enter the array.
ActionNode* nodeAt(kite::KTArray* nodes, unsigned int index)
{
    return static_cast<ActionNode*>(nodes->objectAtIndex(index));
}

/// The check every frame while playing.
const kite::SEL_SCHEDULE kSimulation = static_cast<kite::SEL_SCHEDULE>(&ActionObject::simulationActionUpdate);

} // namespace

ActionObject* ActionObject::create()
{
    auto* object = new ActionObject();
    object->autorelease();
    return object;
}

// Both objects are held by raw pointer, so each retain here is paired with a release in the
// destructor.
ActionObject::ActionObject()
    : m_pActionNodes(kite::KTArray::create()), m_pScheduler(kite::KTDirector::sharedDirector()->getScheduler())
{
    m_pActionNodes->retain();
    m_pScheduler->retain();
}

ActionObject::~ActionObject()
{
    m_pActionNodes->release();
    m_pScheduler->release();
}

// Nodes are appended to those already held, so a second call extends the list instead of replacing
// it.
void ActionObject::initWithDictionary(const rapidjson::Value& dic, kite::KTObject* root)
{
    setName(json()->getStringValue_json(dic, "name"));
    setLoop(json()->getBooleanValue_json(dic, "loop"));
    setUnitTime(json()->getFloatValue_json(dic, "unittime"));
    const int nodes = json()->getArrayCount_json(dic, "actionnodelist");
    for (int i = 0; i < nodes; ++i) {
        ActionNode* node = ActionNode::create();
        node->initWithDictionary(json()->getDictionaryFromArray_json(dic, "actionnodelist", i), root);
        addActionNode(node);
    }
}

void ActionObject::initWithBinary(CsbLoader* loader, const stExpCsbNode* node, kite::KTObject* root)
{
    // Remembered during the pass and read after it, so just one list is loaded even when the
    // member occurs twice.
    const stExpCsbNode* nodeList = nullptr;
    const stExpCsbNode* members = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const std::string_view key = members[i].GetName(loader);
        const char* value = members[i].GetValue(loader);
        if (key == "name")
            setName(value);
        else if (key == "loop")
            setLoop(WidgetReader::valueToBool(value));
        else if (key == "unittime")
            setUnitTime(WidgetReader::valueToFloat(value));
        else if (key == "actionnodelist")
            nodeList = &members[i];
    }
    if (nodeList == nullptr)
        return;
    const stExpCsbNode* records = nodeList->GetChildArray(loader);
    for (int i = 0; i < nodeList->GetChildNum(); ++i) {
        ActionNode* actionNode = ActionNode::create();
        actionNode->initWithBinary(loader, &records[i], root);
        addActionNode(actionNode);
    }
}

void ActionObject::setUnitTime(float unitTime)
{
    m_fUnitTime = unitTime;
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        nodeAt(m_pActionNodes, i)->setUnitTime(unitTime);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (node == nullptr)
        return;
    m_pActionNodes->addObject(node);
    // Replaces whatever unit time the node had, so a node added after setUnitTime agrees with the
    // others.
    node->setUnitTime(m_fUnitTime);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (node != nullptr)
        m_pActionNodes->removeObject(node);
}

void ActionObject::play()
{
    // Ends an earlier run first, so a second play does not leave the check scheduled twice and a
    // pause mark is cleared.
    stop();
    start();
    m_bPlaying = true;
    m_pScheduler->scheduleSelector(kSimulation, this, 0, false);
}

void ActionObject::start()
{
    // Posing comes before the nodes start, so a looped run begins from the same pose as the first
    // one.
    updateToFrameByTime(0);
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        nodeAt(m_pActionNodes, i)->play();
}

void ActionObject::pause()
{
    m_bPause = true;
}

void ActionObject::stop()
{
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        nodeAt(m_pActionNodes, i)->stop();
    // Needed even after a non-looping animation has finished by itself, because finishing leaves
    // the check scheduled.
    m_pScheduler->unscheduleSelector(kSimulation, this);
    m_bPause = false;
    m_bPlaying = false;
}

void ActionObject::updateToFrameByTime(float time)
{
    m_fCurrentTime = time;
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        nodeAt(m_pActionNodes, i)->updateToFrameByTime(time);
}

bool ActionObject::allNodesDone() const
{
    // An empty list counts as done, so a looping animation without nodes restarts at each check.
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        if (!nodeAt(m_pActionNodes, i)->isDone())
            return false;
    return true;
}

void ActionObject::simulationActionUpdate(float /*dt*/)
{
    if (!allNodesDone())
        return;
    // Later checks take this branch again until stop is called, with no further effect.
    if (!m_bLoop) {
        m_bPlaying = false;
        return;
    }
    // Restarted in place: taking the timer out and in again would run the
    // new one in this same pass, and an animation whose actions take no time
    // would restart for ever within one frame.
    for (unsigned int i = 0; i < m_pActionNodes->count(); ++i)
        nodeAt(m_pActionNodes, i)->stop();
    m_bPause = false;
    start();
}

} // namespace kite::extension
