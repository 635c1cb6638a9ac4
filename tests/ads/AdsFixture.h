#pragma once
// A real headless app with the house ads on (or a scripted ad network), brought to
// the menu, with helpers for the wheel, the clock and the ads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "menus/BoardSelectionScript.h"
#include "menus/DailyReward_.h"
#include "menus/FortuneWheelManager.h"
#include "menus/MainMenu.h"
#include "platform/Camera.h"
#include "online/ads/FakeAdNetwork.h"
#include "online/ads/GoogleAdMobController.h"
#include "online/ads/HouseAdNetwork.h"
#include "support/HeadlessSession.h"

namespace ads_test {

using testing_support::json;

class AdsSession : public testing_support::HeadlessSession {
public:
    explicit AdsSession(AppOptions::Ads ads = AppOptions::Ads::House, uint64_t seed = 1, int width = 1080, int height = 1920)
        : HeadlessSession("", seed, width, height, "StartupScene", ads) {
        BoardSelectionScript::ResetRunState();
        Step(0.2);  // the start-up scene hands over to the menu after 0.1 s
    }

    void TapOn(const std::string& path) {
        const json r = Tap(path);
        const std::string leaf = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(r.value("hit", json()).is_string() ? r["hit"].get<std::string>() : std::string("<nothing>"), leaf)
            << "tap on " << path;
    }
    void TapAndSettle(const std::string& path) {
        TapOn(path);
        Step(0.35);
    }
    void SignInAsGuest() {
        Step(1.5);
        TapAndSettle("Name_Edit_Pressed");
        TapAndSettle("Enter_Name_Function");
    }
    json Ads() { return Send({{"cmd", "ads"}}); }
    void MenuCall(const std::string& op) { Send({{"cmd", "menu_call"}, {"op", op}}); }
    std::string AdState(const char* which) { return Ads()[which].get<std::string>(); }
    json Clock(const json& fields = json::object()) {
        json c = fields;
        c["cmd"] = "clock";
        return Send(c);
    }
    std::string TextOf(const std::string& path) { return Find(path)["text"].get<std::string>(); }
    bool Active(const std::string& path) { return Find(path)["active"].get<bool>(); }
    float ScaleOf(const std::string& path) { return Find(path)["scale"][0].get<float>(); }
    bool Exists(const std::string& path) {
        return Send({{"cmd", "find"}, {"name", path}}, false).value("ok", false);
    }
    int Coins() { return Prefs().value("coins", 1000); }
    int CountLogContaining(const std::vector<std::string>& lines, const std::string& part) {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    FortuneWheelManager& Wheel() { return *FortuneWheelManager::instance; }
    DailyReward_& Daily() { return *DailyReward_::Instance; }
    // Watches the rewarded video on screen to its end and closes it.
    void WatchVideoToTheEnd() {
        EXPECT_EQ(AdState("rewarded"), "showing");
        Step(HouseAdNetwork::kVideoSeconds + 0.1);
        TapOn("AdRewarded/AdClose");
        Step(1.0 / 60.0);
    }
};

// Installs a scripted network for the sessions of one test, and takes it away after.
class FakeNetworkScope {
public:
    FakeNetworkScope() {
        GoogleAdMobController::networkFactory = [this](tw::GameObject*) {
            auto n = std::make_unique<FakeAdNetwork>();
            network = n.get();
            return n;
        };
    }
    ~FakeNetworkScope() { GoogleAdMobController::networkFactory = nullptr; }
    FakeAdNetwork* network = nullptr;
};

}  // namespace ads_test
