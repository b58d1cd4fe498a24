#include "kite/network/KTHTTPRequest.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTHTTPRequestDelegate.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTTLSSettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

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

// The url-encoded body of the form values: key=value& for each, in key
// order, the last ampersand kept.
std::string encodeValues(CURL* curl, const std::map<std::string, std::string>& values)
{
    std::string body;
    for (const auto& [key, value] : values) {
        char* escapedKey = curl_easy_escape(curl, key.data(), static_cast<int>(key.size()));
        char* escapedValue = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
        body.append(escapedKey != nullptr ? escapedKey : "").append("=");
        body.append(escapedValue != nullptr ? escapedValue : "").append("&");
        curl_free(escapedKey);
        curl_free(escapedValue);
    }
    return body;
}

// The buffer length for at least `needed` bytes: doubling keeps a large
// body's copying linear in its size, and the limit's bytes (with the zero
// byte after them) are the most a buffer ever needs.
size_t grownLength(size_t current, size_t needed, size_t maxBodySize)
{
    const size_t most = maxBodySize < std::numeric_limits<size_t>::max() ? maxBodySize + 1 : maxBodySize;
    size_t length = std::max(current, kBufferStep);
    while (length < needed && length < most)
        length *= 2;
    return std::max(std::min(length, most), needed);
}

} // namespace

struct KTHTTPRequestCallbacks
{
    static size_t onBody(char* data, size_t size, size_t count, void* userData)
    {
        auto* request = static_cast<KTHTTPRequest*>(userData);
        const size_t bytes = size * count;
        // The data length never exceeds the limit, so this cannot wrap.
        if (bytes > request->m_maxBodySize - request->m_responseDataLength) {
            request->m_bBodyOverLimit = true;
            return 0; // libcurl then ends the transfer with a write error
        }
        const size_t needed = request->m_responseDataLength + bytes + 1;
        if (needed > request->m_responseBufferLength) {
            const size_t length = grownLength(request->m_responseBufferLength, needed, request->m_maxBodySize);
            char* grown = static_cast<char*>(std::realloc(request->m_responseBuffer, length));
            if (grown == nullptr)
                return 0; // libcurl then ends the transfer with a write error
            request->m_responseBuffer = grown;
            request->m_responseBufferLength = length;
        }
        std::memcpy(request->m_responseBuffer + request->m_responseDataLength, data, bytes);
        request->m_responseDataLength += bytes;
        request->m_responseBuffer[request->m_responseDataLength] = 0;
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* userData)
    {
        const size_t bytes = size * count;
        // Up to the first zero byte, as a C string of the line would be.
        auto* request = static_cast<KTHTTPRequest*>(userData);
        request->m_responseHeaders.emplace_back(data, strnlen(data, bytes));
        return bytes;
    }

    static int onProgress(void* userData, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow)
    {
        auto* request = static_cast<KTHTTPRequest*>(userData);
        request->m_dltotal = static_cast<double>(dltotal);
        request->m_dlnow = static_cast<double>(dlnow);
        request->m_ultotal = static_cast<double>(ultotal);
        request->m_ulnow = static_cast<double>(ulnow);
        return request->m_state.load() == kKTHTTPRequestStateCancelled ? 1 : 0;
    }
};

KTHTTPRequest* KTHTTPRequest::createWithUrl(KTHTTPRequestDelegate* delegate, const char* url, int method)
{
    auto* request = new KTHTTPRequest(delegate, 0);
    return ktAutoreleasedIf(request, request->init(url, method));
}

KTHTTPRequest* KTHTTPRequest::createWithUrl(int listener, const char* url, int method)
{
    auto* request = new KTHTTPRequest(nullptr, listener);
    return ktAutoreleasedIf(request, request->init(url, method));
}

KTHTTPRequest::KTHTTPRequest(KTHTTPRequestDelegate* delegate, int listener)
    : m_delegate(delegate), m_listener(listener)
{
}

