#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "match/rules/BoardData.h"
#include "match/rules/MatchRules.h"
#include "match/rules/MatchState.h"
#include "match/DiceRecord.h"
#include "match/MatchConfig.h"
#include "match/rules/TurnFlow.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Random.h"

namespace tw {
class GameObject;
class Sprite;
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
// hand-over and the end of the match. What happens is decided by the turn flow
// (match/TurnFlow.h) and the rules (match/MatchRules.h) over `match`; this behaviour
// feeds them the touches and the delayed steps as they come due, schedules the
// follow-ups they return and plays their effects: tweens, sounds, draw orders, lines.
class GameController : public tw::Component {
public:
    static GameController* Instance;
    static int i_DiceValue;  // the last roll, 1..6 (mirrors match.i_DiceValue)

    // Its Update keeps draw orders, locks, the turn marker and the dice's spot in step
    // with the match; the match itself moves only in its delayed calls and tweens.
    GameController() { looksOnly = true; }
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
    // Where the dice stands for a seat of the board whose positions are asked for; the
    // scene places it beside its larger board. Unset: the board's own positions.
    std::function<tw::match::Vec2(const tw::match::BoardData&, int seat)> diceSpot;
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

    // The match as the menu chose it, read once when the controller wakes.
    MatchConfig config;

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
    void OnDiceClick();        // a roll for a human seat (dice touch, seat 0's timer)
    void ComputerRollDice();   // a roll for a computer seat
    void M_Home_Count();       // the selection pass, 0.5 s after a roll
    void Automatic_Movement();
    void Turn_Skip();
    void InvokeComputerAIMovement();
    void InvokeChangePosition();
    void CheckCellChildCount();
    // A touch on a token (TokenController forwards it).
    void TouchToken(int seat, int listIndex);
    // A token's walk and landing are over: the completion and the hand-over.
    void MoveCompleted(int seat, int listIndex);
    // The player passes the turn before rolling (the Skip button). Returns whether
    // the turn passed: only the seat whose turn it is, played on this device, can
    // skip, and only before it has rolled.
    bool SkipTurn();
    bool CanSkip() const;
    // Runs the winner check on the current state and shows its outcome (the landing
    // on the final cell runs it through the rules' KillToken and calls ShowWinner).
    void CheckWinner();

    // ---- Hooks where a turn starts and where a roll is made --------------------
    // Called at the match's first turn and after every hand-over (also a repeated
    // turn of the same seat), once the turn flow has handed the turn to `seat`.
    void TurnStarted(int seat);
    // Called when a roll has been drawn for `seat`, before its animation starts.
    void DiceRolled(int seat, int value);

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
    static constexpr double kScaleSeconds = 0.2;
    static constexpr float kSelectedScale = 0.4f;
    static constexpr float kRestScale = 0.3f;

private:
    // Runs an event through the turn flow, plays its effects and schedules what follows.
    tw::match::FlowStep Play(const tw::match::Event& e);
    void Schedule(const tw::match::FlowStep& r);
    // The computer's decision: asks the computer player for its pick, then plays it.
    void Decide(tw::match::Event e);
    void PlayEffects(const tw::match::FlowStep& r);
    void StartRollAnimation();
    // A face the driver queued, else the match's own dice stream.
    int NextDiceIndex();
    void ShowSelection();
    void ShowMoveComplete(const tw::match::MoveCompleteResult& r, int seat, int listIndex, int seatThatMoved);
    void ShowHandOver();
    void ShowHeader(const tw::match::HeaderStatus& h, int listedCount);
    void RefreshWinnerNames();

    tw::match::SeatNames seatNames_;
    bool namesTaken_ = false;  // the menu's names are in seatNames_
    // Each token's body sprite, parallel to TokenLists (found once when the tokens are made).
    std::array<std::vector<tw::Sprite*>, 4> tokenSprites_;
    tw::Random diceRandom_;  // the dice's own stream, seeded from the match's choice
    const tw::match::BoardData* diceTable_ = nullptr;  // whose dice positions the stored board asks for
#ifdef TW_DEBUG_CHECKS
    tw::match::MatchState lastChecked_{};
    bool haveLastChecked_ = false;
#endif
};
