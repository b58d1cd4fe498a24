#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/platform/ios/KTCommon.h"

#include "kite/host/OperationQueue.h"

#include <cctype>
#include <deque>
#include <mutex>

namespace kite {

namespace {

KTTextureCache* s_sharedTextureCache = nullptr;

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The format addImage decodes a file as: from its lower-cased full path.
KTImage::EImageFormat formatForPath(const std::string& lowerPath)
{
    if (contains(lowerPath, ".png"))
        return KTImage::kFmtPng;
    if (contains(lowerPath, ".jpg") || contains(lowerPath, ".jpeg"))
        return KTImage::kFmtJpg;
    if (contains(lowerPath, ".tif") || contains(lowerPath, ".tiff"))
        return KTImage::kFmtTiff;
    if (contains(lowerPath, ".webp"))
        return KTImage::kFmtWebp;
    return KTImage::kFmtUnKnown;
}

/// The format the loader thread decodes a file as; the match is
/// case-sensitive and knows fewer names. kFmtUnKnown: not loadable.
KTImage::EImageFormat asyncFormatForPath(const std::string& path)
{
    if (contains(path, ".jpg") || contains(path, ".jpeg"))
        return KTImage::kFmtJpg;
    if (contains(path, ".png") || contains(path, ".PNG"))
        return KTImage::kFmtPng;
    if (contains(path, ".tiff") || contains(path, ".TIFF"))
        return KTImage::kFmtTiff;
    if (contains(path, ".webp") || contains(path, ".WEBP"))
        return KTImage::kFmtWebp;
    return KTImage::kFmtUnKnown;
}

std::string fullPathFor(const char* path)
{
    return path ? KTFileUtils::sharedFileUtils()->fullPathForFilename(path) : std::string();
}

} // namespace

/// One asynchronous request. Made and destroyed on the GL thread; the loader
/// thread only fills the image while it holds the request.
struct KTTextureCache::AsyncRequest {
    AsyncRequest(const std::string& path, KTObject* requester, SEL_CallFuncO callback, int scriptHandler)
        : fullPath(path), target(requester), selector(callback), handler(scriptHandler),
          image(new KTImage()), format(asyncFormatForPath(path))
    {
        if (target)
            target->retain();
    }
    ~AsyncRequest()
    {
        image->release();
        if (target)
            target->release();
    }
    AsyncRequest(const AsyncRequest&) = delete;
    AsyncRequest& operator=(const AsyncRequest&) = delete;

    std::string fullPath;
    /// Retained until the request is answered or dropped.
    KTObject* target;
    SEL_CallFuncO selector;
    int handler;
    /// Created here, on the GL thread, so that the loader thread never
    /// constructs or releases an engine object; filled by the loader.
    KTImage* image;
    KTImage::EImageFormat format;
    bool decoded = false;
};

/// The loader and its two queues. Requests go in on the GL thread, are
/// decoded by the loader's operation queue (its worker thread, or slices of
/// the main loop in a build without threads) and come back on the GL
/// thread, in the order they finish. Each queue has its own mutex, held only
/// to push or pop one element.
class KTTextureCache::AsyncLoader
{
public:
    /// Stops decoding after the image being decoded (requests still queued
    /// are not decoded); what the queues hold goes with them, on the calling
    /// (GL) thread.
    ~AsyncLoader()
    {
        m_loader.cancelAllOperations();
        m_loader.waitUntilAllOperationsAreFinished();
    }

    /// Queues a request for decoding: one operation per request, which
    /// decodes the oldest one waiting.
    void decode(std::unique_ptr<AsyncRequest> request)
    {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_requests.push_back(std::move(request));
        }
        m_loader.addOperation([this] { decodeNext(); });
    }

    /// Queues a request that cannot be decoded for its (failed) answer.
    void refuse(std::unique_ptr<AsyncRequest> request) { pushFinished(std::move(request)); }

    /// The next finished request, or null.
    std::unique_ptr<AsyncRequest> popFinished()
    {
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        if (m_finished.empty())
            return nullptr;
        std::unique_ptr<AsyncRequest> request = std::move(m_finished.front());
        m_finished.pop_front();
        return request;
    }

private:
    void pushFinished(std::unique_ptr<AsyncRequest> request)
    {
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        m_finished.push_back(std::move(request));
    }

    /// Runs on the loader: touches only the queues and the images.
    void decodeNext()
    {
        std::unique_ptr<AsyncRequest> request;
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        request->decoded = request->image->initWithImageFileThreadSafe(request->fullPath.c_str(), request->format);
        pushFinished(std::move(request));
    }

