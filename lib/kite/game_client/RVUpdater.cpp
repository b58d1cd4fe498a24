#include "kite/game_client/RVUpdater.h"

#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTPackageVerifier.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace kite {

namespace {

constexpr const char* kWho = "RVUpdater";

const char* stateName(int state)
{
    switch (state) {
    case RVUpdater::kDownloadStart:
        return "downloadStart";
    case RVUpdater::kDownloadDone:
        return "downloadDone";
    case RVUpdater::kUncompressStart:
        return "uncompressStart";
    case RVUpdater::kUncompressDone:
        return "uncompressDone";
    default:
        return "stateUnknown";
    }
}

const char* errorName(int error)
{
    switch (error) {
    case RVUpdater::kErrorCreateFile:
        return "errorCreateFile";
    case RVUpdater::kErrorNetwork:
        return "errorNetwork";
    case RVUpdater::kErrorUncompress:
        return "errorUncompress";
    default:
        return "errorUnknown";
    }
}

std::string textOf(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// libcurl's callbacks (worker thread).
struct RVUpdaterTransfer
{
    static size_t onBody(char* data, size_t size, size_t count, void* file)
    {
        return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
    }

    // The header-only request's header text is not kept as a body.
    static size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

    static size_t onHeader(char* data, size_t size, size_t count, void* owner)
    {
        const size_t bytes = size * count;
        auto* updater = static_cast<RVUpdater*>(owner);
        std::lock_guard<std::mutex> lock(updater->m_headersMutex);
        updater->m_responseHeaders.emplace_back(data, strnlen(data, bytes));
        return bytes;
    }

    // Counts the bytes already on disk, so a resumed download goes on from
    // where the earlier one stopped.
    static int onProgress(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        if (dltotal == 0 && dlnow == 0)
            return 0;
        auto* updater = static_cast<RVUpdater*>(owner);
        const double local = static_cast<double>(updater->m_nLocalLength);
        const double total = local + static_cast<double>(dltotal);
        const double percent = total > 0 ? (local + static_cast<double>(dlnow)) / total * 100 : 0;
        updater->post(RVUpdater::kKindProgress, static_cast<int>(percent));
        return 0;
    }
};

RVUpdater* RVUpdater::create()
{
    auto* updater = new RVUpdater();
    updater->autorelease();
    return updater;
}

RVUpdater::RVUpdater()
{
    init();
    m_pHelper = new Helper(this);
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pHelper, 0, false);
}

RVUpdater::~RVUpdater()
{
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pHelper);
    m_pHelper->m_pOwner = nullptr;
    m_pHelper->release();
}

bool RVUpdater::startJob(int kind)
{
    int idle = kJobIdle;
    return m_nJobKind.compare_exchange_strong(idle, kind);
}

void RVUpdater::update(const char* url, const char* savePath)
{
    if (!startJob(kJobDownload))
        return;
    m_url = textOf(url);
    m_savePath = textOf(savePath);
    // The job's reference, released by the pump after its last event.
    retain();
    std::thread(&RVUpdater::runDownload, this).detach();
}

void RVUpdater::requestHeader(const char* url)
{
    if (!startJob(kJobDownload))
        return;
    m_bHeaderOnly = true;
    m_url = textOf(url);
    m_savePath.clear();
    retain();
    std::thread(&RVUpdater::runDownload, this).detach();
}

void RVUpdater::uncompressZip(const char* zipPath, const char* destDir)
{
    if (!startJob(kJobUncompress))
        return;
    m_savePath = textOf(zipPath);
    m_destination = textOf(destDir);
    retain();
    std::thread(&RVUpdater::runUncompress, this).detach();
}

std::string RVUpdater::getResponseHeadersString() const
{
    std::lock_guard<std::mutex> lock(m_headersMutex);
    std::string text;
    for (const std::string& line : m_responseHeaders)
        text += line;
    return text;
}

long RVUpdater::getLocalFileLenth(const char* path)
{
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length > 0 ? length : 0;
}

int RVUpdater::renameFile(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return -1;
    return std::rename(from, to) == 0 ? 0 : -1;
}

