/*
 * Runs the menu's Facebook session as a chain of platform callbacks. Awake initialises the
 * platform, or just activates it when an earlier scene already did; InitCallback and HandleResult
 * then request the profile and picture, and DispName and GetPicture take the replies. The stored
 * fb_Userid links one run to the next: DispName writes it, and Awake uses it to load the picture
 * and cloud record without waiting for the platform. Member callbacks handed to the platform hold
 * a weak reference to alive_, since they can fire after the menu scene is gone.
 */
#include "online/facebook/FBManager.h"

#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "online/facebook/FacebookSdkHost.h"
#include "online/net/CheckInternet.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/ImageCodec.h"
#include "services/GLOBALS.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/WebRequest.h"

FBManager* FBManager::instance = nullptr;
std::function<void()> FBManager::menuFacebookSignedIn;
std::function<void()> FBManager::showMenuLoadingCover;

namespace {

bool Reachable() { return tw::Engine::Get().device.reachability != tw::Reachability::None; }

void ReadCloudRecord(const std::string& fbId) {
    if (PlayerScores_SendToFirebase::instance) PlayerScores_SendToFirebase::instance->GetData(fbId);
}

// The Graph reply's value as text ("id" may come as a number).
std::string TextOf(const nlohmann::json& o, const char* key, bool* present) {
    auto it = o.find(key);
    *present = false;
    // An absent key, an empty string and any other kind of value, such as null or an object, all
    // leave `present` false, so the caller needs one test.
    if (it == o.end()) return "";
    if (it->is_string()) {
        *present = !it->get<std::string>().empty();
        return it->get<std::string>();
    }
    if (it->is_number_integer()) {
        *present = true;
        // Unsigned values are read apart because an id above the int64_t range would come out
        // negative: 18446744073709551615 would read as -1.
        return it->is_number_unsigned() ? std::to_string(it->get<uint64_t>()) : std::to_string(it->get<int64_t>());
    }
    return "";
}

}  // namespace

FBManager::~FBManager() {
    // A newer manager may have taken the pointer in its own Awake; clearing it without this test
    // would cut that one off.
    if (instance == this) instance = nullptr;
}

fb::FacebookSdk* FBManager::Sdk() const { return FacebookSdkHost::Sdk(); }

void FBManager::SetStatus(const std::string& text) {
    if (txtStatus) txtStatus->text = text;
}

void FBManager::ShowPicture(const tw::Picture& picture) {
    // An empty picture is ignored, so a failed load leaves the current one on show.
    if (ProfilePicture && picture) ProfilePicture->picture = picture;
}

std::string FBManager::PictureUrl(const std::string& fbId) {
    auto host = tw::Services::settings ? tw::Services::settings->Require(tw::Setting::GraphApiHost, "Facebook pictures")
                                       : std::nullopt;
    if (!host) return "";
    std::string base = *host;
    // The host may be set with or without its final slash: for id 42 both give
    // host/42/picture?type=square&height=128&width=128.
    if (base.back() != '/') base += '/';
    return base + fbId + "/" + kPictureSize;
}

void FBManager::StartPictureDownload(const std::string& fbId) {
    // The id becomes part of the address path, so one that IsSafeId refuses is dropped before any
    // address is built.
    if (!PlayerScores_SendToFirebase::IsSafeId(fbId)) return;
    const std::string url = PictureUrl(fbId);
    if (!url.empty()) StartCoroutine(GetTextureRequest(url));
}

void FBManager::InitSdk() {
    // Guard wraps methods with one argument and InitCallback has none, so the same lifetime check
    // is written out here. OnGameVisibility is static and needs no check.
    std::weak_ptr<int> alive = alive_;
    if (auto* sdk = Sdk())
        sdk->Init(
            [this, alive] {
                if (!alive.expired()) InitCallback();
            },
            &FBManager::OnGameVisibility);
}

void FBManager::Awake() {
    instance = this;
    // With no connection the rest is skipped, the default picture included; `instance` is already
    // set by then, so others can still find this manager.
    if (!Reachable()) return;
    fb::FacebookSdk* sdk = Sdk();
    // The platform outlives scenes, so on a return to the menu it may be ready already.
    // InitCallback does not run then, and the stored id below supplies the picture and cloud
    // record.
    if (sdk && sdk->IsInitialized()) sdk->ActivateApp();
    else InitSdk();
    if (tw::Prefs::GetInt("FBLogin") != 1) {
        ShowPicture(DefaultProfilePicture);
        return;
    }
    const std::string id = tw::Prefs::GetString("fb_Userid");
    StartPictureDownload(id);
    ReadCloudRecord(id);
}

void FBManager::InitCallback() {
    fb::FacebookSdk* sdk = Sdk();
    if (!sdk) return;
    if (sdk->IsInitialized()) sdk->ActivateApp();
    else SetStatus("Failed to Initialize the Facebook SDK");
    // A token kept from an earlier launch can make this true with no sign-in in this run.
    if (sdk->IsLoggedIn()) {
        sdk->GraphGet(kProfileFields, Guard<const fb::GraphResult&>(&FBManager::DispName));
        sdk->GraphGet(std::string("me/") + kPictureSize, Guard<const fb::GraphResult&>(&FBManager::GetPicture));
    } else {
        SetStatus("Please login to continue.");
    }
    // The true argument marks the call as coming from the initialisation callback, which keeps a
    // failed initialisation from starting another one.
    if (tw::Prefs::GetInt("FBLogin") == 1) LoginWithFB(true);
}

void FBManager::LoginWithFB() { LoginWithFB(false); }

