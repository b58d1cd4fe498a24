/*
 * Answers each question afresh from the system's interface list, routing table and resolver,
 * keeping no state but one atomic override. The override is checked first in all three queries, so
 * a fixed answer touches neither the network nor the interfaces. Host name queries fall back on
 * forInternet() unless the name resolves to a loopback address.
 */
#include "kite/host/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace kite {

namespace {

// -1: no override.
std::atomic<int> s_override{-1};

// rfind with position 0 tests only the start: "ppp0" matches, "xppp0" does not.
bool isCellularName(const std::string& name)
{
    for (const char* prefix : {"wwan", "rmnet", "ppp"}) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

Reachability::Status linkOf(const std::string& interfaceName)
{
    return isCellularName(interfaceName) ? Reachability::kReachableViaWWAN : Reachability::kReachableViaWiFi;
}

bool isInterfaceUp(const std::string& interfaceName)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    // An interface can be listed several times, once per address, so the walk goes on until an
    // entry with this name is up.
    for (ifaddrs* entry = list; entry != nullptr && !up; entry = entry->ifa_next)
        up = entry->ifa_name != nullptr && interfaceName == entry->ifa_name && (entry->ifa_flags & IFF_UP) != 0;
    freeifaddrs(list);
    return up;
}

// The interface of the IPv4 default route (/proc/net/route: destination
// 00000000); empty without one.
std::string defaultRouteInterface()
{
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // the column titles
    // The first default route listed wins; metrics are not compared.
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string destination;
        if (fields >> name >> destination && destination == "00000000")
            return name;
    }
    return "";
}

// kNotReachable is 0 and counts as an override; only negative values mean none.
std::optional<Reachability::Status> overridden()
{
    const int status = s_override.load();
    if (status < 0)
        return std::nullopt;
    return static_cast<Reachability::Status>(status);
}

} // namespace

Reachability::Status Reachability::forInternet()
{
    if (std::optional<Status> status = overridden())
        return *status;
    const std::string name = defaultRouteInterface();
    return !name.empty() && isInterfaceUp(name) ? linkOf(name) : kNotReachable;
}

Reachability::Status Reachability::forLocalWiFi()
{
    if (std::optional<Status> status = overridden())
        return *status;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return kNotReachable;
    Status status = kNotReachable;
    // Stops at the first usable entry, so with both link kinds up the list order decides which is
    // reported.
    for (ifaddrs* entry = list; entry != nullptr && status == kNotReachable; entry = entry->ifa_next) {
        const bool usable = entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET
                            && (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0;
        // linkOf copies the name into a string, so nothing refers to the list once it is freed.
        if (usable)
            status = linkOf(entry->ifa_name);
    }
    freeifaddrs(list);
    return status;
}

Reachability::Status Reachability::forHostName(const std::string& hostName)
{
    if (std::optional<Status> status = overridden())
        return *status;
    if (hostName.empty())
        return kNotReachable;
    // Both address families are asked for; the socket type keeps each address from being repeated
    // per protocol.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0)
        return kNotReachable;
    bool loopback = false;
    for (addrinfo* entry = found; entry != nullptr && !loopback; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            loopback = (ntohl(address->sin_addr.s_addr) >> 24) == 127;
        } else if (entry->ai_family == AF_INET6) {
            loopback = IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        }
    }
    freeaddrinfo(found);
    // The loopback link is local: the platform reports it as Wi-Fi.
    return loopback ? kReachableViaWiFi : forInternet();
}

void Reachability::setOverride(std::optional<Status> status)
{
    // One atomic int holds both the flag and the value, so other threads never see half a change.
    s_override = status ? static_cast<int>(*status) : -1;
}

} // namespace kite
