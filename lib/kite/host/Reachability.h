#pragma once
// Stands in for SystemConfiguration's network reachability: whether an
// address or a host name can be reached now, and over which kind of link.
// Read from the host at each question: the interfaces that are up (a name
// starting with "wwan", "rmnet" or "ppp" counts as a cellular link, any
// other non-loopback one as Wi-Fi) and the IPv4 routing table. Tests (or a
// machine without the routing table) may fix the answer with an override.
// Any thread.

#include <optional>
#include <string>

namespace kite {

class Reachability
{
public:
    /// The reachability object's status values.
    enum Status
    {
        kNotReachable = 0,
        kReachableViaWWAN = 1,
        kReachableViaWiFi = 2,
    };

    /// The internet in general (the zero address): a default route over an
    /// interface that is up.
    static Status forInternet();
    /// The link-local network 169.254.0.0: an IPv4 interface other than
    /// loopback is up.
    static Status forLocalWiFi();
    /// A named host: it resolves, and its address is a loopback one or the
    /// internet is reachable. Resolution blocks the caller.
    static Status forHostName(const std::string& hostName);

    /// Every answer is this status until cleared (null).
    static void setOverride(std::optional<Status> status);
};

} // namespace kite
