/*
 * Fills the class-method bridge with the native calls that scripts reach by class name and
 * selector. registerGameClientMethods runs one helper per group, and each helper stores small
 * adapters in KTLuaObjcBridge. An adapter receives the script's argument array, takes its first
 * element as text, number or dictionary, calls the static client function and returns either a
 * value or std::nullopt for no result. Registration itself calls none of the client functions
 * except TalkingDataUtils::methodNames, which supplies names to register.
 */
#include "kite/scripting/lua/KTLuaGameClientMethods.h"

#include "kite/game_client/AMRClient.h"
#include "kite/game_client/GSClient.h"
#include "kite/game_client/IPay.h"
#include "kite/game_client/PNChooseHeadImage.h"
#include "kite/game_client/ShareSDKUtils.h"
#include "kite/game_client/TalkingDataUtils.h"
#include "kite/game_client/UIWebViewBridge.h"
#include "kite/game_client/UIWebViewBridgeOld.h"
#include "kite/game_client/UMengStat.h"
#include "kite/game_client/Utils.h"
#include "kite/game_client/WebViewDlg.h"
#include "kite/gui/EditBoxImplIOS.h"
#include "kite/scripting/lua/KTLuaObjcBridge.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <string>

namespace kite {

namespace {

using Arguments = KTLuaValueArray;
using Result = std::optional<KTLuaValue>;

// The one positional argument, or the dictionary argument.
const KTLuaValue& first(const Arguments& arguments)
{
    // Static, so that the reference returned for an empty array stays valid after the call.
    // Further arguments are ignored.
    static const KTLuaValue none;
    return arguments.empty() ? none : arguments.front();
}

// A text argument; a number counts as its decimal text (channel ids).
std::string textArgument(const Arguments& arguments)
{
    // An integer 1001 becomes "1001" here. Only the integer type is converted; the other types are
    // left to asString().
    const KTLuaValue& value = first(arguments);
    if (value.getType() == KTLuaValueTypeInt)
        return std::to_string(value.asInt());
    return value.asString();
}

// Returns a reference into the argument array, so it may be used only while that array lives. The
// adapters use it within a single call.
const KTLuaValueDict& dictArgument(const Arguments& arguments)
{
    return first(arguments).asDict();
}

void registerUtils()
{
    // Fixes the class name so that each entry below gives only selector and adapter. A selector
    // ending in a colon takes one argument, as in Objective-C, and the colon is part of the key.
    auto reg = [](const char* selector, KTLuaObjcBridge::StaticMethod method) {
        KTLuaObjcBridge::registerStaticMethod("Utils", selector, std::move(method));
    };
    reg("setLuaHandler:", [](const Arguments& arguments) -> Result {
        Utils::setLuaHandler(first(arguments).asInt());
        return std::nullopt;
    });
    reg("copyToPasteboard:", [](const Arguments& arguments) -> Result {
        Utils::copyToPasteboard(first(arguments).asString());
        return std::nullopt;
    });
    reg("getIOSVersion", [](const Arguments&) -> Result { return KTLuaValue::floatValue(Utils::getIOSVersion()); });
    reg("getDeviceInfo", [](const Arguments&) -> Result { return KTLuaValue::stringValue(Utils::getDeviceInfo()); });
    // Goes through textArgument rather than asString so that scripts may pass the id as a number
    // or as text.
    reg("getAnyPatNameById:", [](const Arguments& arguments) -> Result {
        return KTLuaValue::stringValue(Utils::getAnyPatNameById(textArgument(arguments)));
    });
    reg("launchInit", [](const Arguments&) -> Result {
        Utils::launchInit();
        return std::nullopt;
    });
}

void registerGSClient()
{
    auto reg = [](const char* selector, KTLuaObjcBridge::StaticMethod method) {
        KTLuaObjcBridge::registerStaticMethod("GSClient", selector, std::move(method));
    };
    // The whole dictionary goes to the client unchanged. Which keys it needs is decided there, not
    // in this adapter.
    reg("s_connect:", [](const Arguments& arguments) -> Result {
        GSClient::s_connect(dictArgument(arguments));
        return std::nullopt;
    });
    reg("s_send:", [](const Arguments& arguments) -> Result {
        GSClient::s_send(dictArgument(arguments));
        return std::nullopt;
    });
    reg("s_disconnect", [](const Arguments&) -> Result {
        GSClient::s_disconnect();
        return std::nullopt;
    });
}

// The "path" of the dictionary argument; "" when missing.
std::string pathArgument(const Arguments& arguments)
{
    // Looked up with find because the dictionary is const and operator[] would have to insert a
    // missing key. A call without "path" still reaches the client, with an empty string.
    const KTLuaValueDict& dict = dictArgument(arguments);
    const auto it = dict.find("path");
    return it != dict.end() ? it->second.asString() : std::string();
}

void registerAMRClient()
{
    auto reg = [](const char* selector, KTLuaObjcBridge::StaticMethod method) {
        KTLuaObjcBridge::registerStaticMethod("AMRClient", selector, std::move(method));
    };
    reg("s_recordStart:", [](const Arguments& arguments) -> Result {
        AMRClient::s_recordStart(pathArgument(arguments));
        return std::nullopt;
    });
    reg("s_recordStop", [](const Arguments&) -> Result {
        AMRClient::s_recordStop();
        return std::nullopt;
    });
    reg("s_recordCancel", [](const Arguments&) -> Result {
        AMRClient::s_recordCancel();
        return std::nullopt;
    });
    reg("s_playStart:", [](const Arguments& arguments) -> Result {
        AMRClient::s_playStart(pathArgument(arguments));
        return std::nullopt;
    });
}

// Registers class methods that take the one dictionary argument.
void registerTableMethods(const char* className,
                          std::initializer_list<std::pair<const char*, void (*)(const KTLuaValueDict&)>> methods)
{
    // The function pointer is copied into the lambda. The initializer list lives only until the
    // registering call ends, so a captured reference to its element would dangle when a script
    // calls later.
    for (const auto& [selector, method] : methods) {
        KTLuaObjcBridge::registerStaticMethod(className, selector, [method = method](const Arguments& arguments) -> Result {
            method(dictArgument(arguments));
            return std::nullopt;
        });
    }
}

// Registers class methods that take no argument.
void registerPlainMethods(const char* className, std::initializer_list<std::pair<const char*, void (*)()>> methods)
{
    // Same copy of the pointer as in registerTableMethods. Arguments that a script passes anyway
    // are dropped.
    for (const auto& [selector, method] : methods) {
        KTLuaObjcBridge::registerStaticMethod(className, selector, [method = method](const Arguments&) -> Result {
            method();
            return std::nullopt;
        });
    }
}

void registerServices()
{
    // Each entry must have the signature void(const KTLuaValueDict&). A function that returns a
    // value needs an adapter of its own, as in registerUtils.
    registerTableMethods("IPay", {{"pay:", IPay::pay}});
    registerTableMethods("ShareSDKUtils", {{"shareMessage:", ShareSDKUtils::shareMessage},
                                           {"login:", ShareSDKUtils::login},
                                           {"cancelAuth:", ShareSDKUtils::cancelAuth}});
    registerTableMethods("UMengStat", {{"profileSignInWithPUID:", UMengStat::profileSignInWithPUID},
                                       {"pay:", UMengStat::pay},
                                       {"buy:", UMengStat::buy},
                                       {"use:", UMengStat::use},
                                       {"bonus:", UMengStat::bonus},
                                       {"setUserLevelId:", UMengStat::setUserLevelId},
                                       {"event:", UMengStat::event},
                                       {"beginLogPageView:", UMengStat::beginLogPageView},
                                       {"endLogPageView:", UMengStat::endLogPageView},
                                       {"setCrashReportEnabled:", UMengStat::setCrashReportEnabled}});
    // Registered apart from the other UMengStat methods because it takes no argument, which also
    // means no colon in its selector.
    registerPlainMethods("UMengStat", {{"profileSignOff", UMengStat::profileSignOff}});
    // The name list ends with a null pointer. Each name gets an adapter that does nothing and
    // returns no value, so a script's call to it has no native effect.
    for (const char* const* name = TalkingDataUtils::methodNames(); *name != nullptr; ++name)
        KTLuaObjcBridge::registerStaticMethod("TalkingDataUtils", *name, [](const Arguments&) -> Result { return std::nullopt; });
}

void registerScreens()
{
    registerTableMethods("WebViewDlg", {{"showDlg:", WebViewDlg::showDlg}});
    registerTableMethods("UIWebViewBridge", {{"openWebView:", UIWebViewBridge::openWebView}});
    registerPlainMethods("UIWebViewBridge", {{"closeWebView", UIWebViewBridge::closeWebView}});
    registerTableMethods("UIWebViewBridgeOld", {{"openWebView:", UIWebViewBridgeOld::openWebView}});
    registerPlainMethods("UIWebViewBridgeOld", {{"closeWebView", UIWebViewBridgeOld::closeWebView}});
    // With and without the colon these are two separate selectors. The pointer type each helper
    // asks for picks the matching overload of showChooseHeadImage.
    registerTableMethods("PNChooseHeadImage", {{"showChooseHeadImage:", PNChooseHeadImage::showChooseHeadImage}});
    registerPlainMethods("PNChooseHeadImage", {{"showChooseHeadImage", PNChooseHeadImage::showChooseHeadImage}});
}

// The edit boxes' keyboard height, for scripts that move their own scene.
void registerEditBox()
{
    // The height is read at the moment of the call, not at registration, so a script should ask
    // again after the keyboard changes. The selector's spelling is what scripts have to use.
    KTLuaObjcBridge::registerStaticMethod("EditBoxImplIOS", "getKeboardHeight", [](const Arguments&) -> Result {
        return KTLuaValue::intValue(extension::EditBoxImplIOS::getKeboardHeight());
    });
}

} // namespace

// Has to run before a script calls one of these classes. The groups register different class
// names, so their order among themselves does not matter.
void registerGameClientMethods()
{
    registerUtils();
    registerGSClient();
    registerAMRClient();
    registerServices();
    registerScreens();
    registerEditBox();
}

} // namespace kite
