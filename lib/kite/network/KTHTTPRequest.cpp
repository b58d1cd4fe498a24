/*
 * Carries one HTTP exchange from its configuration to its final event. The setters fill an options
 * object while the state is idle; start takes a reference and hands a copy of the options to a
 * worker, whose handlers collect headers, body and progress in the request. The getters give out
 * the plain result fields only once an atomic state says that the worker has written them. Two
 * atomics are needed because a cancelled request reaches its final state while its transfer may
 * still run: m_state drives the events, m_transferState decides when the worker's reference may
 * go.
 */
#include "kite/network/KTHTTPRequest.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTHTTPRequestDelegate.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTWorkerThread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace kite::extra {

namespace {

constexpr long kDefaultTimeoutSeconds = 10;
constexpr size_t kBufferStep = 32768;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

const char* finalEventName(int state)
{
    switch (state) {
    case kKTHTTPRequestStateCompleted:
        return "completed";
    case kKTHTTPRequestStateCancelled:
        return "cancelled";
    case kKTHTTPRequestStateFailed:
        return "failed";
    default:
        return "unknown";
    }
}

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX, as
// libcurl escapes.
std::string escaped(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The unsigned value keeps the shift below within the sixteen digits where char is signed:
        // byte E9 gives 14 and 9, hence %E9, while a negative char would index before the table.
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alphanumeric || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// The url-encoded body of the form values: key=value& for each, in key
// order, the last ampersand kept.
std::string encodeValues(const std::map<std::string, std::string>& values)
{
    // Key and value are escaped separately, so that an & or = inside them cannot pass for a
    // separator: a with "1 2" and b with no text give a=1%202&b=&.
    std::string body;
    for (const auto& [key, value] : values)
        body.append(escaped(key)).append("=").append(escaped(value)).append("&");
    return body;
}

// The buffer length for at least `needed` bytes: doubling keeps a large
// body's copying linear in its size, and the limit's bytes (with the zero
// byte after them) are the most a buffer ever needs.
size_t grownLength(size_t current, size_t needed, size_t maxBodySize)
{
    // A limit already at size_t's maximum is kept as it is, since adding the zero byte's place
    // would wrap to 0.
    const size_t most = maxBodySize < std::numeric_limits<size_t>::max() ? maxBodySize + 1 : maxBodySize;
    size_t length = std::max(current, kBufferStep);
    // For 40001 needed bytes and no buffer yet, 32768 doubles once to 65536. With a limit of 40000
    // the result is cut to 40001, which still holds the body and its zero byte.
    while (length < needed && length < most)
        length *= 2;
    return std::max(std::min(length, most), needed);
}

} // namespace

KTHTTPRequest* KTHTTPRequest::createWithUrl(KTHTTPRequestDelegate* delegate, const char* url, int method)
{
    auto* request = new KTHTTPRequest(delegate, 0);
    return ktAutoreleasedIf(request, request->init(url, method));
}

KTHTTPRequest* KTHTTPRequest::createWithUrl(int listener, const char* url, int method)
{
    // A listener of 0 and a null delegate both mean nobody to tell; each factory sets one and
    // leaves the other out.
    auto* request = new KTHTTPRequest(nullptr, listener);
    return ktAutoreleasedIf(request, request->init(url, method));
}

KTHTTPRequest::KTHTTPRequest(KTHTTPRequestDelegate* delegate, int listener)
    : m_delegate(delegate), m_listener(listener)
{
}

bool KTHTTPRequest::init(const char* url, int method)
{
    m_options.url = url != nullptr ? url : "";
    m_options.userAgent = "libcurl";
    m_options.connectTimeout = kDefaultTimeoutSeconds;
    m_options.timeout = kDefaultTimeoutSeconds;
    m_options.followRedirects = true;
    m_options.post = method == kKTHTTPRequestMethodPOST;
    return true;
}

KTHTTPRequest::~KTHTTPRequest()
{
    m_state = kKTHTTPRequestStateCleared;
    m_responseDataLength = 0;
    m_responseBufferLength = 0;
    std::free(m_responseBuffer);
    if (m_listener != 0) {
        if (KTScriptEngineProtocol* engine = scriptEngine())
            engine->removeScriptHandler(m_listener);
    }
}

// Gates every setter and start on the idle state, so a cancelled request is refused as well as a
// started one; the operation only names the call in the log.
bool KTHTTPRequest::isConfigurable(const char* operation) const
{
    // Once started, the transfer handle belongs to the worker.
    if (m_state.load() == kKTHTTPRequestStateIdle)
        return true;
    KTLog("KTHTTPRequest: %s after start is ignored", operation);
    return false;
}

void KTHTTPRequest::setRequestUrl(const char* url)
{
    if (!isConfigurable("setRequestUrl"))
        return;
    m_url = url != nullptr ? url : "";
    m_options.url = m_url;
}

void KTHTTPRequest::addRequestHeader(const char* header)
{
    if (!isConfigurable("addRequestHeader"))
        return;
    m_options.headers.emplace_back(header != nullptr ? header : "");
}

void KTHTTPRequest::addPOSTValue(const char* key, const char* value)
{
    if (!isConfigurable("addPOSTValue"))
        return;
    m_postValues[key != nullptr ? key : ""] = value != nullptr ? value : "";
}

void KTHTTPRequest::setPOSTData(const char* data, size_t length)
{
    if (!isConfigurable("setPOSTData"))
        return;
    // The form values go first, since transferOptions would otherwise put them in place of this
    // body. A null or empty body therefore still drops them, but leaves an earlier raw body or
    // file form as it was.
    m_postValues.clear();
    if (data == nullptr)
        return;
    const size_t size = length > 0 ? length : std::strlen(data);
    if (size == 0)
        return;
    m_options.fields.assign(data, size);
    m_options.body = KTTransferOptions::kFields;
}

void KTHTTPRequest::setPOSTFile(const char* fileName, const char* filePath)
{
    if (!isConfigurable("setPOSTFile"))
        return;
    m_postValues.clear();
    KTFormPart upload;
    upload.name = "upload";
    upload.filePath = filePath != nullptr ? filePath : "";
    upload.fileName = fileName != nullptr ? fileName : "";
    upload.contentType = "audio/amr";
    KTFormPart submit;
    submit.name = "submit";
    submit.data = "Upload";
    m_options.form = {upload, submit};
    m_options.body = KTTransferOptions::kForm;
}

void KTHTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType)
{
    if (!isConfigurable("addFormFile"))
        return;
    KTFormPart part;
    part.name = name != nullptr ? name : "";
    part.filePath = filePath != nullptr ? filePath : "";
    part.contentType = contentType != nullptr ? contentType : "application/octet-stream";
    m_form.push_back(part);
}

