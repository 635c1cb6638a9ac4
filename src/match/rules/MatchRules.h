#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "match/rules/BoardData.h"
#include "match/rules/MatchState.h"
#include "match/rules/TokenLanes.h"
#include "platform/Random.h"

// The decisions of a match as plain functions over MatchState. The scene behaviours
// call them at the moments the turn cycle gives and add tweens, sounds and delays
// around them; the simulator calls the same functions back to back. None of them
// reads a clock or an engine object. A function that the game follows with a hand-over
// says so; the caller then runs SkipWinner itself.
namespace tw::match {

// ---- Inputs from outside the match -----------------------------------------------

struct ModeFlags {
    bool VsComputer = false;
    bool VsLocalMode = false;
    bool GlobalOneOnOne = false;
    bool GlobalFourPlayer = false;
};

// The names the finishing order and the result panel show.
struct SeatNames {
    std::array<std::string, kSeatCount> PLAYER_NAME;  // stored "PLAYER1_NAME".."PLAYER4_NAME" (local mode)
    std::string User_Name_String;                     // stored "User_Name_String"
    std::string userName;                             // GLOBALS.userName
    std::array<std::string, 3> botName;               // GLOBALS.bot1Name..bot3Name (seats 1..3)
};

// Everything besides the state that the landing, the winner check and the payout read.
struct MatchContext {
    const BoardData* board = nullptr;
    ModeFlags mode;
    const SeatNames* names = nullptr;  // required by KillToken/CheckWinner/CheckGameOver
    int betAmount = 0;                 // GLOBALS.betAmount
};

struct CapturedToken {
    int8_t seat;
    int8_t token;
};

inline constexpr std::array<int, 6> kDiceValues{1, 2, 3, 4, 5, 6};

// ---- Seats -----------------------------------------------------------------------

// Seats in play by "PLAYERS_SELECTED": 2 -> 0, 2; 3 -> 0, 1, 2; 4 -> all. Any other
// count plays Blue and Green only, as the token set-up does.
std::array<bool, kSeatCount> SeatsInPlay(int playersSelected);
// 4: 0,1,2,3,0; 3: 0,1,2,0; otherwise 0 and 2 alternate.
int NextSeat(int playersSelected, int seat);
// Whether the automatic move acts for this seat (seat 0 always; 1 above two players;
// 2 above one; 3 with four).
bool AutomaticMovementTakesPart(int playersSelected, int seat);

// ---- Rolling ---------------------------------------------------------------------

// The touch gate of a human roll: the dice free, no token walking, and either seat 0
// against the computer or any seat in local mode. The caller then clears b_CanRollDice
// (a computer roll leaves it set) and calls RollDice.
bool CanHumanRoll(const MatchState& s, ModeFlags mode);

// Counts a roll of the seat to move made with all four of its tokens at home.
void Check_Eight_Increament(MatchState& s);

// Draws a face for the seat to move. `drawIndex()` returns an index 0..5 into
// kDiceValues (out-of-range indices are clamped). The fifth all-home roll is a forced
// six; a third six in a row is thrown away and drawn again until the value is not a six.
// A source that only ever yields sixes never returns.
template <class IndexSource>
TW_FLOW_INLINE int DrawDiceValue(MatchState& s, IndexSource&& drawIndex) {
    const size_t seat = size_t(s.i_TurnNo & 3);
    for (;;) {
        int value;
        if (s.Eight_Increament_Value[seat] > 4) {
            s.Eight_Increament_Value[seat] = 0;
            value = 6;
        } else {
            value = kDiceValues[size_t(std::clamp(int(drawIndex()), 0, 5))];
        }
        if (value == 6) {
            if (++s.i_IdenticalDiceValueCount >= 3) continue;
        } else {
            s.i_IdenticalDiceValueCount = 0;
        }
        return value;
    }
}

// One roll of either kind: Check_Eight_Increament, the draw, and the value stored in
// i_DiceValue and i_LastDiceValue. Returns the value.
template <class IndexSource>
TW_FLOW_INLINE int RollDice(MatchState& s, IndexSource&& drawIndex) {
    Check_Eight_Increament(s);
    const int v = DrawDiceValue(s, drawIndex);
    s.i_DiceValue = v;
    s.i_LastDiceValue = v;
    return v;
}

// Index sources: the seeded random source, and a queue of faces (tests, scripted
// scenes) that falls back to a random source once it runs dry.
struct RandomDiceSource {
    tw::Random* rng;
    int operator()() const { return rng->Range(0, 6); }
};

class QueuedDiceSource {
public:
    explicit QueuedDiceSource(tw::Random* fallback = nullptr) : fallback_(fallback) {}
    // Queues a face 1..6; faces beyond the capacity are dropped.
    void QueueFace(int face) {
        if (count_ < int(faces_.size())) faces_[size_t((head_ + count_++) % int(faces_.size()))] = int8_t(face);
    }
    int Pending() const { return count_; }
    int operator()() {
        if (count_ > 0) {
            const int face = faces_[size_t(head_)];
            head_ = (head_ + 1) % int(faces_.size());
            --count_;
            return face - 1;
        }
        return fallback_ ? fallback_->Range(0, 6) : 0;
    }

private:
    std::array<int8_t, 64> faces_{};
    int head_ = 0;
    int count_ = 0;
    tw::Random* fallback_;
};

// ---- Selection pass --------------------------------------------------------------

// Why a token of the seat to move is not selectable: the first test it failed.
enum class SelectBlock : uint8_t {
    None,           // selectable
    NeedsSix,       // at home and the roll is not a six
    Overshoot,      // the move would pass the final cell (finished tokens never move)
    FinishingLock,  // would step onto the final cell while the seat's record is 0
    HomeLock,       // the seat's last token at home stays there until a token has finished
};

struct SelectionResult {
    std::array<SelectBlock, kTokensPerSeat> block{};
    int selectableCount = 0;
    bool Selectable(int i) const { return block[size_t(i)] == SelectBlock::None; }
};

// M_Home_Count + ScaleTokens: recounts every seat's home count and sets b_Selectable
// of the seat to move's tokens (the scene animates each to 0.4, then the blocked ones
// to 0.3). The caller then calls CheckWinLockForToken at once and schedules the
// computer's decision, or the turn skip and automatic move, as the mode requires.
SelectionResult SelectionPass(MatchState& s);

// For the seat to move (when in play): record 0 and a token in the last six cells of
// its path -> record 1. Returns whether the record changed.
bool CheckWinLockForToken(MatchState& s);

// The automatic move's choice for the seat to move, read from b_Selectable: all four
// at home with a six -> token 3; exactly one selectable -> it; only home tokens
// selectable (count = home count > 1) with a six -> the lowest index. -1: the player
// chooses. A seat that does not take part (AutomaticMovementTakesPart) gets -1.
int AutomaticMovementPick(const MatchState& s);

// Turn_Skip: when none of the seat to move's tokens is selectable, passes the turn,
// clears the move flags, b_IsTokenMoving, sets b_CanRollDice and returns true; the
// caller then runs SkipWinner. Otherwise changes nothing and returns false.
bool Turn_Skip(MatchState& s);

// ---- Touch -----------------------------------------------------------------------

enum class TouchBlock : uint8_t {
    None,          // the touch starts the move
    NotHighlighted,
    HomeLock,      // a six, the seat's only home token, record other than 2
    TokenMoving,   // b_IsTokenMoving
    NotRolled,     // b_CanRollDice still set (also all through a computer seat's turn)
    NotYourTurn,   // the token belongs to another seat
};
// The touch tests in their order. `highlighted` is whether the token has reached
// scale 0.4 exactly (the scene's view of b_Selectable after its tween).
TouchBlock TouchTest(const MatchState& s, int seat, int token, bool highlighted);

// ---- The walk --------------------------------------------------------------------

enum class StepKind : uint8_t {
    Nothing,      // a token at home without a six (or a seat not in play): no move
    LeftHome,     // now at path index 0; animate there, then OnMoveComplete
    Step,         // one cell further; animate there, then MoveCoins again
    EndComplete,  // no steps left and the move already earned a roll: OnMoveComplete
    EndLanding,   // no steps left: KillToken decides the landing
};

struct StepResult {
    StepKind kind = StepKind::Nothing;
    int8_t pathIndex = -1;    // TokenPositionValue after the call
    uint8_t cellIndex = 0;    // container index to animate to (LeftHome, Step)
    bool winningSound = false;  // this step heads for the final cell
};

// Starts the move: sets the token's i_TempDiceValueForMovement to the roll (the
// touch, the automatic move and the computer all do this before MoveCoins).
void BeginMove(MatchState& s, int seat, int token);

// MoveCoins: one call per step. Leaving home (a six, at home) moves exactly one cell.
// Each step raises TokenPositionValue by one and lowers the steps left; when none are
// left it says what completes the walk. Sets b_IsTokenMoving while walking.
StepResult MoveCoins(MatchState& s, const BoardData& board, int seat, int token);

// The whole walk at once (for callers without a timeline): the state and result that
// calling MoveCoins until it returns anything but Step would give.
StepResult WalkToken(MatchState& s, const BoardData& board, int seat, int token);

// ---- Landing, finishing, result --------------------------------------------------

// Header decision of the result panel (CheckAndSetWinnerPanelHeaderStatus).
struct HeaderStatus {
    int place = 4;               // seat 0's place in WinnerList, 4 when absent (last match by name)
    bool winLoseCalled = false;  // a global mode: WinLoseGame ran (header set, interstitial asked)
    bool win = false;
    int bonusCoins = 0;          // paid by WinLoseGame: 2 x bet on a win
};

struct RewardResult {
    bool paid = false;       // a global mode: rewardedAmount added to the wallet
    int rewardedAmount = 0;  // GLOBALS.rewardedAmount
    HeaderStatus header;     // the header call made inside the reward step
    int64_t CoinsAdded() const { return (paid ? int64_t(rewardedAmount) : 0) + header.bonusCoins; }
};

struct GameOverResult {
    std::array<int8_t, kSeatCount> badge{-1, -1, -1, -1};  // per colour: place badge shown (0..2), -1 unchanged
    bool ended = false;
    std::array<std::string_view, 4> rows{};  // name rows 0..3, written when ended
    HeaderStatus header;                     // when ended
    const char* debugLabel = nullptr;        // "winnercount4play" / "winnercount3play", followed by header.place
};

struct WinnerResult {
    std::array<uint8_t, kSeatCount> smallCrowns{};  // CheckCrown: bit k -> show small crown k + 1
    std::array<int8_t, kSeatCount> finishedSeats{-1, -1, -1, -1};  // four tokens finished now, in seat order
    uint8_t finishedCount = 0;  // these get the big crown and lose their small crowns
    bool rewardRan = false;     // seat 0 finished: PlayerRewardedOnWinGame ran first
    RewardResult reward;
    GameOverResult gameOver;
    int64_t CoinsAdded() const { return (rewardRan ? reward.CoinsAdded() : 0) + gameOver.header.bonusCoins; }
};

struct KillResult {
    uint8_t landingCell = 0;     // CellUniqueID of the landing cell
    bool safe = false;           // b_OnSafePosion: safe sound, nothing captured
    uint8_t capturedCount = 0;   // captured tokens in seat then list order; kill sound once
    // Only the first capturedCount entries are set (left unfilled otherwise: the landing
    // runs on every move of the simulator).
    std::array<CapturedToken, 12> captured;
    bool reachedFinal = false;   // the winner check ran and another roll is earned
    std::optional<WinnerResult> winner;  // set when reachedFinal
    // With a capture the move completes at the end of the first captured token's 1 s
    // tween home; otherwise at once.
    bool CompletesAtOnce() const { return capturedCount == 0; }
};

// KillToken on the token that has just walked: a safe landing captures nothing;
// otherwise every token of the other seats on the same CellUniqueID goes home
// (TokenPositionValue -1), the move earns a roll and the record goes 0 -> 1. A landing
// on the final cell without a capture runs CheckWinner and earns a roll. The caller
// then runs OnMoveComplete (after the capture tween when something was captured).
KillResult KillToken(MatchState& s, const MatchContext& ctx, int seat, int token);

struct MoveCompleteResult {
    bool placeHomeAndFinished = false;  // step 2: home tokens to their holders, finished ones onto the final cell
    bool placeMovedToken = false;       // step 3: the moved token joins its cell's list now
    bool hideFinishingLock = false;     // the seat's finishing-lock icon goes
    bool recordBecame2 = false;
    bool keepsTurn = false;             // a six, a capture or a finish: the seat rolls again
    uint8_t debugLineCount = 0;         // "111".."555" ladder (four seats only)
    std::array<const char*, 3> debugLines{};
};

// OnMoveComplete on the token that moved: records, the keep-or-pass decision (i_TurnNo
// changes when the turn passes), every token unselected, the move's flags cleared,
// b_IsTokenMoving cleared, b_CanRollDice set. The caller then runs SkipWinner.
MoveCompleteResult OnMoveComplete(MatchState& s, int seat, int token);

struct SkipWinnerResult {
    uint8_t skipped = 0;     // finished seats passed over (each sets all scales to 0.3, rewrites the turn text)
    bool handOver = true;    // false only if every seat in play has finished: nobody to hand to
};

// SkipWinner: passes over finished seats; when handOver is true the caller continues
// with InvokeCellNo for the seat now in i_TurnNo.
SkipWinnerResult SkipWinner(MatchState& s);

// Turn start for the computer player: every board token of the seats in play (by the
// literal player count: 4, 3, 2; any other count refreshes none) gets TokenCellNo =
// the CellUniqueID of its cell. Tokens at home keep their old value.
void RefreshTokenCellNo(MatchState& s, const BoardData& board);
// The same for one seat's tokens (nothing when the count leaves it out), for a match
// whose tokens move only through the turn flow (FlowSeats::movesOnlyByFlow): only the
// tokens moved since the seat's last refresh are looked at.
void RefreshSeatCellNo(MatchState& s, const BoardData& board, int seat);

// CheckCrown: per seat in play whose win flag is clear, the small crowns of its
// finished tokens.
std::array<uint8_t, kSeatCount> CheckCrown(const MatchState& s);

// The name appended to WinnerList for a seat, by the first mode flag set (local,
// global, computer). None when no flag is set: then no name is appended.
std::optional<std::string_view> WinnerListName(ModeFlags mode, const SeatNames& names, int seat);
// The name row 3 shows for a seat that did not finish.
std::optional<std::string_view> UnfinishedRowName(ModeFlags mode, const SeatNames& names, int playersSelected,
                                                  int seat);
// WinnerList as the display names the game shows, first finisher first.
std::array<std::string_view, kSeatCount> WinnerListNames(const MatchState& s, const MatchContext& ctx);

// CheckWinner: crowns, win flags and WinnerList for seats whose fourth token has
// finished (seat 0's reward first), then CheckGameOver.
WinnerResult CheckWinner(MatchState& s, const MatchContext& ctx);

// CheckGameOver: place badges, then the end test (3 names of four seats, 2 of three,
// 1 of two); at the end sets b_GameOver, fills the rows and decides the header.
GameOverResult CheckGameOver(MatchState& s, const MatchContext& ctx);
bool IsEndReached(const MatchState& s);

HeaderStatus CheckAndSetWinnerPanelHeaderStatus(const MatchState& s, const MatchContext& ctx);
// Coins WinLoseGame adds: twice the bet on a win, none on a loss.
int WinLoseGame(bool winStatus, int betAmount);
// The reward when seat 0 finishes; `place` = names already in WinnerList.
int OneOnOneReward(int betAmount);
int FourPlayerReward(int betAmount, int place);
RewardResult PlayerRewardedOnWinGame(const MatchState& s, const MatchContext& ctx);

// ---- Debug checks ----------------------------------------------------------------

// The match invariants after a completed move: positions inside their paths, flags of
// the move cleared, records in 0..2 and never below `previous` (when given), finished
// tokens giving record 2, win flags matching four finished tokens, WinnerList without
// repeats and only of finished seats, no two seats sharing an unsafe cell, counters in
// range. Returns an empty string when all hold, else the first broken one.
std::string CheckMatchInvariants(const MatchState& s, const BoardData& board, const MatchState* previous = nullptr);

}  // namespace tw::match

#include "match/rules/MatchRulesInline.h"
