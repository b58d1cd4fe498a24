#pragma once
// Social sharing and login over the share kit: registers Weibo, QQ and
// WeChat, and lets scripts share a message, authorize a platform account and
// cancel an authorization. Each share or login first makes the script's
// luaFun the global handler of Utils; results reach it as reports
// ("c_sharesdk_result", "c_sharesdksdk_login"). Class methods only, reached
// through the native bridge under the class name "ShareSDKUtils". Main
// thread; kit callbacks from other threads are handed to it by Utils.

#include "kite/core/director/KTLuaValue.h"

#include <string>

namespace kite {

class ShareSDKUtils
{
public:
    ShareSDKUtils() = delete;

    /// The public identifiers of the build; the platforms' secrets stay with
    /// their own kits and never pass here.
    struct Settings
    {
        std::string kitAppKey;
        std::string weiboAppKey;
        std::string qqAppId;
        std::string wechatAppId;
    };

    /// Registers with the kit: platforms 1, 998, 997 (at launch).
    static void init(const Settings& settings);
    /// Keys title, content, imageUrl, siteUrl, type (any value), plat, luaFun.
    static void shareMessage(const KTLuaValueDict& table);
    /// Keys plat, luaFun, scope.
    static void login(const KTLuaValueDict& table);
    /// Key plat; nothing is reported.
    static void cancelAuth(const KTLuaValueDict& table);
};

} // namespace kite
