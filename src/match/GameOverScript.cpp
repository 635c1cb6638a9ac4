/*
 * Lays out the result panel and words the outcome of a match. Start arranges the rows for the
 * player count and notes the coin balance; LateUpdate then polls the controller until the match is
 * over and calls Dress once. Dress works out which seat belongs to which row from the match state,
 * and from that the colours, the headline and the coins line. WinLoseGame is a separate entry that
 * switches the headers and credits a win; Dress only rewrites the headers' text, not which one
 * shows.
 */
#include "match/GameOverScript.h"

#include "match/GameController.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"
#include "match/rules/MatchRules.h"
#include "match/MatchAds.h"
#include "match/BoardArt.h"
#include "match/GameController.h"
#include "match/TurnLabel.h"
#include "platform/GameObject.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "services/Services.h"
#include "platform/UiText.h"

GameOverScript* GameOverScript::Instance = nullptr;
bool (*GameOverScript::canPlayAgain)() = nullptr;

// Takes a zero-based place and clamps it to the table: 1 gives "2nd", -1 gives "1st" and 7 gives
// "4th".
std::string GameOverScript::Ordinal(int place) {
    static const char* const kOrdinal[4] = {"1st", "2nd", "3rd", "4th"};
    return kOrdinal[place < 0 ? 0 : place > 3 ? 3 : place];
}

GameOverScript::~GameOverScript() {
    if (Instance == this) Instance = nullptr;
}

void GameOverScript::Awake() { Instance = this; }

void GameOverScript::Start() {
    // The coins line later shows the change from this balance, so a change made before Start does
    // not count in it.
    coinsAtStart_ = GLOBALS::coins;
    auto setY = [](tw::UiText* t, float y) {
        if (t) t->gameObject()->localPosition.y = y;
    };
    auto hide = [](tw::UiText* t) {
        if (t) t->gameObject()->SetActive(false);
    };
    const int players = GameController::Instance ? GameController::Instance->config.players
                                                 : tw::Prefs::GetInt("PLAYERS_SELECTED");
    if (players == 3) {
        // Row 3 is kept for the seat that did not finish, so with three players only rows 0 and 1
        // get finishers and row 2's place label goes.
        hide(WinnerFrontTextList[2]);
        setY(WinnerTextList[1], kThreeSeatRow1Y);
        setY(WinnerFrontTextList[1], kThreeSeatRow1Y);
    } else if (players == 2) {
        hide(WinnerFrontTextList[1]);
        hide(WinnerFrontTextList[2]);
        setY(WinnerTextList[0], kTwoSeatRow0Y);
        setY(WinnerFrontTextList[0], kTwoSeatRow0Y);
        setY(WinnerTextList[3], kTwoSeatRow3Y);
        setY(WinnerFrontTextList[3], kTwoSeatRow3Y);
    }
}

void GameOverScript::WinLoseGame(bool winStatus) {
    if (winHeader) winHeader->SetActive(winStatus);
    if (loseHeader) loseHeader->SetActive(!winStatus);
    if (glowBg) glowBg->SetActive(true);
    if (plainHeader) plainHeader->SetActive(false);
    if (winStatus) {
        tw::Wallet::Credit(tw::match::WinLoseGame(true, GLOBALS::betAmount), "win bonus");
    }
    if (MatchAds::showInterstitial) MatchAds::showInterstitial();
}

void GameOverScript::LateUpdate() {
    const GameController* gc = GameController::Instance;
    // The latch comes first so that the panel is dressed once, although b_GameOver stays readable
    // on later frames.
    if (!dressed_ && gc && gc->b_GameOver) {
        dressed_ = true;
        Dress();
    }
}

void GameOverScript::Dress() {
    const GameController& gc = *GameController::Instance;
    const auto& m = gc.match;
    // Seats by row: the finishers in order, then the one left on the board.
    std::array<int, 4> rowSeat{-1, -1, -1, -1};
    // Stops at three finishers because index 3 belongs to the seat left on the board; rows without
    // a finisher stay -1 and are skipped when colouring.
    for (int i = 0; i < m.WinnerList.count && i < 3; ++i) rowSeat[size_t(i)] = m.WinnerList.seat[size_t(i)];
    int players = 0;
    for (int s = 0; s < 4; ++s) {
        if (!m.b_SeatInPlay[size_t(s)]) continue;
        ++players;
        // Takes the first seat in play that has not won. With seats 0, 1 and 2 in play and
        // finishers 2 then 0, rowSeat ends as {2, 0, -1, 1}.
        if (!m.b_PlayerWin[size_t(s)] && rowSeat[3] < 0) rowSeat[3] = s;
    }
    for (size_t i = 0; i < 4; ++i) {
        const int seat = rowSeat[i];
        if (seat < 0) continue;
        if (rowStripes[i]) rowStripes[i]->color = boardart::kSeatLight[seat];
        if (rowDots[i]) rowDots[i]->color = boardart::kSeat[seat];
    }

    // The player's moment: their place, or the winner's name in pass-and-play.
    const tw::match::ModeFlags mode = gc.Mode();
    const bool global = mode.GlobalOneOnOne || mode.GlobalFourPlayer;
    // Zero-based, like Ordinal's argument. If seat 0 is not among the finishers of a four-player
    // match, place stays 3 and the headline reads "You finished 4th".
    int place = players - 1;  // still on the board: last
    for (int i = 0; i < m.WinnerList.count; ++i)
        if (m.WinnerList.seat[size_t(i)] == 0) place = i;
    std::string moment;
    if (mode.VsLocalMode) moment = rowSeat[0] >= 0 ? TurnLabel::SeatName(mode, players, rowSeat[0]) + " won!" : "Game over";
    else moment = place == 0 ? "You won!" : "You finished " + Ordinal(place);
    for (tw::GameObject* h : {winHeader, loseHeader, plainHeader})
        if (h)
            if (auto* t = h->Get<tw::UiText>()) t->text = moment;
    if (!global && plainHeader && place == 0 && !mode.VsLocalMode && winHeader) {
        // Against the computer the headers stay as they are; a win still reads as one.
        auto* plain = plainHeader->Get<tw::UiText>();
        auto* won = winHeader->Get<tw::UiText>();
        if (plain && won) plain->color = won->color;
    }
    if (coinsWon) {
        coinsWon->gameObject()->SetActive(global);
        // A balance of 100 at Start and 150 now reads "+50 coins"; an unchanged or lower one reads
        // "No coins this time".
        const int won = GLOBALS::coins - coinsAtStart_;
        coinsWon->text = won > 0 ? "+" + std::to_string(won) + " coins" : "No coins this time";
    }
    if (playAgain) {
        // With no callback set, the bet counts as covered and the button stays usable.
        const bool covered = !canPlayAgain || canPlayAgain();
        playAgain->interactable = covered;
        if (playAgainNote) {
            playAgainNote->gameObject()->SetActive(!covered);
            playAgainNote->text = "Needs more than " + std::to_string(GLOBALS::betAmount) + " coins";
        }
    }
}
