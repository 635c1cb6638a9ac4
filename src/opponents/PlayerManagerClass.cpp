/*
 * Fills the seat panels and the match-search screen with the player and the drawn opponents, and
 * runs the seats' timer bars. Awake draws the name and picture indices, and both profile passes
 * read the same ones, so a seat shows one opponent on both screens. Start picks the seats from the
 * mode flags and the player count; delayed calls then animate the search entries and hand over to
 * seat 0's timer. Seat 0 is the player, whose picture may arrive later through a download
 * coroutine.
 */
#include "opponents/PlayerManagerClass.h"

#include <iterator>

#include "services/GLOBALS.h"
#include "match/GameController.h"
#include "match/GameManager.h"
#include "opponents/AvatarArt.h"
#include "opponents/playerTurnScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "services/WebRequest.h"

PlayerManagerClass* PlayerManagerClass::instance = nullptr;

namespace {
// The player count the match was started with.
int SeatsChosen() {
    // The running match's own setting wins; the saved preference counts only while no controller
    // exists.
    return GameController::Instance ? GameController::Instance->config.players : tw::Prefs::GetInt("PLAYERS_SELECTED");
}
}  // namespace

const std::vector<std::string>& PlayerManagerClass::botNamesArray() {
    // A plain array first: a long initializer list of strings is slow to compile
    // with the sanitizers on.
    static constexpr const char* kNames[] = {
#include "opponents/BotRoster.inc"
    };
    // Built on the first call and kept until the program ends, so the reference each manager holds
    // in playerName stays valid.
    static const std::vector<std::string> roster(std::begin(kNames), std::end(kNames));
    return roster;
}

PlayerManagerClass::~PlayerManagerClass() {
    // Another manager may have taken over the pointer in its Awake, and destroying this one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

void PlayerManagerClass::Awake() {
    instance = this;
    if (playerProfileImage.empty()) playerProfileImage = avatar::All();
    // The upper bound is exclusive and one short, so the last entries are never drawn.
    auto& rng = tw::Engine::Get().random;
    const int names = int(playerName.size()), pictures = int(playerProfileImage.size());
    // The draws are independent, so two opponents can get the same name.
    random0 = rng.Range(0, names - 1);
    random1 = rng.Range(0, names - 1);
    random2 = rng.Range(0, names - 1);
    // With 16 pictures, Range(0, 15) gives 0 to 14, which keeps entry 15, the default player
    // picture, away from opponents.
    random0Img = rng.Range(0, pictures - 1);
    random1Img = rng.Range(0, pictures - 1);
    random2Img = rng.Range(0, pictures - 1);
}

// Relies on the indices drawn in Awake. The one-on-one flag is tested first, and a player count
// that does not fit the mode opens the panels but fills no seat and schedules no start.
void PlayerManagerClass::Start() {
    auto& gm = GameManager::Flags();
    const int players = SeatsChosen();
    auto showSeats = [&](std::initializer_list<int> seats) {
        for (int s : seats)
            if (size_t(s) < playerTurnObject.size() && playerTurnObject[size_t(s)]) playerTurnObject[size_t(s)]->SetActive(true);
    };
    if (gm.GlobalOneOnOne) {
        if (loadingPanel) loadingPanel->SetActive(true);
        if (playersObjectPanel) playersObjectPanel->SetActive(true);
        if (players == 2) {
            showSeats({0, 2});
            AssignPlayerProfile();
            AssignPlayerProfileForLoading();
        }
    } else if (gm.GlobalFourPlayer) {
        if (loadingPanel) loadingPanel->SetActive(true);
        if (playersObjectPanel) playersObjectPanel->SetActive(true);
        if (players == 4) {
            showSeats({0, 1, 2, 3});
            AssignPlayerProfile();
            AssignPlayerProfileForLoading();
        }
    }
}

// A missing panel or seat script is skipped. An index outside the picture list leaves the shown
// picture alone, yet the index and the name are still stored.
void PlayerManagerClass::SetSeat(tw::GameObject* panel, int pictureIndex, const std::string& name) {
    if (!panel) return;
    auto* seat = panel->Get<playerTurnScript>();
    if (!seat) return;
    if (seat->playerIcon && pictureIndex >= 0 && size_t(pictureIndex) < playerProfileImage.size())
        seat->playerIcon->picture = playerProfileImage[size_t(pictureIndex)];
    seat->pictureIndex = pictureIndex;
    if (seat->playerNameText) seat->playerNameText->text = name;
}

void PlayerManagerClass::StartPictureDownload() {
    const std::string fbId = tw::Prefs::GetString("fb_Userid");
    auto host = tw::Services::settings ? tw::Services::settings->Require(tw::Setting::GraphApiHost, "player pictures")
                                       : std::optional<std::string>{};
    // Without a configured host the seat keeps the picture it has.
    if (!host) return;
    std::string base = *host;
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) base = "https://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    StartCoroutine(GetTextureRequest(base + "/" + fbId + "/picture?type=square&height=150&width=150"));
}

