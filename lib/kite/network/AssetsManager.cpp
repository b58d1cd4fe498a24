#include "kite/network/AssetsManager.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/network/KTTLSSettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace kite::extension {

namespace {

constexpr const char* kWho = "AssetsManager";

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

std::string textOf(const char* text)
{
    return text != nullptr ? text : "";
}

std::string withFinalSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

const char* errorText(int code)
{
    switch (code) {
    case AssetsManager::kCreateFile:
        return "errorCreateFile";
    case AssetsManager::kNetwork:
        return "errorNetwork";
    case AssetsManager::kNoNewVersion:
        return "errorNoNewVersion";
    case AssetsManager::kUncompress:
        return "errorUncompress";
    default:
        return "errorUnknown";
    }
}

void removeFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

// libcurl's callbacks.
struct AssetsManagerTransfer
{
    static size_t onVersion(char* data, size_t size, size_t count, void* version)
    {
        static_cast<std::string*>(version)->append(data, size * count);
        return size * count;
    }

    static size_t onPackage(char* data, size_t size, size_t count, void* file)
    {
        return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
    }

    // Worker thread. A deleted manager stops the transfer.
    static int onProgress(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto* manager = static_cast<AssetsManager*>(owner);
        if (manager->m_bAborted)
            return 1;
        const int percent = dltotal > 0 ? static_cast<int>(static_cast<double>(dlnow) / dltotal * 100) : 0;
        manager->post(AssetsManager::Helper::kProgress, percent);
        return 0;
    }
};

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : m_storagePath(withFinalSlash(textOf(storagePath))), m_packageUrl(textOf(packageUrl)),
      m_versionFileUrl(textOf(versionFileUrl))
{
    m_pHelper = new Helper(this);
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pHelper, 0, false);
}

AssetsManager::~AssetsManager()
{
    m_bAborted = true;
    joinWorker();
    releaseTransfer();
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pHelper);
    m_pHelper->m_pOwner = nullptr;
    m_pHelper->release();
}

void AssetsManager::setPackageUrl(const char* url)
{
    m_packageUrl = textOf(url);
}

void AssetsManager::setVersionFileUrl(const char* url)
{
    m_versionFileUrl = textOf(url);
}

void AssetsManager::setStoragePath(const char* path)
{
    m_storagePath = withFinalSlash(textOf(path));
}

std::string AssetsManager::getVersion()
{
    return KTUserDefault::sharedUserDefault()->getStringForKey(kCurrentVersionKey, "");
}

void AssetsManager::deleteVersion()
{
    KTUserDefault::sharedUserDefault()->setStringForKey(kCurrentVersionKey, "");
}

void AssetsManager::releaseTransfer()
{
    if (m_pCurl != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
    m_pCurl = nullptr;
}

void AssetsManager::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool AssetsManager::checkUpdate()
{
    if (m_versionFileUrl.empty())
        return false;
    releaseTransfer();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    m_pCurl = curl;
    m_version.clear();
    curl_easy_setopt(curl, CURLOPT_URL, m_versionFileUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AssetsManagerTransfer::onVersion);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_version);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (m_uConnectionTimeout != 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_uConnectionTimeout));
    KTTLSSettings::sharedSettings()->configureTransfer(curl);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        KTLog("AssetsManager: the version file %s cannot be fetched: %s", m_versionFileUrl.c_str(),
              curl_easy_strerror(code));
        post(Helper::kError, kNetwork);
        releaseTransfer();
        return false;
    }
    if (m_version != getVersion())
        return true; // the handle stays for the package
    post(Helper::kError, kNoNewVersion);
    putStorageFirst(m_storagePath);
    return false;
}

void AssetsManager::update()
{
    if (m_bRunning)
        return;
    joinWorker();
    if (m_versionFileUrl.empty() || m_packageUrl.find(".zip") == std::string::npos)
        return;
    if (!KTPackageVerifier::sharedVerifier()->isURLAllowed(m_packageUrl, kWho)) {
        post(Helper::kError, kNetwork);
        return;
    }
    if (!checkUpdate())
        return;
    Job job{m_packageUrl, m_storagePath, m_version, false};
    job.packageOnDisk = KTUserDefault::sharedUserDefault()->getStringForKey(kDownloadedVersionKey, "") == m_version;
    m_bRunning = true;
    m_worker = std::thread(&AssetsManager::run, this, std::move(job));
}

