#pragma once
#include <array>

#include "platform/Component.h"

#include <string>

namespace tw {
class GameObject;
class UiButton;
class UiImage;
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
    // Look only: each row's stripe takes its seat's colour, the header says the
    // player's place, the coins line what a global match paid, and Play again shows
    // whether the wallet covers the same bet once more.
    std::array<tw::UiImage*, 4> rowStripes{};
    std::array<tw::UiImage*, 4> rowDots{};
    tw::UiText* coinsWon = nullptr;
    tw::UiButton* playAgain = nullptr;
    tw::UiText* playAgainNote = nullptr;
    // Tells whether the mode's bet is covered for another match (set by the scene).
    static bool (*canPlayAgain)();

    // "1st", "2nd", "3rd", "4th".
    static std::string Ordinal(int place);

    // Row heights the layout moves rows to (canvas units).
    static constexpr float kThreeSeatRow1Y = 121;
    static constexpr float kTwoSeatRow0Y = 200;
    static constexpr float kTwoSeatRow3Y = 50;

    ~GameOverScript() override;
    void Awake() override;
    // Lays the rows out for the stored player count.
    void Start() override;
    // Dresses the panel the frame the match ends.
    void LateUpdate() override;
    // Sets the header, pays the win bonus and asks for an interstitial.
    void WinLoseGame(bool winStatus);

private:
    void Dress();
    bool dressed_ = false;
    int coinsAtStart_ = 0;
};
