/*
 * Holds named values for a scene object in two layers: a table filled by the setters and a JSON
 * document filled by serialize. Setters box the value and pass it to store; getters ask entry for
 * the boxed value first and turn to the document only when the table has nothing under the key.
 * Neither layer is copied into the other, so a value set by a script hides the one from the file
 * without changing it.
 */
#include "kite/editor-support/studio/KTComAttribute.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/editor-support/studio/ComponentData.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_attributeType("KTComAttribute", &KTComAttribute::createInstance);

/// In binary descriptions the file data is member 3.
constexpr int kFileDataPosition = 3;

/// The boxed value when it is a T, else null.
template <typename T>
const T* boxed(kite::KTObject* value)
{
    // The cast checks the run-time type, so a value boxed as another kind gives null instead of
    // being converted.
    return dynamic_cast<const T*>(value);
}

} // namespace

// Defined here so that the header needs no rapidjson include. The constructor and destructor must
// stay in this file too, since unique_ptr needs the complete type to delete it.
struct KTComAttribute::Document {
    rapidjson::Document json;
};

KTComAttribute* KTComAttribute::create()
{
    auto* component = new KTComAttribute();
    return kite::ktAutoreleasedIf(component, component->init());
}

kite::KTObject* KTComAttribute::createInstance()
{
    return create();
}

KTComAttribute::KTComAttribute() : m_doc(std::make_unique<Document>())
{
    m_sComponentName = "KTComAttribute";
}

KTComAttribute::~KTComAttribute()
{
    if (m_pAttributes != nullptr)
        m_pAttributes->release();
}

bool KTComAttribute::init()
{
    // The component holds its own reference to the table, which the destructor gives back.
    kite::ktAssignRetained(m_pAttributes, kite::KTDictionary::create());
    return m_pAttributes != nullptr;
}

bool KTComAttribute::serialize(void* r)
{
    if (r == nullptr)
        return false;
    ComponentFile file;
    // Only resource type 0 is accepted; on a refusal the name and the document stay as they were.
    if (!file.read(*static_cast<const ComponentData*>(r), kFileDataPosition, true) || file.resourceType != 0)
        return false;
    // The name is set before the file is parsed, so it stays changed even when parsing fails and
    // false is returned.
    setName(file.name.c_str());
    const EditorFile text(kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(file.path.c_str()), "r");
    return text.parseJson(m_doc->json);
}

void KTComAttribute::store(const char* key, kite::KTObject* value)
{
    // A null key is dropped silently, as is any value when there is no table.
    if (key != nullptr && m_pAttributes != nullptr)
        m_pAttributes->setObject(value, key);
}

void KTComAttribute::setInt(const char* key, int value)
{
    store(key, kite::KTInteger::create(value));
}

void KTComAttribute::setFloat(const char* key, float value)
{
    store(key, kite::KTFloat::create(value));
}

void KTComAttribute::setBool(const char* key, bool value)
{
    store(key, kite::KTBool::create(value));
}

void KTComAttribute::setCString(const char* key, const char* value)
{
    // A null text is stored as an empty one, so the key then counts as set and hides the
    // document's value.
    store(key, kite::KTString::create(value != nullptr ? value : ""));
}

kite::KTObject* KTComAttribute::entry(const char* key) const
{
    if (key == nullptr || m_pAttributes == nullptr)
        return nullptr;
    return m_pAttributes->objectForKey(std::string(key));
}

bool KTComAttribute::inDocument(const char* key) const
{
    // Looks at the document alone; the getters call it only after entry has found nothing in the
    // table.
    return key != nullptr && DictionaryHelper::shareHelper()->checkObjectExist_json(m_doc->json, key);
}

int KTComAttribute::getInt(const char* key, int def) const
{
    // A key set as another kind ends the search with def: after setFloat("hp", 2.5f), getInt("hp",
    // 7) gives 7, even if the document has an "hp". The other getters follow the same steps.
    if (kite::KTObject* value = entry(key))
        return boxed<kite::KTInteger>(value) != nullptr ? boxed<kite::KTInteger>(value)->getValue() : def;
    return inDocument(key) ? DictionaryHelper::shareHelper()->getIntValue_json(m_doc->json, key, 0) : def;
}

float KTComAttribute::getFloat(const char* key, float def) const
{
    if (kite::KTObject* value = entry(key))
        return boxed<kite::KTFloat>(value) != nullptr ? boxed<kite::KTFloat>(value)->getValue() : def;
    return inDocument(key) ? DictionaryHelper::shareHelper()->getFloatValue_json(m_doc->json, key, 0.0f) : def;
}

bool KTComAttribute::getBool(const char* key, bool def) const
{
    if (kite::KTObject* value = entry(key))
        return boxed<kite::KTBool>(value) != nullptr ? boxed<kite::KTBool>(value)->getValue() : def;
    return inDocument(key) ? DictionaryHelper::shareHelper()->getBooleanValue_json(m_doc->json, key, false) : def;
}

const char* KTComAttribute::getCString(const char* key, const char* def) const
{
    if (kite::KTObject* value = entry(key))
        return boxed<kite::KTString>(value) != nullptr ? boxed<kite::KTString>(value)->getCString() : def;
    return inDocument(key) ? DictionaryHelper::shareHelper()->getStringValue_json(m_doc->json, key, nullptr) : def;
}

} // namespace kite::extension
