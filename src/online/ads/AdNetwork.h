#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The seam between the advertising controller and whatever serves the ads: the
// house ads the game draws itself (HouseAdNetwork) or a scripted network for tests
// (FakeAdNetwork). Notifications may come at any moment; the controller hands them
// to the main loop before acting on them.
namespace ads {

enum class AdFormat { Banner, Interstitial, Rewarded };

// none: no ad object; hidden: shown and closed again, or a banner put away.
enum class AdState { None, Loading, Loaded, Showing, Hidden, Destroyed };
const char* StateName(AdState s);
const char* FormatName(AdFormat f);

// What every ad request carries.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::string keyword;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

struct RequestConfiguration {
    std::vector<std::string> testDevices;
    bool childDirected = false;
};

// One listener per ad; an empty function is not called.
struct AdListener {
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string&)> failedToShow;
    std::function<void()> earnedReward;  // rewarded videos only: watched to the end
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

// One banner, interstitial or rewarded video.
class Ad {
public:
    virtual ~Ad() = default;
    virtual AdFormat Format() const = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual AdState State() const = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // Stop the app's game time while a full-screen ad is in front of it.
    virtual void SetPauseAppWhileShowing(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& config) = 0;
    // `done` may be called from inside or later.
    virtual void Initialize(std::function<void()> done) = 0;
    // Banners are the standard 320x50 at the bottom of the screen.
    virtual std::shared_ptr<Ad> Create(AdFormat format, const std::string& unitId, AdListener listener) = 0;
};

}  // namespace ads
