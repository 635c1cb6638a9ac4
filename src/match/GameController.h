#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "match/rules/BoardData.h"
#include "match/rules/MatchRules.h"
#include "match/rules/MatchState.h"
#include "match/DiceRecord.h"
#include "platform/Component.h"
#include "platform/Image.h"

namespace tw {
class GameObject;
class UiImage;
class UiText;
}  // namespace tw
class CellController;
class TokenController;

// What CreateTokens builds a seat's token from.
struct TokenTemplate {
    int TokenNo = 0;
    tw::Picture body;    // the token seen from above, 1 x 1 world unit at scale 1
    tw::Picture marker;  // the selection ring, the token's first child
};

// The match: the turn cycle with its delays, the rolls, the selection pass, the
// hand-over and the end of the match. The rules themselves are the functions of
// match/MatchRules.h over `match`; this behaviour calls them at their moments and
// adds the tweens, sounds, draw orders and debug lines around them.
class GameController : public tw::Component {
public:
    static GameController* Instance;
    static int i_DiceValue;  // the last roll, 1..6 (mirrors match.i_DiceValue)

    GameController() = default;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;
    ~GameController() override;

    // ---- Scene references, set by the scene design --------------------------------
    tw::GameObject* G_Dice = nullptr;         // the rolling dice (its touch rolls)
    tw::GameObject* G_Dice_Parent = nullptr;  // moves to the seat whose turn it is
    tw::UiText* txt_TurnNo = nullptr;         // "Player : N"
    tw::UiImage* turnBadge = nullptr;         // tinted with the colour of the seat to move (look only)
    TokenTemplate GreenTokenTemplate, BlueTokenTemplate, RedTokenTemplate, YellowTokenTemplate;
    tw::GameObject* G_GreenTokens = nullptr;
    tw::GameObject* G_BlueTokens = nullptr;
    tw::GameObject* G_RedTokens = nullptr;
    tw::GameObject* G_YellowTokens = nullptr;
    tw::GameObject* G_Cells = nullptr;  // board container; the last cell is the final cell
    std::vector<int> DiceValues;
    std::vector<int> SafePositons;      // CellUniqueIDs of the safe cells
    // Paths per seat in walking order (Token1CellList..Token4CellList).
    std::array<std::vector<CellController*>, 4> TokenCellLists;
    std::vector<CellController*>& Token1CellList = TokenCellLists[0];
    std::vector<CellController*>& Token2CellList = TokenCellLists[1];
    std::vector<CellController*>& Token3CellList = TokenCellLists[2];
    std::vector<CellController*>& Token4CellList = TokenCellLists[3];
    // Tokens per seat in creation order (Token1List..Token4List).
    std::array<std::vector<TokenController*>, 4> TokenLists;
    std::vector<TokenController*>& Token1List = TokenLists[0];
    std::vector<TokenController*>& Token2List = TokenLists[1];
    std::vector<TokenController*>& Token3List = TokenLists[2];
    std::vector<TokenController*>& Token4List = TokenLists[3];
    std::array<tw::GameObject*, 4> G_PLock{};    // finishing-lock icons, G_P1Lock..G_P4Lock
    tw::Picture Img_Lock, Img_Unlock;            // no rule uses them
    std::vector<std::string> WinnerList;         // finishing order by display name
    tw::GameObject* GameOverPanel = nullptr;
    std::array<tw::GameObject*, 4> Blink{};      // turn markers: blue_Blink, red_Blink, green_Blink, yellow_Blink
    std::array<tw::GameObject*, 4> Home_Lock{};  // blue_Home_Lock .. yellow_Home_Lock
    // The board the scene shows; cells, paths and holders come from it.
    const tw::match::BoardData* board = nullptr;

    // ---- Match state (the rules read and write it) --------------------------------
    tw::match::MatchState match;
    tw::match::DiceRecord diceRecord;  // this match's rolls, for the dice panel
    int& i_TurnNo = match.i_TurnNo;
    int& i_LastDiceValue = match.i_LastDiceValue;
    int& i_IdenticalDiceValueCount = match.i_IdenticalDiceValueCount;
    bool& b_IsTokenMoving = match.b_IsTokenMoving;
    bool& b_CanRollDice = match.b_CanRollDice;
    bool& b_GameOver = match.b_GameOver;
    int& Winning_Position = match.Winning_Position;

    // ---- Engine hooks ----------------------------------------------------------------
    void Awake() override;   // creation step
    void Start() override;   // match start
    void Update() override;  // draw order, home locks, dice and turn marker

    // ---- Set-up ----------------------------------------------------------------------
    void CreateTokens();

    // ---- Dice and turn cycle -------------------------------------------------------
    void OnDiceClick();        // a roll for a human seat
    void ComputerRollDice();   // a roll for a computer seat
    void Check_Eight_Increament();
    void M_Home_Count();       // selection pass, first half (0.5 s after a roll)
    void ScaleTokens();        // selection pass, second half; schedules what follows
    void InvokeComputerAIMovement();
    void Automatic_Movement();
    void Turn_Skip();
    void SkipWinner();
    void InvokeCellNo();
    void InvokeChangePosition();
    void CheckCellChildCount();
    void CheckWinLockForToken();
    // Runs the winner check on the current state and shows its outcome (the landing
    // on the final cell runs it through the rules' KillToken and calls ShowWinner).
    void CheckWinner();

    // ---- Outcomes of the rules, applied to the scene -----------------------------
    void ShowWinner(const tw::match::WinnerResult& r);
    void ShowGameOver(const tw::match::GameOverResult& r);

    // ---- Helpers for the tokens, the computer player and the driver -------------
    tw::match::ModeFlags Mode() const;
    // The rules' view of names and bet, refreshed from the stored names and globals.
    tw::match::MatchContext Context();
    tw::GameObject* Holder(int seat) const;
    CellController* PathCell(int seat, int pathIndex) const;
    CellController* FinalCell() const;
    bool SeatInPlay(int seat) const;
    void ShowTurnText();
    // Shows or hides a token's selection marker.
    static void SetMarker(TokenController* t, bool on);
    // Debug builds: the match invariants after every completed move.
    void CheckInvariantsAfterMove();

    // Dice faces queued by the driver: the next uniform draws give these faces.
    static void QueueDiceFace(int face);
    static void ClearDiceQueue();
    static size_t QueuedDiceFaces();

    // Seconds of the turn cycle.
    static constexpr double kSelectionDelay = 0.5;
    static constexpr double kScaleSeconds = 0.2;
    static constexpr double kTurnSkipDelay = 0.21;
    static constexpr double kFollowUpDelay = 0.3;
    static constexpr double kChangePositionDelay = 0.1;
    static constexpr float kSelectedScale = 0.4f;
    static constexpr float kRestScale = 0.3f;

private:
    int RollValue();
    void StartRollAnimation();
    void ShowHeader(const tw::match::HeaderStatus& h, int listedCount);
    void RefreshWinnerNames();
    // Writes the displayed selection state back into the rules' state for the
    // seat to move: exactly 0.4 (touch, automatic move), not below 0.39 (turn skip),
    // above 0.38 (the computer's last strategy).
    enum class ScaleTest { Exact, NotBelow039, Above038 };
    void SyncSelectionFromScale(ScaleTest test);
    friend class ComputerAI;

    tw::match::SelectionResult lastSelection_{};
    tw::match::SeatNames seatNames_;
    const tw::match::BoardData* diceTable_ = nullptr;  // whose dice positions the stored board asks for
#ifdef TW_DEBUG_CHECKS
    tw::match::MatchState lastChecked_{};
    bool haveLastChecked_ = false;
#endif
};
