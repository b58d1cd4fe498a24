#pragma once
// The scripts' downloader: fetches one file (as a rule a zip of scripts or
// resources) into a folder under the writable path, unpacks it there when
// asked, and reports to one script handler with short texts: the percent
// ("%d") while the file arrives, then one of "ok:" + the file's path,
// "error:CreateFile", "error:Network", "error:Uncompress:" + why. It can
// restart the Lua engine after a success so that new scripts take effect.
//
// The file is code: it comes only from an allowed URL and, when a package
// key is set, only with a valid signature (KTPackageVerifier); a refused URL
// reports "error:Network", a bad signature "error:Uncompress:integrity check
// failed" (the file is deleted).
//
// The transfer and the unpacking run on a worker thread (in a page, on the
// main thread from the page's event loop: KTWorkerThread); the pump
// (DownLoad::Helper) hands its messages to the handler on the main thread,
// every queued message each frame. A node only so that scripts hold it like
// other engine objects; it draws nothing. The worker holds a reference until
// its result has been handled, so a downloader the script drops lives that
// long. Created and destroyed on the main thread.

#include "kite/core/director/KTMessageQueue.h"
#include "kite/core/director/KTScriptHandler.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/network/KTTransfer.h"

#include <atomic>
#include <functional>
#include <string>

namespace kite {

class DownLoad : public KTNode
{
public:
    /// Result codes of the worker.
    enum Result { kResultCreateFile = 0, kResultNetwork = 1, kResultUncompress = 2, kResultSuccess = 3 };

    /// The folder an empty storage path (or one ending in "/") stands for,
    /// under the writable path.
    static constexpr const char* kDownloadFolder = "pn306/";

    /// What the application shell does for downloads (it sits above this
    /// layer and sets them at launch): load a script archive into the Lua
    /// preload table, and replace the Lua engine by a new one.
    static void setApplicationHooks(std::function<bool(const char*)> loadLuaZip,
                                    std::function<void()> reloadLuaEngine);

    /// Starts the download at once; the handler (a script handler id, 0 for
    /// none) hears its reports. Autoreleased.
    static DownLoad* create(const char* url, const char* storagePath, bool unzip, int handler);
    /// The same; with reload, the Lua engine is replaced after "ok:".
    static DownLoad* create(const char* url, const char* storagePath, bool unzip, bool reload, int handler);

    /// The application's loadLuaZip; logs "loadLuaZip not exist:%s" when
    /// the file is missing.
    static void loadLuaZip(const char* path);
    /// Appends ";" path "/?.lua" to the Lua package path.
    static void addLuaSearchPath(const char* path);

    /// Stops the pump and removes the handler.
    ~DownLoad() override;

    const std::string& getStoragePath() const { return m_storagePath; }
    const std::string& getFileName() const { return m_fileName; }
    /// Storage path + file name.
    std::string getFilePath() const { return m_storagePath + m_fileName; }

    /// Hands the worker's messages to the handler on the main thread.
    class Helper : public KTObject
    {
    public:
        /// A message of the worker: a progress percent, or the result (code
        /// and text), which is the worker's last.
        struct Message
        {
            bool isResult = false;
            int value = 0;
            std::string text;
        };

        explicit Helper(DownLoad* owner) : m_pOwner(owner) {}
        /// Every pending message, in order.
        void update(float dt) override;

    private:
        friend class DownLoad;
        void handle(const Message& message);

        DownLoad* m_pOwner; // cleared by the owner's destructor
        KTMessageQueue<Message> m_queue;
    };

private:
    DownLoad(const char* url, const char* storagePath, bool unzip, bool reload);
    static DownLoad* start(DownLoad* downLoad, int handler);

    // The job (the worker thread on the desktop), each step continuing in
    // the next.
    void run();
    void transferEnded(const KTTransfer::Result& result, bool fileClosed);
    void unpack(bool verified);
    void postProgress(int percent);
    void postResult(int code, const std::string& text);

    std::string m_storagePath;
    std::string m_fileName;
    std::string m_url;
    bool m_bUnzip;
    bool m_bReload;
    KTScriptHandler m_handler;
    Helper* m_pHelper = nullptr; // one reference
    std::atomic<int> m_nLastProgress{0};
    KTTransfer m_transfer;
};

} // namespace kite
