#pragma once
#include <memory>
#include <string>
#include <vector>

#include "online/ads/AdNetwork.h"

// A scripted ad network for tests: ads load, fail, pay and close only when the
// test says so, and every ad and request is kept for inspection. Like a real
// network it stops the app's game time while a full-screen ad shows, when asked to.
class FakeAdNetwork : public ads::AdNetwork {
public:
    class FakeAd : public ads::Ad {
    public:
        FakeAd(FakeAdNetwork* net, ads::AdFormat format, std::string unit, ads::AdListener events)
            : unitId(std::move(unit)), listener(std::move(events)), net_(net), format_(format) {}
        ads::AdFormat Format() const override { return format_; }
        void Load(const ads::AdRequest& r) override;
        bool IsLoaded() const override { return state == ads::AdState::Loaded; }
        void Show() override;
        void Hide() override;
        void Destroy() override;
        ads::AdState State() const override { return state; }

        std::string unitId;
        ads::AdListener listener;
        ads::AdState state = ads::AdState::None;
        ads::AdRequest request;
        int loads = 0, shows = 0;

    private:
        friend class FakeAdNetwork;
        void Uncover();
        FakeAdNetwork* net_;
        ads::AdFormat format_;
    };

    void SetPauseAppWhileShowing(bool pause) override { pauseApp = pause; }
    void SetRequestConfiguration(const ads::RequestConfiguration& c) override { config = c; }
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<ads::Ad> Create(ads::AdFormat format, const std::string& unitId, ads::AdListener listener) override;

    // ---- Scripting ----------------------------------------------------------------
    void FinishLoading(FakeAd& ad);
    void FailLoading(FakeAd& ad, const std::string& message);
    void FailShowing(FakeAd& ad, const std::string& message);
    void WatchToTheEnd(FakeAd& ad);  // a rewarded video pays
    void Close(FakeAd& ad);
    // The last ad of a format created (nullptr: none).
    FakeAd* Latest(ads::AdFormat format) const;

    std::vector<std::shared_ptr<FakeAd>> created;
    bool initialised = false;
    bool pauseApp = false;
    ads::RequestConfiguration config;

private:
    void Cover(bool on);
    int covering_ = 0;
};
