/*
 * Holds one group's properties and objects, and answers lookups by name with null where nothing
 * matches or the stored value has another type.
 */
#include "kite/core/tilemap_nodes/KTTMXObjectGroup.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"

namespace kite {

KTTMXObjectGroup::KTTMXObjectGroup() : m_pProperties(new KTDictionary()), m_pObjects(new KTArray())
{
}

KTTMXObjectGroup::~KTTMXObjectGroup()
{
    // Either setter can leave its member null, so each pointer is tested before the release.
    if (m_pObjects != nullptr)
        m_pObjects->release();
    if (m_pProperties != nullptr)
        m_pProperties->release();
}

void KTTMXObjectGroup::setProperties(KTDictionary* properties)
{
    ktAssignRetained(m_pProperties, properties);
}

void KTTMXObjectGroup::setObjects(KTArray* objects)
{
    ktAssignRetained(m_pObjects, objects);
}

KTString* KTTMXObjectGroup::propertyNamed(const char* propertyName)
{
    if (propertyName == nullptr || m_pProperties == nullptr)
        return nullptr;
    return dynamic_cast<KTString*>(m_pProperties->objectForKey(propertyName));
}

KTDictionary* KTTMXObjectGroup::objectNamed(const char* objectName)
{
    if (objectName == nullptr || m_pObjects == nullptr)
        return nullptr;
    // Searches in stored order. Entries that are not dictionaries, or whose "name" is missing or
    // not a KTString, are passed over, and of two objects with the same name the earlier is
    // returned.
    for (unsigned int i = 0; i < m_pObjects->count(); ++i) {
        auto* object = dynamic_cast<KTDictionary*>(m_pObjects->objectAtIndex(i));
        if (object == nullptr)
            continue;
        auto* name = dynamic_cast<KTString*>(object->objectForKey("name"));
        if (name != nullptr && name->compare(objectName) == 0)
            return object;
    }
    return nullptr;
}

} // namespace kite
