#pragma once
// The process-wide registry of textures keyed by the full path of their image
// file: every sprite, atlas, label and particle system that names an image
// obtains its texture here, so each file is decoded and uploaded once.
//
// Images also load asynchronously: a loader thread decodes the files (in a
// build without threads, the browser's, the main loop decodes them, a slice
// of each turn, before the frame) and a selector scheduled on the director's scheduler turns at most one decoded
// image per frame into a texture on the GL thread, caches it and calls the
// requester back. Every request is answered exactly once, on the GL thread;
// a request that fails is answered with no texture. Everything but the
// decoding runs on the GL thread.

#include "kite/core/objects/KTObject.h"

#include <memory>
#include <string>

namespace kite {

class KTDictionary;
class KTImage;
class KTTexture2D;

/// A member function of an engine object taking one object argument.
typedef void (KTObject::*SEL_CallFuncO)(KTObject*);

class KTTextureCache : public KTObject
{
public:
    /// The instance, created on first call.
    static KTTextureCache* sharedTextureCache();
    /// Releases the instance (its loader thread stops; unanswered requests
    /// are dropped and their targets released); the next call makes a new one.
    static void purgeSharedTextureCache();
    /// Textures cannot be lost on this platform: nothing to do.
    static void reloadAllTextures();

    KTTextureCache();
    /// Stops and joins the loader thread, releases what its queues still hold
    /// and the textures.
    ~KTTextureCache() override;

    /// The texture of an image file (PNG, JPEG, TIFF, WebP; names containing
    /// ".pvr" or ".pkm" go to addPVRImage / addETCImage), cached under the
    /// full path. Null, with a log line, when the file does not decode or
    /// upload; a failed texture is not cached.
    KTTexture2D* addImage(const char* path);
    /// Loads path on the loader thread and calls (target->*selector)(texture)
    /// on the GL thread: at once when already cached, otherwise from the
    /// scheduled hand-over, one texture per frame. A failed load calls back
    /// with null. target is retained until the call.
    void addImageAsync(const char* path, KTObject* target, SEL_CallFuncO selector);
    /// The script form: the script engine's executeEvent(handler,
    /// "addImageAsync", texture, "KTTexture2D"). The handler is not released.
    void addImageAsync(const char* path, int handler);
    /// PVR texture (optionally .ktz or .gz compressed) under the key path as
    /// given; autoreleased on creation; null on failure.
    KTTexture2D* addPVRImage(const char* path);
    /// ETC textures are not supported here: always null.
    KTTexture2D* addETCImage(const char* path);
    /// With a key: the texture cached under the key's full path, else a new
    /// one from image, cached and autoreleased. Without a key: a new texture
    /// owned by the caller, not cached. Null when the upload fails.
    KTTexture2D* addUIImage(KTImage* image, const char* key);

    /// The texture under the key's full path, or null.
    KTTexture2D* textureForKey(const char* key);
    /// The first key under which texture is stored (valid while the entry
    /// stays), or null.
    const char* keyForTexture(KTTexture2D* texture);
    /// Removes every entry of texture; null does nothing.
    void removeTexture(KTTexture2D* texture);
    /// Removes the entry under the key's full path; null does nothing.
    void removeTextureForKey(const char* key);
    void removeAllTextures();
    /// Removes every texture only the cache holds (retain count 1).
    void removeUnusedTextures();
    /// A new autoreleased dictionary of the same key → texture pairs.
    KTDictionary* snapshotTextures();
    /// Logs each texture (key, retain count, name, size, bits per pixel) and
    /// the total memory.
    void dumpCachedTextureInfo();

private:
    class AsyncLoader;
    struct AsyncRequest;

    void queueAsync(const char* path, KTObject* target, SEL_CallFuncO selector, int handler);
    /// Scheduled every frame while requests are pending: hands one decoded
    /// image over as a texture.
    void addImageAsyncCallBack(float dt);
    /// Schedules or unschedules addImageAsyncCallBack on the director's scheduler.
    void scheduleHandOver(bool scheduled);
    /// Calls the requester back with texture (may be null).
    static void answer(KTObject* target, SEL_CallFuncO selector, int handler, KTTexture2D* texture);
    /// A new texture from image, or null when the upload fails.
    static KTTexture2D* newTextureWithImage(KTImage* image);
    /// Stores texture under key; false when the dictionary refuses the key.
    bool store(KTTexture2D* texture, const std::string& key);

    /// Full path → texture (retained).
    KTDictionary* m_pTextures;
    /// Started by the first asynchronous request that reaches the loader.
    std::unique_ptr<AsyncLoader> m_pLoader;
    /// Requests not answered yet; the hand-over is scheduled while above 0.
    int m_nAsyncPending;
};

} // namespace kite