void FBManager::LoginWithFB(bool fromInitCallback) {
    if (!Reachable()) {
        CheckInternet::InternetPopUpActive(true);
        return;
    }
    fb::FacebookSdk* sdk = Sdk();
    if (!sdk) return;
    if (sdk->IsInitialized()) {
        sdk->LogInWithReadPermissions({"public_profile", "email"}, Guard<const fb::LoginResult*>(&FBManager::HandleResult));
    } else if (fromInitCallback) {
        // The initialisation that just ended failed: trying again from its own
        // callback would go round for ever. The button tries again.
        tw::Log::Write("FBManager: Facebook could not be initialised; the sign-in waits for the button");
    } else {
        // The button's path back: InitCallback goes on to the sign-in by itself when FBLogin is 1.
        InitSdk();
    }
}

void FBManager::LogoutFromFB() {
    tw::Log::Write("FBManager: signing out of Facebook");
    // The next sign-in, whoever it is, reads the cloud balance again.
    if (PlayerScores_SendToFirebase::instance) PlayerScores_SendToFirebase::instance->ForgetReads();
    if (!Reachable()) {
        CheckInternet::InternetPopUpActive(true);
        return;
    }
    fb::FacebookSdk* sdk = Sdk();
    if (!sdk) return;
    if (sdk->IsInitialized()) {
        sdk->LogOut();
        ShowPicture(DefaultProfilePicture);
    } else {
        InitSdk();
    }
}

// A scale of 0 stops game time, but the platform is ticked with the unscaled clock, so its sign-in
// goes on meanwhile.
void FBManager::OnGameVisibility(bool isGameShown) { tw::Engine::Get().clock.timeScale = isGameShown ? 1.f : 0.f; }

void FBManager::HandleResult(const fb::LoginResult* result) {
    // The platform may pass nullptr, so this test comes before any field is read. An error, a
    // cancel or an empty raw result each end the sign-in here with no Graph request.
    if (!result) {
        tw::Log::Write("Null Response\n");
        return;
    }
    if (!result->Error.empty()) {
        tw::Log::Write("Error - Check log for details");
        return;
    }
    if (result->Cancelled) {
        tw::Log::Write("Cancelled - Check log for details");
        return;
    }
    if (result->RawResult.empty()) {
        tw::Log::Write("Empty Response\n");
        return;
    }
    fb::FacebookSdk* sdk = Sdk();
    if (!sdk) return;
    // The two requests do not depend on each other: GetPicture and DispName work in whichever
    // order the replies come.
    sdk->GraphGet("/me/picture", Guard<const fb::GraphResult&>(&FBManager::GetPicture));
    sdk->GraphGet(kProfileFields, Guard<const fb::GraphResult&>(&FBManager::DispName));
}

void FBManager::DispName(const fb::GraphResult& result) {
    if (!Reachable()) return;
    if (!result.Error.empty()) {
        tw::Log::Write("FBManager: the profile request failed (" + result.Error + "); nothing stored");
        return;
    }
    bool haveName = false, haveId = false;
    const std::string name = TextOf(result.ResultDictionary, "name", &haveName);
    const std::string id = TextOf(result.ResultDictionary, "id", &haveId);
    // Both fields are needed before anything is stored, so the saved name and id come from the
    // same reply. An id of 42 with an empty name stores nothing.
    if (!haveName || !haveId) {
        tw::Log::Write(std::string("FBManager: the profile reply has no ") + (!haveId ? "\"id\"" : "\"name\"") +
                       "; nothing stored");
        return;
    }
    if (!PlayerScores_SendToFirebase::IsSafeId(id)) {
        tw::Log::Write("FBManager: the profile reply's \"id\" is not a usable id; nothing stored");
        return;
    }
    tw::Prefs::SetString("User_Name_String", name);
    GLOBALS::fb_Userid = id;
    // Saved before the menu callback and the cloud read, which reads the id back from the
    // preferences.
    tw::Prefs::SetString("fb_Userid", GLOBALS::fb_Userid);
    if (menuFacebookSignedIn) menuFacebookSignedIn();
    ReadCloudRecord(tw::Prefs::GetString("fb_Userid"));
    IsAlreadyLoginOrNot();
}

void FBManager::IsAlreadyLoginOrNot() {
    // With FBLogin at 1, a call from DispName runs menuFacebookSignedIn a second time for the same
    // reply, so the menu's handler must bear being called twice.
    if (tw::Prefs::GetInt("FBLogin") != 1) return;
    if (showMenuLoadingCover) showMenuLoadingCover();
    StartPictureDownload(tw::Prefs::GetString("fb_Userid"));
    if (menuFacebookSignedIn) menuFacebookSignedIn();
}

void FBManager::GetPicture(const fb::GraphResult& result) {
    if (!result.Error.empty() || !result.Texture) return;
    ShowPicture(tw::CropFromBottomLeft(result.Texture, 0, 0, kPictureSide, kPictureSide));
}

// `url` is taken by value because the coroutine outlives its caller: the string in
// StartPictureDownload is gone while the request still runs.
tw::Routine FBManager::GetTextureRequest(std::string url) {
    auto req = tw::WebRequest::Send({"GET", url, {}, "", std::chrono::seconds(30)});
    // Gives the frame back until the request is done. A failed request or undecodable bytes are
    // logged and the shown picture stays.
    co_await tw::WaitFor(req->done);
    if (!req->response.ok()) {
        tw::Log::Write(req->response.error);
    } else if (auto decoded = tw::DecodeImage(req->response.bytes)) {
        ShowPicture(tw::CropFromBottomLeft(decoded.picture, 0, 0, kPictureSide, kPictureSide));
    } else {
        tw::Log::Write("FBManager: the profile picture is not a picture (" + decoded.error + ")");
    }
    req->Dispose();
}
