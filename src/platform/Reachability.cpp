/*
 * Works out from Linux's network state whether the device is offline, on carrier data or on a
 * local network. A probe collects the running interfaces, reads the IPv4 and IPv6 default routes
 * from /proc, marks each route by whether its interface is running, and classifies the result.
 * Following the system means one probe at once, then more from a poller on the engine's frame list
 * whenever the period has passed.
 */
#include "platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/Engine.h"

namespace tw {

namespace {

// Interfaces that are up and running, by name.
std::set<std::string> RunningInterfaces() {
    std::set<std::string> out;
    ifaddrs* list = nullptr;
    // On failure the set is empty, so the routes read later count as down and the probe gives
    // None.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_name && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            out.insert(a->ifa_name);
    freeifaddrs(list);
    return out;
}

void ReadIpv4Defaults(std::vector<SystemReachability::Route>& routes, const std::set<std::string>& running) {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags;
        if (!(f >> iface >> dest >> gateway >> flags)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (dest == "00000000" && (fl & 0x1 /* RTF_UP */))
            routes.push_back({iface, true, running.count(iface) > 0});
    }
}

void ReadIpv6Defaults(std::vector<SystemReachability::Route>& routes, const std::set<std::string>& running) {
    std::ifstream in("/proc/net/ipv6_route");
    std::string line;
    // Unlike the IPv4 table, this one has no header line, so the first line is already a route.
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, next, metric, ref, use, flags, iface;
        if (!(f >> dest >> destLen >> src >> srcLen >> next >> metric >> ref >> use >> flags >> iface)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        const bool reject = fl & 0x0200;  // RTF_REJECT: the kernel's "unreachable" default
        if (destLen == "00" && dest == std::string(32, '0') && (fl & 0x1) && !reject && iface != "lo")
            routes.push_back({iface, true, running.count(iface) > 0});
    }
}

}  // namespace

bool SystemReachability::IsCarrierInterface(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni", "ppp", "usb", "wwp"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// A local network beats carrier data whatever the order: wwan0 and wlan0 both up give Lan; with
// wlan0 down they give Carrier.
Reachability SystemReachability::Classify(const std::vector<Route>& routes) {
    bool carrier = false;
    for (const Route& r : routes) {
        if (!r.isDefault || !r.up) continue;
        if (!IsCarrierInterface(r.interfaceName)) return Reachability::Lan;
        carrier = true;
    }
    return carrier ? Reachability::Carrier : Reachability::None;
}

Reachability SystemReachability::Probe() {
    const std::set<std::string> running = RunningInterfaces();
    std::vector<Route> routes;
    ReadIpv4Defaults(routes, running);
    ReadIpv6Defaults(routes, running);
    return Classify(routes);
}

void SystemReachability::Follow(Engine& engine, double periodSeconds) {
    engine.device.reachability = Probe();
    // Held by shared pointer so that a non-mutable lambda can move the deadline and copies of it
    // share one value. The lambda keeps a reference to `engine`, which must outlive it.
    auto next = std::make_shared<double>(engine.clock.unscaledTime + periodSeconds);
    engine.framePollers.push_back([&engine, next, periodSeconds] {
        // With a period of 2 and a deadline of 12, a frame at 12.3 probes and moves the deadline
        // to 14.3; missed periods are not made up.
        if (engine.clock.unscaledTime < *next) return;
        *next = engine.clock.unscaledTime + periodSeconds;
        engine.device.reachability = Probe();
    });
}

}  // namespace tw
