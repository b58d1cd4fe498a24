/*
 * Gathers what the parsers produce as a list of owned references, searched newest first and
 * released together at the end.
 */
#include "kite/editor-support/studio/armature/DataReadContext.h"

#include "kite/editor-support/studio/armature/KTArmatureData.h"

#include <tinyxml2.h>

namespace kite::extension {

DataReadContext::DataReadContext() = default;

DataReadContext::~DataReadContext()
{
    // An item that waits as an XML element may have no object yet, hence the null test.
    for (const Item& item : items)
        if (item.object != nullptr)
            item.object->release();
}

void DataReadContext::add(Kind kind, KTObject* object)
{
    items.push_back({kind, object, nullptr});
}

KTArmatureData* DataReadContext::armatureNamed(const std::string& name) const
{
    // Walking backwards makes the later of two armatures with one name win.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->kind != Kind::Armature)
            continue;
        auto* armature = static_cast<KTArmatureData*>(item->object);
        if (armature->name == name)
            return armature;
    }
    return nullptr;
}

void DataReadContext::addSpriteSheet(const std::string& entry)
{
    // Only the last dot counts: "hero.v2.plist" is queued as "hero.v2".
    const size_t dot = entry.rfind('.');
    spriteSheets.push_back(dot == std::string::npos ? entry : entry.substr(0, dot));
}

} // namespace kite::extension