    std::mutex m_requestMutex;
    std::deque<std::unique_ptr<AsyncRequest>> m_requests;
    std::mutex m_finishedMutex;
    std::deque<std::unique_ptr<AsyncRequest>> m_finished;
    /// Last: made once the queues exist, gone before them.
    OperationQueue m_loader;
};

KTTextureCache* KTTextureCache::sharedTextureCache()
{
    if (s_sharedTextureCache == nullptr)
        s_sharedTextureCache = new KTTextureCache();
    return s_sharedTextureCache;
}

void KTTextureCache::purgeSharedTextureCache()
{
    KTTextureCache* cache = s_sharedTextureCache;
    if (cache == nullptr)
        return;
    s_sharedTextureCache = nullptr;
    // The scheduler holds the cache while the hand-over is scheduled.
    if (cache->m_nAsyncPending > 0)
        cache->scheduleHandOver(false);
    cache->release();
}

void KTTextureCache::reloadAllTextures()
{
}

KTTextureCache::KTTextureCache() : m_pTextures(new KTDictionary()), m_nAsyncPending(0)
{
}

KTTextureCache::~KTTextureCache()
{
    m_pLoader.reset();
    m_pTextures->release();
}

KTTexture2D* KTTextureCache::newTextureWithImage(KTImage* image)
{
    KTTexture2D* texture = new KTTexture2D();
    if (texture->initWithImage(image))
        return texture;
    texture->release();
    return nullptr;
}

bool KTTextureCache::store(KTTexture2D* texture, const std::string& key)
{
    m_pTextures->setObject(texture, key);
    return m_pTextures->objectForKey(key) == texture;
}

KTTexture2D* KTTextureCache::addImage(const char* path)
{
    std::string fullPath = fullPathFor(path);
    if (fullPath.empty())
        return nullptr;
    if (KTTexture2D* cached = static_cast<KTTexture2D*>(m_pTextures->objectForKey(fullPath)))
        return cached;

    std::string lowerPath = lowerCase(fullPath);
    if (contains(lowerPath, ".pvr"))
        return addPVRImage(fullPath.c_str());
    if (contains(lowerPath, ".pkm"))
        return addETCImage(fullPath.c_str());

    KTImage* image = new KTImage();
    KTTexture2D* texture = image->initWithImageFile(fullPath.c_str(), formatForPath(lowerPath))
                               ? newTextureWithImage(image)
                               : nullptr;
    image->release();
    if (texture == nullptr) {
        KTLog("KTTextureCache: cannot load %s", fullPath.c_str());
        KTAssetFailure::report(path, "KTTextureCache:addImage");
        return nullptr;
    }
    // The cache keeps the only reference; a key it cannot store leaves the
    // texture to the current frame.
    if (store(texture, fullPath))
        texture->release();
    else
        texture->autorelease();
    return texture;
}

void KTTextureCache::addImageAsync(const char* path, KTObject* target, SEL_CallFuncO selector)
{
    queueAsync(path, target, selector, 0);
}

void KTTextureCache::addImageAsync(const char* path, int handler)
{
    queueAsync(path, nullptr, nullptr, handler);
}

void KTTextureCache::queueAsync(const char* path, KTObject* target, SEL_CallFuncO selector,
                                int handler)
{
    if (KTTexture2D* cached = textureForKey(path)) {
        answer(target, selector, handler, cached);
        return;
    }
    std::string fullPath = fullPathFor(path);
    auto request = std::make_unique<AsyncRequest>(fullPath, target, selector, handler);
    if (m_pLoader == nullptr)
        m_pLoader = std::make_unique<AsyncLoader>();
    // Scheduling again only keeps the interval: this also restores a
    // hand-over that a scheduler reset dropped.
    ++m_nAsyncPending;
    scheduleHandOver(true);
    // The loader reads only full paths of existing files (a name that did
    // not resolve would make it search the paths), in the formats it knows.
    if (KTFileUtils::sharedFileUtils()->isAbsolutePath(fullPath) &&
        request->format != KTImage::kFmtUnKnown) {
        m_pLoader->decode(std::move(request));
    } else {
        KTLog("KTTextureCache: cannot load %s asynchronously", fullPath.c_str());
        m_pLoader->refuse(std::move(request));
    }
}

void KTTextureCache::addImageAsyncCallBack(float)
{
    std::unique_ptr<AsyncRequest> request = m_pLoader ? m_pLoader->popFinished() : nullptr;
    if (request == nullptr)
        return;
    // A texture made meanwhile for the same file is reused: one upload per file.
    KTTexture2D* texture = static_cast<KTTexture2D*>(m_pTextures->objectForKey(request->fullPath));
    if (texture == nullptr && request->decoded) {
        texture = newTextureWithImage(request->image);
        if (texture != nullptr) {
            store(texture, request->fullPath);
            texture->autorelease();
        }
    }
    if (texture == nullptr)
        KTLog("KTTextureCache: asynchronous load of %s failed", request->fullPath.c_str());
    answer(request->target, request->selector, request->handler, texture);
    if (--m_nAsyncPending == 0)
        scheduleHandOver(false);
}

