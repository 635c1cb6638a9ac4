/*
 * Builds the player card of each seat in a match scene and the search screen that covers the board
 * until opponents are found. SeatWidgets makes one card and stores its picture, name and bar in a
 * playerTurnScript. BuildSeatPanels calls it once per seat for each of the two sets and pushes the
 * cards in seat order, so a list index in PlayerManagerClass is a seat number. The static timer
 * hooks are set before the early return, so a run that shows nothing has them too. Cards and their
 * parent objects are left inactive.
 */
#include "scenes/SeatPanels.h"

#include <string>

#include "platform/LoadingAnimationScript.h"
#include "match/GameController.h"
#include "match/GameManager.h"
#include "opponents/ComputerAI.h"
#include "opponents/AvatarArt.h"
#include "opponents/PlayerManagerClass.h"
#include "opponents/PlayerTurnProgressBarScript.h"
#include "opponents/playerTurnScript.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/IstoLayout.h"
#include "scenes/SceneKit.h"
#include "scenes/SeatCardAnchor.h"

namespace {

using tw::GameObject;
using tw::Vec2;

// Seat panels sit in the screen corners nearest each seat's side of the board.
constexpr Vec2 kSeatPanelPos[4] = {{-300, -800}, {300, -800}, {300, 735}, {-300, 735}};

// Positions are offsets from the card's centre. The vertical form stacks picture and name; the
// horizontal one puts the picture at the left and the name, with the bar under it, to its right.
// The script's prgressBar is assigned only when withBar is true.
GameObject* SeatWidgets(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int seat, bool withBar,
                        float avatarSize, bool vertical, int nameFont = 40) {
    GameObject* card = kit::Card(parent, name, pos, size, kit::color::Card, 36, true);
    auto* seatScript = card->Add<playerTurnScript>();
    // A strip of the seat's colour so everyone sees whose panel it is.
    kit::Image(card, "SeatStripe", vertical ? Vec2{0, size.y * 0.5f - 10} : Vec2{-size.x * 0.5f + 10, 0},
               vertical ? Vec2{size.x - 40, 12} : Vec2{12, size.y - 40}, tw::Art::RoundRect(16, 16, 6),
               kit::color::Seat[seat]);
    // For a 420 wide card with a 92 picture, x is -210 + 46 + 30 = -134. The ring then reaches
    // left to -186, clear of the stripe, which ends at -194.
    const Vec2 iconPos = vertical ? Vec2{0, size.y * 0.12f} : Vec2{-size.x * 0.5f + avatarSize * 0.5f + 30, 0};
    GameObject* ring = kit::Image(card, "IconRing", iconPos, {avatarSize + 12, avatarSize + 12}, tw::Art::Circle(128),
                                  kit::color::Seat[seat]);
    (void)ring;
    GameObject* icon = kit::Image(card, "playerIcon", iconPos, {avatarSize, avatarSize},
                                  avatar::All()[avatar::kDefaultPlayer]);
    seatScript->playerIcon = icon->Get<tw::UiImage>();
    const Vec2 namePos = vertical ? Vec2{0, -size.y * 0.5f + 60} : Vec2{avatarSize * 0.5f + 10, withBar ? 18.f : 0.f};
    const Vec2 nameSize = vertical ? Vec2{size.x - 30, 60} : Vec2{size.x - avatarSize - 90, float(nameFont) * 1.4f};
    GameObject* nameText = kit::Text(card, "playerNameText", namePos, nameSize, "", nameFont, kit::color::Ink, true,
                                     vertical ? tw::TextAlign::Center : tw::TextAlign::Left);
    seatScript->playerNameText = nameText->Get<tw::UiText>();
    if (withBar) {
        const Vec2 barPos{avatarSize * 0.5f + 10, -30};
        const Vec2 barSize{size.x - avatarSize - 90, 22};
        // The track has the same rectangle as the bar and stays active, so an empty track remains
        // visible while the bar is off or partly filled.
        kit::Image(card, "BarTrack", barPos, barSize, tw::Art::RoundRect(32, 12, 6), kit::color::Neutral);
        GameObject* bar = kit::Image(card, "prgressBar", barPos, barSize, tw::Art::RoundRect(32, 12, 6),
                                     kit::color::Seat[seat]);
        auto* im = bar->Get<tw::UiImage>();
        im->fill = tw::FillMode::Horizontal;
        bar->Add<PlayerTurnProgressBarScript>();
        bar->SetActive(false);
        seatScript->prgressBar = bar;
    }
    return card;
}

}  // namespace

