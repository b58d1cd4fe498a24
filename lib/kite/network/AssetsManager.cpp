/*
 * Installs an update package in steps: fetch the version text, compare it with the stored one,
 * download the zip, verify it and unpack it. versionFetched() decides whether there is work, and
 * startJob() hands a Job to the worker, where each step calls the next. The job does not touch the
 * user defaults, the search paths or the script handler itself; it posts messages that
 * Helper::handle() carries out. m_bRunning stays set from update() to the end of the job and keeps
 * a second update out.
 */
#include "kite/network/AssetsManager.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/network/KTFileSink.h"
#include "kite/network/KTPackageVerifier.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace kite::extension {

namespace {

constexpr const char* kWho = "AssetsManager";

std::string textOf(const char* text)
{
    return text != nullptr ? text : "";
}

// An empty path stays empty; a slash added to it would name the root folder.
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
    // Taking an error code keeps a missing file from throwing.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : m_storagePath(withFinalSlash(textOf(storagePath))), m_packageUrl(textOf(packageUrl)),
      m_versionFileUrl(textOf(versionFileUrl))
{
    m_pHelper = new Helper(this);
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pHelper, 0, false);
}

AssetsManager::~AssetsManager()
{
    // Set before join(), because the progress callback reads it to stop a running download;
    // otherwise the join would wait for the whole transfer. The helper is detached only after the
    // join, since the job posts through it until then.
    m_bAborted = true;
    m_worker.join();
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pHelper);
    // The helper can outlive the manager while its update() holds a reference; a null owner makes
    // later updates do nothing.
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

bool AssetsManager::checkUpdate()
{
    if (m_versionFileUrl.empty())
        return false;
    // The body handler appends piece by piece, so the text of an earlier check must go first.
    m_version.clear();
    m_bNewVersion = false;
    KTTransferOptions options;
    options.url = m_versionFileUrl;
    options.connectTimeout = static_cast<long>(m_uConnectionTimeout);
    KTTransfer::Handlers handlers;
    handlers.body = [this](const char* data, size_t size) {
        m_version.append(data, size);
        return true;
    };
    handlers.ended = [this](const KTTransfer::Result& result) { versionFetched(result); };
    m_checkTransfer.run(options, std::move(handlers));
    return m_bNewVersion;
}

void AssetsManager::versionFetched(const KTTransfer::Result& result)
{
    // Taken and cleared at once, so a later plain checkUpdate() does not start a job.
    const bool updating = m_bUpdateAsked;
    m_bUpdateAsked = false;
    if (result.code != KTTransfer::kOK) {
        KTLog("AssetsManager: the version file %s cannot be fetched: %s", m_versionFileUrl.c_str(),
              KTTransfer::errorText(result.code).c_str());
        post(Helper::kError, kNetwork);
    } else if (m_version != getVersion()) {
        m_bNewVersion = true;
        if (updating)
            startJob();
        // Leaves m_bRunning set during an update, as the job just started clears it at its end.
        return;
    } else {
        // An empty version file also ends here when no version is installed, since both texts are
        // "".
        post(Helper::kError, kNoNewVersion);
        putStorageFirst(m_storagePath);
    }
    if (updating)
        m_bRunning = false;
}

void AssetsManager::update()
{
    if (m_bRunning)
        return;
    // m_bRunning is already false, so an earlier job has passed its last step and this wait is
    // short.
    m_worker.join();
    if (m_versionFileUrl.empty() || m_packageUrl.find(".zip") == std::string::npos)
        return;
    if (!KTPackageVerifier::sharedVerifier()->isURLAllowed(m_packageUrl, kWho)) {
        post(Helper::kError, kNetwork);
        return;
    }
    // The check goes on in startJob when it finds a new version.
    m_bRunning = true;
    // Both flags must be set before checkUpdate(), which may reach versionFetched() before it
    // returns; without this one a new version would start no job.
    m_bUpdateAsked = true;
    checkUpdate();
}

void AssetsManager::startJob()
{
    // The job works on its own copies, so the setters can change the manager's texts while it
    // runs.
    Job job{m_packageUrl, m_storagePath, m_version, false};
    // If "1.2" is recorded as downloaded and the server still says "1.2", run() skips the download
    // and goes straight to verifyPackage().
    job.packageOnDisk = KTUserDefault::sharedUserDefault()->getStringForKey(kDownloadedVersionKey, "") == m_version;
    m_worker.start([this, job] { run(job); });
}

