#pragma once
#include <functional>
#include <memory>

#include "online/facebook/FacebookSdk.h"
#include "platform/Component.h"

// Keeps the Facebook platform for the whole run (its sign-in and token outlive
// scene loads) and gives it the real clock every frame. Long-lived: the first
// copy is the host; a later copy leaves it alone.
class FacebookSdkHost : public tw::Component {
public:
    static FacebookSdkHost* instance;
    // Makes the platform when the host wakes; empty: the desktop device sign-in.
    static std::function<std::unique_ptr<fb::FacebookSdk>()> factory;

    ~FacebookSdkHost() override;
    void Awake() override;
    void Update() override;

    // The platform of this run, or nullptr before any host woke.
    static fb::FacebookSdk* Sdk();
    // Puts another platform in place (tests, the driver).
    void Replace(std::unique_ptr<fb::FacebookSdk> sdk);

private:
    std::unique_ptr<fb::FacebookSdk> sdk_;
};