void AssetsManager::run(Job job)
{
    const bool ready = job.packageOnDisk ? true : downloadPackage(job);
    if (ready) {
        const std::string package = job.storagePath + kTemporaryPackage;
        if (!KTPackageVerifier::sharedVerifier()->verifyDownload(job.packageUrl, package, kWho)) {
            // Nothing unverified stays recorded as downloaded.
            removeFile(package);
            post(Helper::kRecordDownloadedVersion, 0, "", job.storagePath);
            post(Helper::kError, kUncompress);
        } else {
            if (!job.packageOnDisk)
                post(Helper::kRecordDownloadedVersion, 0, job.version, job.storagePath);
            if (unpackPackage(job))
                post(Helper::kSucceeded, 0, job.version, job.storagePath);
            else
                post(Helper::kError, kUncompress);
        }
    }
    m_bRunning = false;
}

// On the version check's handle; false (its error posted) on failure.
bool AssetsManager::downloadPackage(const Job& job)
{
    CURL* curl = static_cast<CURL*>(m_pCurl);
    std::unique_ptr<FILE, FileCloser> file(std::fopen((job.storagePath + kTemporaryPackage).c_str(), "wb"));
    if (!file) {
        post(Helper::kError, kCreateFile);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, job.packageUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AssetsManagerTransfer::onPackage);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file.get());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AssetsManagerTransfer::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    KTPackageVerifier::sharedVerifier()->configureTransfer(curl);
    const CURLcode code = curl_easy_perform(curl);
    releaseTransfer();
    const bool closed = std::fclose(file.release()) == 0;
    if (code != CURLE_OK || !closed) {
        KTLog("AssetsManager: the package %s cannot be fetched: %s", job.packageUrl.c_str(),
              curl_easy_strerror(code));
        post(Helper::kError, kNetwork);
        return false;
    }
    return true;
}

bool AssetsManager::unpackPackage(const Job& job)
{
    KTZipExtractor extractor(job.storagePath + kTemporaryPackage);
    if (extractor.isOpen() && extractor.extractTo(job.storagePath))
        return true;
    KTLog("AssetsManager: the package does not unpack: %s", extractor.getError().c_str());
    return false;
}

void AssetsManager::post(int kind, int value, const std::string& version, const std::string& storagePath)
{
    m_pHelper->m_queue.post({kind, value, version, storagePath});
}

void AssetsManager::putStorageFirst(const std::string& storagePath)
{
    KTFileUtils* fileUtils = KTFileUtils::sharedFileUtils();
    std::vector<std::string> paths = fileUtils->getSearchPaths();
    paths.erase(std::remove(paths.begin(), paths.end(), storagePath), paths.end());
    paths.insert(paths.begin(), storagePath);
    fileUtils->setSearchPaths(paths);
}

void AssetsManager::Helper::update(float /*dt*/)
{
    Message message;
    if (m_pOwner == nullptr || !m_queue.takeOne(message))
        return;
    // Kept alive through the handler, which may delete the manager.
    retain();
    handle(message);
    release();
}

void AssetsManager::Helper::handle(const Message& message)
{
    const KTScriptCallKind kind("an assets manager handler");
    KTUserDefault* defaults = KTUserDefault::sharedUserDefault();
    switch (message.kind) {
    case kSucceeded:
        defaults->setStringForKey(kCurrentVersionKey, message.version);
        defaults->setStringForKey(kDownloadedVersionKey, "");
        defaults->flush();
        m_pOwner->putStorageFirst(message.storagePath);
        removeFile(message.storagePath + kTemporaryPackage);
        m_pOwner->m_handler.executeEvent("success");
        break;
    case kRecordDownloadedVersion:
        defaults->setStringForKey(kDownloadedVersionKey, message.version);
        defaults->flush();
        break;
    case kProgress:
        m_pOwner->m_handler.executeEvent(std::to_string(message.value).c_str());
        break;
    default:
        m_pOwner->m_handler.executeEvent(errorText(message.value));
        break;
    }
}

} // namespace kite::extension
