/*
 * Works out what each seat is called and shows whose turn it is. Each frame the turn number is
 * compared with the one last drawn, and a difference makes Refresh rewrite the pill and the yard
 * names from the match state. Names come from stored settings, the global roster or the seat
 * number, with a fallback for empty ones.
 */
#include "match/TurnLabel.h"

#include <array>

#include "match/BoardArt.h"
#include "match/GameController.h"
#include "platform/Contrast.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "services/GLOBALS.h"
#include "services/Services.h"

TurnLabel* TurnLabel::Instance = nullptr;

namespace {

const char* const kColourName[4] = {"Blue", "Red", "Green", "Yellow"};

bool Global(tw::match::ModeFlags m) { return m.GlobalOneOnOne || m.GlobalFourPlayer; }

int SeatsInPlay(const GameController& gc) {
    int n = 0;
    for (bool b : gc.match.b_SeatInPlay) n += b ? 1 : 0;
    return n;
}

// Each seat's pill colour, darkened where needed so its words read at 4.5:1, and the
// ink on it: worked out once, since the seats' colours never change.
struct SeatInk {
    tw::Color surface, ink;
};
const SeatInk& InkFor(int seat) {
    static const std::array<SeatInk, 4> table = [] {
        std::array<SeatInk, 4> t{};
        for (size_t s = 0; s < 4; ++s) {
            t[s].surface = tw::contrast::LegibleSurface(boardart::kSeat[s]);
            t[s].ink = tw::contrast::InkOn(t[s].surface);
        }
        return t;
    }();
    // The mask keeps the index in 0..3: seat 5 would read entry 1.
    return table[size_t(seat & 3)];
}

}  // namespace

std::string TurnLabel::SeatName(tw::match::ModeFlags mode, int players, int seat) {
    if (seat < 0 || seat > 3) return "";
    if (mode.VsLocalMode) {
        // Keys count from 1: seat 0 reads PLAYER1_NAME, seat 3 PLAYER4_NAME.
        const std::string typed = tw::Prefs::GetString("PLAYER" + std::to_string(seat + 1) + "_NAME");
        return typed.empty() ? kColourName[seat] : typed;
    }
    if (Global(mode)) {
        if (seat == 0) return GLOBALS::userName.empty() ? "You" : GLOBALS::userName;
        const std::string& bot = seat == 1 ? GLOBALS::bot1Name : seat == 2 ? GLOBALS::bot2Name : GLOBALS::bot3Name;
        return bot.empty() ? kColourName[seat] : bot;
    }
    if (seat == 0) {
        const std::string own = tw::Prefs::GetString("User_Name_String");
        return own.empty() ? "You" : own;
    }
    // With two seats the one opponent sits opposite, in seat 2.
    const int number = players == 2 ? 1 : seat;
    // With two seats in play, seat 2 is "Computer 1"; with four, seats 1..3 keep their own
    // numbers.
    return "Computer " + std::to_string(number);
}

std::string TurnLabel::TurnText(tw::match::ModeFlags mode, int players, int seat) {
    // In pass-and-play seat 0 is one of several people at the device, so it goes by name.
    if (seat == 0 && !mode.VsLocalMode) return "Your turn";
    return SeatName(mode, players, seat);
}

void TurnLabel::Awake() { Instance = this; }

void TurnLabel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TurnLabel::Start() { Refresh(); }

void TurnLabel::LateUpdate() {
    const GameController* gc = GameController::Instance;
    // Only a new turn number triggers this; a name changed during a turn needs a direct call to
    // Refresh. If no controller existed at Start, shownSeat_ is still -1, so the first turn number
    // seen, such as 0, draws the label.
    if (gc && gc->i_TurnNo != shownSeat_) Refresh();
}

void TurnLabel::Refresh() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    const int seat = gc->i_TurnNo & 3;
    const int players = SeatsInPlay(*gc);
    const tw::match::ModeFlags mode = gc->Mode();
    // Stored unmasked, as LateUpdate compares it: a turn number of 4 draws seat 0, and storing 0
    // would redraw on every frame.
    shownSeat_ = gc->i_TurnNo;
    const SeatInk& ink = InkFor(seat);
    if (badge) badge->color = ink.surface;
    if (text) {
        text->text = TurnText(mode, players, seat);
        text->color = ink.ink;
    }
    for (int s = 0; s < 4; ++s) {
        tw::UiText* yard = yardNames[size_t(s)];
        if (!yard) continue;
        // In the global modes the seat panels carry the names already.
        const bool shown = gc->SeatInPlay(s) && !Global(mode);
        yard->gameObject()->SetActive(shown);
        if (shown) yard->text = SeatName(mode, players, s);
    }
}
