#pragma once
// What one HTTP transfer asks for, as plain data: the request (URL, method,
// headers, body) and how the transfer behaves (time limits, redirects, what
// counts as a failure). KTTransfer carries it out with the platform's HTTP
// client; the callers fill it in on the thread that starts the transfer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kite {

/// One part of a multipart/form-data body: a value, or a file's bytes.
struct KTFormPart
{
    std::string name;
    /// The value's bytes, unless filePath is set.
    std::string data;
    /// The file sent; its name goes with it as the part's file name unless
    /// fileName is set.
    std::optional<std::string> filePath;
    std::optional<std::string> fileName;
    /// The part's Content-Type; none when empty.
    std::string contentType;
};

struct KTTransferOptions
{
    enum Body { kNoBody = 0, kFields = 1, kForm = 2 };

    std::string url;
    /// POST (with the body below, empty unless set); GET otherwise.
    bool post = false;
    /// HEAD: the response's headers only.
    bool headerOnly = false;
    /// Which body is sent: `fields` (url-encoded values or raw bytes, sent
    /// as application/x-www-form-urlencoded unless a header says otherwise)
    /// or the multipart `form`.
    int body = kNoBody;
    std::string fields;
    std::vector<KTFormPart> form;
    /// Whole header lines ("Name: value").
    std::vector<std::string> headers;
    std::optional<std::string> userAgent;
    std::optional<std::string> cookie;
    /// The Accept-Encoding asked for; the body arrives decoded.
    std::optional<std::string> acceptEncoding;
    std::optional<std::string> dnsServers;
    /// 0 any address family, 1 IPv4 only, 2 IPv6 only.
    int ipResolve = 0;
    /// Seconds until the response must have begun, and until the whole
    /// transfer must have ended; 0 = the client's defaults.
    long connectTimeout = 0;
    long timeout = 0;
    bool followRedirects = false;
    /// A status of 400 or above fails the transfer (kHTTPError) and no body
    /// is delivered.
    bool failOnError = false;
    /// No connection an earlier transfer left open is reused.
    bool freshConnect = false;
    /// The cookies the response sets are read back into the result.
    bool keepCookies = false;
    /// The body from this byte on (a range request).
    int64_t resumeFrom = 0;
    /// The schemes the URL and its redirects may use ("https" or
    /// "https,http"); empty for any the client knows.
    std::string protocols;
};

} // namespace kite
