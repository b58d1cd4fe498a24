/*
 * Answers reachability questions by asking the host on each call, and creates and starts HTTP
 * requests. Nothing is cached here, so two calls in a row may give different answers.
 */
#include "kite/network/KTNetwork.h"

#include "kite/host/Reachability.h"
#include "kite/network/KTHTTPRequest.h"

namespace kite::extra {

bool KTNetwork::isLocalWiFiAvailable()
{
    return Reachability::forLocalWiFi() != Reachability::kNotReachable;
}

bool KTNetwork::isInternetConnectionAvailable()
{
    return Reachability::forInternet() != Reachability::kNotReachable;
}

bool KTNetwork::isHostNameReachable(const char* hostName)
{
    return hostName != nullptr && Reachability::forHostName(hostName) != Reachability::kNotReachable;
}

int KTNetwork::getInternetConnectionStatus()
{
    // Any answer other than the two known links counts as not reachable.
    switch (Reachability::forInternet()) {
    case Reachability::kReachableViaWiFi:
        return kKTNetworkStatusReachableViaWiFi;
    case Reachability::kReachableViaWWAN:
        return kKTNetworkStatusReachableViaWWAN;
    default:
        return kKTNetworkStatusNotReachable;
    }
}

KTHTTPRequest* KTNetwork::createHTTPRequest(int listener, const char* url, int method)
{
    KTHTTPRequest* request = KTHTTPRequest::createWithUrl(listener, url, method);
    // A null from createWithUrl goes back to the caller unstarted, so callers must check the
    // result.
    if (request != nullptr)
        request->start();
    return request;
}

} // namespace kite::extra
