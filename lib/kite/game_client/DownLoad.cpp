/*
 * Runs one download as a chain of steps on a worker: run checks the URL and streams the body to a
 * file, transferEnded starts the verification, and unpack extracts the archive if asked. Each path
 * through the chain ends in exactly one postResult. Progress and result travel through the
 * helper's queue to the main thread, where Helper::handle calls the script. The worker's
 * reference, taken in start and released after the result, keeps the object alive for the
 * callbacks that capture a bare this.
 */
#include "kite/game_client/DownLoad.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/network/KTFileSink.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/network/KTWorkerThread.h"

#include <filesystem>
#include <memory>

namespace kite {

namespace {

constexpr const char* kWho = "DownLoad";

std::function<bool(const char*)> s_loadLuaZip;
std::function<void()> s_reloadLuaEngine;

// The result texts scripts hear.
std::string resultText(int code, const std::string& text, const std::string& filePath)
{
    // Just the uncompress code passes its text on and just success uses the path, so the texts
    // posted with other codes do not reach the script.
    switch (code) {
    case DownLoad::kResultCreateFile:
        return "error:CreateFile";
    case DownLoad::kResultNetwork:
        return "error:Network";
    case DownLoad::kResultUncompress:
        return "error:Uncompress:" + text;
    case DownLoad::kResultSuccess:
        return "ok:" + filePath;
    default:
        return "error:Unknown";
    }
}

} // namespace

void DownLoad::setApplicationHooks(std::function<bool(const char*)> loadLuaZip,
                                   std::function<void()> reloadLuaEngine)
{
    s_loadLuaZip = std::move(loadLuaZip);
    s_reloadLuaEngine = std::move(reloadLuaEngine);
}

DownLoad* DownLoad::create(const char* url, const char* storagePath, bool unzip, int handler)
{
    return create(url, storagePath, unzip, false, handler);
}

DownLoad* DownLoad::create(const char* url, const char* storagePath, bool unzip, bool reload, int handler)
{
    return start(new DownLoad(url, storagePath, unzip, reload), handler);
}

DownLoad* DownLoad::start(DownLoad* downLoad, int handler)
{
    // Set before the worker starts, so that a handler is in place for the first message. The
    // object leaves here with two references: the autorelease pool's and the worker's.
    downLoad->m_handler.set(handler);
    downLoad->autorelease();
    // The worker's reference, released by the pump after the result.
    downLoad->retain();
    KTWorkerThread::detach([downLoad] { downLoad->run(); });
    return downLoad;
}

DownLoad::DownLoad(const char* url, const char* storagePath, bool unzip, bool reload)
    : m_storagePath(storagePath != nullptr ? storagePath : ""), m_url(url != nullptr ? url : ""),
      m_bUnzip(unzip), m_bReload(reload)
{
    init();
    if (!m_storagePath.empty() && m_storagePath.back() != '/')
        m_storagePath += '/';
    else
        m_storagePath = KTFileUtils::sharedFileUtils()->getWritablePath() + kDownloadFolder;
    // The name is what follows the last slash: "a/b.zip" gives "b.zip", and a URL without a slash
    // is used whole.
    const size_t slash = m_url.find_last_of('/');
    m_fileName = slash == std::string::npos ? m_url : m_url.substr(slash + 1);
    m_pHelper = new Helper(this);
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pHelper, 0, false);
}

DownLoad::~DownLoad()
{
    // The helper may outlive its owner, since update holds a reference to it while handling
    // messages. Clearing m_pOwner makes handle ignore whatever is left in that batch.
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pHelper);
    m_pHelper->m_pOwner = nullptr;
    m_pHelper->release();
}

void DownLoad::loadLuaZip(const char* path)
{
    // The log line means that no hook has been set; the hook's own return value is not looked at.
    if (s_loadLuaZip) {
        s_loadLuaZip(path);
        return;
    }
    KTLog("loadLuaZip not exist:%s", path != nullptr ? path : "(null)");
}

void DownLoad::addLuaSearchPath(const char* path)
{
    // Without a script engine the path is dropped, not kept for later.
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->addSearchPath(path);
}

