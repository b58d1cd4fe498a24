// The browser's form of the transfer: emscripten_fetch (an XMLHttpRequest
// underneath), driven by the page's event loop. The browser owns TLS,
// cookies, name resolution, redirects and CORS: the options about those
// have no effect here. A ticker on the page's timers gives the owner its
// progress calls (and with them the chance to cancel) and enforces the
// time limits, which the browser's own timeout could not tell apart from a
// refused connection.

#include "kite/network/KTTransfer.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <utility>

// The running request's XMLHttpRequest is aborted before its fetch is
// closed: closing alone leaves it running, writing into the freed fetch.
EM_JS(void, kite_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr)
        xhr.abort();
});

// What libcurl would refuse the URL for before connecting: 0 none, 3 a
// malformed or missing URL, 1 a scheme that is not http(s) or not among
// the allowed ones (a comma-separated list; empty for any).
EM_JS(int, kite_fetch_url_problem, (const char* url, const char* allowed), {
    var text = UTF8ToString(url);
    if (!text)
        return 3;
    var parsed;
    try {
        parsed = new URL(text, location.href);
    } catch (e) {
        return 3;
    }
    var scheme = parsed.protocol.slice(0, -1);
    var schemes = UTF8ToString(allowed);
    if (scheme !== "http" && scheme !== "https")
        return 1;
    return schemes && schemes.split(",").indexOf(scheme) < 0 ? 1 : 0;
});

namespace kite {

namespace {

constexpr double kTickMilliseconds = 100;
constexpr unsigned short kHeadersReceived = 2;
constexpr unsigned short kDone = 4;

// The request headers the browser sets itself and refuses from a page.
bool isBrowsersHeader(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kNames[] = {
        "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
        "connection", "content-length", "cookie", "cookie2", "date", "dnt", "expect", "host", "keep-alive",
        "origin", "referer", "set-cookie", "te", "trailer", "transfer-encoding", "upgrade", "user-agent", "via",
    };
    for (const char* known : kNames)
        if (name == known)
            return true;
    return name.rfind("proxy-", 0) == 0 || name.rfind("sec-", 0) == 0;
}

bool hasHeader(const std::vector<std::pair<std::string, std::string>>& headers, const char* name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto& header) { return strcasecmp(header.first.c_str(), name) == 0; });
}

