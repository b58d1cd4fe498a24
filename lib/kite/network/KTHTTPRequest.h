#pragma once
// An asynchronous HTTP request over the platform's HTTP client (libcurl
// on the desktop, the browser's fetch in a page: KTTransfer). A script (by
// a listener handler id) or native code (by a delegate) creates it,
// configures it, starts it and is told on the main thread, once per frame,
// how far the transfer has got ("inprogress") and once how it ended
// ("completed", "cancelled", "failed"). An HTTP error status is not a
// failure: the request completes and the status is in
// getResponseStatusCode. A body that grows past the limit of
// KTNetworkLimits (taken at start) fails the request: a compressed body may
// inflate to far more than was sent.
//
// On the desktop the transfer runs on a detached worker thread of its own
// (in a page, on the page's event loop). There is no queue: the transfer
// writes atomic state and progress fields that the request's per-frame
// update polls, and the response fields before its final state. `start`
// retains the request until the transfer has ended, so a caller may drop
// its reference to a started request.

#include "kite/core/objects/KTObject.h"
#include "kite/network/KTTransfer.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace kite::extra {

class KTHTTPRequestDelegate;

enum {
    kKTHTTPRequestMethodGET = 0,
    kKTHTTPRequestMethodPOST = 1,
};

enum {
    kKTHTTPRequestAcceptEncodingIdentity = 0,
    kKTHTTPRequestAcceptEncodingGzip = 1,
    kKTHTTPRequestAcceptEncodingDeflate = 2,
};

enum {
    kKTHTTPRequestStateIdle = 0,
    kKTHTTPRequestStateCleared = 1,
    kKTHTTPRequestStateInProgress = 2,
    kKTHTTPRequestStateCompleted = 3,
    kKTHTTPRequestStateCancelled = 4,
    kKTHTTPRequestStateFailed = 5,
};

class KTHTTPRequest : public KTObject
{
public:
    /// Autoreleased, not started. A method other than POST makes a GET.
    static KTHTTPRequest* createWithUrl(KTHTTPRequestDelegate* delegate, const char* url,
                                        int method = kKTHTTPRequestMethodGET);
    /// The same with a script listener (handler id, removed from the script
    /// engine when the request dies).
    static KTHTTPRequest* createWithUrl(int listener, const char* url,
                                        int method = kKTHTTPRequestMethodGET);

    ~KTHTTPRequest() override;

    // Configuration, before start (ignored with a log line afterwards).
    /// Stores the text (getRequestUrl) and sets it on the transfer.
    void setRequestUrl(const char* url);
    /// The text of setRequestUrl; "" until it is called.
    const std::string& getRequestUrl() const { return m_url; }
    /// One whole header line ("Name: value").
    void addRequestHeader(const char* header);
    /// A form value of the url-encoded body (sent in key byte order; a
    /// repeated key replaces its value; a null value counts as "").
    void addPOSTValue(const char* key, const char* value);
    /// The raw body of `length` bytes (0: the text's length); clears the form
    /// values. An empty body changes nothing more.
    void setPOSTData(const char* data, size_t length = 0);
    /// A two-part form: "upload" (the file's bytes, named fileName, typed
    /// "audio/amr") and "submit" = "Upload". Clears the form values; the
    /// request's own form (addFormFile, addFormContents) replaces it.
    void setPOSTFile(const char* fileName, const char* filePath);
    void addFormFile(const char* name, const char* filePath,
                     const char* contentType = "application/octet-stream");
    void addFormContents(const char* name, const char* value);
    /// The Cookie header text (null counts as "").
    void setCookieString(const char* cookies);
    /// One of the accept-encoding constants; the body arrives decoded.
    void setAcceptEncoding(int acceptEncoding);
    /// Connect and total time limit in seconds (10 by default).
    void setTimeout(int timeout);
    void setDnsServer(const char* servers);
    /// 0 any address family, 1 IPv4 only, 2 IPv6 only.
    void setIpResolve(int mode);

    /// Starts the worker and the per-frame update; true. A request already
    /// started (or cancelled) is not started again: false.
    bool start();
    /// Forgets the delegate; an idle or running request becomes cancelled
    /// (the worker aborts at its next progress report).
    void cancel();

    /// One of the state constants.
    int getState() const { return m_state.load(); }

    // Results. Until the worker has ended (a cancelled transfer winds down
    // after its "cancelled" event) they read as empty and 0.
    int getResponseStatusCode() const;
    /// Every header line received, in arrival order, each with its line end
    /// (the headers of every response when redirects were followed).
    std::string getResponseHeadersString() const;
    /// The body up to its first zero byte; "" without a body.
    std::string getResponseString() const;
    /// The body's bytes (getResponseDataLength of them, then a zero byte);
    /// null without a body.
    const char* getResponseBuffer() const;
    size_t getResponseDataLength() const;
    /// Writes the whole body to the file ("wb"); the bytes written: 0, with a
    /// log line, when it cannot be opened or the write fails.
    size_t saveResponseData(const char* filename) const;
    /// libcurl's result code of the transfer (in a page too), 0 on success
    /// (a body over the limit: the write error, 23).
    int getErrorCode() const;
    /// libcurl's text for the error code, or the limit a body went over; ""
    /// on success.
    std::string getErrorMessage() const;
    /// The cookies after the transfer, one cookie-file line each with "\n".
    std::string getCookieString() const;

    /// Per frame while started: progress events, then the final event.
    void update(float dt) override;

private:
    KTHTTPRequest(KTHTTPRequestDelegate* delegate, int listener);
    bool init(const char* url, int method);
    /// The transfer's options as the configuration left them.
    KTTransferOptions transferOptions() const;
    void run(const KTTransferOptions& options);
    // The transfer's handlers (the worker thread on the desktop).
    bool appendBody(const char* data, size_t bytes);
    void transferEnded(const KTTransfer::Result& result);
    /// Releases the worker's reference once the worker has ended.
    void checkTransferEnded(float dt);
    bool resultsReady() const;
    /// True before start; otherwise logs that the operation is ignored.
    bool isConfigurable(const char* operation) const;
    void callListener(const char* name, bool withProgress);

    enum { kTransferIdle = 0, kTransferBusy = 1, kTransferClosed = 2 };

    std::string m_url;
    /// Not owned; null with a script listener or after cancel.
    KTHTTPRequestDelegate* m_delegate;
    int m_listener;
    std::atomic<int> m_transferState{kTransferIdle};
    /// The configuration; the body is the last one set (raw data, the
    /// file form of setPOSTFile), unless form values or the request's own
    /// form take its place at start.
    KTTransferOptions m_options;
    std::vector<KTFormPart> m_form;
    std::map<std::string, std::string> m_postValues;
    KTTransfer m_transfer;
    std::atomic<int> m_state{kKTHTTPRequestStateIdle};
    int m_errorCode = 0;
    std::string m_errorMessage;
    int m_responseStatusCode = 0;
    std::vector<std::string> m_responseHeaders;
    /// malloc'd, at least 32 KB, doubled as it fills; a zero byte always follows the data.
    char* m_responseBuffer = nullptr;
    size_t m_responseBufferLength = 0;
    size_t m_responseDataLength = 0;
    /// The body limit of this transfer, and whether the body went over it.
    size_t m_maxBodySize = 0;
    bool m_bBodyOverLimit = false;
    std::string m_responseCookies;
    std::atomic<double> m_dltotal{0};
    std::atomic<double> m_dlnow{0};
    std::atomic<double> m_ultotal{0};
    std::atomic<double> m_ulnow{0};
    bool m_finalReported = false;
};

} // namespace kite::extra
