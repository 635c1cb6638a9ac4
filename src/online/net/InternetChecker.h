#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace tw {
class Ping;
}

// One ping test when it is created: a ping to the settings' ping target when
// the device reports any reachability, polled every frame for at most 2.0 s of
// game time; the outcome is logged and kept in `isnetAvailable`.
class InternetChecker : public tw::Component {
public:
    std::string pingAddress;                  // from the settings when created
    static constexpr double waitingTime = 2.0;
    std::unique_ptr<tw::Ping> ping;
    double pingStartTime = 0;
    static bool isnetAvailable;
    static InternetChecker* instance;

    InternetChecker();
    ~InternetChecker() override;
    void Awake() override;

private:
    // Polls the ping every frame until it is recorded (a routine, so an idle
    // window keeps its frames while the ping runs).
    tw::Routine Watch();
    void Poll();
    void Record(bool available);
};