void PlayerManagerClass::SetSeatZero(tw::GameObject* panel) {
    if (tw::Prefs::GetInt("FBLogin") == 1) {
        if (panel)
            if (auto* seat = panel->Get<playerTurnScript>(); seat && seat->playerNameText)
                seat->playerNameText->text = tw::Prefs::GetString("User_Name_String");
        // Runs even when this panel is missing, because the finished download fills both the seat
        // panel and the search entry. Until then only the name changes.
        StartPictureDownload();
    } else {
        SetSeat(panel, avatar::kDefaultPlayer, GLOBALS::userName);
    }
}

void PlayerManagerClass::AssignPlayerProfile() {
    SetSeatZero(playerTurnObject.empty() ? nullptr : playerTurnObject[0]);
    // The three names are published in either mode, also when fewer opponents are seated.
    GLOBALS::bot1Name = playerName[size_t(random0)];
    GLOBALS::bot2Name = playerName[size_t(random1)];
    GLOBALS::bot3Name = playerName[size_t(random2)];
    auto& gm = GameManager::Flags();
    const int players = SeatsChosen();
    auto panel = [&](size_t s) { return s < playerTurnObject.size() ? playerTurnObject[s] : nullptr; };
    if (gm.GlobalOneOnOne && players == 2) {
        // Draw 0 belongs to seat 1, draw 1 to seat 2 and draw 2 to seat 3. A two-player match
        // seats its opponent at 2, hence random1 here.
        SetSeat(panel(2), random1Img, playerName[size_t(random1)]);
        tw::Log::Write("into 2 player" + playerName[size_t(random1)]);
    } else if (gm.GlobalFourPlayer && players == 4) {
        SetSeat(panel(1), random0Img, playerName[size_t(random0)]);
        SetSeat(panel(2), random1Img, playerName[size_t(random1)]);
        SetSeat(panel(3), random2Img, playerName[size_t(random2)]);
    }
}

void PlayerManagerClass::AssignPlayerProfileForLoading() {
    auto entry = [&](size_t s) { return s < playerLoadingObject.size() ? playerLoadingObject[s] : nullptr; };
    SetSeatZero(entry(0));
    GLOBALS::bot1Name = playerName[size_t(random0)];
    GLOBALS::bot2Name = playerName[size_t(random1)];
    GLOBALS::bot3Name = playerName[size_t(random2)];
    auto& gm = GameManager::Flags();
    const int players = SeatsChosen();
    auto show = [&](size_t s) { if (auto* o = entry(s)) o->SetActive(true); };
    if (gm.GlobalOneOnOne && players == 2) {
        show(0);
        show(2);
        SetSeat(entry(2), random1Img, playerName[size_t(random1)]);
        tw::Log::Write("into 2 player" + playerName[size_t(random1)]);
        // The delays count from this call, not from each other: the opponent pops up at 2 and play
        // starts at 4.
        Invoke("AnimateTwoPlayerIcon", 2, [this] { AnimateTwoPlayerIcon(); });
        Invoke("StartPlayerTurnGame", 4, [this] { StartPlayerTurnGame(); });
    } else if (gm.GlobalFourPlayer && players == 4) {
        for (size_t s = 0; s < 4; ++s) show(s);
        SetSeat(entry(1), random0Img, playerName[size_t(random0)]);
        SetSeat(entry(2), random1Img, playerName[size_t(random1)]);
        SetSeat(entry(3), random2Img, playerName[size_t(random2)]);
        // Entries appear in the order 2, 1, 3 at delays 2, 4 and 6, and play starts at 8, after
        // the last one has had time to settle.
        Invoke("AnimateTwoPlayerIcon", 2, [this] { AnimateTwoPlayerIcon(); });
        Invoke("AnimateOnePlayerIcon", 4, [this] { AnimateOnePlayerIcon(); });
        Invoke("AnimateThreePlayerIcon", 6, [this] { AnimateThreePlayerIcon(); });
        Invoke("StartPlayerTurnGame", 8, [this] { StartPlayerTurnGame(); });
    }
}

