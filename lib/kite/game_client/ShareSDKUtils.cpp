/*
 * Connects script calls for sharing and signing in to ShareKit and sends the outcomes back as
 * tables. init() registers the app and its platforms. Sharing and login first set the script
 * handler from the argument table, then start the ShareKit request, whose callback builds a report
 * with a "cmd" key and passes it to Utils::sendToLua(). Cancelling an authorization sets no
 * handler and sends no report.
 */
#include "kite/game_client/ShareSDKUtils.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/Utils.h"
#include "kite/host/ShareKit.h"

namespace kite {

namespace {

void setHandlerOf(const KTLuaValueDict& table)
{
    Utils::setLuaHandler(static_cast<int>(ScriptArguments::integerOf(table, "luaFun")));
}

int platformOf(const KTLuaValueDict& table)
{
    return static_cast<int>(ScriptArguments::integerOf(table, "plat"));
}

void reportShare(const KTLuaValue& obj)
{
    KTLuaValueDict report;
    report["cmd"] = KTLuaValue::stringValue("c_sharesdk_result");
    report["obj"] = obj;
    Utils::sendToLua(std::move(report));
}

void putIfGiven(KTLuaValueDict& report, const char* key, const std::string& value)
{
    // An empty value leaves its key out, so the script finds nil there and not an empty string.
    if (!value.empty())
        report[key] = KTLuaValue::stringValue(value);
}

} // namespace

void ShareSDKUtils::init(const Settings& settings)
{
    ShareKit& kit = ShareKit::sharedInstance();
    kit.registerApp(settings.kitAppKey, {ShareKit::kSinaWeibo, ShareKit::kQQ, ShareKit::kWechat}, nullptr,
                    [settings, &kit](int platform) {
                        switch (platform) {
                        case ShareKit::kSinaWeibo: kit.setupPlatform(platform, settings.weiboAppKey); break;
                        case ShareKit::kQQ: kit.setupPlatform(platform, settings.qqAppId); break;
                        case ShareKit::kWechat: kit.setupPlatform(platform, settings.wechatAppId); break;
                        default: break;
                        }
                    });
}

void ShareSDKUtils::shareMessage(const KTLuaValueDict& table)
{
    // Set before the request starts, so that the handler is in place even if the callback runs at
    // once.
    setHandlerOf(table);
    ShareKit::ShareParameters parameters;
    parameters.text = ScriptArguments::textOf(table, "content").value_or("");
    parameters.images = ScriptArguments::textOf(table, "imageUrl").value_or("");
    parameters.url = ScriptArguments::textOf(table, "siteUrl").value_or("");
    parameters.title = ScriptArguments::textOf(table, "title").value_or("");
    const KTLuaValue* type = ScriptArguments::find(table, "type");
    // Copied for the callback, which may run after the script's table is gone. A missing "type"
    // becomes a null object value.
    const KTLuaValue typeValue = type != nullptr ? *type : KTLuaValue::ktobjectValue(nullptr, nullptr);
    ShareKit::sharedInstance().share(
        platformOf(table), parameters,
        [typeValue](int state, const ShareKit::User&, const std::string& error) {
            // Success echoes the caller's "type" value as "obj", while failure and cancelling send
            // the strings "fail" and "cancel". A script therefore should not use those two as its
            // type. Other states send nothing.
            switch (state) {
            case ShareKit::kSuccess: reportShare(typeValue); break;
            case ShareKit::kFail:
                KTLog("%s", error.c_str());
                reportShare(KTLuaValue::stringValue("fail"));
                break;
            case ShareKit::kCancel: reportShare(KTLuaValue::stringValue("cancel")); break;
            default: break;
            }
        });
}

void ShareSDKUtils::login(const KTLuaValueDict& table)
{
    setHandlerOf(table);
    const int platform = platformOf(table);
    ShareKit::sharedInstance().authorize(
        platform, {ScriptArguments::textOf(table, "scope").value_or("")},
        [platform](int state, const ShareKit::User& user, const std::string& error) {
            KTLuaValueDict report;
            report["cmd"] = KTLuaValue::stringValue("c_sharesdksdk_login");
            // Unlike sharing, login sends a report for every state the callback receives; one that
            // matches no branch carries only "cmd".
            if (state == ShareKit::kSuccess) {
                putIfGiven(report, "uid", user.uid);
                putIfGiven(report, "token", user.token);
                const auto unionId = user.rawData.find("unionid");
                if (unionId != user.rawData.end())
                    putIfGiven(report, "unionid", unionId->second);
                // Sent as text although it is read as a number: platform 1 comes back as "1".
                report["plat"] = KTLuaValue::stringValue(std::to_string(platform));
            } else if (state == ShareKit::kFail) {
                putIfGiven(report, "error", error);
            } else if (state == ShareKit::kCancel) {
                report["cancel"] = KTLuaValue::stringValue("cancel");
            }
            Utils::sendToLua(std::move(report));
        });
}

void ShareSDKUtils::cancelAuth(const KTLuaValueDict& table)
{
    ShareKit::sharedInstance().cancelAuthorize(platformOf(table));
}

} // namespace kite