bool KTHTTPRequest::init(const char* url, int method)
{
    m_curl = curl_easy_init();
    if (m_curl == nullptr) {
        KTLog("KTHTTPRequest: no transfer handle");
        return false;
    }
    curl_easy_setopt(m_curl, CURLOPT_URL, url != nullptr ? url : "");
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, "libcurl");
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kDefaultTimeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, kDefaultTimeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    KTTLSSettings::sharedSettings()->configureTransfer(m_curl);
    if (method == kKTHTTPRequestMethodPOST) {
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, "");
    }
    return true;
}

KTHTTPRequest::~KTHTTPRequest()
{
    m_state = kKTHTTPRequestStateCleared;
    m_responseDataLength = 0;
    m_responseBufferLength = 0;
    m_postDataLength = 0;
    std::free(m_postData);
    std::free(m_responseBuffer);
    // The worker cleans the handle up when it ran; here it never did.
    if (m_curl != nullptr)
        curl_easy_cleanup(m_curl);
    freeForms();
    if (m_listener != 0) {
        if (KTScriptEngineProtocol* engine = scriptEngine())
            engine->removeScriptHandler(m_listener);
    }
}

void KTHTTPRequest::freeForms()
{
    curl_mime_free(m_form);
    curl_mime_free(m_fileForm);
    m_form = nullptr;
    m_fileForm = nullptr;
}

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
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
}

void KTHTTPRequest::addRequestHeader(const char* header)
{
    if (!isConfigurable("addRequestHeader"))
        return;
    m_requestHeaders.emplace_back(header != nullptr ? header : "");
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
    m_postValues.clear();
    if (data == nullptr)
        return;
    const size_t size = length > 0 ? length : std::strlen(data);
    if (size == 0)
        return;
    std::free(m_postData);
    m_postData = static_cast<char*>(std::calloc(size + 1, 1));
    if (m_postData == nullptr) {
        m_postDataLength = 0;
        KTLog("KTHTTPRequest: no memory for a body of %zu bytes", size);
        return;
    }
    std::memcpy(m_postData, data, size);
    m_postDataLength = size;
    curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, m_postData);
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
}

void KTHTTPRequest::setPOSTFile(const char* fileName, const char* filePath)
{
    if (!isConfigurable("setPOSTFile"))
        return;
    m_postValues.clear();
    curl_mime_free(m_fileForm);
    m_fileForm = curl_mime_init(m_curl);
    curl_mimepart* upload = curl_mime_addpart(m_fileForm);
    curl_mime_name(upload, "upload");
    curl_mime_filedata(upload, filePath != nullptr ? filePath : "");
    curl_mime_filename(upload, fileName != nullptr ? fileName : "");
    curl_mime_type(upload, "audio/amr");
    curl_mimepart* submit = curl_mime_addpart(m_fileForm);
    curl_mime_name(submit, "submit");
    curl_mime_data(submit, "Upload", CURL_ZERO_TERMINATED);
    curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, m_fileForm);
}

void KTHTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType)
{
    if (!isConfigurable("addFormFile"))
        return;
    if (m_form == nullptr)
        m_form = curl_mime_init(m_curl);
    curl_mimepart* part = curl_mime_addpart(m_form);
    curl_mime_name(part, name != nullptr ? name : "");
    curl_mime_filedata(part, filePath != nullptr ? filePath : "");
    curl_mime_type(part, contentType != nullptr ? contentType : "application/octet-stream");
}

void KTHTTPRequest::addFormContents(const char* name, const char* value)
{
    if (!isConfigurable("addFormContents"))
        return;
    if (m_form == nullptr)
        m_form = curl_mime_init(m_curl);
    curl_mimepart* part = curl_mime_addpart(m_form);
    curl_mime_name(part, name != nullptr ? name : "");
    curl_mime_data(part, value != nullptr ? value : "", CURL_ZERO_TERMINATED);
}

