#pragma once
#include <string>
#include <vector>

#include "platform/Device.h"

namespace tw {

class Engine;

// The system's network state as the device reports it: none, reachable by
// carrier data, or reachable by a local network. A default route through an
// interface that is up counts; a mobile-broadband interface makes it carrier
// data, anything else (a desktop's Ethernet or Wi-Fi) a local network.
class SystemReachability {
public:
    struct Route {
        std::string interfaceName;
        bool isDefault = false;
        bool up = false;
    };

    // Reads the default routes (IPv4 and IPv6) and the interface flags now.
    static Reachability Probe();
    // The rule alone, over routes already read.
    static Reachability Classify(const std::vector<Route>& routes);
    // Mobile-broadband interface names (wwan0, rmnet_data0, ccmni0, ppp0...).
    static bool IsCarrierInterface(const std::string& name);

    // Keeps `engine.device.reachability` following the system: probed now and
    // then every `periodSeconds` of real time. For window runs; headless runs
    // keep the value the driver sets.
    static void Follow(Engine& engine, double periodSeconds = 2.0);
};

}  // namespace tw