void KTHTTPRequest::addFormContents(const char* name, const char* value)
{
    if (!isConfigurable("addFormContents"))
        return;
    KTFormPart part;
    part.name = name != nullptr ? name : "";
    part.data = value != nullptr ? value : "";
    m_form.push_back(part);
}

void KTHTTPRequest::setCookieString(const char* cookies)
{
    if (!isConfigurable("setCookieString"))
        return;
    m_options.cookie = cookies != nullptr ? cookies : "";
}

void KTHTTPRequest::setAcceptEncoding(int acceptEncoding)
{
    if (!isConfigurable("setAcceptEncoding"))
        return;
    m_options.acceptEncoding = acceptEncoding == kKTHTTPRequestAcceptEncodingDeflate ? "deflate"
                               : acceptEncoding == kKTHTTPRequestAcceptEncodingGzip  ? "gzip"
                                                                                     : "identity";
}

void KTHTTPRequest::setTimeout(int timeout)
{
    if (!isConfigurable("setTimeout"))
        return;
    m_options.connectTimeout = timeout;
    m_options.timeout = timeout;
}

void KTHTTPRequest::setDnsServer(const char* servers)
{
    if (!isConfigurable("setDnsServer"))
        return;
    // Null unsets the option, unlike in setCookieString, which stores an empty text.
    if (servers != nullptr)
        m_options.dnsServers = servers;
    else
        m_options.dnsServers.reset();
}

void KTHTTPRequest::setIpResolve(int mode)
{
    if (!isConfigurable("setIpResolve"))
        return;
    m_options.ipResolve = mode;
}

