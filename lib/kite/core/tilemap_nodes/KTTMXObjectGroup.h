#pragma once
// One object group of a TMX map: plain records of objects, each a
// dictionary of KTString values ("name", "type", "x", "y", "width",
// "height", "gid", custom properties) and possibly "points" (a KTArray of
// {"x", "y"} dictionaries). y is measured upward from the map's bottom edge.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

class KTArray;
class KTDictionary;
class KTString;

class KTTMXObjectGroup : public KTObject
{
public:
    KTTMXObjectGroup();
    /// Releases the objects and properties.
    ~KTTMXObjectGroup() override;

    /// Pixels.
    virtual const KTPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const KTPoint& offset) { m_tPositionOffset = offset; }
    virtual KTDictionary* getProperties() { return m_pProperties; }
    /// Retained.
    virtual void setProperties(KTDictionary* properties);
    virtual KTArray* getObjects() { return m_pObjects; }
    /// Retained.
    virtual void setObjects(KTArray* objects);

    const char* getGroupName() const { return m_sGroupName.c_str(); }
    void setGroupName(const char* name) { m_sGroupName = name != nullptr ? name : ""; }
    /// The group property, or null.
    KTString* propertyNamed(const char* propertyName);
    /// The first object whose "name" equals objectName, or null.
    KTDictionary* objectNamed(const char* objectName);

private:
    KTPoint m_tPositionOffset;
    KTDictionary* m_pProperties;
    KTArray* m_pObjects;
    std::string m_sGroupName;
};

} // namespace kite
