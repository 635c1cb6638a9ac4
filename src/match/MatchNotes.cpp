/*
 * Explains a roll that moved nothing. RollPassed derives the words from the seat's token positions
 * and the roll, logs them even when no panel exists, and has the live instance show them until a
 * timer hides the note.
 */
#include "match/MatchNotes.h"

#include "match/GameController.h"
#include "match/TokenController.h"
#include "match/TurnLabel.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/UiText.h"

MatchNotes* MatchNotes::Instance = nullptr;

void MatchNotes::Awake() { Instance = this; }

void MatchNotes::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string MatchNotes::WhyNoMove(const GameController& gc, int seat, int value) {
    seat &= 3;
    const auto& m = gc.match;
    int atHome = 0, onBoard = 0;
    for (const TokenController* t : gc.TokenLists[size_t(seat)]) {
        // Position -1 is home and Winning_Position - 1 is the final cell, so finished tokens land
        // in neither count.
        if (t->TokenPositionValue == -1) ++atHome;
        else if (t->TokenPositionValue < gc.Winning_Position - 1) ++onBoard;
    }
    const tw::match::ModeFlags mode = gc.Mode();
    const bool you = seat == 0 && !mode.VsLocalMode;
    int players = 0;
    for (bool b : m.b_SeatInPlay) players += b ? 1 : 0;
    const std::string who = you ? "You" : TurnLabel::SeatName(mode, players, seat);
    // With any token still on the path, a missing 6 is not the whole reason, so the general
    // wording is used.
    if (value != 6 && atHome > 0 && onBoard == 0) return who + (you ? " need" : " needs") + " a 6 to start";
    // The home lock: the last token at home waits until one of the seat's tokens finished.
    if (value == 6 && atHome == 1 && m.Player_Record[size_t(seat)] < 2 && onBoard == 0)
        return "The last token leaves home after one finishes";
    return "No move possible";
}

void MatchNotes::RollPassed(const GameController& gc, int seat, int value) {
    const std::string words = WhyNoMove(gc, seat, value);
    tw::Log::Write("note: " + words);
    if (Instance) Instance->Show(words);
}

void MatchNotes::Show(const std::string& words) {
    if (!note || !text) return;
    text->text = words;
    note->SetActive(true);
    note->localScale = {0.85f, 0.85f, 1};
    tw::Engine::Get().tweens.Scale(note, {1, 1, 1}, 0.15, tw::Ease::OutBack);
    // Drops the earlier note's timer: a note shown 1 s after another would otherwise vanish after
    // 0.6 s instead of 1.6.
    CancelInvoke("HideNote");
    Invoke("HideNote", kShownSeconds, [this] {
        if (note) note->SetActive(false);
    });
}
