/*
 * Loads armature config files, at once or through a loader thread, and hands their contents to the
 * armature data manager. Both ways share three steps: parse picks a reader by format and fills a
 * DataReadContext, storeData passes its items to the manager, and loadSpriteSheets adds the sheets
 * it names. In the asynchronous way only reading and parsing run on the loader: a request goes out
 * through m_requests, returns as a result through m_results, and a scheduled pump stores one
 * result per call. Each queue has its own mutex; the loader never touches m_loadedFiles or the
 * counters.
 */
#include "kite/editor-support/studio/armature/KTDataReaderHelper.h"

#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTThread.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/editor-support/studio/armature/ArmatureCsbReader.h"
#include "kite/editor-support/studio/armature/ArmatureJsonReader.h"
#include "kite/editor-support/studio/armature/ArmatureXmlReader.h"
#include "kite/editor-support/studio/armature/DataReadContext.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"
#include "kite/host/OperationQueue.h"

#include <tinyxml2.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kite::extension {
namespace {
KTDataReaderHelper* s_helper = nullptr;

const SEL_SCHEDULE kPump = static_cast<SEL_SCHEDULE>(&KTDataReaderHelper::addDataAsyncCallBack);

/// The whole file at an absolute path; empty when it cannot be read. Used by
/// the loader thread, which must not touch the file utilities' cache.
std::string readAbsolute(const std::string& path)
{
    // A path that was not resolved to an absolute one counts as unreadable, so parse logs it and
    // stores nothing.
    if (path.empty() || path[0] != '/')
        return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

/// One queued asynchronous load.
struct KTDataReaderHelper::Request {
    // The path as the caller gave it: the key in m_loadedFiles and the file name its data is
    // stored under.
    std::string filePath;
    /// Resolved on the main thread when queued.
    std::string fullPath;
    Format format = Format::Xml;
    std::string baseFolder;
    /// Retained while queued; may be null.
    KTObject* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    // Copied from the manager when queued, so the loader thread need not ask it.
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
};

/// A parsed file waiting for the pump.
struct KTDataReaderHelper::Result {
    // Travels with the parsed data because it holds the retained target and the selector the pump
    // calls.
    std::unique_ptr<Request> request;
    std::unique_ptr<DataReadContext> context;
};

KTDataReaderHelper* KTDataReaderHelper::sharedDataReaderHelper()
{
    if (s_helper == nullptr)
        s_helper = new KTDataReaderHelper();
    return s_helper;
}

void KTDataReaderHelper::purge()
{
    if (s_helper == nullptr)
        return;
    // Stopped first, since queued operations hold a bare pointer to the helper. The destructor's
    // own stopLoader then finds nothing left to do.
    s_helper->stopLoader();
    s_helper->m_loadedFiles.clear();
    s_helper->release();
    s_helper = nullptr;
}

KTDataReaderHelper::KTDataReaderHelper() = default;

KTDataReaderHelper::~KTDataReaderHelper()
{
    stopLoader();
}

KTDataReaderHelper::Format KTDataReaderHelper::formatOf(const std::string& filePath)
{
    // The match is case-sensitive: "hero.json" is Json but "hero.JSON" is None. A dot in a folder
    // name does no harm, as "a.b/hero" yields ".b/hero", which matches nothing.
    const size_t dot = filePath.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : filePath.substr(dot);
    if (extension == ".xml")
        return Format::Xml;
    if (extension == ".json" || extension == ".ExportJson")
        return Format::Json;
    if (extension == ".csb")
        return Format::Binary;
    return Format::None;
}

std::string KTDataReaderHelper::baseFolderOf(const std::string& filePath)
{
    // The slash is kept so that a sheet name can be appended directly: "ui/hero.json" gives "ui/",
    // and "hero.json" gives an empty folder.
    const size_t slash = filePath.rfind('/');
    return slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
}

bool KTDataReaderHelper::isLoaded(const std::string& filePath) const
{
    return std::find(m_loadedFiles.begin(), m_loadedFiles.end(), filePath) != m_loadedFiles.end();
}

void KTDataReaderHelper::addDataFromCache(const char* xml, size_t length, DataReadContext& context)
{
    ArmatureXmlReader::read(xml, length, context);
}

void KTDataReaderHelper::addDataFromJsonCache(const char* json, size_t length, DataReadContext& context)
{
    ArmatureJsonReader::read(json, length, context);
}

void KTDataReaderHelper::addDataFromBinaryCache(const unsigned char* bytes, size_t size, DataReadContext& context)
{
    ArmatureCsbReader::read(bytes, size, context);
}

void KTDataReaderHelper::parse(Format format, const std::string& content, DataReadContext& context)
{
    if (content.empty()) {
        KTLog("armature: %s cannot be read; nothing stored", context.filePath.c_str());
        return;
    }
    switch (format) {
    case Format::Xml: addDataFromCache(content.data(), content.size(), context); break;
    case Format::Json: addDataFromJsonCache(content.data(), content.size(), context); break;
    case Format::Binary:
        addDataFromBinaryCache(reinterpret_cast<const unsigned char*>(content.data()), content.size(), context);
        break;
    // Neither loading path sends this: addDataFromFile returns before parsing, and
    // addDataFromFileAsync turns it into Xml.
    case Format::None: break;
    }
}

void KTDataReaderHelper::storeData(DataReadContext& context)
{
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();
    const char* file = context.filePath.c_str();
    // The order of the items matters: an XML animation looks up its armature in the manager, so an
    // armature from the same file must come before it to be found.
    for (DataReadContext::Item& item : context.items) {
        switch (item.kind) {
        case DataReadContext::Kind::Armature: {
            auto* armature = static_cast<KTArmatureData*>(item.object);
            manager->addArmatureData(armature->name.c_str(), armature, file);
            break;
        }
        case DataReadContext::Kind::XmlAnimation: {
            const char* name = item.element->Attribute("name");
            // Finished here and not while parsing, because it needs armature data that the manager
            // holds.
            item.object = ArmatureXmlReader::finishAnimation(
                *item.element, manager->getArmatureData(name != nullptr ? name : ""), context);
            // The kind now fits the finished object, and the fall-through stores it like any other
            // animation.
            item.kind = DataReadContext::Kind::Animation;
            [[fallthrough]];
        }
        case DataReadContext::Kind::Animation: {
            auto* animation = static_cast<KTAnimationData*>(item.object);
            manager->addAnimationData(animation->name.c_str(), animation, file);
            break;
        }
        case DataReadContext::Kind::Texture: {
            auto* texture = static_cast<KTTextureData*>(item.object);
            manager->addTextureData(texture->name.c_str(), texture, file);
            break;
        }
        }
    }
}

void KTDataReaderHelper::loadSpriteSheets(const DataReadContext& context, const std::string& configPath)
{
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();
    for (const std::string& sheet : context.spriteSheets) {
        // With the base folder "ui/" and the sheet "hero0", this adds "ui/hero0.plist" with
        // "ui/hero0.png".
        const std::string base = context.baseFolder + sheet;
        manager->addSpriteFrameFromFile((base + ".plist").c_str(), (base + ".png").c_str(), configPath.c_str());
    }
}

void KTDataReaderHelper::addDataFromFile(const char* filePath)
{
    const std::string path = filePath != nullptr ? filePath : "";
    if (isLoaded(path))
        return;
    // Recorded before the read, so even a file that failed is not tried again until
    // removeConfigFile or purge forgets it.
    m_loadedFiles.push_back(path);

    const Format format = formatOf(path);
    const EditorFile file(path, format == Format::Binary ? "rb" : "r");
    if (file.bytes() == nullptr)
        kite::KTAssetFailure::report(filePath, "KTArmatureDataManager:addArmatureFileInfo");
    const std::string content = file.bytes() != nullptr
                                    ? std::string(reinterpret_cast<const char*>(file.bytes()), file.size())
                                    : std::string();

    DataReadContext context;
    context.filePath = path;
    context.baseFolder = baseFolderOf(path);
    context.autoLoadSpriteFile = KTArmatureDataManager::sharedArmatureDataManager()->isAutoLoadSpriteFile();
    // A file with an unknown extension is still opened, so a missing one gets reported, but
    // nothing is parsed or stored.
    if (format == Format::None)
        return;
    parse(format, content, context);
    storeData(context);
    loadSpriteSheets(context, path);
}

float KTDataReaderHelper::progress() const
{
    // Nothing queued counts as complete, which also avoids dividing 0 by 0. With 4 files queued
    // and 1 pending the share is (4 - 1) / 4 = 0.75.
    if (m_total == 0 && m_pending == 0)
        return 1;
    return static_cast<float>(m_total - m_pending) / static_cast<float>(m_total);
}

void KTDataReaderHelper::addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath,
                                              KTObject* target, SEL_SCHEDULE selector)
{
    const std::string path = filePath != nullptr ? filePath : "";
    // A path that is still queued counts as loaded too, so the callback may run at once with a
    // share below 1.
    if (isLoaded(path)) {
        if (target != nullptr && selector != nullptr)
            (target->*selector)(progress());
        return;
    }
    m_loadedFiles.push_back(path);
    startLoader();
    // Only the first pending file schedules the pump, so this test must come before the counter
    // goes up.
    if (m_pending == 0)
        KTDirector::sharedDirector()->getScheduler()->scheduleSelector(kPump, this, 0, false);
    ++m_pending;
    ++m_total;
    // Balanced by the release in addDataAsyncCallBack or, for a load cut short, in stopLoader.
    if (target != nullptr)
        target->retain();

    auto request = std::make_unique<Request>();
    request->filePath = path;
    request->fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    const Format format = formatOf(path);
    // Unlike addDataFromFile, which drops an unknown extension, this path parses it as XML.
    request->format = format == Format::None ? Format::Xml : format;
    request->baseFolder = baseFolderOf(path);
    request->target = target;
    request->selector = selector;
    request->autoLoadSpriteFile = KTArmatureDataManager::sharedArmatureDataManager()->isAutoLoadSpriteFile();
    request->imagePath = imagePath != nullptr ? imagePath : "";
    request->plistPath = plistPath != nullptr ? plistPath : "";
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(std::move(request));
    }
    // One operation per request, added after the push, so that loadNext can take the front without
    // testing for an empty queue.
    m_loader->addOperation([this] { loadNext(); });
}

