#pragma once
// The native listener of an HTTP request: told once, on the main thread,
// how the request ended.

namespace kite::extra {

class KTHTTPRequest;

class KTHTTPRequestDelegate
{
public:
    virtual ~KTHTTPRequestDelegate() = default;
    /// The transfer ended without a transfer error (whatever the HTTP status).
    virtual void requestFinished(KTHTTPRequest* request) = 0;
    /// The transfer failed or was cancelled.
    virtual void requestFailed(KTHTTPRequest* request) = 0;
};

} // namespace kite::extra