void KTHTTPRequest::setCookieString(const char* cookies)
{
    if (!isConfigurable("setCookieString"))
        return;
    curl_easy_setopt(m_curl, CURLOPT_COOKIE, cookies != nullptr ? cookies : "");
}

void KTHTTPRequest::setAcceptEncoding(int acceptEncoding)
{
    if (!isConfigurable("setAcceptEncoding"))
        return;
    const char* encoding = acceptEncoding == kKTHTTPRequestAcceptEncodingDeflate ? "deflate"
                           : acceptEncoding == kKTHTTPRequestAcceptEncodingGzip  ? "gzip"
                                                                                 : "identity";
    curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, encoding);
}

void KTHTTPRequest::setTimeout(int timeout)
{
    if (!isConfigurable("setTimeout"))
        return;
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
}

void KTHTTPRequest::setDnsServer(const char* servers)
{
    if (!isConfigurable("setDnsServer"))
        return;
    curl_easy_setopt(m_curl, CURLOPT_DNS_SERVERS, servers);
}

void KTHTTPRequest::setIpResolve(int mode)
{
    if (!isConfigurable("setIpResolve"))
        return;
    curl_easy_setopt(m_curl, CURLOPT_IPRESOLVE, static_cast<long>(mode));
}

bool KTHTTPRequest::start()
{
    if (!isConfigurable("start"))
        return false;
    m_state = kKTHTTPRequestStateInProgress;
    m_transferState = kTransferBusy;
    m_maxBodySize = KTNetworkLimits::sharedLimits()->getMaxHTTPBodySize();
    retain();
    curl_easy_setopt(m_curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, KTHTTPRequestCallbacks::onBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, KTHTTPRequestCallbacks::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, KTHTTPRequestCallbacks::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, "");
    std::thread(&KTHTTPRequest::run, this).detach();
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

void KTHTTPRequest::cancel()
{
    m_delegate = nullptr;
    int state = m_state.load();
    while ((state == kKTHTTPRequestStateIdle || state == kKTHTTPRequestStateInProgress)
           && !m_state.compare_exchange_weak(state, kKTHTTPRequestStateCancelled)) {
    }
}

// Worker thread: the whole transfer. The request stays alive (start's
// reference) until m_transferState is closed, the worker's last touch.
void KTHTTPRequest::run()
{
    if (!m_postValues.empty()) {
        const std::string body = encodeValues(m_curl, m_postValues);
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        // The size of an earlier raw body would otherwise cut this one.
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : m_requestHeaders)
        headers = curl_slist_append(headers, header.c_str());
    if (m_form != nullptr)
        curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, m_form);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(m_curl);

    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    m_responseStatusCode = static_cast<int>(status);
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(m_curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies != nullptr) {
        m_responseCookies.clear();
        for (curl_slist* entry = cookies; entry != nullptr; entry = entry->next)
            m_responseCookies.append(entry->data).append("\n");
        curl_slist_free_all(cookies);
    }
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    freeForms();
    curl_slist_free_all(headers);

    m_errorCode = code;
    if (m_bBodyOverLimit)
        m_errorMessage = "the response body is over the limit of " + std::to_string(m_maxBodySize) + " bytes";
    else
        m_errorMessage = code != CURLE_OK ? curl_easy_strerror(code) : "";
    m_state = code != CURLE_OK ? kKTHTTPRequestStateFailed : kKTHTTPRequestStateCompleted;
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
    scheduler->unscheduleAllForTarget(this);
    if (m_transferState.load() != kTransferIdle)
        scheduler->scheduleSelector(static_cast<SEL_SCHEDULE>(&KTHTTPRequest::checkTransferEnded), this, 0, false);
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
    const size_t length = getResponseDataLength();
    if (length > 0 && std::fwrite(m_responseBuffer, 1, length, file.get()) != length) {
        KTLog("KTHTTPRequest: writing the response to %s failed", filename);
        return 0;
    }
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