void KTDataReaderHelper::removeConfigFile(const char* filePath)
{
    // Forgets the path only, so that the next load reads the file again; this call leaves data
    // already stored in the manager alone.
    const auto found = std::find(m_loadedFiles.begin(), m_loadedFiles.end(), filePath != nullptr ? filePath : "");
    if (found != m_loadedFiles.end())
        m_loadedFiles.erase(found);
}

void KTDataReaderHelper::startLoader()
{
    if (m_loader)
        return;
    // Made here so that the loader thread never makes these singletons: it
    // reads JSON through the one and destroys its pools' objects, whose
    // destructor asks the other for the script engine.
    DictionaryHelper::shareHelper();
    KTScriptEngineManager::sharedManager();
    m_loader = std::make_unique<OperationQueue>();
}

void KTDataReaderHelper::stopLoader()
{
    if (m_loader) {
        // The file being parsed finishes; those queued are not parsed.
        m_loader->cancelAllOperations();
        m_loader.reset();
    }
    // The loader is gone: what it left is the main thread's alone.
    for (const auto& request : m_requests)
        if (request->target != nullptr)
            request->target->release();
    // These files were parsed but not yet pumped: their data is dropped and their targets get no
    // callback.
    for (const auto& result : m_results)
        if (result->request->target != nullptr)
            result->request->target->release();
    m_requests.clear();
    m_results.clear();
    // The pump is scheduled only while files are pending, so an idle stop leaves the scheduler
    // alone.
    if (m_pending > 0)
        KTDirector::sharedDirector()->getScheduler()->unscheduleSelector(kPump, this);
    m_pending = 0;
    m_total = 0;
}

