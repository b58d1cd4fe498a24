/*
 * Maps class names to creator functions and makes objects through them. Constructing a record with
 * a name and creator files a copy of it in the shared map. The GUI and component entry points
 * first translate an editor name, then share createObject; names without a translation pass
 * through unchanged.
 */
#include "kite/gui/ObjectFactory.h"

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : m_typeName(type), m_creator(ins)
{
    // The factory makes itself on first use, so a static record can register before any other code
    // has touched it.
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::~TInfo()
{
    m_typeName.clear();
    m_creator = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    // Leaked on purpose: records of other translation units may register or
    // look up during static initialisation and destruction in any order.
    static ObjectFactory* s_factory = new ObjectFactory();
    return s_factory;
}

void ObjectFactory::registerType(const TInfo& t)
{
    m_typeMap.emplace(t.m_typeName, t);
}

kite::KTObject* ObjectFactory::createObject(const std::string& name)
{
    const TInfo& t = m_typeMap[name];
    return t.m_creator != nullptr ? t.m_creator() : nullptr;
}

kite::KTObject* ObjectFactory::createGUI(std::string name)
{
    if (name == "Panel")
        name = "Layout";
    else if (name == "TextArea")
        name = "Label";
    else if (name == "TextButton")
        name = "Button";
    return createObject(name);
}

kite::KTObject* ObjectFactory::createComponent(std::string name)
{
    if (name == "KTSprite" || name == "KTTMXTiledMap" || name == "KTParticleSystemQuad" || name == "KTArmature" ||
        name == "GUIComponent")
        name = "KTComRender";
    else if (name == "KTBackgroundAudio")
        name = "KTComAudio";
    return createObject(name);
}

} // namespace kite::extension
