/*
 * Runs a single ping when the component wakes and leaves the verdict in a static flag. Awake
 * starts the ping and the Watch routine, which calls Poll once per frame; Record drops the ping,
 * and that ends the routine.
 */
#include "online/net/InternetChecker.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ping.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

bool InternetChecker::isnetAvailable = false;
InternetChecker* InternetChecker::instance = nullptr;

InternetChecker::InternetChecker() = default;

InternetChecker::~InternetChecker() {
    if (instance == this) instance = nullptr;
}

void InternetChecker::Awake() {
    instance = this;
    auto& e = tw::Engine::Get();
    if (e.device.reachability != tw::Reachability::Carrier && e.device.reachability != tw::Reachability::Lan) {
        Record(false);
        return;
    }
    auto target = tw::Services::settings ? tw::Services::settings->Require(tw::Setting::PingAddress, "connectivity ping")
                                         : std::nullopt;
    // Without a target no test runs: the flag keeps its earlier value and nothing is logged.
    if (!target) return;
    pingAddress = *target;
    ping = tw::Ping::Start(pingAddress);
    pingStartTime = e.clock.time;
    StartCoroutine(Watch());
}

tw::Routine InternetChecker::Watch() {
    while (ping) {
        co_await tw::NextFrame();
        Poll();
    }
}

void InternetChecker::Poll() {
    if (!ping) return;
    // A finished ping is looked at before the deadline, so a reply seen on the last frame still
    // counts; a negative time is a failure.
    if (ping->IsDone()) Record(ping->Time() >= 0);
    else if (tw::Engine::Get().clock.time - pingStartTime >= waitingTime - 1e-9) Record(false);
}

void InternetChecker::Record(bool available) {
    tw::Log::Write(available ? "Internet is available! ;)" : "No Internet :(");
    isnetAvailable = available;
    ping.reset();
}