// The layout is read only during this call; the anchors keep copies of the coordinates.
void BuildSeatPanels(tw::Scene& scene, GameObject* canvas, const isto_layout::Layout* seatCards) {
    GameObject* managerObject = scene.Create("PlayerManagerClass");
    auto* manager = managerObject->Add<PlayerManagerClass>();
    // The bars roll for the player through the match controller's dice touch.
    PlayerTurnProgressBarScript::rollForPlayer = [] {
        // The callback outlives this function, so it looks the controller up at call time; without
        // one the roll is dropped.
        if (GameController::Instance) GameController::Instance->OnDiceClick();
    };
    // Seats run from 0 to 3, so -1 matches none of them when there is no controller.
    PlayerTurnProgressBarScript::seatToMove = [] { return GameController::Instance ? GameController::Instance->i_TurnNo : -1; };
    ComputerAI::onTurnTimer = [](int seat) {
        if (PlayerManagerClass::instance) PlayerManagerClass::instance->StartPlayerTurnTimer(seat);
    };

    // The seat panels and the match-search screen show in the online modes only; a run
    // that shows nothing plays against the computer, where neither ever shows.
    if (!tw::Component::LooksShown()) return;

    GameObject* seats = canvas->AddChild("playersObjectPanel");
    manager->playersObjectPanel = seats;
    for (int s = 0; s < 4; ++s) {
        GameObject* panel = nullptr;
        if (seatCards) {
            constexpr Vec2 kCard{300, isto_layout::kSeatCardHeight};
            panel = SeatWidgets(seats, "PlayerPanel" + std::to_string(s), {0, 0}, kCard, s, true, 64, false, 30);
            // The anchor holds the card's top middle, so it needs the height as well as the point;
            // the {0, 0} given above is no final position.
            auto* anchor = panel->Add<SeatCardAnchor>();
            anchor->worldTop = {seatCards->cardTop[size_t(s)].x, seatCards->cardTop[size_t(s)].y};
            anchor->cardHeight = kCard.y;
        } else {
            panel = SeatWidgets(seats, "PlayerPanel" + std::to_string(s), kSeatPanelPos[s], {420, 130}, s, true, 92, false);
        }
        panel->SetActive(false);
        manager->playerTurnObject.push_back(panel);
    }
    seats->SetActive(false);

    // The match-search screen covers the board until the opponents are found.
    GameObject* loading = canvas->AddChild("loadingPanel");
    manager->loadingPanel = loading;
    kit::Shade(loading, "Shade")->Get<tw::UiImage>()->color = tw::Color(0.05f, 0.07f, 0.18f, 0.94f);
    kit::Text(loading, "Title", {0, 640}, {960, 110}, "Finding players", 84, {1, 1, 1, 1}, true);
    kit::Text(loading, "Subtitle", {0, 540}, {960, 70}, "Matching you with players online", 44, {1, 1, 1, 0.7f});
    kit::Image(loading, "Spinner", {0, -700}, {120, 120}, kit::icon::Spinner())->Add<LoadingAnimationScript>();
    // One on one: the player's card and the opponent's side by side, face to face;
    // four players: the player below, the three opponents in a row above.
    const bool oneOnOne = GameManager::Flags().GlobalOneOnOne;
    constexpr Vec2 kEntryPos[4] = {{0, -380}, {-250, 130}, {0, 130}, {250, 130}};
    // A duel uses seats 0 and 2. Their 320 wide cards at -270 and 270 leave a gap from -110 to
    // 110, exactly the width of the "VS" text.
    constexpr Vec2 kDuelPos[4] = {{-270, 0}, {-250, 130}, {270, 0}, {250, 130}};
    const Vec2* entryPos = oneOnOne ? kDuelPos : kEntryPos;
    const Vec2 entrySize = oneOnOne ? Vec2{320, 400} : Vec2{230, 300};
    for (int s = 0; s < 4; ++s) {
        GameObject* entry = SeatWidgets(loading, "LoadingEntry" + std::to_string(s), entryPos[s], entrySize, s, false,
                                        oneOnOne ? 180 : 130, true);
        entry->SetActive(false);
        if (s > 0) entry->localScale = {0.01f, 0.01f, 1};  // revealed one by one
        manager->playerLoadingObject.push_back(entry);
    }
    // With four players the text spans y -200 to -80, between the rivals' row (bottom at -20) and
    // the player's card (top at -230).
    kit::Text(loading, "Versus", oneOnOne ? Vec2{0, 0} : Vec2{0, -140}, {220, 120}, "VS", 110, kit::color::Gold, true);
    loading->SetActive(false);
}
