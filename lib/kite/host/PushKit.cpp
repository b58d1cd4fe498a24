/*
 * Records requests as flags and counts, and runs callbacks on the caller's stack before returning.
 */
#include "kite/host/PushKit.h"

#include <cstdio>

namespace kite {

PushKit& PushKit::sharedInstance()
{
    static PushKit s_kit;
    return s_kit;
}

void PushKit::start(const std::string& accessId, const std::string& accessKey)
{
    m_bStarted = !accessId.empty() && !accessKey.empty();
}

std::string PushKit::registerDevice(const std::string& deviceToken, const std::function<void()>& success)
{
    ++m_nRegisteredDevices;
    std::string text;
    // Unsigned, so that a byte such as 0x80 prints as "80"; a negative char would widen to
    // "ffffff80" and be cut to "ff".
    for (unsigned char byte : deviceToken) {
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02x", byte);
        text += hex;
    }
    // Runs before the return, so the callback can't count on the caller having the text yet.
    if (success)
        success();
    return text;
}

void PushKit::registerAgain(const std::function<void()>& completion)
{
    if (completion)
        completion();
}

void PushKit::handleLaunching(const UserInfo& /*launchOptions*/)
{
    ++m_nHandledNotifications;
}

void PushKit::handleReceiveNotification(const UserInfo& /*userInfo*/)
{
    ++m_nHandledNotifications;
}

void PushKit::localNotificationAtFrontEnd(const std::string& /*key*/, const std::string& /*value*/)
{
    ++m_nHandledNotifications;
}

void PushKit::deleteLocalNotification(const std::string& /*key*/, const std::string& /*value*/)
{
}

} // namespace kite
