#pragma once
#include <array>

#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

// The result panel: the finishers' names in order, the last row for the seat that
// did not finish, and the win or lose header of the global modes.
class GameOverScript : public tw::Component {
public:
    static GameOverScript* Instance;

    std::array<tw::UiText*, 4> WinnerTextList{};       // rows 0..2 finishers in order, row 3 the last seat
    std::array<tw::UiText*, 4> WinnerFrontTextList{};  // place labels in front of the rows
    tw::GameObject* winHeader = nullptr;
    tw::GameObject* loseHeader = nullptr;
    tw::GameObject* glowBg = nullptr;
    tw::GameObject* plainHeader = nullptr;  // shown where no mode sets a header

    // Row heights the layout moves rows to (canvas units).
    static constexpr float kThreeSeatRow1Y = 121;
    static constexpr float kTwoSeatRow0Y = 200;
    static constexpr float kTwoSeatRow3Y = 50;

    ~GameOverScript() override;
    void Awake() override;
    // Lays the rows out for the stored player count.
    void Start() override;
    // Sets the header, pays the win bonus and asks for an interstitial.
    void WinLoseGame(bool winStatus);
};
