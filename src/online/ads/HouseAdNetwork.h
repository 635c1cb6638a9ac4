#pragma once
#include <memory>
#include <vector>

#include "online/ads/AdNetwork.h"

namespace tw {
class GameObject;
}

// The game's own ad network: it "loads" each ad after a short delay and shows
// house ads drawn by the game over everything else (a canvas of its own under the
// host object): a full-screen interstitial whose close button appears after 3 s,
// a rewarded video with a visible 5 s countdown that pays only when it runs to
// the end, and a 320x50 banner at the bottom of the screen, for which the scenes
// keep a strip free (Device::bottomInsetPixels). Its timers run on unscaled time,
// so they go on while the app's game time stands still under a full-screen ad.
class HouseAdNetwork : public ads::AdNetwork {
public:
    static constexpr double kLoadSeconds = 0.8;
    static constexpr double kCloseAfterSeconds = 3.0;  // interstitial
    static constexpr double kVideoSeconds = 5.0;       // rewarded video
    // The banner in canvas units (320x50 at three units per point of a 360-point-wide phone).
    static constexpr float kBannerW = 960, kBannerH = 150;

    explicit HouseAdNetwork(tw::GameObject* host);
    ~HouseAdNetwork() override;

    void SetPauseAppWhileShowing(bool pause) override { pauseApp_ = pause; }
    void SetRequestConfiguration(const ads::RequestConfiguration& config) override { config_ = config; }
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<ads::Ad> Create(ads::AdFormat format, const std::string& unitId, ads::AdListener listener) override;

    // Advances loads, countdowns and the banner's place (called every frame).
    void Tick();

    class HouseAd;

private:
    friend class HouseAd;
    void Cover(bool on);
    tw::GameObject* canvas_ = nullptr;
    std::weak_ptr<int> canvasLife_;  // the canvas goes with its scene, possibly before this network
    std::vector<std::weak_ptr<HouseAd>> ads_;
    std::vector<std::shared_ptr<HouseAd>> showing_;  // kept alive until closed
    ads::RequestConfiguration config_;
    bool pauseApp_ = false;
    int covering_ = 0;
};
