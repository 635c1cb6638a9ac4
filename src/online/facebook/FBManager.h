#pragma once
#include <functional>
#include <memory>
#include <string>

#include "online/facebook/FacebookSdk.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Routine.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

// The Facebook sign-in of the menu scene: signs the player in with read
// permissions, asks the Graph API for their id and name, stores them, shows
// their picture, loads their coins from the cloud record and signs out.
class FBManager : public tw::Component {
public:
    static FBManager* instance;
    tw::UiText* txtStatus = nullptr;
    tw::UiImage* ProfilePicture = nullptr;
    tw::Picture DefaultProfilePicture;
    tw::UiText* FriendsText = nullptr;

    // Set by the menu while it is open: its Facebook sign-in (FBLoginBtn), and
    // showing its loading cover at once.
    static std::function<void()> menuFacebookSignedIn;
    static std::function<void()> showMenuLoadingCover;

    static constexpr const char* kProfileFields = "/me?fields=id,name,last_name,gender,email";
    static constexpr const char* kPictureSize = "picture?type=square&height=128&width=128";
    static constexpr int kPictureSide = 128;

    ~FBManager() override;
    void Awake() override;

    void LoginWithFB();
    void LogoutFromFB();
    void IsAlreadyLoginOrNot();
    void InitCallback();
    // Game time runs while the game shows and stops while a sign-in screen covers it.
    static void OnGameVisibility(bool isGameShown);
    void HandleResult(const fb::LoginResult* result);
    void DispName(const fb::GraphResult& result);
    void GetPicture(const fb::GraphResult& result);
    tw::Routine GetTextureRequest(std::string url);

    // The public picture address of a player: Graph API host + id + the size query.
    static std::string PictureUrl(const std::string& fbId);

private:
    void LoginWithFB(bool fromInitCallback);
    void InitSdk();
    void SetStatus(const std::string& text);
    void ShowPicture(const tw::Picture& picture);
    void StartPictureDownload(const std::string& fbId);
    fb::FacebookSdk* Sdk() const;
    // Wraps a platform callback so it does nothing once this manager is gone
    // (the platform outlives the menu scene).
    template <class Arg>
    std::function<void(Arg)> Guard(void (FBManager::*method)(Arg)) {
        std::weak_ptr<int> alive = alive_;
        return [this, alive, method](Arg a) {
            if (!alive.expired()) (this->*method)(a);
        };
    }
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
