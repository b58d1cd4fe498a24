/*
 * Takes in a scene's trigger block, as JSON or as binary nodes, and sends it one of two ways. With
 * a script engine installed the block becomes compact JSON text for the engine and no TriggerObj
 * is built here. Without one, each element is made into a TriggerObj, serialized, and filed by
 * keep under its events and its id. The helpers that turn binary nodes into rapidjson values serve
 * jsonFromBinary, one for each kind of nested array, so the scripts get JSON from either format.
 */
#include "kite/editor-support/studio/TriggerMng.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictElement.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/TriggerObj.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kite::extension {
namespace {

TriggerMng* s_sharedTriggerMng = nullptr;

/// The configuration type of a scene's trigger block for the scripts.
constexpr int kTriggerConfig = 1;
/// The trigger block is the binary scene root's member 13.
constexpr int kTriggersPosition = 13;

using Allocator = rapidjson::Document::AllocatorType;

/// A node's text when it is not empty, else null.
const char* valueOf(const CsbLoader* loader, const stExpCsbNode& node)
{
    // The first character is read without a null check, so this relies on GetValue giving a real
    // string even for an empty value.
    const char* value = node.GetValue(loader);
    return value[0] != '\0' ? value : nullptr;
}

rapidjson::Value text(const char* value, Allocator& allocator)
{
    // Passing the allocator makes rapidjson copy the characters, so the result does not point into
    // the loader's data.
    return rapidjson::Value(value, allocator);
}

/// A data item's value: an integer when the number's text reads the same
/// as int and as double, else a double; a string as it stands; null for
/// other kinds.
rapidjson::Value itemValue(const CsbLoader* loader, const stExpCsbNode& node, Allocator& allocator)
{
    const char* value = node.GetValue(loader);
    switch (node.GetType(loader)) {
    case rapidjson::kNumberType: {
        const int asInt = std::atoi(value);
        const double asDouble = std::atof(value);
        // Worked through: "3.0" gives 3 both ways and is written as 3, while "2.5" gives 2 and
        // 2.5, differs by 0.5 and stays a double.
        if (std::fabs(asDouble - asInt) < 1e-7)
            return rapidjson::Value(asInt);
        return rapidjson::Value(asDouble);
    }
    case rapidjson::kStringType:
        return text(value, allocator);
    default:
        return rapidjson::Value();
    }
}

/// A "dataitems" array: one object per item, with "key" and "value".
rapidjson::Value dataItems(const CsbLoader* loader, const stExpCsbNode& items, Allocator& allocator)
{
    rapidjson::Value out(rapidjson::kArrayType);
    const stExpCsbNode* elements = items.GetChildArray(loader);
    for (int i = 0; i < items.GetChildNum(); ++i) {
        rapidjson::Value item(rapidjson::kObjectType);
        const stExpCsbNode* members = elements[i].GetChildArray(loader);
        // A member named "key" fills the key, and a member of any other name is taken as the
        // value. A "key" member with text "hp" and a number member "5" give
        // {"key":"hp","value":5}. An empty key or a value of an unsupported kind is left out of
        // the object.
        for (int j = 0; j < elements[i].GetChildNum(); ++j) {
            const stExpCsbNode& member = members[j];
            if (std::string_view(member.GetName(loader)) == "key") {
                if (const char* key = valueOf(loader, member))
                    item.AddMember("key", text(key, allocator), allocator);
                continue;
            }
            rapidjson::Value value = itemValue(loader, member, allocator);
            if (!value.IsNull())
                item.AddMember("value", value, allocator);
        }
        // Pushed even when neither part was found, so the output has as many items as the input.
        // PushBack moves the item, which is null afterwards.
        out.PushBack(item, allocator);
    }
    return out;
}

/// A "conditions" or "actions" array: "classname" and "dataitems" of each.
rapidjson::Value classList(const CsbLoader* loader, const stExpCsbNode& list, Allocator& allocator)
{
    rapidjson::Value out(rapidjson::kArrayType);
    const stExpCsbNode* elements = list.GetChildArray(loader);
    for (int i = 0; i < list.GetChildNum(); ++i) {
        rapidjson::Value element(rapidjson::kObjectType);
        const stExpCsbNode* members = elements[i].GetChildArray(loader);
        for (int j = 0; j < elements[i].GetChildNum(); ++j) {
            // Members are matched by name, so their order does not matter here, and other names
            // are dropped. An element without a usable class name still goes into the array.
            const std::string_view name = members[j].GetName(loader);
            if (name == "classname") {
                if (const char* value = valueOf(loader, members[j]))
                    element.AddMember("classname", text(value, allocator), allocator);
            } else if (name == "dataitems") {
                element.AddMember("dataitems", dataItems(loader, members[j], allocator), allocator);
            }
        }
        out.PushBack(element, allocator);
    }
    return out;
}

/// An "events" array: {"id": n} for each element whose first member is an
/// "id" with a value.
rapidjson::Value eventList(const CsbLoader* loader, const stExpCsbNode& list, Allocator& allocator)
{
    rapidjson::Value out(rapidjson::kArrayType);
    const stExpCsbNode* elements = list.GetChildArray(loader);
    for (int i = 0; i < list.GetChildNum(); ++i) {
        if (elements[i].GetChildNum() < 1)
            continue;
        // Only the first member is looked at. An element whose first member is "id" with the text
        // "12" becomes {"id":12}; an element with no members, another first name or an empty value
        // is dropped from the list.
        const stExpCsbNode& first = elements[i].GetChildArray(loader)[0];
        const char* value = valueOf(loader, first);
        if (std::string_view(first.GetName(loader)) != "id" || value == nullptr)
            continue;
        rapidjson::Value event(rapidjson::kObjectType);
        event.AddMember("id", std::atoi(value), allocator);
        out.PushBack(event, allocator);
    }
    return out;
}

std::string compactText(const rapidjson::Value& value)
{
    // The plain Writer adds no indentation or line breaks, which keeps the result on one line.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

TriggerMng* TriggerMng::getInstance()
{
    if (s_sharedTriggerMng == nullptr)
        s_sharedTriggerMng = new TriggerMng();
    return s_sharedTriggerMng;
}

void TriggerMng::destroyInstance()
{
    delete s_sharedTriggerMng;
    s_sharedTriggerMng = nullptr;
}

TriggerMng::TriggerMng()
{
    // Made here because keep and getTriggerObj use the id table without a null check. The event
    // table waits for the first add, so its users test for null.
    kite::ktAssignRetained(m_pTriggerObjs, kite::KTDictionary::create());
}

TriggerMng::~TriggerMng()
{
    // Has to run before the tables are released, since it reaches the triggers through the event
    // lists.
    removeAll();
    if (m_pEventTriggers != nullptr)
        m_pEventTriggers->release();
    if (m_pTriggerObjs != nullptr)
        m_pTriggerObjs->release();
}

template <typename Write>
bool TriggerMng::toScripts(int count, Write write)
{
    // The return value tells the callers whether to stop, so it is true for an installed engine
    // even when count is 0: an empty block then neither reaches the scripts nor builds native
    // triggers. The text is made by write only when it is really sent, which spares the conversion
    // in the other cases.
    kite::KTScriptEngineProtocol* engine = kite::KTScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine == nullptr)
        return false;
    if (count > 0)
        engine->parseConfig(kTriggerConfig, write());
    return true;
}

void TriggerMng::parse(const rapidjson::Value& root)
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    const int count = helper->getArrayCount_json(root, "Triggers");
    const rapidjson::Value& triggers = helper->getSubDictionary_json(root, "Triggers");
    // The array test matters only without a script engine; it keeps the loop below from calling
    // GetArray on a value of another kind.
    if (toScripts(count, [&] { return compactText(triggers); }) || !triggers.IsArray())
        return;
    for (const rapidjson::Value& element : triggers.GetArray()) {
        TriggerObj* trigger = TriggerObj::create();
        if (trigger == nullptr)
            continue;
        // Serializing comes before keep, which files the trigger by the events and the id read
        // here.
        trigger->serialize(element);
        keep(trigger);
    }
}

