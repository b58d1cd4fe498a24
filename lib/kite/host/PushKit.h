#pragma once
// Stands in for the push-notification kit: it keeps what the application
// asks of it (started or not, the account, tags, the device tokens it
// registered, the notifications handed to it) and answers at once. It keeps
// no access key and no device token in the clear: tests read counts and
// flags. Main thread only.

#include "kite/host/ApplicationDelegate.h"

#include <functional>
#include <set>
#include <string>

namespace kite {

class PushKit
{
public:
    static PushKit& sharedInstance();

    /// Started when both the id and the key are given.
    void start(const std::string& accessId, const std::string& accessKey);
    bool isStarted() const { return m_bStarted; }
    void setDebug(bool debug) { m_bDebug = debug; }
    bool isDebug() const { return m_bDebug; }
    void setChannel(const std::string& channel) { m_sChannel = channel; }
    const std::string& getChannel() const { return m_sChannel; }
    void setGameServer(const std::string& server) { m_sGameServer = server; }
    const std::string& getGameServer() const { return m_sGameServer; }

    /// Registers the device token (bytes); the kit's answer is a text the
    /// caller must not log. The success callback runs at once.
    std::string registerDevice(const std::string& deviceToken, const std::function<void()>& success);
    int registeredDeviceCount() const { return m_nRegisteredDevices; }

    void setAccount(const std::string& account) { m_sAccount = account; }
    const std::string& getAccount() const { return m_sAccount; }
    /// Registers again; the completion runs at once.
    void registerAgain(const std::function<void()>& completion);
    /// Whether the device is in the unregistered state (tests set it).
    bool isUnregistered() const { return m_bUnregistered; }
    void setUnregistered(bool unregistered) { m_bUnregistered = unregistered; }

    void setTag(const std::string& tag) { m_tags.insert(tag); }
    void delTag(const std::string& tag) { m_tags.erase(tag); }
    const std::set<std::string>& getTags() const { return m_tags; }

    void handleLaunching(const UserInfo& launchOptions);
    void handleReceiveNotification(const UserInfo& userInfo);
    /// A local notification seen in the foreground, then deleted.
    void localNotificationAtFrontEnd(const std::string& key, const std::string& value);
    void deleteLocalNotification(const std::string& key, const std::string& value);
    int handledNotificationCount() const { return m_nHandledNotifications; }

    /// Back to a kit that was never started (tests).
    void reset() { *this = PushKit(); }

private:
    PushKit() = default;

    bool m_bStarted = false;
    bool m_bDebug = false;
    std::string m_sChannel;
    std::string m_sGameServer;
    int m_nRegisteredDevices = 0;
    std::string m_sAccount;
    bool m_bUnregistered = false;
    std::set<std::string> m_tags;
    int m_nHandledNotifications = 0;
};

} // namespace kite
