/*
 * Carries out one HTTP request on the calling thread with a libcurl handle made for that run.
 * run() turns the options into handle settings, attaches static callbacks that forward headers,
 * body bytes and progress to the caller's handlers, performs the transfer and reads the result
 * back. The callbacks get a pointer to run()'s own copy of the handlers, so it is valid only until
 * run() returns. The handle is released before the ended handler is called, and nothing of the
 * object is touched after that.
 */
#include "kite/network/KTTransfer.h"

#include "kite/network/KTTLSSettings.h"

#include <curl/curl.h>

#include <memory>

namespace kite {

namespace {

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

size_t onBody(char* data, size_t size, size_t count, void* userData)
{
    const size_t bytes = size * count;
    // libcurl takes a count other than the one it passed as a failure, so 0 for a non-empty piece
    // ends the transfer with CURLE_WRITE_ERROR (23).
    return static_cast<KTTransfer::Handlers*>(userData)->body(data, bytes) ? bytes : 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* userData)
{
    const size_t bytes = size * count;
    auto* handlers = static_cast<KTTransfer::Handlers*>(userData);
    // This handler is optional and has no say in the transfer: the full count is returned either
    // way.
    if (handlers->header)
        handlers->header(data, bytes);
    return bytes;
}

// The header-only request's header text is not kept as a body.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

int onProgress(void* userData, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    const bool goOn = static_cast<KTTransfer::Handlers*>(userData)->progress(
        static_cast<double>(dltotal), static_cast<double>(dlnow), static_cast<double>(ultotal),
        static_cast<double>(ulnow));
    // The senses are opposite: the handler's true means go on, while libcurl aborts on any
    // non-zero value, with code 42.
    return goOn ? 0 : 1;
}

// libcurl's context hook (the transfer's thread): the extra CAs join the
// bundle.
CURLcode onSSLContext(CURL* /*curl*/, void* sslContext, void* settings)
{
    // The result is not passed on: when the extra file fails to load, the handshake goes ahead
    // with the bundle and peer checks still apply.
    static_cast<KTTLSSettings*>(settings)->addExtraCAs(sslContext);
    return CURLE_OK;
}

// Peer and host name checks, trusting the system's bundle and the extra
// file of the settings. Nothing turns verification off.
void verifyPeers(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, KTTLSSettings::kSystemCABundle);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSSLContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, KTTLSSettings::sharedSettings());
}

curl_mime* makeForm(CURL* curl, const std::vector<KTFormPart>& parts)
{
    curl_mime* form = curl_mime_init(curl);
    for (const KTFormPart& part : parts) {
        curl_mimepart* mimePart = curl_mime_addpart(form);
        curl_mime_name(mimePart, part.name.c_str());
        if (part.filePath)
            curl_mime_filedata(mimePart, part.filePath->c_str());
        else
            curl_mime_data(mimePart, part.data.data(), part.data.size());
        // Must follow curl_mime_filedata, which sets the part's file name from the path: a file
        // "/tmp/u1.dat" with fileName "photo.png" is sent as "photo.png".
        if (part.fileName)
            curl_mime_filename(mimePart, part.fileName->c_str());
        if (!part.contentType.empty())
            curl_mime_type(mimePart, part.contentType.c_str());
    }
    return form;
}

void setRequest(CURL* curl, const KTTransferOptions& options)
{
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    // Keeps libcurl from using signals for timeouts, which is not safe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (options.userAgent)
        curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent->c_str());
    if (options.connectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeout);
    if (options.timeout > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout);
    if (options.followRedirects)
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    if (options.failOnError)
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    if (options.freshConnect)
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    if (options.resumeFrom > 0)
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(options.resumeFrom));
    if (options.cookie)
        curl_easy_setopt(curl, CURLOPT_COOKIE, options.cookie->c_str());
    // This option turns on libcurl's cookie engine; without it cookieLines would find nothing to
    // read back.
    if (options.keepCookies)
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (options.acceptEncoding)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, options.acceptEncoding->c_str());
    if (options.dnsServers)
        curl_easy_setopt(curl, CURLOPT_DNS_SERVERS, options.dnsServers->c_str());
    if (options.ipResolve != 0)
        curl_easy_setopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(options.ipResolve));
    if (!options.protocols.empty()) {
        // The first option covers the URL itself, the second its redirects. With "https" in both,
        // a redirect to http fails instead of being followed.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.protocols.c_str());
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, options.protocols.c_str());
    }
    verifyPeers(curl);
    if (options.headerOnly) {
        // This sends the header text to the write callback as well, which is why run() installs
        // discard when there is no body handler.
        curl_easy_setopt(curl, CURLOPT_HEADER, 1L);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
    // A form transfer with post set passes here too; run() sets CURLOPT_MIMEPOST afterwards, and
    // the later option decides the body.
    if (options.post || options.body == KTTransferOptions::kFields) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size must be set before the copy. Otherwise libcurl measures the text up to its
        // first zero byte, and raw bytes such as 'a', 0, 'b' would be sent as one byte instead of
        // three.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.fields.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, options.fields.c_str());
    }
}

std::string cookieLines(CURL* curl)
{
    std::string lines;
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies != nullptr) {
        for (curl_slist* entry = cookies; entry != nullptr; entry = entry->next)
            lines.append(entry->data).append("\n");
        // libcurl hands this list over to the caller, who must free it.
        curl_slist_free_all(cookies);
    }
    return lines;
}

} // namespace

// Empty here because run() blocks and leaves no fetch to keep track of.
struct KTTransfer::Fetch {};

KTTransfer::~KTTransfer() = default;

void KTTransfer::run(const KTTransferOptions& options, Handlers handlers)
{
    Result result;
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    // Even this failure is reported through the ended handler, so the owner hears an end for each
    // run.
    if (!curl) {
        result.code = CURLE_FAILED_INIT;
        handlers.ended(result);
        return;
    }
    setRequest(curl.get(), options);
    std::unique_ptr<curl_mime, MimeFree> form;
    if (options.body == KTTransferOptions::kForm) {
        form.reset(makeForm(curl.get(), options.form));
        curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
    }
    std::unique_ptr<curl_slist, ListFree> headers;
    // curl_slist_append returns the head of the list, so ownership is let go for the call and
    // taken up again with its result. With no headers the pointer stays null.
    for (const std::string& header : options.headers)
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // An ordinary download needs this handler: without a write function libcurl writes the body to
    // standard output.
    if (handlers.body) {
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &handlers);
    } else if (options.headerOnly) {
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
    }
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &handlers);
    if (handlers.progress) {
        // libcurl's progress calls are off by default; 0 turns them on.
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &handlers);
    }
    result.code = curl_easy_perform(curl.get());

    // Read after failures too: with failOnError a 404 gives code 22 and status 404, while a
    // refused connection leaves status 0.
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        result.contentLength = static_cast<double>(length);
    if (options.keepCookies)
        result.cookies = cookieLines(curl.get());
    // The handle still refers to the form and the header list, so it has to go before them.
    curl.reset();
    form.reset();
    headers.reset();
    handlers.ended(result);
}

std::string KTTransfer::errorText(int code)
{
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

} // namespace kite