// A name or file name in the part's header: the characters that would end
// it are escaped as browsers escape them.
std::string quoted(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

struct KTTransfer::Fetch
{
    /// The owner's pointer to this state, cleared when it ends.
    Fetch** slot = nullptr;
    Handlers handlers;
    emscripten_fetch_t* fetch = nullptr;
    long ticker = 0;
    double startedAt = 0;
    long connectTimeout = 0;
    long timeout = 0;
    bool failOnError = false;
    int64_t resumeFrom = 0;
    double upload = 0;
    double dltotal = 0;
    double dlnow = 0;
    /// Kept while the request runs: the fetch points at them.
    std::string body;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headerPointers;
    /// Inside emscripten_fetch: an end reported there waits until it
    /// returns, when the fetch is known.
    bool starting = false;
    std::optional<KTTransfer::Result> endWhileStarting;
};

namespace {

using Fetch = KTTransfer::Fetch;

// Ends the transfer: the fetch (aborted when still running) and the ticker
// go, then the handlers hear the end. The transfer may be run again, or
// destroyed, from the handler.
void finish(Fetch* state, KTTransfer::Result result)
{
    if (state->starting) {
        state->endWhileStarting = result;
        return;
    }
    if (state->ticker != 0)
        emscripten_clear_interval(state->ticker);
    if (state->fetch != nullptr) {
        if (state->fetch->readyState != kDone) {
            kite_fetch_abort(state->fetch->id);
            state->fetch->readyState = kDone;
        }
        emscripten_fetch_close(state->fetch);
    }
    KTTransfer::Handlers handlers = std::move(state->handlers);
    *state->slot = nullptr;
    delete state;
    if (handlers.ended)
        handlers.ended(result);
}

// Ends the transfer without a word to its handlers.
void abandon(Fetch* state)
{
    state->handlers = {};
    finish(state, KTTransfer::Result{});
}

KTTransfer::Result failure(int code, long status = 0)
{
    KTTransfer::Result result;
    result.code = code;
    result.status = status;
    return result;
}

bool reportProgress(Fetch* state)
{
    if (!state->handlers.progress)
        return true;
    return state->handlers.progress(state->dltotal, state->dlnow, state->upload,
                                    state->fetch->readyState >= kHeadersReceived ? state->upload : 0);
}

void onTick(void* userData)
{
    auto* state = static_cast<Fetch*>(userData);
    const double seconds = (emscripten_get_now() - state->startedAt) / 1000;
    const bool started = state->fetch->readyState >= kHeadersReceived;
    if ((state->timeout > 0 && seconds >= state->timeout)
        || (!started && state->connectTimeout > 0 && seconds >= state->connectTimeout)) {
        finish(state, failure(KTTransfer::kTimedOut));
        return;
    }
    if (!reportProgress(state))
        finish(state, failure(KTTransfer::kAborted));
}

void onProgress(emscripten_fetch_t* fetch)
{
    auto* state = static_cast<Fetch*>(fetch->userData);
    state->fetch = fetch;
    state->dltotal = static_cast<double>(fetch->totalBytes);
    state->dlnow = static_cast<double>(fetch->dataOffset + fetch->numBytes);
}

// The header lines as libcurl gives them: the status line, each header,
// and the empty line that ends them.
std::string headerText(emscripten_fetch_t* fetch)
{
    std::string text = "HTTP/1.1 " + std::to_string(fetch->status);
    if (fetch->statusText[0] != 0)
        text.append(" ").append(fetch->statusText);
    text += "\r\n";
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length > 0) {
        std::string headers(length, '\0');
        emscripten_fetch_get_response_headers(fetch, headers.data(), length);
        headers.resize(std::strlen(headers.c_str()));
        text += headers;
    }
    return text + "\r\n";
}

double contentLength(const std::string& headers)
{
    size_t lineStart = 0;
    while (lineStart < headers.size()) {
        const size_t lineEnd = headers.find('\n', lineStart);
        const std::string line = headers.substr(lineStart, lineEnd - lineStart);
        if (strncasecmp(line.c_str(), "content-length:", 15) == 0)
            return std::strtod(line.c_str() + 15, nullptr);
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return -1;
}

// A response arrived (whatever its status): headers, the final progress,
// the body, the end.
void onResponse(emscripten_fetch_t* fetch)
{
    auto* state = static_cast<Fetch*>(fetch->userData);
    state->fetch = fetch;
    const long status = fetch->status;
    const std::string headers = headerText(fetch);
    if (state->handlers.header) {
        size_t lineStart = 0;
        while (lineStart < headers.size()) {
            const size_t lineEnd = std::min(headers.find('\n', lineStart), headers.size() - 1);
            state->handlers.header(headers.data() + lineStart, lineEnd + 1 - lineStart);
            lineStart = lineEnd + 1;
        }
    }
    if (state->failOnError && status >= 400) {
        finish(state, failure(KTTransfer::kHTTPError, status));
        return;
    }
    // A range asked for and the whole body sent instead: appending it
    // would corrupt the file.
    if (state->resumeFrom > 0 && status == 200) {
        finish(state, failure(KTTransfer::kRangeError, status));
        return;
    }
    state->dlnow = static_cast<double>(fetch->numBytes);
    state->dltotal = std::max(state->dltotal, state->dlnow);
    if (!reportProgress(state)) {
        finish(state, failure(KTTransfer::kAborted, status));
        return;
    }
    if (state->handlers.body && fetch->numBytes > 0
        && !state->handlers.body(fetch->data, static_cast<size_t>(fetch->numBytes))) {
        finish(state, failure(KTTransfer::kWriteError, status));
        return;
    }
    KTTransfer::Result result;
    result.status = status;
    result.contentLength = contentLength(headers);
    finish(state, result);
}

void onError(emscripten_fetch_t* fetch)
{
    // A status means an answer the browser counts as an error (4xx, 5xx);
    // none means no answer: refused, unreachable, or not allowed by CORS,
    // which the browser does not tell apart.
    if (fetch->status != 0 && fetch->status != static_cast<unsigned short>(-1)) {
        onResponse(fetch);
        return;
    }
    auto* state = static_cast<Fetch*>(fetch->userData);
    state->fetch = fetch;
    finish(state, failure(KTTransfer::kCouldntConnect));
}

// The multipart body of the parts, false when a file cannot be read.
bool formBody(const std::vector<KTFormPart>& parts, const std::string& boundary, std::string& body)
{
    for (const KTFormPart& part : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(part.name) + "\"";
        std::string bytes = part.data;
        if (part.filePath) {
            const std::string fileName = part.fileName ? *part.fileName : baseName(*part.filePath);
            body += "; filename=\"" + quoted(fileName) + "\"";
            if (!readFile(*part.filePath, bytes))
                return false;
        } else if (part.fileName) {
            body += "; filename=\"" + quoted(*part.fileName) + "\"";
        }
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + bytes + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return true;
}

} // namespace

// A transfer still running ends unheard.
KTTransfer::~KTTransfer()
{
    if (m_pFetch != nullptr)
        abandon(m_pFetch);
}

void KTTransfer::run(const KTTransferOptions& options, Handlers handlers)
{
    if (m_pFetch != nullptr)
        abandon(m_pFetch);
    auto* state = new Fetch;
    state->slot = &m_pFetch;
    m_pFetch = state;
    state->handlers = std::move(handlers);
    state->connectTimeout = options.connectTimeout;
    state->timeout = options.timeout;
    state->failOnError = options.failOnError;
    state->resumeFrom = options.resumeFrom;
    if (const int problem = kite_fetch_url_problem(options.url.c_str(), options.protocols.c_str())) {
        finish(state, failure(problem));
        return;
    }

    std::vector<std::pair<std::string, std::string>> headers;
    for (const std::string& line : options.headers) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        const std::string name = line.substr(0, colon);
        const size_t valueStart = line.find_first_not_of(" \t", colon + 1);
        // "Name:" alone takes a header out in libcurl; the page has none to take.
        if (valueStart == std::string::npos || isBrowsersHeader(name))
            continue;
        headers.emplace_back(name, line.substr(valueStart));
    }
    if (options.body == KTTransferOptions::kForm) {
        const std::string boundary = "------------------------kite" + std::to_string(reinterpret_cast<uintptr_t>(state));
        if (!formBody(options.form, boundary, state->body)) {
            finish(state, failure(kReadError));
            return;
        }
        headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    } else if (options.post || options.body == KTTransferOptions::kFields) {
        state->body = options.fields;
        if (!hasHeader(headers, "Content-Type"))
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    if (options.resumeFrom > 0)
        headers.emplace_back("Range", "bytes=" + std::to_string(options.resumeFrom) + "-");
    for (const auto& [name, value] : headers) {
        state->headerTexts.push_back(name);
        state->headerTexts.push_back(value);
    }
    for (const std::string& text : state->headerTexts)
        state->headerPointers.push_back(text.c_str());
    state->headerPointers.push_back(nullptr);
    state->upload = static_cast<double>(state->body.size());

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    const char* method = options.headerOnly ? "HEAD" : (options.post || options.body != KTTransferOptions::kNoBody) ? "POST" : "GET";
    std::strcpy(attributes.requestMethod, method);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.userData = state;
    attributes.onsuccess = onResponse;
    attributes.onerror = onError;
    attributes.onprogress = onProgress;
    attributes.requestHeaders = state->headerPointers.data();
    attributes.requestData = state->body.data();
    attributes.requestDataSize = state->body.size();
    state->startedAt = emscripten_get_now();
    state->ticker = emscripten_set_interval(onTick, kTickMilliseconds, state);
    state->starting = true;
    state->fetch = emscripten_fetch(&attributes, options.url.c_str());
    state->starting = false;
    if (state->fetch == nullptr)
        finish(state, failure(kFailedInit));
    else if (state->endWhileStarting)
        finish(state, *state->endWhileStarting);
}

std::string KTTransfer::errorText(int code)
{
    // libcurl's own texts for the codes a page reports.
    switch (code) {
    case kOK:
        return "No error";
    case kUnsupportedProtocol:
        return "Unsupported protocol";
    case kFailedInit:
        return "Failed initialization";
    case kURLMalformat:
        return "URL using bad/illegal format or missing URL";
    case kCouldntConnect:
        return "Couldn't connect to server";
    case kHTTPError:
        return "HTTP response code said error";
    case kWriteError:
        return "Failed writing received data to disk/application";
    case kReadError:
        return "Failed to open/read local data from file/application";
    case kTimedOut:
        return "Timeout was reached";
    case kRangeError:
        return "Requested range was not delivered by the server";
    case kAborted:
        return "Operation was aborted by an application callback";
    default:
        return "Unknown error";
    }
}

} // namespace kite