void TriggerMng::parse(const CsbLoader* loader, const stExpCsbNode* members, int memberCount)
{
    // The block is found by position, so the root needs at least 14 members. The name is checked
    // as well before the member is taken for the trigger block.
    if (loader == nullptr || members == nullptr || memberCount <= kTriggersPosition)
        return;
    const stExpCsbNode& triggers = members[kTriggersPosition];
    if (std::string_view(triggers.GetName(loader)) != "Triggers")
        return;
    if (toScripts(triggers.GetChildNum(), [&] { return jsonFromBinary(loader, triggers); }))
        return;
    const stExpCsbNode* elements = triggers.GetChildArray(loader);
    for (int i = 0; i < triggers.GetChildNum(); ++i) {
        TriggerObj* trigger = TriggerObj::create();
        if (trigger == nullptr)
            continue;
        trigger->serialize(loader, &elements[i]);
        keep(trigger);
    }
}

std::string TriggerMng::jsonFromBinary(const CsbLoader* loader, const stExpCsbNode& triggers)
{
    // The document's allocator owns the memory of the values added below, so the text has to be
    // made before the document goes out of scope.
    rapidjson::Document document(rapidjson::kArrayType);
    Allocator& allocator = document.GetAllocator();
    const stExpCsbNode* elements = triggers.GetChildArray(loader);
    for (int i = 0; i < triggers.GetChildNum(); ++i) {
        rapidjson::Value trigger(rapidjson::kObjectType);
        const stExpCsbNode* members = elements[i].GetChildArray(loader);
        for (int j = 0; j < elements[i].GetChildNum(); ++j) {
            const stExpCsbNode& member = members[j];
            const std::string_view name = member.GetName(loader);
            if (name == "id") {
                if (const char* value = valueOf(loader, member))
                    trigger.AddMember("id", std::atoi(value), allocator);
            } else if (name == "actions" || name == "conditions") {
                // The member name is copied with text, as it comes from the loader; names given as
                // literals are stored without a copy.
                trigger.AddMember(text(member.GetName(loader), allocator), classList(loader, member, allocator),
                                  allocator);
            } else if (name == "events") {
                trigger.AddMember("events", eventList(loader, member, allocator), allocator);
            }
        }
        document.PushBack(trigger, allocator);
    }
    return compactText(document);
}

