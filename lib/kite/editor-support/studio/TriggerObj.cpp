/*
 * Builds one trigger from JSON or binary nodes and runs it: detect answers whether its conditions
 * are met and done performs its actions. Both serialize methods pass each condition or action to
 * addByClassName, which has the object factory make it by class name and lets adopt fill it,
 * initialise it and put it into the matching list. Event numbers are only collected here; the
 * trigger manager reads them after serialize to list the trigger.
 */
#include "kite/editor-support/studio/TriggerObj.h"

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/BaseTriggerAction.h"
#include "kite/editor-support/studio/BaseTriggerCondition.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <string_view>

namespace kite::extension {
namespace {

/// Calls f on every element of the array, in order.
template <typename T, typename F>
void forEach(kite::KTArray* array, F f)
{
    if (array == nullptr)
        return;
    for (unsigned int i = 0; i < array->count(); ++i)
        f(static_cast<T*>(array->objectAtIndex(i)));
}

/// A node's text when it is not empty, else null.
const char* valueOf(const CsbLoader* loader, const stExpCsbNode& node)
{
    const char* value = node.GetValue(loader);
    return value[0] != '\0' ? value : nullptr;
}

/// Sets up an object the factory made when it is a T and appends it to
/// list, autoreleased (the list keeps it).
template <typename T>
bool adopt(kite::KTObject* object, const rapidjson::Value* json, const CsbLoader* loader, const stExpCsbNode* node,
           kite::KTArray* list)
{
    // A null object, for instance, fails the cast too, and false leaves the object's reference to
    // the caller.
    auto* made = dynamic_cast<T*>(object);
    if (made == nullptr)
        return false;
    // Exactly one source is used: the JSON value if there is one, else the loader and node. The
    // data is read before init, so init can already work with it.
    if (json != nullptr)
        made->serialize(*json);
    else
        made->serialize(loader, node);
    made->init();
    // Gives up the factory's reference later, once the list has taken its own.
    made->autorelease();
    list->addObject(made);
    return true;
}

} // namespace

TriggerObj* TriggerObj::create()
{
    auto* trigger = new TriggerObj();
    return kite::ktAutoreleasedIf(trigger, trigger->init());
}

TriggerObj::TriggerObj() = default;

TriggerObj::~TriggerObj()
{
    if (m_cons != nullptr)
        m_cons->release();
    if (m_acts != nullptr)
        m_acts->release();
}

bool TriggerObj::init()
{
    // The lists must exist before any serialize call, because adopt appends to them without a null
    // check.
    kite::ktAssignRetained(m_cons, kite::KTArray::create());
    kite::ktAssignRetained(m_acts, kite::KTArray::create());
    return m_cons != nullptr && m_acts != nullptr;
}

bool TriggerObj::detect()
{
    // A disabled trigger and one without conditions both answer true; for the disabled one, done
    // then does nothing.
    if (!m_bEnabled || m_cons == nullptr || m_cons->count() == 0)
        return true;
    // One met condition is enough, and the rest are not asked: with results false, true, false the
    // loop stops at the second and returns true.
    for (unsigned int i = 0; i < m_cons->count(); ++i)
        if (static_cast<BaseTriggerCondition*>(m_cons->objectAtIndex(i))->detect())
            return true;
    return false;
}

void TriggerObj::done()
{
    if (m_bEnabled)
        forEach<BaseTriggerAction>(m_acts, [](BaseTriggerAction* action) { action->done(); });
}

void TriggerObj::removeAll()
{
    // Each object's own removeAll runs while the list still holds it, because emptying the list
    // may drop the last reference.
    forEach<BaseTriggerCondition>(m_cons, [](BaseTriggerCondition* condition) { condition->removeAll(); });
    if (m_cons != nullptr)
        m_cons->removeAllObjects();
    forEach<BaseTriggerAction>(m_acts, [](BaseTriggerAction* action) { action->removeAll(); });
    if (m_acts != nullptr)
        m_acts->removeAllObjects();
}

void TriggerObj::addByClassName(const char* className, const rapidjson::Value* json, const CsbLoader* loader,
                                const stExpCsbNode* node, bool condition)
{
    // The factory's trigger creators hand over their one reference: a
    // trigger class of the other kind is released. An object of any other
    // kind comes from another creator (autoreleased or shared) and is left
    // alone.
    kite::KTObject* object = ObjectFactory::getInstance()->createObject(className);
    const bool adopted = condition ? adopt<BaseTriggerCondition>(object, json, loader, node, m_cons)
                                   : adopt<BaseTriggerAction>(object, json, loader, node, m_acts);
    // A null object fails both casts, so release is not reached for it.
    if (!adopted && (dynamic_cast<BaseTriggerCondition*>(object) != nullptr ||
                     dynamic_cast<BaseTriggerAction*>(object) != nullptr))
        object->release();
}

void TriggerObj::addEvent(int id)
{
    // Negative ids are dropped, so the manager's cast to unsigned keeps the number as it is. Zero
    // is a valid event.
    if (id >= 0)
        m_vInt.push_back(id);
}

void TriggerObj::serialize(const rapidjson::Value& val)
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    m_id = static_cast<unsigned int>(helper->getIntValue_json(val, "id"));
    // Two rounds over the same code: conditions are read first, then actions. An element without a
    // class name is skipped.
    for (const bool condition : {true, false}) {
        const char* key = condition ? "conditions" : "actions";
        const int count = helper->getArrayCount_json(val, key);
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& element = helper->getDictionaryFromArray_json(val, key, i);
            const char* className = helper->getStringValue_json(element, "classname");
            if (className != nullptr)
                addByClassName(className, &element, nullptr, nullptr, condition);
        }
    }
    const int events = helper->getArrayCount_json(val, "events");
    for (int i = 0; i < events; ++i)
        addEvent(helper->getIntValue_json(helper->getDictionaryFromArray_json(val, "events", i), "id"));
}

void TriggerObj::serialize(const CsbLoader* loader, const stExpCsbNode* node)
{
    if (loader == nullptr || node == nullptr)
        return;
    const stExpCsbNode* members = node->GetChildArray(loader);
    // Members are matched by name in stored order. Without an "id", or with an empty one, m_id
    // keeps its earlier value.
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const stExpCsbNode& member = members[i];
        const std::string_view key = member.GetName(loader);
        const stExpCsbNode* elements = member.GetChildArray(loader);
        if (key == "id") {
            if (const char* value = valueOf(loader, member))
                m_id = static_cast<unsigned int>(std::atoi(value));
        } else if (key == "conditions" || key == "actions") {
            for (int j = 0; j < member.GetChildNum(); ++j) {
                const stExpCsbNode& element = elements[j];
                if (element.GetChildNum() < 1)
                    continue;
                // The parts go by position, not by name: the first holds the class name and the
                // second its data. An element with only a class name passes a null node on to the
                // new object's serialize, which must cope with that.
                const stExpCsbNode* parts = element.GetChildArray(loader);
                const char* className = valueOf(loader, parts[0]);
                if (className != nullptr)
                    addByClassName(className, nullptr, loader, element.GetChildNum() > 1 ? &parts[1] : nullptr,
                                   key == "conditions");
            }
        } else if (key == "events") {
            for (int j = 0; j < member.GetChildNum(); ++j) {
                const stExpCsbNode& element = elements[j];
                if (element.GetChildNum() < 1)
                    continue;
                // The first child's value is taken as the event number whatever its name, and an
                // empty value adds no event.
                if (const char* value = valueOf(loader, element.GetChildArray(loader)[0]))
                    addEvent(std::atoi(value));
            }
        }
    }
}

} // namespace kite::extension
