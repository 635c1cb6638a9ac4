/*
 * Stands in for an ad network in tests: the test decides when an ad loads, fails, is watched or
 * closes, and the ad's listener is called at once. An ad normally goes from Loading to Loaded,
 * Showing and Hidden. Full-screen ads also report to the network that they cover the app, which
 * can stop the game clock.
 */
#include "online/ads/FakeAdNetwork.h"

#include <algorithm>

#include "platform/Engine.h"

void FakeAdNetwork::Initialize(std::function<void()> done) {
    initialised = true;
    if (done) done();
}

std::shared_ptr<ads::Ad> FakeAdNetwork::Create(ads::AdFormat format, const std::string& unitId, ads::AdListener listener) {
    auto ad = std::make_shared<FakeAd>(this, format, unitId, std::move(listener));
    created.push_back(ad);
    return ad;
}

FakeAdNetwork::FakeAd* FakeAdNetwork::Latest(ads::AdFormat format) const {
    // Searches from the newest, so a replaced ad of the same format is not returned.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if ((*it)->Format() == format) return it->get();
    return nullptr;
}

void FakeAdNetwork::Cover(bool on) {
    // Counts covering ads, so with two open, closing one keeps time stopped. The count never drops
    // below zero.
    covering_ = std::max(0, covering_ + (on ? 1 : -1));
    if (pauseApp && tw::Engine::Exists()) tw::Engine::Get().clock.timeScale = covering_ > 0 ? 0.f : 1.f;
}

void FakeAdNetwork::FinishLoading(FakeAd& ad) {
    if (ad.state != ads::AdState::Loading) return;
    ad.state = ads::AdState::Loaded;
    if (ad.listener.loaded) ad.listener.loaded();
    // Banners appear by themselves once loaded; other formats wait for Show.
    if (ad.Format() == ads::AdFormat::Banner) ad.Show();
}

void FakeAdNetwork::FailLoading(FakeAd& ad, const std::string& message) {
    if (ad.state != ads::AdState::Loading) return;
    ad.state = ads::AdState::None;
    if (ad.listener.failedToLoad) ad.listener.failedToLoad(message);
}

void FakeAdNetwork::FailShowing(FakeAd& ad, const std::string& message) {
    // Must run before the state changes, because Uncover acts only while the ad is Showing.
    ad.Uncover();
    ad.state = ads::AdState::None;
    if (ad.listener.failedToShow) ad.listener.failedToShow(message);
}

void FakeAdNetwork::WatchToTheEnd(FakeAd& ad) {
    // Leaves the ad showing; Close ends it separately.
    if (ad.state == ads::AdState::Showing && ad.listener.earnedReward) ad.listener.earnedReward();
}

void FakeAdNetwork::Close(FakeAd& ad) {
    if (ad.state != ads::AdState::Showing) return;
    ad.Uncover();
    ad.state = ads::AdState::Hidden;
    if (ad.listener.closed) ad.listener.closed();
}

void FakeAdNetwork::FakeAd::Load(const ads::AdRequest& r) {
    request = r;
    ++loads;
    state = ads::AdState::Loading;
}

void FakeAdNetwork::FakeAd::Show() {
    if (state != ads::AdState::Loaded) {
        if (listener.failedToShow) listener.failedToShow("not loaded");
        return;
    }
    state = ads::AdState::Showing;
    ++shows;
    if (format_ != ads::AdFormat::Banner) net_->Cover(true);
    if (listener.opening) listener.opening();
}

void FakeAdNetwork::FakeAd::Uncover() {
    if (state == ads::AdState::Showing && format_ != ads::AdFormat::Banner) net_->Cover(false);
}

void FakeAdNetwork::FakeAd::Hide() {
    Uncover();
    state = ads::AdState::Hidden;
}

void FakeAdNetwork::FakeAd::Destroy() {
    Uncover();
    state = ads::AdState::Destroyed;
}
