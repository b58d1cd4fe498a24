/*
 * Runs one download, header request or unpacking at a time on a worker and hands its events to a
 * script handler on the main thread. A public call claims the job slot, stores the arguments,
 * takes a reference and starts the worker; a download goes from runDownload() through the
 * transfer's handlers to transferEnded() and, for a file, the verifier. Events travel through the
 * helper's queue, which the scheduler drains one per frame. Every path of a job has to finish with
 * exactly one endJob(), which frees the slot and marks the event that gives the reference back.
 */
#include "kite/game_client/RVUpdater.h"

#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/network/KTFileSink.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/network/KTWorkerThread.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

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
    // The helper can outlive the updater, since Helper::update() holds its own reference while
    // releasing its owner, so the back pointer is cleared before the helper is let go.
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pHelper);
    m_pHelper->m_pOwner = nullptr;
    m_pHelper->release();
}

bool RVUpdater::startJob(int kind)
{
    // A failed exchange overwrites its expected value with the kind of the running job, hence the
    // local variable. Of two competing calls only one gets the slot.
    int idle = kJobIdle;
    return m_nJobKind.compare_exchange_strong(idle, kind);
}

void RVUpdater::update(const char* url, const char* savePath)
{
    if (!startJob(kJobDownload))
        return;
    // The strings are written only once the slot is taken, because a running worker reads the same
    // members without a lock.
    m_url = textOf(url);
    m_savePath = textOf(savePath);
    // The job's reference, released by the pump after its last event.
    retain();
    KTWorkerThread::detach([this] { runDownload(); });
}

void RVUpdater::requestHeader(const char* url)
{
    if (!startJob(kJobDownload))
        return;
    m_bHeaderOnly = true;
    m_url = textOf(url);
    m_savePath.clear();
    retain();
    KTWorkerThread::detach([this] { runDownload(); });
}

void RVUpdater::uncompressZip(const char* zipPath, const char* destDir)
{
    if (!startJob(kJobUncompress))
        return;
    // m_savePath serves both kinds of job: here it names the zip to read, in a download the file
    // to write.
    m_savePath = textOf(zipPath);
    m_destination = textOf(destDir);
    retain();
    KTWorkerThread::detach([this] { runUncompress(); });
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
    // ftell gives -1 on failure, which the last line turns into 0.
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
    // Reset before the first check, so a job that ends without a transfer, as with a refused URL,
    // leaves -1 in both codes and not the results of the job before.
    m_nErrorCode = -1;
    m_nStatusCode = -1;
    m_dDownloadLength = 0;
    m_nLocalLength = 0;
    const bool headerOnly = m_bHeaderOnly;
    if (!headerOnly && !KTPackageVerifier::sharedVerifier()->isURLAllowed(m_url, kWho)) {
        endJob(kKindError, kErrorNetwork);
        return;
    }
    std::shared_ptr<KTFileSink> file;
    if (!headerOnly) {
        // Measured before the file is opened for appending; the value is both the resume offset
        // and the base of the progress percentage.
        m_nLocalLength = getLocalFileLenth(m_savePath.c_str());
        file = KTFileSink::open(m_savePath, "a+");
        if (!file) {
            endJob(kKindError, kErrorCreateFile);
            return;
        }
    }
    post(kKindState, kDownloadStart);
    {
        std::lock_guard<std::mutex> lock(m_headersMutex);
        m_responseHeaders.clear();
    }
    KTTransferOptions options;
    options.url = m_url;
    options.headerOnly = headerOnly;
    options.connectTimeout = m_uTimeout;
    options.timeout = m_uTimeout;
    options.freshConnect = true;
    options.failOnError = true;
    KTPackageVerifier::sharedVerifier()->restrictTransfer(options);
    KTTransfer::Handlers handlers;
    handlers.header = [this](const char* line, size_t size) {
        std::lock_guard<std::mutex> lock(m_headersMutex);
        // The length is bounded by size, so the line needs no terminating null; one inside it ends
        // the copy early.
        m_responseHeaders.emplace_back(line, strnlen(line, size));
    };
    if (file) {
        options.followRedirects = true;
        // The download goes on from the bytes already on disk.
        options.resumeFrom = m_nLocalLength;
        // The handlers share ownership of the file, which keeps it open after this method returns
        // if the transfer is still going on.
        handlers.body = [file](const char* data, size_t size) { return file->write(data, size); };
        handlers.progress = [this](double dltotal, double dlnow, double, double) {
            if (dltotal == 0 && dlnow == 0)
                return true;
            // The transfer counts only the remaining bytes, so the part on disk is added to both
            // sides: 300 bytes on disk, 700 to come and 200 received give 500 / 1000, or 50
            // percent.
            const double local = static_cast<double>(m_nLocalLength);
            const double total = local + dltotal;
            const double percent = total > 0 ? (local + dlnow) / total * 100 : 0;
            post(kKindProgress, static_cast<int>(percent));
            return true;
        };
    }
    handlers.ended = [this, file, headerOnly](const KTTransfer::Result& result) {
        // Closed before the result is judged, so buffered data has reached the file when the
        // verifier gets its path, and a failed close counts as a failed download.
        transferEnded(result, !file || file->close(), headerOnly);
    };
    m_transfer.run(options, std::move(handlers));
}