void KTTextureCache::scheduleHandOver(bool scheduled)
{
    SEL_SCHEDULE selector = static_cast<SEL_SCHEDULE>(&KTTextureCache::addImageAsyncCallBack);
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();
    if (scheduled)
        scheduler->scheduleSelector(selector, this, 0, false);
    else
        scheduler->unscheduleSelector(selector, this);
}

void KTTextureCache::answer(KTObject* target, SEL_CallFuncO selector, int handler,
                            KTTexture2D* texture)
{
    if (target != nullptr && selector != nullptr)
        (target->*selector)(texture);
    if (handler == 0)
        return;
    const KTScriptCallKind kind("an image loading handler");
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeEvent(handler, "addImageAsync", texture, texture ? "KTTexture2D" : nullptr);
}

KTTexture2D* KTTextureCache::addPVRImage(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (KTTexture2D* cached = static_cast<KTTexture2D*>(m_pTextures->objectForKey(path)))
        return cached;
    KTTexture2D* texture = new KTTexture2D();
    if (!texture->initWithPVRFile(path)) {
        KTLog("KTTextureCache: cannot load PVR file %s", path);
        texture->release();
        return nullptr;
    }
    store(texture, path);
    texture->autorelease();
    return texture;
}

KTTexture2D* KTTextureCache::addETCImage(const char* path)
{
    KTTexture2D* texture = new KTTexture2D();
    texture->initWithETCFile(path);
    texture->release();
    return nullptr;
}

KTTexture2D* KTTextureCache::addUIImage(KTImage* image, const char* key)
{
    if (image == nullptr) {
        KTLog("KTTextureCache: addUIImage needs an image");
        return nullptr;
    }
    if (key == nullptr)
        return newTextureWithImage(image);
    std::string fullPath = fullPathFor(key);
    if (KTTexture2D* cached = static_cast<KTTexture2D*>(m_pTextures->objectForKey(fullPath)))
        return cached;
    KTTexture2D* texture = newTextureWithImage(image);
    if (texture != nullptr) {
        store(texture, fullPath);
        texture->autorelease();
    }
    return texture;
}

KTTexture2D* KTTextureCache::textureForKey(const char* key)
{
    std::string fullPath = fullPathFor(key);
    return fullPath.empty() ? nullptr : static_cast<KTTexture2D*>(m_pTextures->objectForKey(fullPath));
}

const char* KTTextureCache::keyForTexture(KTTexture2D* texture)
{
    KTDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject() == texture)
            return element->getStrKey();
    }
    return nullptr;
}

void KTTextureCache::removeTexture(KTTexture2D* texture)
{
    if (texture == nullptr)
        return;
    KTDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject() == texture)
            m_pTextures->removeObjectForKey(element->getStrKey());
    }
}

void KTTextureCache::removeTextureForKey(const char* key)
{
    if (key != nullptr)
        m_pTextures->removeObjectForKey(fullPathFor(key));
}

void KTTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void KTTextureCache::removeUnusedTextures()
{
    KTDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject()->isSingleReference())
            m_pTextures->removeObjectForKey(element->getStrKey());
    }
}

KTDictionary* KTTextureCache::snapshotTextures()
{
    KTDictionary* snapshot = KTDictionary::create();
    KTDICT_FOREACH(m_pTextures, element)
    {
        snapshot->setObject(element->getObject(), element->getStrKey());
    }
    return snapshot;
}

void KTTextureCache::dumpCachedTextureInfo()
{
    unsigned int count = 0;
    double totalBytes = 0;
    KTDICT_FOREACH(m_pTextures, element)
    {
        KTTexture2D* texture = static_cast<KTTexture2D*>(element->getObject());
        int bpp = texture->bitsPerPixelForFormat();
        double bytes = double(texture->getPixelsWide()) * texture->getPixelsHigh() * bpp / 8;
        KTLog("\"%s\" rc=%u id=%u %u x %u @ %d bpp => %.0f KB", element->getStrKey(),
              texture->retainCount(), texture->getName(), texture->getPixelsWide(),
              texture->getPixelsHigh(), bpp, bytes / 1024);
        totalBytes += bytes;
        ++count;
    }
    KTLog("KTTextureCache: %u textures, %.2f MB", count, totalBytes / (1024 * 1024));
}

} // namespace kite