void AssetsManager::run(const Job& job)
{
    if (job.packageOnDisk)
        verifyPackage(job);
    else
        downloadPackage(job);
}

// Into the storage folder; then verifyPackage, or the job ends with its
// error posted.
void AssetsManager::downloadPackage(const Job& job)
{
    // Shared by the body and ended handlers, which keep the file alive after this method returns.
    const std::shared_ptr<KTFileSink> file = KTFileSink::open(job.storagePath + kTemporaryPackage, "wb");
    if (!file) {
        post(Helper::kError, kCreateFile);
        m_bRunning = false;
        return;
    }
    KTTransferOptions options;
    options.url = job.packageUrl;
    options.connectTimeout = static_cast<long>(m_uConnectionTimeout);
    KTPackageVerifier::sharedVerifier()->restrictTransfer(options);
    KTTransfer::Handlers handlers;
    handlers.body = [file](const char* data, size_t size) { return file->write(data, size); };
    // A deleted manager stops the transfer.
    handlers.progress = [this](double dltotal, double dlnow, double, double) {
        if (m_bAborted)
            return false;
        // 50 of 200 bytes gives 25; an unknown total gives 0 and avoids a division by zero.
        post(Helper::kProgress, dltotal > 0 ? static_cast<int>(dlnow / dltotal * 100) : 0);
        return true;
    };
    handlers.ended = [this, job, file](const KTTransfer::Result& result) {
        // Closed before anything else, because the next step reads the package by its path. A
        // failed close counts as a failed download.
        const bool closed = file->close();
        if (result.code != KTTransfer::kOK || !closed) {
            KTLog("AssetsManager: the package %s cannot be fetched: %s", job.packageUrl.c_str(),
                  KTTransfer::errorText(result.code).c_str());
            post(Helper::kError, kNetwork);
            m_bRunning = false;
            return;
        }
        verifyPackage(job);
    };
    m_jobTransfer.run(options, std::move(handlers));
}

void AssetsManager::verifyPackage(const Job& job)
{
    const std::string package = job.storagePath + kTemporaryPackage;
    KTPackageVerifier::sharedVerifier()->verifyDownload(m_jobTransfer, job.packageUrl, package, kWho, 0,
                                                        [this, job, package](bool verified) {
        if (!verified) {
            // Nothing unverified stays recorded as downloaded.
            removeFile(package);
            // The empty version clears the record, so the next update() downloads again instead of
            // looking for the deleted file.
            post(Helper::kRecordDownloadedVersion, 0, "", job.storagePath);
            post(Helper::kError, kUncompress);
        } else {
            // Posted before unpacking: if that fails, the record remains and the next update() for
            // this version reuses the package on disk.
            if (!job.packageOnDisk)
                post(Helper::kRecordDownloadedVersion, 0, job.version, job.storagePath);
            if (unpackPackage(job))
                post(Helper::kSucceeded, 0, job.version, job.storagePath);
            else
                post(Helper::kError, kUncompress);
        }
        // Cleared after the last post, because from here on update() may start another job.
        m_bRunning = false;
    });
}

bool AssetsManager::unpackPackage(const Job& job)
{
    KTZipExtractor extractor(job.storagePath + kTemporaryPackage);
    const bool extracted = extractor.isOpen() && extractor.extractTo(job.storagePath);
    // Told after a failed extraction too, which may already have written some files.
    AppSandbox::sharedSandbox()->writableFilesChanged();
    if (extracted)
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
    // Removing the old entry first avoids duplicates: {"a/", "s/"} with "s/" becomes {"s/", "a/"}.
    // Only an identical spelling is removed.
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
        // The new version and the cleared download record are flushed together before the package
        // is deleted, so the stored record does not name a package that is gone.
        defaults->setStringForKey(kCurrentVersionKey, message.version);
        defaults->setStringForKey(kDownloadedVersionKey, "");
        defaults->flush();
        m_pOwner->putStorageFirst(message.storagePath);
        removeFile(message.storagePath + kTemporaryPackage);
        // Comes last because the script may delete the manager, which sets m_pOwner to null.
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
        // Errors arrive here, with an ErrorCode as the value.
        m_pOwner->m_handler.executeEvent(errorText(message.value));
        break;
    }
}

} // namespace kite::extension
