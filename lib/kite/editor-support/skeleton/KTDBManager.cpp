/*
 * Loads skeleton and atlas files into one shared factory and answers callers whose atlas image
 * arrives later. A load that has to wait for its image parks a Request in an ImageWait, kept in
 * m_waits under the image's full path. When the texture cache answers, onImageLoaded takes that
 * ImageWait out of the map, registers the atlases if there is a texture, and notifies the callers
 * in turn. Shutting down cuts the waits loose from the manager, so a late answer from the cache
 * does nothing.
 */
#include "kite/editor-support/skeleton/KTDBManager.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace skeleton {
namespace {

KTDBManager* s_pInstance = nullptr;

const char* const kLoadedEvent = "loadDataFilesAsync";

/// Calls the selector on the target, then the script handler.
void notify(kite::KTObject* target, kite::SEL_CallFuncO selector, int handler)
{
    if (target != nullptr && selector != nullptr)
        (target->*selector)(target);
    if (handler == 0)
        return;
    const kite::KTScriptCallKind kind("a skeleton loading handler");
    if (kite::KTScriptEngineProtocol* engine = kite::KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeEvent(handler, kLoadedEvent, nullptr, nullptr);
}

} // namespace

/// One asynchronous load waiting for its atlas image.
struct KTDBManager::Request
{
    Request(TextureAtlasData* atlasData, kite::KTObject* target, kite::SEL_CallFuncO selector, int handler)
        : data(atlasData), target(target), selector(selector), handler(handler)
    {
        if (target != nullptr)
            target->retain();
    }
    // Emptying other.target keeps one release per retain: when the vector of requests grows, the
    // moved-from request is destroyed without touching the target.
    Request(Request&& other) noexcept
        : data(std::move(other.data)), target(std::exchange(other.target, nullptr)), selector(other.selector),
          handler(other.handler)
    {
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    Request& operator=(Request&&) = delete;
    ~Request()
    {
        if (target != nullptr)
            target->release();
    }

    std::unique_ptr<TextureAtlasData> data;
    /// Retained.
    kite::KTObject* target;
    kite::SEL_CallFuncO selector;
    int handler;
};

/// The texture cache's target for one image: it outlives a destroyed manager
/// (the cache holds it until it answers) and then answers nobody.
class KTDBManager::ImageWait : public kite::KTObject
{
public:
    ImageWait(KTDBManager* manager, std::string key) : manager(manager), key(std::move(key)) {}

    void loaded(kite::KTObject* texture)
    {
        if (manager != nullptr)
            manager->onImageLoaded(this, static_cast<kite::KTTexture2D*>(texture));
    }

