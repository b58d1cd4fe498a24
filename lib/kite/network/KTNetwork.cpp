#include "kite/network/KTNetwork.h"

#include "kite/network/KTHTTPRequest.h"

namespace kite::extra {

KTHTTPRequest* KTNetwork::createHTTPRequest(int listener, const char* url, int method)
{
    KTHTTPRequest* request = KTHTTPRequest::createWithUrl(listener, url, method);
    if (request != nullptr)
        request->start();
    return request;
}

} // namespace kite::extra