void TriggerMng::keep(TriggerObj* trigger)
{
    // A trigger that listens to no event is still kept in the id table and can be found with
    // getTriggerObj, but triggersForEvent will not return it.
    for (const int event : trigger->getEvents())
        add(static_cast<unsigned int>(event), trigger);
    m_pTriggerObjs->setObject(trigger, static_cast<intptr_t>(trigger->getId()));
}

bool TriggerMng::add(unsigned int event, TriggerObj* trigger)
{
    if (trigger == nullptr)
        return true;
    if (m_pEventTriggers == nullptr)
        kite::ktAssignRetained(m_pEventTriggers, kite::KTDictionary::create());
    // The event number is widened to intptr_t both here and in triggersForEvent, so the two form
    // the same key. Keep the casts alike when changing either.
    auto* list = static_cast<kite::KTArray*>(m_pEventTriggers->objectForKey(static_cast<intptr_t>(event)));
    if (list == nullptr) {
        list = kite::KTArray::create();
        m_pEventTriggers->setObject(list, static_cast<intptr_t>(event));
    }
    // A trigger may name the same event twice; this keeps it in that event's list only once.
    if (!list->containsObject(trigger))
        list->addObject(trigger);
    return true;
}

void TriggerMng::removeAll()
{
    if (m_pEventTriggers == nullptr)
        return;
    // A trigger listed under two events has its removeAll called twice, and the second call finds
    // its arrays empty. The id table is not touched, so getTriggerObj still returns these
    // triggers, now without conditions and actions.
    KTDICT_FOREACH(m_pEventTriggers, element)
    {
        auto* list = static_cast<kite::KTArray*>(element->getObject());
        for (unsigned int i = 0; i < list->count(); ++i)
            static_cast<TriggerObj*>(list->objectAtIndex(i))->removeAll();
    }
    m_pEventTriggers->removeAllObjects();
}

kite::KTObject* TriggerMng::triggersForEvent(unsigned int event) const
{
    return m_pEventTriggers != nullptr ? m_pEventTriggers->objectForKey(static_cast<intptr_t>(event)) : nullptr;
}

TriggerObj* TriggerMng::getTriggerObj(unsigned int id) const
{
    return static_cast<TriggerObj*>(m_pTriggerObjs->objectForKey(static_cast<intptr_t>(id)));
}

} // namespace kite::extension
