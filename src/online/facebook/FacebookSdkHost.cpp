/*
 * Owns the one platform object, drives its Tick and hands it out through Sdk().
 */
#include "online/facebook/FacebookSdkHost.h"

#include "online/facebook/DeviceLoginFacebook.h"
#include "platform/Engine.h"

FacebookSdkHost* FacebookSdkHost::instance = nullptr;
std::function<std::unique_ptr<fb::FacebookSdk>()> FacebookSdkHost::factory;

FacebookSdkHost::~FacebookSdkHost() {
    if (instance == this) instance = nullptr;
}

void FacebookSdkHost::Awake() {
    // A later copy leaves with sdk_ empty, and its Update does nothing.
    if (instance) return;
    instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    // `factory` has to be set before this point; a later change has no effect.
    sdk_ = factory ? factory() : std::make_unique<fb::DeviceLoginFacebook>();
    // This host lives as long as the engine: one wake-up check for the whole run.
    tw::Engine::Get().keepAwake.push_back([] {
        fb::FacebookSdk* sdk = Sdk();
        return sdk && sdk->Busy();
    });
}

void FacebookSdkHost::Update() {
    if (instance == this && sdk_) sdk_->Tick(tw::Engine::Get().clock.unscaledTime);
}

fb::FacebookSdk* FacebookSdkHost::Sdk() { return instance ? instance->sdk_.get() : nullptr; }

// Destroys the previous platform, so pointers taken from Sdk() earlier dangle; fetch a new one
// after this.
void FacebookSdkHost::Replace(std::unique_ptr<fb::FacebookSdk> sdk) { sdk_ = std::move(sdk); }
