#pragma once
// One HTTP transfer over the platform's client: libcurl on the desktop,
// the browser's fetch in a page. Its owner hears the header lines, the
// body, the progress and the end through handlers, and reads failures as
// libcurl's result codes and texts on both, so that scripts see the same
// errors wherever they run.
//
// On the desktop run() carries the whole transfer out on the calling
// thread (a worker's): every handler has been called when it returns. In a
// page nothing may block: run() starts the transfer and returns, and the
// handlers are called later on the page's main thread, between frames.
// Code that continues in the `ended` handler runs the same way on both.
// Destroying a transfer that runs (in a page) ends it without calling its
// handlers; on the desktop the progress handler's answer stops it.

#include "kite/network/KTTransferOptions.h"

#include <functional>
#include <string>

namespace kite {

class KTTransfer
{
public:
    /// libcurl's result codes that both clients report.
    enum Code {
        kOK = 0,
        kUnsupportedProtocol = 1,
        kFailedInit = 2,
        kURLMalformat = 3,
        kCouldntConnect = 7,
        kHTTPError = 22,
        kWriteError = 23,
        kReadError = 26,
        kTimedOut = 28,
        kRangeError = 33,
        kAborted = 42,
    };

    struct Result
    {
        int code = kOK;
        /// The last response's status; 0 when none arrived.
        long status = 0;
        /// The body's length from the response's headers; -1 when unknown.
        double contentLength = -1;
        /// With keepCookies: one cookie-file line each, with "\n".
        std::string cookies;
    };

    struct Handlers
    {
        /// Each header line as it arrives, with its line end.
        std::function<void(const char* line, size_t size)> header;
        /// Body bytes as they arrive; false ends the transfer (kWriteError).
        std::function<bool(const char* data, size_t size)> body;
        /// Bytes expected and moved so far, every so often and as data
        /// arrives; false ends the transfer (kAborted).
        std::function<bool(double dltotal, double dlnow, double ultotal, double ulnow)> progress;
        /// Once, last; the transfer may be run again from here.
        std::function<void(const Result& result)> ended;
    };

    KTTransfer() = default;
    ~KTTransfer();
    KTTransfer(const KTTransfer&) = delete;
    KTTransfer& operator=(const KTTransfer&) = delete;

    /// Carries the transfer out (desktop) or starts it (page); one at a
    /// time per object.
    void run(const KTTransferOptions& options, Handlers handlers);

    /// libcurl's text for a result code.
    static std::string errorText(int code);

    /// The page's running fetch; unused on the desktop.
    struct Fetch;

private:
    Fetch* m_pFetch = nullptr;
};

} // namespace kite
