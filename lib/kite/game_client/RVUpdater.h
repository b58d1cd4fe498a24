#pragma once
// The scripts' hot updater: downloads one file with resume (a partial file
// on disk is continued where it stopped), asks a server for the response
// headers alone, unpacks a zip into a folder as a job of its own, and
// renames files and measures their length. Each job runs on a worker
// thread (in a page, on the main thread from the page's event loop:
// KTWorkerThread); the pump (RVUpdater::Helper) passes its events to one script
// handler on the main thread, one event per frame, as (name, value):
// "state" with "downloadStart", "downloadDone", "uncompressStart" or
// "uncompressDone"; "progress" with the percent (a KTInteger); "error" with
// "errorCreateFile", "errorNetwork" or "errorUncompress"; "success". Value
// texts come as KTString objects.
//
// A downloaded file is code: it comes only from an allowed URL and, when a
// package key is set, is reported a success only with a valid signature
// (KTPackageVerifier); a refused URL reports "errorNetwork", a bad
// signature "errorUncompress" (the file is deleted).
//
// A node only so that scripts hold it like other engine objects; it draws
// nothing. A running job holds a reference until its last event has been
// handled. Created and destroyed on the main thread.

#include "kite/core/director/KTMessageQueue.h"
#include "kite/core/director/KTScriptHandler.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/network/KTTransfer.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kite {

class RVUpdater : public KTNode
{
public:
    /// Message kinds, and the state and error numbers they carry.
    enum Kind { kKindSuccess = 0, kKindState = 1, kKindProgress = 2, kKindError = 3 };
    enum State { kDownloadStart = 0, kDownloadDone = 1, kUncompressStart = 2, kUncompressDone = 3 };
    enum Error { kErrorCreateFile = 0, kErrorNetwork = 1, kErrorUncompress = 2 };

    /// A new idle updater, its pump scheduled. Autoreleased.
    static RVUpdater* create();
    using KTNode::update;
    /// Stops the pump and removes the handler.
    ~RVUpdater() override;

    /// Keeps the handler (a script handler id), removing the previous one.
    void registerScriptHandler(int handler) { m_handler.set(handler); }
    void unregisterScriptHandler() { m_handler.clear(); }
    /// Connect and total time limit of later downloads; 0 = none.
    void setConnectionTimeout(unsigned int seconds) { m_uTimeout = seconds; }

    /// Downloads url, appending to the file at savePath from its current
    /// length. Ignored (no event) while a job runs.
    void update(const char* url, const char* savePath);
    /// Asks for url's response headers only. Ignored while a job runs.
    void requestHeader(const char* url);
    /// Unpacks the zip into destDir (a prefix used as given, so it should
    /// end in "/"). Ignored while a job runs.
    void uncompressZip(const char* zipPath, const char* destDir);

    /// The header lines of the last transfer, in arrival order, joined.
    std::string getResponseHeadersString() const;
    /// The libcurl result of the last transfer (in a page too); -1 before any.
    int getErrorCode() const { return m_nErrorCode; }
    /// The HTTP status of the last transfer; -1 before any.
    long getResponseStatusCode() const { return m_nStatusCode; }
    /// The content length of the last successful transfer (with resume,
    /// of the part transferred); 0 before.
    double getDownloadFileLenth() const { return m_dDownloadLength; }

    /// The file's size in bytes; 0 when it cannot be opened.
    static long getLocalFileLenth(const char* path);
    /// rename(2): 0 on success, -1 on failure.
    static int renameFile(const char* from, const char* to);

    /// Passes the worker's events to the handler on the main thread, one a
    /// frame; a burst of progress reports becomes its newest value.
    class Helper : public KTObject
    {
    public:
        struct Message
        {
            int kind = kKindSuccess;
            int value = 0;
            bool lastOfJob = false;
        };

        explicit Helper(RVUpdater* owner) : m_pOwner(owner) {}
        /// Queues an event from any thread.
        void post(const Message& message) { m_queue.post(message); }
        void update(float dt) override;

    private:
        friend class RVUpdater;
        void dispatch(const Message& message);

        RVUpdater* m_pOwner; // cleared by the owner's destructor
        KTMessageQueue<Message> m_queue;
    };

private:
    enum JobKind { kJobIdle = 0, kJobUncompress = 1, kJobDownload = 3 };

    RVUpdater();
    bool startJob(int kind);

    // The jobs (a worker thread on the desktop), each step continuing in
    // the next.
    void runDownload();
    void transferEnded(const KTTransfer::Result& result, bool fileClosed, bool headerOnly);
    void runUncompress();
    void post(int kind, int value);
    void endJob(int kind, int value);

    std::string m_destination;
    std::string m_url;
    std::string m_savePath;
    std::atomic<bool> m_bHeaderOnly{false};
    std::atomic<int> m_nErrorCode{-1};
    std::atomic<long> m_nStatusCode{-1};
    std::atomic<double> m_dDownloadLength{0};
    mutable std::mutex m_headersMutex;
    std::vector<std::string> m_responseHeaders;
    long m_nLocalLength = 0;
    std::atomic<int> m_nJobKind{kJobIdle};
    std::atomic<unsigned> m_uTimeout{0};
    KTScriptHandler m_handler;
    Helper* m_pHelper = nullptr; // one reference
    KTTransfer m_transfer;
};

} // namespace kite
