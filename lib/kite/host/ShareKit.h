#pragma once
// Stands in for the social-share kit and the platforms' own kits (Weibo,
// WeChat, QQ). It keeps what it was asked (registration, platforms set up,
// shares and authorizations) and lets the tests play the user: each share or
// authorization waits until the tests give its state. It takes no secret:
// a platform is set up with its public identifier only. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kite {

class ShareKit
{
public:
    enum PlatformType
    {
        kSinaWeibo = 1,
        kWechat = 997,
        kQQ = 998,
    };
    enum State
    {
        kBegin = 0,
        kSuccess = 1,
        kFail = 2,
        kCancel = 3,
    };

    struct ShareParameters
    {
        std::string text;
        std::string images;
        std::string url;
        std::string title;
    };
    /// What an authorization gives on success; an empty field is one the
    /// kit did not supply.
    struct User
    {
        std::string uid;
        std::string token;
        std::map<std::string, std::string> rawData;
    };
    /// The state callback: state, the user (authorizations) and the error's
    /// description (failures).
    using StateHandler = std::function<void(int state, const User& user, const std::string& error)>;
    /// Called once per platform type at registration.
    using PlatformStep = std::function<void(int platformType)>;

    static ShareKit& sharedInstance();

    void registerApp(const std::string& appKey, const std::vector<int>& platforms, const PlatformStep& importStep,
                     const PlatformStep& configurationStep);
    /// The configuration step: the platform is usable with this identifier.
    void setupPlatform(int platformType, const std::string& appId) { m_platforms[platformType] = appId; }

    void share(int platformType, const ShareParameters& parameters, StateHandler handler);
    void authorize(int platformType, const std::vector<std::string>& scopes, StateHandler handler);
    void cancelAuthorize(int platformType) { m_cancelledAuthorizations.push_back(platformType); }

    // What was asked (tests).
    const std::string& getAppKey() const { return m_sAppKey; }
    const std::map<int, std::string>& getPlatforms() const { return m_platforms; }
    const std::vector<int>& getCancelledAuthorizations() const { return m_cancelledAuthorizations; }
    struct Request
    {
        int platformType;
        ShareParameters parameters;
        std::vector<std::string> scopes;
    };
    /// The waiting shares and authorizations, oldest first.
    std::vector<Request> pendingRequests() const;
    /// The oldest waiting request hears the state; a final state (not
    /// kBegin) ends it. False when none waits.
    bool deliverState(int state, const User& user = User(), const std::string& error = "");
    /// Forgets everything (tests).
    void reset();

private:
    ShareKit() = default;

    struct Pending
    {
        Request request;
        StateHandler handler;
    };

    std::string m_sAppKey;
    std::map<int, std::string> m_platforms;
    std::vector<int> m_cancelledAuthorizations;
    std::vector<Pending> m_pending;
};

} // namespace kite
