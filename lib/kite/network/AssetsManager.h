#pragma once
// Updates the application's scripts and resources from a server: fetches a
// small version file, compares its text byte for byte with the version
// last installed (the user default "current-version-code"), and when they
// differ downloads one zip package, unpacks it into the storage folder and
// puts that folder first in the file search paths, so that the package's
// files are found before the bundle's. The handler hears texts: the percent
// ("%d", 0 until the size is known), "success", "errorCreateFile",
// "errorNetwork", "errorNoNewVersion", "errorUncompress".
//
// The package is code: it comes only from an allowed URL and, when a
// package key is set, is unpacked only with a valid signature
// (KTPackageVerifier); a refused URL reports "errorNetwork", a bad signature
// "errorUncompress" (the package is deleted).
//
// On the desktop checkUpdate runs its transfer on the calling thread; the
// package download and the unpacking run on a worker thread, and the pump
// (AssetsManager::Helper) delivers one message per frame on the main
// thread. Deleting a manager while its worker runs aborts the transfer and
// waits for the worker. Main thread only, apart from the worker.
//
// A page cannot wait for a transfer: there checkUpdate only starts the
// check and returns false, its errors following as on the desktop (a new
// version is then only told through update()), and the whole job runs on
// the main thread from the page's event loop (KTWorkerThread).

#include "kite/core/director/KTMessageQueue.h"
#include "kite/core/director/KTScriptHandler.h"
#include "kite/core/objects/KTObject.h"
#include "kite/network/KTTransfer.h"
#include "kite/network/KTWorkerThread.h"

#include <atomic>
#include <functional>
#include <string>

namespace kite::extension {

class AssetsManager
{
public:
    /// The package's file in the storage folder while it is installed.
    static constexpr const char* kTemporaryPackage = "kite-update-temp-package.zip";
    /// User-default keys: the version installed, and the version whose
    /// package is on disk but not yet installed ("" when none).
    static constexpr const char* kCurrentVersionKey = "current-version-code";
    static constexpr const char* kDownloadedVersionKey = "downloaded-version-code";

    enum ErrorCode { kCreateFile = 0, kNetwork = 1, kNoNewVersion = 2, kUncompress = 3 };

    /// Null texts count as empty; a non-empty storage path gets a final "/".
    AssetsManager(const char* packageUrl = nullptr, const char* versionFileUrl = nullptr,
                  const char* storagePath = nullptr);
    /// Aborts and joins a running worker (in a page: ends its transfer),
    /// stops the pump, removes the handler.
    virtual ~AssetsManager();
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    /// Fetches the version file now: true when its text differs from the
    /// installed version. False without a version file URL (nothing queued),
    /// when the fetch fails ("errorNetwork" follows) or when the versions
    /// are equal ("errorNoNewVersion" follows; the storage path goes first
    /// in the search paths).
    virtual bool checkUpdate();
    /// When no worker runs, both URLs are set and the package URL holds
    /// ".zip": checks, then downloads (unless the package of that version
    /// is already on disk) and unpacks on a worker.
    virtual void update();

    const char* getPackageUrl() const { return m_packageUrl.c_str(); }
    void setPackageUrl(const char* url);
    const char* getVersionFileUrl() const { return m_versionFileUrl.c_str(); }
    void setVersionFileUrl(const char* url);
    const char* getStoragePath() const { return m_storagePath.c_str(); }
    void setStoragePath(const char* path);
    /// Connect time limit in seconds of the version file and of the package
    /// fetched on the same transfer handle; 0 = libcurl's default.
    unsigned int getConnectionTimeout() const { return m_uConnectionTimeout; }
    void setConnectionTimeout(unsigned int seconds) { m_uConnectionTimeout = seconds; }

    /// The installed version ("current-version-code").
    std::string getVersion();
    /// Records "" as the installed version.
    void deleteVersion();

    /// Keeps the handler (a script handler id), removing the previous one.
    void registerScriptHandler(int handler) { m_handler.set(handler); }
    void unregisterScriptHandler() { m_handler.clear(); }

    /// Delivers the worker's messages on the main thread, one per frame.
    class Helper : public KTObject
    {
    public:
        enum Kind { kSucceeded = 0, kRecordDownloadedVersion = 1, kProgress = 2, kError = 3 };
        struct Message
        {
            int kind = kError;
            int value = 0;
            /// The job's version and storage path (success, record).
            std::string version;
            std::string storagePath;
        };

        explicit Helper(AssetsManager* owner) : m_pOwner(owner) {}
        void update(float dt) override;

    private:
        friend class AssetsManager;
        void handle(const Message& message);

        AssetsManager* m_pOwner; // cleared by the owner's destructor
        KTMessageQueue<Message> m_queue;
    };

private:
    struct Job
    {
        std::string packageUrl;
        std::string storagePath;
        std::string version;
        bool packageOnDisk = false;
    };

    void post(int kind, int value = 0, const std::string& version = {}, const std::string& storagePath = {});
    void putStorageFirst(const std::string& storagePath);
    void versionFetched(const KTTransfer::Result& result);
    void startJob();

    // The job (the worker thread on the desktop), each step continuing in
    // the next.
    void run(const Job& job);
    void downloadPackage(const Job& job);
    void verifyPackage(const Job& job);
    bool unpackPackage(const Job& job);

    std::string m_storagePath;
    std::string m_version;
    std::string m_packageUrl;
    std::string m_versionFileUrl;
    Helper* m_pHelper = nullptr; // one reference
    /// checkUpdate's transfer (main thread), and the job's.
    KTTransfer m_checkTransfer;
    KTTransfer m_jobTransfer;
    KTWorkerThread m_worker;
    /// Whether the last check found a new version; whether update() waits
    /// for the check to start its job.
    bool m_bNewVersion = false;
    bool m_bUpdateAsked = false;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bAborted{false};
    unsigned int m_uConnectionTimeout = 0;
    KTScriptHandler m_handler;
};

} // namespace kite::extension
