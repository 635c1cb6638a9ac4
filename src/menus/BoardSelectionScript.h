#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

// One on each of the four board panels: board size, player count, and on the two
// global panels the entry bet and the players-online read-outs.
class BoardSelectionScript : public tw::Component {
public:
    static BoardSelectionScript* Instance;  // the last panel created
    static bool firstTime_1vs1_RandomPlayer;
    static bool firstTime_1vs4_RandomPlayer;

    // ---- Scene references ----------------------------------------------------------
    tw::GameObject* X5 = nullptr;
    tw::GameObject* X7 = nullptr;
    // Player-count buttons; each one's first child is its highlight marker.
    tw::GameObject* Two_Players = nullptr;
    tw::GameObject* Three_Players = nullptr;
    tw::GameObject* Four_Players = nullptr;
    tw::GameObject* bet1 = nullptr;
    tw::GameObject* bet2 = nullptr;
    tw::GameObject* bet3 = nullptr;
    tw::UiText* winammountText1 = nullptr;
    tw::UiText* winammountText2 = nullptr;
    tw::UiText* winammountText3 = nullptr;
    tw::UiText* winammountText4 = nullptr;
    std::vector<tw::UiText*> playerOnlneText;
    // Look only: the board-size row (hidden for Ludo, which has one board) and the
    // play button that goes with each bet button (only the chosen bet's is shown).
    tw::GameObject* boardSizeRow = nullptr;
    tw::GameObject* ludoBoardNote = nullptr;
    tw::GameObject* playForBet1 = nullptr;
    tw::GameObject* playForBet2 = nullptr;
    tw::GameObject* playForBet3 = nullptr;
    int firstBetAmount = 1000;  // what bet1 carries
    std::array<int, 3> betAmounts{};  // what bet1..bet3 carry (0: unknown)

    ~BoardSelectionScript() override;
    void Awake() override;
    void Start() override;

    void InitializeButtons();
    void OnClick_2PLAYERS(bool i);
    void OnClick_3PLAYERS(bool i);
    void OnClick_4PLAYERS(bool i);
    void OnClick_7X7();
    void OnClick_5X5();
    void OnClickOK();
    void OnClickBack();

    // ---- Entry bets (global panels) ----------------------------------------------
    void BetButtonPressed(int bet);
    void PlayerBetTextUpdate();
    void BetButtonPressEffect(tw::GameObject* btn);
    void BetForStarholdBtn(int bet);
    // Writes the win texts for `bet` in the current mode (PlayerBetTextUpdate uses the
    // chosen bet; opening a panel uses the marked first bet so the prize shown matches it).
    void ShowWinFor(int bet);

    // ---- Players online (global panels) ----------------------------------------
    void Random_1vs1_PlayerOnline();
    void Random_1vs4_PlayerOnline();

    // Back to the launch state of the run (a fresh process; tests).
    static void ResetRunState();

private:
    void SelectPlayers(int count, bool clickSound);
    void HighlightFor(int count);
    void RandomPlayersOnline(bool& firstTime);
};