namespace {
void Pop(tw::GameObject* o) {
    // OutBack overshoots full size a little before settling, which gives the pop.
    if (o) tw::Engine::Get().tweens.Scale(o, {1, 1, 1}, 0.3, tw::Ease::OutBack);
}
}  // namespace

void PlayerManagerClass::AnimateOnePlayerIcon() { Pop(playerLoadingObject.size() > 1 ? playerLoadingObject[1] : nullptr); }
void PlayerManagerClass::AnimateTwoPlayerIcon() { Pop(playerLoadingObject.size() > 2 ? playerLoadingObject[2] : nullptr); }
void PlayerManagerClass::AnimateThreePlayerIcon() { Pop(playerLoadingObject.size() > 3 ? playerLoadingObject[3] : nullptr); }

void PlayerManagerClass::StartPlayerTurnGame() {
    if (loadingPanel) loadingPanel->SetActive(false);
    StartPlayerTurnTimer(0);
}

void PlayerManagerClass::StartPlayerTurnTimer(int turnNo) {
    // Every bar goes off before one goes on, so a seat that keeps the turn also has its bar shown
    // anew, and showing it refills it.
    for (tw::GameObject* panel : playerTurnObject)
        if (panel)
            if (auto* seat = panel->Get<playerTurnScript>(); seat && seat->prgressBar) seat->prgressBar->SetActive(false);
    // A seat number without a panel, such as -1, just leaves all bars off.
    if (turnNo < 0 || size_t(turnNo) >= playerTurnObject.size() || !playerTurnObject[size_t(turnNo)]) return;
    if (auto* seat = playerTurnObject[size_t(turnNo)]->Get<playerTurnScript>(); seat && seat->prgressBar)
        seat->prgressBar->SetActive(true);
}

// The address is taken by value because the coroutine outlives the caller's temporary string. A
// failed request or an unreadable image is logged and leaves the pictures as they were.
tw::Routine PlayerManagerClass::GetTextureRequest(std::string url) {
    auto req = tw::WebRequest::Send({"GET", url, {}, "", std::chrono::seconds(30)});
    co_await tw::WaitFor(req->done);
    if (!req->response.ok()) {
        tw::Log::Write(req->response.error);
    } else {
        auto decoded = tw::DecodeImage(req->response.bytes);
        if (!decoded) {
            tw::Log::Write(decoded.error);
        } else {
            // The crop matches the 150 by 150 size asked for in the request.
            tw::Picture face = tw::CropFromBottomLeft(decoded.picture, 0, 0, 150, 150);
            // The panels are looked up after the wait, so the picture goes to whatever seat 0
            // holds by then.
            for (tw::GameObject* o : {playerTurnObject.empty() ? nullptr : playerTurnObject[0],
                                      playerLoadingObject.empty() ? nullptr : playerLoadingObject[0]})
                if (o)
                    if (auto* seat = o->Get<playerTurnScript>(); seat && seat->playerIcon) {
                        seat->playerIcon->picture = face;
                        // -1 marks a picture that does not come from playerProfileImage.
                        seat->pictureIndex = -1;
                    }
        }
    }
    // Both failure branches fall through to here, so the request is released whatever the outcome.
    req->Dispose();
}