void KTDataReaderHelper::loadNext()
{
    std::unique_ptr<Request> request;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // Taken out under the lock so that the slow parse runs without it and the main thread can
        // go on queuing.
        request = std::move(m_requests.front());
        m_requests.pop_front();
    }
    auto context = std::make_unique<DataReadContext>();
    context->onMainThread = false;
    context->autoLoadSpriteFile = request->autoLoadSpriteFile;
    context->filePath = request->filePath;
    context->baseFolder = request->baseFolder;
    {
        // Drained before the hand-over: the main thread never shares an
        // object with this pool.
        KTThread thread;
        thread.createAutoreleasePool();
        parse(request->format, readAbsolute(request->fullPath), *context);
    }
    auto result = std::make_unique<Result>();
    result->request = std::move(request);
    result->context = std::move(context);
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_results.push_back(std::move(result));
}

void KTDataReaderHelper::addDataAsyncCallBack(float)
{
    std::unique_ptr<Result> result;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        // The pump stays scheduled and looks again on its next call.
        if (m_results.empty())
            return;
        result = std::move(m_results.front());
        m_results.pop_front();
    }
    // Refers into the local result, so it stays valid even when the callback destroys the helper.
    const Request& request = *result->request;
    storeData(*result->context);
    if (!request.imagePath.empty() && !request.plistPath.empty())
        KTArmatureDataManager::sharedArmatureDataManager()->addSpriteFrameFromFile(request.plistPath.c_str(),
                                                                                  request.imagePath.c_str(), "");
    loadSpriteSheets(*result->context, std::string());
    // Counted down first so that the share includes this file: the first of 4 reports 0.25, the
    // last 1. Files queued meanwhile raise m_total, so the share can also fall.
    --m_pending;
    const float share = progress();
    // Reset after the share is taken, or it would always be 1 here, and before the callback, which
    // may queue a new file and must then find a fresh count and schedule the pump again.
    if (m_pending == 0) {
        m_total = 0;
        KTDirector::sharedDirector()->getScheduler()->unscheduleSelector(kPump, this);
    }
    // Last: the callback may purge this helper.
    if (request.target != nullptr && request.selector != nullptr)
        (request.target->*request.selector)(share);
    if (request.target != nullptr)
        request.target->release();
}

} // namespace kite::extension
