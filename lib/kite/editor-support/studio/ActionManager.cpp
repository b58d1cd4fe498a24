/*
 * Keeps the UI animations of each layout in a dictionary keyed by bare file name. An init method
 * builds one ActionObject per "actionlist" record, passes it root for its widgets, and gives the
 * whole list to store, which replaces what that key held. Lookups then go by file name and
 * animation name. A lookup returns a pointer without retaining it for the caller, so retain it to
 * keep it past releaseActions or a reload.
 */
#include "kite/editor-support/studio/ActionManager.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/ActionObject.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace kite::extension {

namespace {

ActionManager* s_sharedManager = nullptr;

} // namespace

ActionManager* ActionManager::shareManager()
{
    if (s_sharedManager == nullptr)
        s_sharedManager = new ActionManager();
    return s_sharedManager;
}

void ActionManager::purge()
{
    // If this was the last reference, the destructor clears the pointer itself. The assignment
    // below covers an instance someone else still retains, so that shareManager makes a new one
    // either way.
    if (s_sharedManager != nullptr)
        s_sharedManager->release();
    s_sharedManager = nullptr;
}

ActionManager::ActionManager() : m_pActionDic(kite::KTDictionary::create())
{
    m_pActionDic->retain();
}

ActionManager::~ActionManager()
{
    // A script may delete the shared manager: the next shareManager makes a new one.
    if (s_sharedManager == this)
        s_sharedManager = nullptr;
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

void ActionManager::store(const char* file, kite::KTArray* actions)
{
    // A std::string must not be built from a null pointer, hence the fallback. Files of equal name
    // in different folders end up under one key, so the later list replaces the earlier.
    const std::string path = file != nullptr ? file : "";
    const size_t slash = path.rfind('/');
    m_pActionDic->setObject(actions, slash == std::string::npos ? path : path.substr(slash + 1));
}

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, kite::KTObject* root)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    kite::KTArray* actions = kite::KTArray::create();
    const int count = json->getArrayCount_json(dic, "actionlist");
    for (int i = 0; i < count; ++i) {
        ActionObject* action = ActionObject::create();
        action->initWithDictionary(json->getDictionaryFromArray_json(dic, "actionlist", i), root);
        actions->addObject(action);
    }
    store(jsonName, actions);
}

void ActionManager::initWithBinary(const char* file, kite::KTObject* root, CsbLoader* loader,
                                   const stExpCsbNode* node)
{
    kite::KTArray* actions = kite::KTArray::create();
    const stExpCsbNode* members = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        if (std::string_view(members[i].GetName(loader)) != "actionlist")
            continue;
        const stExpCsbNode* records = members[i].GetChildArray(loader);
        for (int j = 0; j < members[i].GetChildNum(); ++j) {
            ActionObject* action = ActionObject::create();
            action->initWithBinary(loader, &records[j], root);
            actions->addObject(action);
        }
        // Only the first "actionlist" member is read. Without one, the empty list is still filed
        // and replaces an older one.
        break;
    }
    store(file, actions);
}

ActionObject* ActionManager::getActionByName(const char* jsonName, const char* actionName)
{
    if (jsonName == nullptr || actionName == nullptr)
        return nullptr;
    auto* actions = dynamic_cast<kite::KTArray*>(m_pActionDic->objectForKey(std::string(jsonName)));
    if (actions == nullptr)
        return nullptr;
    for (unsigned int i = 0; i < actions->count(); ++i) {
        // The static cast relies on the init methods putting nothing but ActionObjects in these
        // lists.
        auto* action = static_cast<ActionObject*>(actions->objectAtIndex(i));
        if (std::string_view(action->getName()) == actionName)
            return action;
    }
    return nullptr;
}

ActionObject* ActionManager::playActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action != nullptr)
        action->play();
    return action;
}

void ActionManager::releaseActions()
{
    m_pActionDic->removeAllObjects();
}

} // namespace kite::extension
