#pragma once
// The build settings of the application: keys and identifiers that the
// platform would compile into the bundle. Here they are read at start-up
// from the property list "settings.plist" in the game folder; code holds no
// key. Every entry is optional:
//   LuaKey, LuaSign                  key and sign of packed scripts (both
//                                    needed, or packed scripts stay closed)
//   URLScheme                        the scheme the application registers
//                                    for URLs opened by other applications
//   AccelerometerSimulation          true opens the UDP sample port
//   AccelerometerSimulationAddress   IPv4 address it listens on (loopback
//                                    unless set)
//   GameServerHost, GameServerToken  the game server and client token used
//                                    when the scripts give none
//   VoiceInputFile                   16-bit 8 kHz PCM that voice recordings
//                                    hear instead of a microphone (machines
//                                    without one, tests)
//   PaymentAppId, PaymentMerchantPrivateKey, PaymentNotifyURL,
//   PaymentPlatformPublicKey         the payment platform's settings (keys
//                                    are DER in Base64 on one line)
//   ShareKitAppKey, ShareWeiboAppKey, ShareQQAppId, ShareWechatAppId
//                                    the share kit's public identifiers
//   AnalyticsAppKey                  the analytics kit's key
//   PushAccessId, PushAccessKey      the push kit's id (a number) and key
//   StoreProductionURL, StoreSandboxURL
//                                    the store's receipt verification
//                                    service (https)
//   StoreProducts                    the store's catalogue: product id ->
//                                    {title, description, price, priceLocale,
//                                    outcome ("purchased", "failed" or
//                                    "cancelled"), errorCode, receipt}
//   PackagePublicKey                 PEM public key that downloaded code
//                                    packages must be signed with (none:
//                                    verified TLS is the only check)
//   AllowPlainHTTPPackages           true lets code packages come over
//                                    plain http://
//   MaxHTTPBodySize                  bytes an HTTP response body may reach
//                                    once decoded (64 MiB unless set)
//   MaxWebSocketMessageSize          bytes a WebSocket message may reach
//                                    once inflated (16 MiB unless set)
// The values are never logged.

#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/game_client/IPay.h"
#include "kite/game_client/ShareSDKUtils.h"
#include "kite/host/PaymentQueue.h"
#include "kite/network/KTNetworkLimits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kite {

struct AppSettings
{
    static constexpr const char* kFileName = "settings.plist";

    std::string luaKey;
    std::string luaSign;
    std::string urlScheme;
    std::string gameServerHost;
    std::string gameServerToken;
    std::string voiceInputFile;
    std::string packagePublicKey;
    bool allowPlainHTTPPackages = false;
    size_t maxHTTPBodySize = KTNetworkLimits::kDefaultMaxHTTPBodySize;
    size_t maxWebSocketMessageSize = KTNetworkLimits::kDefaultMaxWebSocketMessageSize;
    AccelerometerSimulation::Settings accelerometer;
    IPay::Settings payment;
    ShareSDKUtils::Settings share;
    std::string analyticsAppKey;
    std::string pushAccessId;
    std::string pushAccessKey;
    std::string storeProductionUrl;
    std::string storeSandboxUrl;
    struct StoreProduct
    {
        PaymentQueue::Product product;
        PaymentQueue::Outcome outcome;
    };
    std::vector<StoreProduct> storeProducts;

    /// The settings file of the bundle through the file utilities; the
    /// defaults when there is none (a line is logged when it is unreadable).
    static AppSettings loadFromBundle();
};

} // namespace kite