bool KTHTTPRequest::start()
{
    if (!isConfigurable("start"))
        return false;
    // Both states are set before the worker exists, because transferEnded moves m_state on only
    // from InProgress and then closes m_transferState. Set afterwards, these lines could overwrite
    // the outcome of a fast transfer.
    m_state = kKTHTTPRequestStateInProgress;
    m_transferState = kTransferBusy;
    m_maxBodySize = KTNetworkLimits::sharedLimits()->getMaxHTTPBodySize();
    // The worker captures a bare pointer, so the reference must be taken before the thread starts.
    // checkTransferEnded gives it back.
    retain();
    // The lambda owns its copy of the options, built on the calling thread, so the worker does not
    // read m_options, m_postValues or m_form.
    KTWorkerThread::detach([this, options = transferOptions()] { run(options); });
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

KTTransferOptions KTHTTPRequest::transferOptions() const
{
    KTTransferOptions options = m_options;
    options.keepCookies = true;
    // The later check wins: with both form values and form parts the fields are still filled in,
    // but the body ends as kForm. With neither, the kind chosen by setPOSTData or setPOSTFile
    // stands.
    if (!m_postValues.empty()) {
        options.fields = encodeValues(m_postValues);
        options.body = KTTransferOptions::kFields;
    }
    if (!m_form.empty()) {
        options.form = m_form;
        options.body = KTTransferOptions::kForm;
    }
    return options;
}

void KTHTTPRequest::cancel()
{
    m_delegate = nullptr;
    int state = m_state.load();
    // Races with transferEnded for the final state, and the first exchange to succeed decides. A
    // failed exchange reloads state, so the loop retries after a spurious failure and stops once
    // the worker has stored Completed or Failed. A request that has already ended keeps its state.
    while ((state == kKTHTTPRequestStateIdle || state == kKTHTTPRequestStateInProgress)
           && !m_state.compare_exchange_weak(state, kKTHTTPRequestStateCancelled)) {
    }
}

// The whole transfer (the worker thread on the desktop). The request stays
// alive (start's reference) until m_transferState is closed, the
// transfer's last touch.
void KTHTTPRequest::run(const KTTransferOptions& options)
{
    KTTransfer::Handlers handlers;
    handlers.body = [this](const char* data, size_t bytes) { return appendBody(data, bytes); };
    // Up to the first zero byte, as a C string of the line would be.
    handlers.header = [this](const char* line, size_t bytes) {
        m_responseHeaders.emplace_back(line, strnlen(line, bytes));
    };
    handlers.progress = [this](double dltotal, double dlnow, double ultotal, double ulnow) {
        m_dltotal = dltotal;
        m_dlnow = dlnow;
        m_ultotal = ultotal;
        m_ulnow = ulnow;
        // Returning false asks the transfer to stop. cancel only changes m_state, so a running
        // transfer notices it here.
        return m_state.load() != kKTHTTPRequestStateCancelled;
    };
    handlers.ended = [this](const KTTransfer::Result& result) { transferEnded(result); };
    m_transfer.run(options, std::move(handlers));
}

bool KTHTTPRequest::appendBody(const char* data, size_t bytes)
{
    // The data length never exceeds the limit, so this cannot wrap.
    if (bytes > m_maxBodySize - m_responseDataLength) {
        m_bBodyOverLimit = true;
        return false;
    }
    // The extra byte is for the terminator, which counts neither in m_responseDataLength nor
    // against the limit. With a limit of 10 and 8 bytes held, 2 more pass and need 11; 3 are
    // refused above.
    const size_t needed = m_responseDataLength + bytes + 1;
    if (needed > m_responseBufferLength) {
        const size_t length = grownLength(m_responseBufferLength, needed, m_maxBodySize);
        // On failure realloc leaves the old block valid, so the member is replaced only after the
        // check; the bytes received so far stay owned and the destructor frees them.
        char* grown = static_cast<char*>(std::realloc(m_responseBuffer, length));
        if (grown == nullptr)
            return false;
        m_responseBuffer = grown;
        m_responseBufferLength = length;
    }
    std::memcpy(m_responseBuffer + m_responseDataLength, data, bytes);
    m_responseDataLength += bytes;
    m_responseBuffer[m_responseDataLength] = 0;
    return true;
}

void KTHTTPRequest::transferEnded(const KTTransfer::Result& result)
{
    // The plain result fields are all written before m_state changes: the atomic write publishes
    // them to a main thread that sees the new state in resultsReady.
    m_responseStatusCode = static_cast<int>(result.status);
    if (!result.cookies.empty())
        m_responseCookies = result.cookies;
    m_errorCode = result.code;
    if (m_bBodyOverLimit)
        m_errorMessage = "the response body is over the limit of " + std::to_string(m_maxBodySize) + " bytes";
    else
        m_errorMessage = result.code != KTTransfer::kOK ? KTTransfer::errorText(result.code) : "";
    // A cancelled request stays cancelled: its transfer ends aborted, and
    // the listener must hear "cancelled" however soon that happens.
    int running = kKTHTTPRequestStateInProgress;
    m_state.compare_exchange_strong(running, result.code != KTTransfer::kOK ? kKTHTTPRequestStateFailed
                                                                              : kKTHTTPRequestStateCompleted);
    // Must stay last: once this is visible, checkTransferEnded may drop the reference that keeps
    // the request alive. It also publishes the results of a cancelled request, whose m_state did
    // not change above.
    m_transferState = kTransferClosed;
}

void KTHTTPRequest::update(float /*dt*/)
{
    const int state = m_state.load();
    if (state == kKTHTTPRequestStateInProgress) {
        if (m_listener != 0)
            callListener("inprogress", true);
        return;
    }
    if (m_finalReported)
        return;
    m_finalReported = true;
    // Kept alive through the calls below: unscheduling and the listener may
    // drop the other references.
    retain();
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();
    // Comes before checkTransferEnded is scheduled, as it would remove that selector too.
    scheduler->unscheduleAllForTarget(this);
    // Any value but idle means that start took a reference which must be given back. That cannot
    // happen here yet: the worker may still run after a cancel, or stand between storing m_state
    // and closing m_transferState, so the selector polls for the end.
    if (m_transferState.load() != kTransferIdle)
        scheduler->scheduleSelector(static_cast<SEL_SCHEDULE>(&KTHTTPRequest::checkTransferEnded), this, 0, false);
    // A cancelled request makes no delegate call, since cancel has cleared the pointer.
    if (m_delegate != nullptr) {
        if (state == kKTHTTPRequestStateCompleted)
            m_delegate->requestFinished(this);
        else
            m_delegate->requestFailed(this);
    }
    if (m_listener != 0)
        callListener(finalEventName(state), false);
    release();
}

// Polls until the worker has closed the transfer, then returns start's reference. That release may
// destroy the request, so nothing may follow it.
void KTHTTPRequest::checkTransferEnded(float /*dt*/)
{
    if (m_transferState.load() == kTransferBusy)
        return;
    KTDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    release();
}

void KTHTTPRequest::callListener(const char* name, bool withProgress)
{
    const KTScriptCallKind kind("an HTTP request listener");
    KTScriptEngineProtocol* engine = scriptEngine();
    if (engine == nullptr)
        return;
    if (!withProgress) {
        const KTScriptTableEntry entries[] = {
            KTScriptTableEntry::textEntry("name", name),
            KTScriptTableEntry::objectEntry("request", this, "KTHTTPRequest"),
        };
        engine->executeTableEvent(m_listener, entries, 2);
        return;
    }
    const KTScriptTableEntry entries[] = {
        KTScriptTableEntry::textEntry("name", name),
        KTScriptTableEntry::numberEntry("dltotal", m_dltotal.load()),
        KTScriptTableEntry::numberEntry("dlnow", m_dlnow.load()),
        KTScriptTableEntry::numberEntry("ultotal", m_ultotal.load()),
        KTScriptTableEntry::numberEntry("ulnow", m_ulnow.load()),
        KTScriptTableEntry::objectEntry("request", this, "KTHTTPRequest"),
    };
    engine->executeTableEvent(m_listener, entries, 6);
}

bool KTHTTPRequest::resultsReady() const
{
    // Completed and Failed come from the worker after its last result
    // write; a cancelled transfer's results wait for the worker's end.
    const int state = m_state.load();
    return state == kKTHTTPRequestStateCompleted || state == kKTHTTPRequestStateFailed
           || m_transferState.load() == kTransferClosed;
}

int KTHTTPRequest::getResponseStatusCode() const
{
    return resultsReady() ? m_responseStatusCode : 0;
}

std::string KTHTTPRequest::getResponseHeadersString() const
{
    std::string text;
    if (resultsReady())
        for (const std::string& header : m_responseHeaders)
            text += header;
    return text;
}

std::string KTHTTPRequest::getResponseString() const
{
    const char* buffer = getResponseBuffer();
    return buffer != nullptr ? std::string(buffer) : std::string();
}

const char* KTHTTPRequest::getResponseBuffer() const
{
    // Once the results are ready the buffer is no longer reallocated, so the pointer holds for as
    // long as the request lives.
    return resultsReady() ? m_responseBuffer : nullptr;
}

size_t KTHTTPRequest::getResponseDataLength() const
{
    return resultsReady() ? m_responseDataLength : 0;
}

size_t KTHTTPRequest::saveResponseData(const char* filename) const
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(filename != nullptr ? filename : "", "wb"));
    if (!file) {
        KTLog("KTHTTPRequest: cannot open %s to save the response", filename != nullptr ? filename : "");
        return 0;
    }
    // Taken through the getter, so it is 0 while the worker may still fill or move the buffer;
    // only a nonzero length lets the next line read m_responseBuffer directly.
    const size_t length = getResponseDataLength();
    if (length > 0 && std::fwrite(m_responseBuffer, 1, length, file.get()) != length) {
        KTLog("KTHTTPRequest: writing the response to %s failed", filename);
        return 0;
    }
    // Buffered bytes may be written out only at the close, so its result counts too. release gives
    // up the pointer first, so that FileCloser does not close the file a second time.
    if (std::fclose(file.release()) != 0) {
        KTLog("KTHTTPRequest: writing the response to %s failed", filename);
        return 0;
    }
    return length;
}

int KTHTTPRequest::getErrorCode() const
{
    return resultsReady() ? m_errorCode : 0;
}

std::string KTHTTPRequest::getErrorMessage() const
{
    return resultsReady() ? m_errorMessage : std::string();
}

std::string KTHTTPRequest::getCookieString() const
{
    return resultsReady() ? m_responseCookies : std::string();
}

} // namespace kite::extra
