#pragma once
// Network services for scripts and native code, all static: reachability
// questions (answered at once by the host, nothing is monitored) and the
// factory of script HTTP requests.

namespace kite::extra {

class KTHTTPRequest;

enum {
    kKTNetworkStatusNotReachable = 0,
    kKTNetworkStatusReachableViaWiFi = 1,
    kKTNetworkStatusReachableViaWWAN = 2,
};

class KTNetwork
{
public:
    /// The link-local network 169.254.0.0 is reachable.
    static bool isLocalWiFiAvailable();
    /// The internet in general (the zero address) is reachable.
    static bool isInternetConnectionAvailable();
    /// The named host resolves and is reachable; false for null. Blocks
    /// while the name resolves.
    static bool isHostNameReachable(const char* hostName);
    /// One of the kKTNetworkStatus constants, for the internet in general.
    static int getInternetConnectionStatus();

    /// A request with a script listener (handler id), started at once;
    /// autoreleased (the transfer keeps it alive until its worker ends).
    static KTHTTPRequest* createHTTPRequest(int listener, const char* url, int method = 0);
};

} // namespace kite::extra
