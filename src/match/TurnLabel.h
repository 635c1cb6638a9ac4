#pragma once
#include <array>
#include <string>

#include "match/rules/MatchRules.h"
#include "platform/Component.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

// The pill in the top bar that names the seat to move, in that seat's colour, and
// the name shown by each seat's yard. It rewrites itself whenever the turn changes
// hands, so it is right from the first frame of every turn.
class TurnLabel : public tw::Component {
public:
    static TurnLabel* Instance;
    TurnLabel() { looksOnly = true; }

    tw::UiImage* badge = nullptr;              // the pill, tinted with the seat's colour
    tw::UiText* text = nullptr;                // the words on it
    std::array<tw::UiText*, 4> yardNames{};    // one per seat, by its yard (may be null)

    // The name players know a seat by: typed names in pass-and-play, "Computer 1"..
    // against the computer, roster names in the global modes, the player's own name
    // for seat 0. `players` is the number of seats in play (2, 3 or 4).
    static std::string SeatName(tw::match::ModeFlags mode, int players, int seat);
    // What the pill says when `seat` is to move: "Your turn" for the device's own
    // player whenever the others are computers or roster opponents.
    static std::string TurnText(tw::match::ModeFlags mode, int players, int seat);

    // Rewrites the pill and the yard names for the current state of the match.
    void Refresh();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int shownSeat_ = -1;
};
