/*
 * Keeps a first-in, first-out queue of share and authorization requests, each stored with its
 * handler. share and authorize only append to it; deliverState answers the front entry, so states
 * reach requests in the order they were made.
 */
#include "kite/host/ShareKit.h"

namespace kite {

ShareKit& ShareKit::sharedInstance()
{
    static ShareKit s_kit;
    return s_kit;
}

void ShareKit::registerApp(const std::string& appKey, const std::vector<int>& platforms,
                           const PlatformStep& importStep, const PlatformStep& configurationStep)
{
    // Both steps run for one platform before the next begins: platforms {1, 997} give import 1,
    // configure 1, import 997, configure 997. An empty step is skipped.
    m_sAppKey = appKey;
    for (int platform : platforms) {
        if (importStep)
            importStep(platform);
        if (configurationStep)
            configurationStep(platform);
    }
}

void ShareKit::share(int platformType, const ShareParameters& parameters, StateHandler handler)
{
    m_pending.push_back(Pending{Request{platformType, parameters, {}}, std::move(handler)});
}

void ShareKit::authorize(int platformType, const std::vector<std::string>& scopes, StateHandler handler)
{
    m_pending.push_back(Pending{Request{platformType, {}, scopes}, std::move(handler)});
}

std::vector<ShareKit::Request> ShareKit::pendingRequests() const
{
    std::vector<Request> requests;
    for (const Pending& pending : m_pending)
        requests.push_back(pending.request);
    return requests;
}

bool ShareKit::deliverState(int state, const User& user, const std::string& error)
{
    if (m_pending.empty())
        return false;
    // The handler may start the next request: it runs from a copy.
    StateHandler handler = m_pending.front().handler;
    // kBegin leaves the request in front, so the same handler also hears the final state. A final
    // state removes it before the handler runs, so a nested deliverState reaches the next request.
    if (state != kBegin)
        m_pending.erase(m_pending.begin());
    if (handler)
        handler(state, user, error);
    return true;
}

void ShareKit::reset()
{
    m_sAppKey.clear();
    m_platforms.clear();
    m_cancelledAuthorizations.clear();
    // Waiting handlers are dropped without being called.
    m_pending.clear();
}

} // namespace kite
