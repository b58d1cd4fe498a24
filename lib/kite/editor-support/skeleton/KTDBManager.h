#pragma once
// The process-wide owner of the skeleton factory: loads skeleton and
// texture-atlas XML files by path or by folder, at once or with the atlas
// image decoded on the texture cache's loader thread, and unloads them.
// An asynchronous load answers its caller on the main thread: the target's
// selector, then the script handler with the event "loadDataFilesAsync".
// Every request waiting for an image is answered when the image arrives, in
// the order made, also when the image fails to load (logged; no atlas is
// registered then). Destroying the manager drops waiting requests unanswered.
// Main thread only.

#include "kite/core/gl/KTTextureCache.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"

#include <map>
#include <string>
#include <utility>

namespace skeleton {

class KTDBManager : public kite::KTObject
{
public:
    /// The manager, made on first use.
    static KTDBManager* getInstance();
    /// Drops waiting requests (their targets released, nothing called),
    /// deletes every loaded data and atlas, and forgets the manager.
    static void destroyInstance();

    /// The skeleton file and the atlas file of a folder: backslashes become
    /// "/", and one "/" joins the folder to "skeleton.xml" and "texture.xml".
    static std::pair<std::string, std::string> makeDataPaths(const std::string& folder);

    /// Loads the skeleton under skeletonName and the atlas under its own
    /// name; an empty path skips its file. The reader's and factory's
    /// std::invalid_argument reach the caller.
    void loadData(const std::string& skeletonPath, const std::string& atlasPath, const std::string& skeletonName,
                  const std::string& atlasName);
    /// Loads the skeleton at once and the atlas image in the background,
    /// then answers (target retained until then; selector called with the
    /// target; handler 0 for none). When an atlas stands under the skeleton
    /// name already, the atlas file loads at once and the answer comes
    /// before the call returns.
    void loadDataAsync(const std::string& skeletonPath, const std::string& atlasPath,
                       const std::string& skeletonName, const std::string& atlasName, kite::KTObject* target,
                       kite::SEL_CallFuncO selector, int handler);
    void loadDataByDir(const std::string& folder, const std::string& skeletonName, const std::string& atlasName);
    void loadDataByDirAsync(const std::string& folder, const std::string& skeletonName,
                            const std::string& atlasName, int handler);
    /// Removes the skeleton, and the atlas atlasName (skeletonName when
    /// empty) with its image in the texture cache.
    void unloadData(const std::string& skeletonName, const std::string& atlasName = "");

    KTDBFactory& getFactory() { return m_factory; }

private:
    class ImageWait;
    struct Request;

    KTDBManager() = default;
    ~KTDBManager() override;

    /// Answers and forgets the requests waiting for wait's image (null: it
    /// did not load).
    void onImageLoaded(ImageWait* wait, kite::KTTexture2D* texture);
    /// Makes and registers the atlas of a request whose image arrived.
    void registerAtlas(Request& request);
    /// Drops the waiting requests and deletes the loaded data.
    void shutDown();

    /// Full image path → the requests waiting for it (retained).
    std::map<std::string, ImageWait*> m_waits;
    KTDBFactory m_factory;
    bool m_bShutDown = false;
};

} // namespace skeleton
