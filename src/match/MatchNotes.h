#pragma once
#include <string>

#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw
class GameController;

// A short note over the board that says why a roll passed ("You need a 6 to start",
// "No move possible"), so a turn never ends without a word.
class MatchNotes : public tw::Component {
public:
    static MatchNotes* Instance;
    static constexpr double kShownSeconds = 1.6;

    tw::GameObject* note = nullptr;  // the pill, hidden between notes
    tw::UiText* text = nullptr;

    // Why `seat`'s roll of `value` moved nothing, in words for the player who sees it.
    static std::string WhyNoMove(const GameController& gc, int seat, int value);
    // Called when a roll passed the turn because no token could move.
    static void RollPassed(const GameController& gc, int seat, int value);
    void Show(const std::string& words);

    void Awake() override;
    void OnDestroy() override;
};
