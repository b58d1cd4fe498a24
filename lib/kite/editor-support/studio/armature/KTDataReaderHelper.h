#pragma once
// Reads armature configuration files (XML, JSON as .json or .ExportJson,
// binary as .csb, chosen by the extension, case-sensitively) and stores what
// they hold in the armature data manager. A file loads at once, or on the
// one loader thread (in a build without threads, the browser's, in slices of
// the main loop's turns): it only reads and parses, into a context of its own;
// a per-frame pump on the main thread stores one finished file per frame,
// in parse order, then reports progress to the caller. Each path is parsed
// once until removeConfigFile.
//
// Armature files are outside input (hot update delivers them): a file that
// cannot be read or parsed stores nothing and logs a line.

#include "kite/core/director/KTTimer.h"
#include "kite/core/objects/KTObject.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kite {
class OperationQueue;
}

namespace kite::extension {

struct DataReadContext;

class KTDataReaderHelper : public KTObject
{
public:
    static KTDataReaderHelper* sharedDataReaderHelper();
    /// Joins the loader thread (undelivered files are dropped, their targets
    /// released, no callback follows), forgets the loaded paths and drops
    /// the instance.
    static void purge();

    ~KTDataReaderHelper() override;

    /// Parses the file now; nothing when the path was loaded before.
    void addDataFromFile(const char* filePath);
    /// Queues the file for the loader thread. The pump calls
    /// (target->*selector)(finished share of the queued files) on the main
    /// thread when the file's data is stored; a path loaded before calls back
    /// at once. When imagePath and plistPath are both given, that sprite
    /// sheet is loaded on delivery. target is retained until then.
    void addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath, KTObject* target,
                              SEL_SCHEDULE selector);
    /// Lets the path be loaded again; stored data stays.
    void removeConfigFile(const char* filePath);

    /// Parse one file's content into context (any thread).
    static void addDataFromCache(const char* xml, size_t length, DataReadContext& context);
    static void addDataFromJsonCache(const char* json, size_t length, DataReadContext& context);
    static void addDataFromBinaryCache(const unsigned char* bytes, size_t size, DataReadContext& context);

    /// The pump: stores one finished file per frame (main thread).
    void addDataAsyncCallBack(float dt);

    /// The paths loaded, as the callers spelled them.
    const std::vector<std::string>& getLoadedFiles() const { return m_loadedFiles; }

private:
    enum class Format { Xml, Json, Binary, None };
    struct Request;
    struct Result;

    KTDataReaderHelper();
    static Format formatOf(const std::string& filePath);
    static std::string baseFolderOf(const std::string& filePath);
    static void parse(Format format, const std::string& content, DataReadContext& context);
    /// Stores a parsed file's data into the data manager, in parse order
    /// (main thread).
    static void storeData(DataReadContext& context);
    /// Loads the sprite sheets the file named, recorded under configPath.
    static void loadSpriteSheets(const DataReadContext& context, const std::string& configPath);

    bool isLoaded(const std::string& filePath) const;
    void startLoader();
    /// Joins the loader and drops what was not delivered.
    void stopLoader();
    /// Reads and parses the oldest queued request (the loader).
    void loadNext();
    float progress() const;

    std::vector<std::string> m_loadedFiles;
    unsigned int m_pending = 0;
    unsigned int m_total = 0;

    std::unique_ptr<OperationQueue> m_loader;
    std::mutex m_requestMutex;
    std::deque<std::unique_ptr<Request>> m_requests;
    std::mutex m_resultMutex;
    std::deque<std::unique_ptr<Result>> m_results;
};

} // namespace kite::extension
