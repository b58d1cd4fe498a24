#pragma once
// Network services for scripts and native code, all static.

namespace kite::extra {

class KTHTTPRequest;

class KTNetwork
{
public:
    /// A request with a script listener (handler id), started at once;
    /// autoreleased (the transfer keeps it alive until its worker ends).
    static KTHTTPRequest* createHTTPRequest(int listener, const char* url, int method = 0);
};

} // namespace kite::extra