    /// Null once the manager is gone.
    KTDBManager* manager;
    const std::string key;
    std::vector<Request> requests;
};

KTDBManager* KTDBManager::getInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new KTDBManager();
    return s_pInstance;
}

void KTDBManager::destroyInstance()
{
    // The pointer is cleared first, so a getInstance() call made while the old manager shuts down
    // creates a new one instead of returning the dying one.
    KTDBManager* manager = std::exchange(s_pInstance, nullptr);
    if (manager == nullptr)
        return;
    // Called here and not left to the destructor, because a hold such as the one in onImageLoaded
    // can keep the manager alive past this release.
    manager->shutDown();
    manager->release();
}

KTDBManager::~KTDBManager()
{
    shutDown();
}

void KTDBManager::shutDown()
{
    // Tells an onImageLoaded loop that is still on the stack to stop before its next request.
    m_bShutDown = true;
    // The map is emptied before any target is released, because a release can run a destructor
    // that comes back to the manager. A second call, from the destructor, then finds no waits.
    std::map<std::string, ImageWait*> waits;
    waits.swap(m_waits);
    for (auto& entry : waits) {
        entry.second->manager = nullptr;
        entry.second->requests.clear();
        entry.second->release();
    }
    m_factory.dispose(true);
}

std::pair<std::string, std::string> KTDBManager::makeDataPaths(const std::string& folder)
{
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The folders "ui\hero" and "ui/hero/" both give "ui/hero/skeleton.xml"; an empty folder gives
    // "/skeleton.xml".
    if (path.empty() || path.back() != '/')
        path += '/';
    return {path + "skeleton.xml", path + "texture.xml"};
}

void KTDBManager::loadData(const std::string& skeletonPath, const std::string& atlasPath,
                           const std::string& skeletonName, const std::string& atlasName)
{
    // The skeleton goes first, so if its reader throws, the atlas file is not touched.
    if (!skeletonPath.empty())
        m_factory.loadSkeletonFile(skeletonPath, skeletonName);
    if (!atlasPath.empty())
        m_factory.loadTextureAtlasFile(atlasPath, atlasName);
}

void KTDBManager::loadDataAsync(const std::string& skeletonPath, const std::string& atlasPath,
                                const std::string& skeletonName, const std::string& atlasName,
                                kite::KTObject* target, kite::SEL_CallFuncO selector, int handler)
{
    if (!skeletonPath.empty())
        m_factory.loadSkeletonFile(skeletonPath, skeletonName);
    if (m_factory.hasTextureAtlas(skeletonName)) {
        m_factory.loadTextureAtlasFile(atlasPath, atlasName);
        notify(target, selector, handler);
        return;
    }
    TextureAtlasData* data = KTDBFactory::parseTextureAtlasFile(atlasPath);
    if (data == nullptr)
        return;
    const std::string imagePath = data->imagePath;
    // Keyed by full path, so that two names which resolve to the same file share one wait.
    const std::string key = kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(imagePath.c_str());
    // A new key yields a null pointer, which marks the first request for this image; through the
    // reference the new ImageWait is stored straight into the map.
    ImageWait*& wait = m_waits[key];
    const bool firstForImage = wait == nullptr;
    if (firstForImage)
        wait = new ImageWait(this, key);
    // Queued before the cache is asked, so the request is already in the list when the answer
    // comes. The request now owns data.
    wait->requests.emplace_back(data, target, selector, handler);
    // A later request for the same image rides on the first one's load.
    if (firstForImage)
        kite::KTTextureCache::sharedTextureCache()->addImageAsync(
            imagePath.c_str(), wait, static_cast<kite::SEL_CallFuncO>(&ImageWait::loaded));
}

void KTDBManager::loadDataByDir(const std::string& folder, const std::string& skeletonName,
                                const std::string& atlasName)
{
    const auto paths = makeDataPaths(folder);
    loadData(paths.first, paths.second, skeletonName, atlasName);
}

void KTDBManager::loadDataByDirAsync(const std::string& folder, const std::string& skeletonName,
                                     const std::string& atlasName, int handler)
{
    const auto paths = makeDataPaths(folder);
    loadDataAsync(paths.first, paths.second, skeletonName, atlasName, nullptr, nullptr, handler);
}

void KTDBManager::onImageLoaded(ImageWait* wait, kite::KTTexture2D* texture)
{
    const auto found = m_waits.find(wait->key);
    if (found == m_waits.end() || found->second != wait)
        return;
    // The entry goes before any handler runs, so a handler that loads the same image again starts
    // a new wait instead of joining the list being answered here.
    m_waits.erase(found);
    std::vector<Request> requests = std::move(wait->requests);
    if (texture == nullptr)
        kite::KTLog("KTDBManager: the atlas image \"%s\" did not load; %zu request(s) answered without an atlas",
                    wait->key.c_str(), requests.size());
    // Gives up the map's reference. The wait may be gone after this, which is why its requests
    // were moved out and its key logged first.
    wait->release();

    // A handler may destroy the manager: the hold keeps it readable, and
    // requests after that are dropped unanswered.
    kite::KTObjectHold hold(this);
    for (Request& request : requests) {
        if (m_bShutDown)
            break;
        if (texture != nullptr)
            registerAtlas(request);
        notify(request.target, request.selector, request.handler);
    }
}

void KTDBManager::registerAtlas(Request& request)
{
    const std::string imagePath = request.data->imagePath;
    auto atlas = std::make_unique<KTDBTextureAtlas>(request.data.release());
    try {
        m_factory.addTextureAtlas(atlas.get(), "");
        // The factory owns the atlas once addTextureAtlas returns. If that throws instead, the
        // unique_ptr deletes the atlas together with its data, and the request is still answered.
        atlas.release();
    } catch (const std::invalid_argument& error) {
        kite::KTLog("KTDBManager: atlas \"%s\" not registered: %s", imagePath.c_str(), error.what());
    }
}

void KTDBManager::unloadData(const std::string& skeletonName, const std::string& atlasName)
{
    m_factory.removeSkeletonData(skeletonName);
    const std::string& name = atlasName.empty() ? skeletonName : atlasName;
    if (ITextureAtlas* atlas = m_factory.getTextureAtlas(name)) {
        // The image path belongs to the atlas's data, so the texture is dropped before the atlas
        // is removed.
        if (const TextureAtlasData* data = atlas->getTextureAtlasData())
            kite::KTTextureCache::sharedTextureCache()->removeTextureForKey(data->imagePath.c_str());
    }
    m_factory.removeTextureAtlas(name);
}

} // namespace skeleton
