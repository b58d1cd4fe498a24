#include "kite/editor-support/skeleton/BaseFactory.h"

#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/ITextureAtlas.h"
#include "kite/editor-support/skeleton/SkeletonData.h"

#include <stdexcept>

namespace skeleton {
namespace {

void deleteEntry(SkeletonData* data)
{
    delete data;
}

void deleteEntry(ITextureAtlas* atlas)
{
    atlas->dispose();
    delete atlas;
}

template <typename T>
T* find(const std::map<std::string, T*>& registry, const std::string& name)
{
    const auto found = registry.find(name);
    return found != registry.end() ? found->second : nullptr;
}

/// Stores item under key, deleting what the key held. The same item under
/// a second key would be deleted twice: refused.
template <typename T>
void store(std::map<std::string, T*>& registry, const std::string& key, T* item, const char* alreadyRegistered)
{
    for (const auto& entry : registry)
        if (entry.second == item && entry.first != key)
            throw std::invalid_argument(alreadyRegistered);
    T*& slot = registry[key];
    if (slot != nullptr && slot != item)
        deleteEntry(slot);
    slot = item;
}

template <typename T>
void remove(std::map<std::string, T*>& registry, const std::string& name)
{
    const auto found = registry.find(name);
    if (found == registry.end())
        return;
    T* item = found->second;
    registry.erase(found);
    deleteEntry(item);
}

template <typename T>
void clear(std::map<std::string, T*>& registry, bool deleteData)
{
    std::map<std::string, T*> items;
    items.swap(registry);
    if (deleteData)
        for (auto& entry : items)
            deleteEntry(entry.second);
}

} // namespace

BaseFactory::~BaseFactory()
{
    // dispose is virtual; the base's version runs here as from any destructor.
    BaseFactory::dispose(true);
}

void BaseFactory::dispose(bool deleteData)
{
    clear(m_dataDic, deleteData);
    clear(m_textureAtlasDic, deleteData);
    m_currentDataName.clear();
    m_currentTextureAtlasName.clear();
}

Object* BaseFactory::createDisplay(ITextureAtlas*, const std::string&, float, float)
{
    return nullptr;
}

bool BaseFactory::hasSkeletonData(const std::string& name) const
{
    return m_dataDic.count(name) != 0;
}

bool BaseFactory::hasTextureAtlas(const std::string& name) const
{
    return m_textureAtlasDic.count(name) != 0;
}

SkeletonData* BaseFactory::getSkeletonData(const std::string& name) const
{
    return find(m_dataDic, name);
}

void BaseFactory::addSkeletonData(SkeletonData* data, const std::string& name)
{
    if (data == nullptr)
        throw std::invalid_argument("data is null");
    const std::string& key = name.empty() ? data->name : name;
    if (key.empty())
        throw std::invalid_argument("Unnamed data!");
    store(m_dataDic, key, data, "data is already registered");
}

void BaseFactory::removeSkeletonData(const std::string& name)
{
    remove(m_dataDic, name);
}

ITextureAtlas* BaseFactory::getTextureAtlas(const std::string& name) const
{
    return find(m_textureAtlasDic, name);
}

void BaseFactory::addTextureAtlas(ITextureAtlas* atlas, const std::string& name)
{
    if (atlas == nullptr)
        throw std::invalid_argument("textureAtlas is null");
    const std::string& key = name.empty() ? atlas->getName() : name;
    if (key.empty())
        throw std::invalid_argument("Unnamed data!");
    store(m_textureAtlasDic, key, atlas, "textureAtlas is already registered");
}

void BaseFactory::removeTextureAtlas(const std::string& name)
{
    remove(m_textureAtlasDic, name);
}

Object* BaseFactory::createTextureDisplay(const std::string& textureName, const std::string& atlasName,
                                          float pivotX, float pivotY)
{
    ITextureAtlas* atlas = atlasName.empty() ? nullptr : getTextureAtlas(atlasName);
    if (atlas == nullptr)
        return nullptr;
    if (isNotNumber(pivotX) || isNotNumber(pivotY)) {
        pivotX = pivotY = 0;
        if (const SkeletonData* data = getSkeletonData(atlasName)) {
            const auto pivot = data->pivots.find(textureName);
            if (pivot != data->pivots.end()) {
                pivotX = pivot->second.x;
                pivotY = pivot->second.y;
            }
        }
    }
    return createDisplay(atlas, textureName, pivotX, pivotY);
}

} // namespace skeleton