void DownLoad::run()
{
    // Tested before the file is opened, so a refused URL neither creates nor truncates a file.
    if (!KTPackageVerifier::sharedVerifier()->isURLAllowed(m_url, kWho)) {
        postResult(kResultNetwork, getFilePath());
        return;
    }
    // The file is written as it arrives.
    const std::shared_ptr<KTFileSink> file = KTFileSink::open(getFilePath(), "wb");
    if (!file) {
        postResult(kResultCreateFile, "");
        return;
    }
    KTTransferOptions options;
    options.url = m_url;
    options.failOnError = true;
    KTPackageVerifier::sharedVerifier()->restrictTransfer(options);
    KTTransfer::Handlers handlers;
    // The handlers share ownership of the sink, which keeps the file open even if the transfer
    // goes on after run has returned.
    handlers.body = [file](const char* data, size_t size) { return file->write(data, size); };
    handlers.progress = [this](double dltotal, double dlnow, double, double) {
        // Before the size is known the base is 1: the percent is dlnow x 100.
        const double total = dltotal != 0 ? dltotal : 1.0;
        // With 512 of 2048 bytes received this posts 25.
        postProgress(static_cast<int>(dlnow / total * 100));
        return true;
    };
    // close runs before transferEnded is entered, so the verification and the extraction read a
    // finished file.
    handlers.ended = [this, file](const KTTransfer::Result& result) { transferEnded(result, file->close()); };
    m_transfer.run(options, std::move(handlers));
}

void DownLoad::transferEnded(const KTTransfer::Result& result, bool fileClosed)
{
    if (result.code != KTTransfer::kOK)
        KTLog("DownLoad: %s failed: %s", m_url.c_str(), KTTransfer::errorText(result.code).c_str());
    // A file that fails to close may lack its last bytes, so it is reported like a broken
    // transfer.
    if (result.code != KTTransfer::kOK || !fileClosed) {
        postResult(kResultNetwork, getFilePath());
        return;
    }
    KTPackageVerifier::sharedVerifier()->verifyDownload(m_transfer, m_url, getFilePath(), kWho, 0,
                                                        [this](bool verified) { unpack(verified); });
}

void DownLoad::unpack(bool verified)
{
    if (!verified) {
        // The error_code overload keeps a failed removal from throwing; the result is posted
        // either way.
        std::error_code ignored;
        std::filesystem::remove(getFilePath(), ignored);
        postResult(kResultUncompress, "integrity check failed");
        return;
    }
    if (!m_bUnzip) {
        postResult(kResultSuccess, "");
        return;
    }
    KTZipExtractor extractor(getFilePath());
    const bool extracted = extractor.isOpen() && extractor.extractTo(m_storagePath);
    // Called after a failed extraction too, as some entries may already have been written by then.
    AppSandbox::sharedSandbox()->writableFilesChanged();
    if (extracted)
        postResult(kResultSuccess, "ok");
    else
        postResult(kResultUncompress, extractor.getError());
}

void DownLoad::postProgress(int percent)
{
    // exchange returns the previous percent, so repeats are not queued: 0, 0, 1, 1, 2 posts just 1
    // and 2, the start value being 0 already.
    if (m_nLastProgress.exchange(percent) != percent)
        m_pHelper->m_queue.post({false, percent, {}});
}

void DownLoad::postResult(int code, const std::string& text)
{
    // The worker's last touch of the downloader: once posted, the pump may
    // release it.
    m_pHelper->m_queue.post({true, code, text});
}

void DownLoad::Helper::update(float /*dt*/)
{
    // Kept alive through the handlers: the owner's last release drops the
    // owner's reference to this pump.
    retain();
    // Works on the batch taken at this moment; messages posted while the handlers run wait for the
    // next update.
    for (const Message& message : m_queue.takeAll())
        handle(message);
    release();
}

void DownLoad::Helper::handle(const Message& message)
{
    const KTScriptCallKind kind("a download handler");
    DownLoad* owner = m_pOwner;
    if (owner == nullptr)
        return;
    // This block holds the file removal and the engine reload as well as the script call, so with
    // handler 0 none of them happens.
    if (owner->m_handler.get() != 0) {
        if (!message.isResult) {
            owner->m_handler.executeEvent(std::to_string(message.value).c_str());
        } else {
            // Removes a partial file, or an archive whose contents have been extracted. A failed
            // extraction leaves the archive in place.
            const bool deletesFile = message.value == kResultNetwork
                                     || (message.value == kResultSuccess && owner->m_bUnzip);
            if (deletesFile)
                KTFileUtils::sharedFileUtils()->deleteDir(owner->getFilePath().c_str());
            owner->m_handler.executeEvent(resultText(message.value, message.text, owner->getFilePath()).c_str());
            // Reloads only after the handler has heard "ok:", because the handler id belongs to
            // the engine that is about to be replaced.
            if (message.value == kResultSuccess && owner->m_bReload && s_reloadLuaEngine)
                s_reloadLuaEngine();
        }
    }
    // Outside the handler test, so that a download without a handler is let go as well. It must
    // stay last: the release can destroy the owner.
    if (message.isResult)
        owner->release();
}

} // namespace kite
