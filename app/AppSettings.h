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
//   PackagePublicKey                 PEM public key that downloaded code
//                                    packages must be signed with (none:
//                                    verified TLS is the only check)
//   AllowPlainHTTPPackages           true lets code packages come over
//                                    plain http://
// The values are never logged.

#include "kite/core/platform/ios/AccelerometerSimulation.h"

#include <string>

namespace kite {

struct AppSettings
{
    static constexpr const char* kFileName = "settings.plist";

    std::string luaKey;
    std::string luaSign;
    std::string urlScheme;
    std::string gameServerHost;
    std::string gameServerToken;
    std::string packagePublicKey;
    bool allowPlainHTTPPackages = false;
    AccelerometerSimulation::Settings accelerometer;

    /// The settings file of the bundle through the file utilities; the
    /// defaults when there is none (a line is logged when it is unreadable).
    static AppSettings loadFromBundle();
};

} // namespace kite