void RVUpdater::runDownload()
{
    m_nErrorCode = -1;
    m_nStatusCode = -1;
    m_dDownloadLength = 0;
    m_nLocalLength = 0;
    const bool headerOnly = m_bHeaderOnly;
    if (!headerOnly && !KTPackageVerifier::sharedVerifier()->isURLAllowed(m_url, kWho)) {
        endJob(kKindError, kErrorNetwork);
        return;
    }
    FILE* file = nullptr;
    if (!headerOnly) {
        m_nLocalLength = getLocalFileLenth(m_savePath.c_str());
        file = std::fopen(m_savePath.c_str(), "a+");
        if (file == nullptr) {
            endJob(kKindError, kErrorCreateFile);
            return;
        }
    }
    const bool transferred = performTransfer(file);
    if (file != nullptr && std::fclose(file) != 0 && transferred) {
        endJob(kKindError, kErrorNetwork);
        return;
    }
    if (!transferred) {
        endJob(kKindError, kErrorNetwork);
        return;
    }
    if (!headerOnly && !KTPackageVerifier::sharedVerifier()->verifyDownload(m_url, m_savePath, kWho, m_uTimeout)) {
        std::error_code ignored;
        std::filesystem::remove(m_savePath, ignored);
        endJob(kKindError, kErrorUncompress);
        return;
    }
    post(kKindState, kDownloadDone);
    endJob(kKindSuccess, 0);
}

// The transfer into file (null for headers only); whether it succeeded.
bool RVUpdater::performTransfer(FILE* file)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        m_nErrorCode = CURLE_FAILED_INIT;
        return false;
    }
    post(kKindState, kDownloadStart);
    {
        std::lock_guard<std::mutex> lock(m_headersMutex);
        m_responseHeaders.clear();
    }
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    if (file == nullptr) {
        curl_easy_setopt(curl, CURLOPT_HEADER, 1L);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, RVUpdaterTransfer::discard);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, RVUpdaterTransfer::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, RVUpdaterTransfer::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_nLocalLength));
    }
    if (const long timeout = m_uTimeout) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
    }
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, RVUpdaterTransfer::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    KTPackageVerifier::sharedVerifier()->configureTransfer(curl);

    CURLcode code = curl_easy_perform(curl);
    long status = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_nStatusCode = status;
    // libcurl lets a 416 to a resumed request pass (the file may be whole
    // already); like every status of 400 and above it is a failure here.
    if (code == CURLE_OK && status >= 400)
        code = CURLE_HTTP_RETURNED_ERROR;
    if (code == CURLE_OK) {
        curl_off_t length = 0;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_dDownloadLength = static_cast<double>(length);
    } else {
        KTLog("RVUpdater: %s failed: %s", m_url.c_str(), curl_easy_strerror(code));
    }
    curl_easy_cleanup(curl);
    m_nErrorCode = code;
    return code == CURLE_OK;
}

void RVUpdater::runUncompress()
{
    KTZipExtractor::makeFolder(m_destination);
    KTZipExtractor extractor(m_savePath);
    if (!extractor.isOpen()) {
        endJob(kKindError, kErrorUncompress);
        return;
    }
    post(kKindState, kUncompressStart);
    if (extractor.extractTo(m_destination)) {
        endJob(kKindState, kUncompressDone);
    } else {
        KTLog("RVUpdater: %s does not unpack: %s", m_savePath.c_str(), extractor.getError().c_str());
        endJob(kKindError, kErrorUncompress);
    }
}

void RVUpdater::post(int kind, int value)
{
    m_pHelper->post({kind, value, false});
}

void RVUpdater::endJob(int kind, int value)
{
    // The last event and the idle mark appear together: a job started
    // after it cannot have its events queued before this one. It is the
    // worker's last touch of the updater, which the pump may then release.
    m_pHelper->m_queue.post({kind, value, true}, [this] {
        m_bHeaderOnly = false;
        m_nJobKind = kJobIdle;
    });
}

void RVUpdater::Helper::update(float /*dt*/)
{
    Message message;
    const bool taken = m_queue.takeOne(message, [](const Message& oldest, const Message& next) {
        return oldest.kind == kKindProgress && next.kind == kKindProgress;
    });
    if (!taken || m_pOwner == nullptr)
        return;
    // Kept alive through the handler and the job's release.
    retain();
    dispatch(message);
    if (message.lastOfJob)
        m_pOwner->release();
    release();
}

void RVUpdater::Helper::dispatch(const Message& message)
{
    const KTScriptCallKind kind("an updater handler");
    const KTScriptHandler& handler = m_pOwner->m_handler;
    switch (message.kind) {
    case kKindSuccess:
        handler.executeEvent("success", KTString::create("success"), "KTString");
        break;
    case kKindState:
        handler.executeEvent("state", KTString::create(stateName(message.value)), "KTString");
        break;
    case kKindProgress:
        handler.executeEvent("progress", KTInteger::create(message.value), "KTInteger");
        break;
    default:
        handler.executeEvent("error", KTString::create(errorName(message.value)), "KTString");
        break;
    }
}

} // namespace kite