void RVUpdater::transferEnded(const KTTransfer::Result& result, bool fileClosed, bool headerOnly)
{
    int code = result.code;
    m_nStatusCode = result.status;
    // libcurl lets a 416 to a resumed request pass (the file may be whole
    // already); like every status of 400 and above it is a failure here.
    if (code == KTTransfer::kOK && result.status >= 400)
        code = KTTransfer::kHTTPError;
    if (code == KTTransfer::kOK)
        m_dDownloadLength = result.contentLength;
    else
        KTLog("RVUpdater: %s failed: %s", m_url.c_str(), KTTransfer::errorText(code).c_str());
    m_nErrorCode = code;
    // The partial file is left on disk here, so a later call with the same path can resume it.
    // After a failed close alone, getErrorCode() still gives the transfer's success code.
    if (code != KTTransfer::kOK || !fileClosed) {
        endJob(kKindError, kErrorNetwork);
        return;
    }
    auto done = [this](bool verified) {
        if (!verified) {
            // Removed so that a later download to this path starts from nothing and does not
            // append to rejected data.
            std::error_code ignored;
            std::filesystem::remove(m_savePath, ignored);
            endJob(kKindError, kErrorUncompress);
            return;
        }
        post(kKindState, kDownloadDone);
        endJob(kKindSuccess, 0);
    };
    if (headerOnly)
        done(true);
    else
        KTPackageVerifier::sharedVerifier()->verifyDownload(m_transfer, m_url, m_savePath, kWho, m_uTimeout, done);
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
    const bool extracted = extractor.extractTo(m_destination);
    // Told after a failure as well, because unpacking may have written some files before it
    // stopped.
    AppSandbox::sharedSandbox()->writableFilesChanged();
    if (extracted) {
        // A finished unpacking ends with the state "uncompressDone"; unlike a download, it sends
        // no "success" event.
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
        // The slot is free before the handler sees the last event, so a script can call
        // uncompressZip() straight from its "success" handler. The new job then holds a reference
        // of its own.
        m_bHeaderOnly = false;
        m_nJobKind = kJobIdle;
    });
}

void RVUpdater::Helper::update(float /*dt*/)
{
    Message message;
    // Only neighbouring progress events merge: with 10, 11, 12 and then a state queued, this frame
    // delivers 12 and the next one the state.
    const bool taken = m_queue.takeOne(message, [](const Message& oldest, const Message& next) {
        return oldest.kind == kKindProgress && next.kind == kKindProgress;
    });
    if (!taken || m_pOwner == nullptr)
        return;
    // Kept alive through the handler and the job's release.
    retain();
    dispatch(message);
    // This may destroy the updater, whose destructor drops its reference to this helper; m_pOwner
    // must not be used afterwards.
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
