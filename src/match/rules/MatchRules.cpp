/*
 * Judges a match between and after moves: who may roll or touch, which token moves by itself, who
 * has finished and what that pays, and whether the state still holds together. When a token
 * reaches the final cell, CheckWinner sets win flags, pays seat 0, appends to WinnerList and
 * passes on to CheckGameOver, which fills the result panel data. WinnerList stores seat numbers,
 * and names are looked up when needed as views into SeatNames, so ctx.names must be set and must
 * outlive the results. CheckMatchInvariants stands apart and expects a state whose move has
 * completed.
 */
#include "match/rules/MatchRules.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <string>

namespace tw::match {

using detail::AllAtHome;
using detail::FinishedCount;
using detail::SeatsInPlayCount;

// ---- Seats -----------------------------------------------------------------------

std::array<bool, kSeatCount> SeatsInPlay(int playersSelected) {
    switch (playersSelected) {
        case 4: return {true, true, true, true};
        case 3: return {true, true, true, false};
        // Seats 0 and 2 are diagonal corners, so a two-seat match is played from opposite sides.
        default: return {true, false, true, false};
    }
}

// Agrees with SeatsInPlay only for counts 2, 3 and 4. A count of 1 gives seat 0 alone here, while
// SeatsInPlay falls back to seats 0 and 2.
bool AutomaticMovementTakesPart(int playersSelected, int seat) {
    switch (seat) {
        case 0: return true;
        case 1: return playersSelected > 2;
        case 2: return playersSelected > 1;
        case 3: return playersSelected == 4;
        default: return false;
    }
}

// ---- Rolling ---------------------------------------------------------------------

bool CanHumanRoll(const MatchState& s, ModeFlags mode) {
    if (!s.b_CanRollDice || s.b_IsTokenMoving) return false;
    // The seat test belongs to the computer mode alone; local mode lets whichever seat is to move
    // roll. With just a global flag set the answer is false.
    return (mode.VsComputer && s.i_TurnNo == 0) || mode.VsLocalMode;
}

// ---- Selection -------------------------------------------------------------------

int AutomaticMovementPick(const MatchState& s) {
    // Reads b_Selectable, so the selection pass for the current roll must have run first.
    const int seat = s.i_TurnNo;
    if (!AutomaticMovementTakesPart(s.PLAYERS_SELECTED, seat)) return -1;
    const int v = s.i_DiceValue;
    // Must come before the home-count rule below: with four selectable home tokens that rule would
    // return index 0 instead of 3.
    if (v == 6 && AllAtHome(s, seat)) return 3;
    int count = 0;
    int first = -1;
    for (int i = 0; i < kTokensPerSeat; ++i) {
        if (s.Token(seat, i).b_Selectable) {
            if (first < 0) first = i;
            ++count;
        }
    }
    if (count == 1) return first;
    // On a six, equal counts mean the home tokens are the selectable ones. They all enter on the
    // same cell, so the choice between them makes no difference. Example: tokens 1 and 3 at home
    // and selectable, 0 and 2 blocked, gives count 2 and the result 1.
    if (count == s.i_Home_Count[size_t(seat)] && count > 1 && v == 6) return first;
    return -1;
}

// ---- Touch -----------------------------------------------------------------------

TouchBlock TouchTest(const MatchState& s, int seat, int token, bool highlighted) {
    if (!highlighted) return TouchBlock::NotHighlighted;
    const TokenState& t = s.Token(seat, token);
    // Position -1 is home. This runs before the turn-flag tests, so a locked token answers
    // HomeLock even while another token walks or the dice wait to be rolled.
    if (s.i_DiceValue == 6 && t.TokenPositionValue == -1 && seat == s.i_TurnNo &&
        s.i_Home_Count[size_t(seat)] == 1 && s.Player_Record[size_t(seat)] != 2)
        return TouchBlock::HomeLock;
    if (s.b_IsTokenMoving) return TouchBlock::TokenMoving;
    if (s.b_CanRollDice) return TouchBlock::NotRolled;
    if (s.i_TurnNo != seat) return TouchBlock::NotYourTurn;
    return TouchBlock::None;
}

// ---- Finishing -------------------------------------------------------------------

std::array<uint8_t, kSeatCount> CheckCrown(const MatchState& s) {
    std::array<uint8_t, kSeatCount> crowns{};
    for (int seat = 0; seat < kSeatCount; ++seat) {
        // Seats with the win flag set are left out, so a caller that wants the crowns of a seat
        // finishing now must call this before setting its flag.
        if (!s.b_SeatInPlay[size_t(seat)] || s.b_PlayerWin[size_t(seat)]) continue;
        // The last path index is Winning_Position - 1, which is 56 on the Ludo board. Tokens 0 and
        // 2 finished give 1 | 4 = 5.
        for (int k = 0; k < kTokensPerSeat; ++k)
            if (s.Token(seat, k).TokenPositionValue == s.Winning_Position - 1) crowns[size_t(seat)] |= uint8_t(1u << k);
    }
    return crowns;
}

namespace {
// Indexed by seat - 1, as seat 0 is the human against the computer.
constexpr std::array<std::string_view, 3> kComputerNames{"Computer1", "Computer2", "Computer3"};
}

// The result is a view into names or into the constant table, so it is valid no longer than names
// is. The range test also keeps seat - 1 inside the three-entry arrays.
std::optional<std::string_view> WinnerListName(ModeFlags mode, const SeatNames& names, int seat) {
    if (seat < 0 || seat >= kSeatCount) return std::nullopt;
    if (mode.VsLocalMode) return names.PLAYER_NAME[size_t(seat)];
    if (mode.GlobalOneOnOne || mode.GlobalFourPlayer)
        return seat == 0 ? std::string_view(names.userName) : std::string_view(names.botName[size_t(seat - 1)]);
    if (mode.VsComputer)
        return seat == 0 ? std::string_view(names.User_Name_String) : kComputerNames[size_t(seat - 1)];
    return std::nullopt;
}

std::optional<std::string_view> UnfinishedRowName(ModeFlags mode, const SeatNames& names, int playersSelected,
                                                  int seat) {
    if (seat < 0 || seat >= kSeatCount) return std::nullopt;
    // Any count other than 3 or 4 is treated as two seats, matching the fallback in SeatsInPlay.
    const bool twoSeats = playersSelected != 3 && playersSelected != 4;
    if (mode.VsLocalMode) return names.PLAYER_NAME[size_t(seat)];
    const bool global = mode.GlobalOneOnOne || mode.GlobalFourPlayer;
    if (!global && !mode.VsComputer) return std::nullopt;
    if (seat == 0) {
        if (global && !twoSeats) return names.userName;
        return names.User_Name_String;
    }
    if (global) return names.botName[size_t(seat - 1)];
    // With two seats the opponent sits in seat 2 but is the sole computer, so it shows as
    // Computer1 rather than the Computer2 that seat - 1 would give.
    if (seat == 2 && twoSeats) return kComputerNames[0];
    return kComputerNames[size_t(seat - 1)];
}

std::array<std::string_view, kSeatCount> WinnerListNames(const MatchState& s, const MatchContext& ctx) {
    std::array<std::string_view, kSeatCount> out{};
    // A seat without a name keeps its slot as an empty view, so index i still means place i. Slots
    // past the count are empty too.
    for (int i = 0; i < s.WinnerList.count; ++i)
        out[size_t(i)] = WinnerListName(ctx.mode, *ctx.names, s.WinnerList.seat[size_t(i)]).value_or("");
    return out;
}

WinnerResult CheckWinner(MatchState& s, const MatchContext& ctx) {
    WinnerResult r;
    // Taken before any win flag is set below, because CheckCrown skips flagged seats.
    r.smallCrowns = CheckCrown(s);
    // Counts are filled in just for seats still playing. A seat that finished earlier stays at 0,
    // never equals four, and so is neither rewarded nor listed again.
    std::array<int, kSeatCount> finished{};
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (s.b_SeatInPlay[size_t(seat)] && !s.b_PlayerWin[size_t(seat)]) finished[size_t(seat)] = FinishedCount(s, seat);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (finished[size_t(seat)] != kTokensPerSeat) continue;
        if (seat == 0) {
            if (!s.b_PlayerWin[0]) {
                s.b_PlayerWin[0] = true;
                // Runs before seat 0's name is in the list, as the game does.
                r.reward = PlayerRewardedOnWinGame(s, ctx);
                r.rewardRan = true;
            }
        } else {
            s.b_PlayerWin[size_t(seat)] = true;
        }
        r.finishedSeats[r.finishedCount++] = int8_t(seat);
        // With no mode flag set there is no name, so the seat gets its win flag but no place, and
        // IsEndReached does not count it.
        if (WinnerListName(ctx.mode, *ctx.names, seat) && s.WinnerList.count < kSeatCount)
            s.WinnerList.seat[s.WinnerList.count++] = int8_t(seat);
    }
    // Runs last so that the end test sees the seats appended above, and runs even when nobody
    // finished.
    r.gameOver = CheckGameOver(s, ctx);
    return r;
}

bool IsEndReached(const MatchState& s) {
    const int seats = SeatsInPlayCount(s);
    // The last seat need not finish: four seats end at three places. Without the lower bound, a
    // single seat with an empty list would satisfy 0 == 0 and end at once.
    return seats >= 2 && s.WinnerList.count == seats - 1;
}

GameOverResult CheckGameOver(MatchState& s, const MatchContext& ctx) {
    GameOverResult r;
    const SeatNames& names = *ctx.names;
    const auto listed = WinnerListNames(s, ctx);
    // Badges go by displayed text, not seat number, and are worked out before the end test, so
    // they are returned while the match goes on. If two entries show the same text, the later
    // place overwrites the earlier one.
    for (int i = 0; i < s.WinnerList.count && i < 3; ++i) {
        const std::string_view n = listed[size_t(i)];
        if (n == names.PLAYER_NAME[0] || n == names.User_Name_String) r.badge[0] = int8_t(i);
        if (n == names.PLAYER_NAME[1] || n == kComputerNames[0]) r.badge[1] = int8_t(i);
        if (n == names.PLAYER_NAME[2] || n == kComputerNames[1]) r.badge[2] = int8_t(i);
        if (n == names.PLAYER_NAME[3] || n == kComputerNames[2]) r.badge[3] = int8_t(i);
    }
    // Exactly at the count: a seat finishing after the end does not end the match twice.
    if (!IsEndReached(s)) return r;
    s.b_GameOver = true;
    r.ended = true;
    // Rows 0 to 2 hold the finishers and row 3 the seat left over. With three seats and WinnerList
    // 2, 0, rows 0 and 1 are filled, row 2 stays empty and row 3 names seat 1.
    for (int i = 0; i < s.WinnerList.count && i < 3; ++i) r.rows[size_t(i)] = listed[size_t(i)];
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (!s.b_SeatInPlay[size_t(seat)] || s.b_PlayerWin[size_t(seat)]) continue;
        if (auto n = UnfinishedRowName(ctx.mode, names, s.PLAYERS_SELECTED, seat)) r.rows[3] = *n;
    }
    r.header = CheckAndSetWinnerPanelHeaderStatus(s, ctx);
    // Two-seat matches take the three-player label as well.
    r.debugLabel = s.PLAYERS_SELECTED == 4 ? "winnercount4play" : "winnercount3play";
    return r;
}

namespace {
// Coin amounts are figured in 64 bits and held within the wallet's range
// [0, 2^31 - 1], so a huge bet can never turn a payout negative; the wallet
// itself holds (and logs) the sum with the balance.
int HeldCoins(int64_t coins) { return coins < 0 ? 0 : coins > INT32_MAX ? INT32_MAX : int(coins); }
}  // namespace

HeaderStatus CheckAndSetWinnerPanelHeaderStatus(const MatchState& s, const MatchContext& ctx) {
    HeaderStatus h;
    const auto listed = WinnerListNames(s, ctx);
    // Seat 0 is found by comparing names with userName; without a match, place keeps its default
    // of 4, which counts as a loss below.
    for (int i = 0; i < s.WinnerList.count; ++i)
        if (listed[size_t(i)] == ctx.names->userName) h.place = i;
    if (ctx.mode.GlobalOneOnOne) {
        h.winLoseCalled = true;
        h.win = h.place == 0;
        h.bonusCoins = HeldCoins(int64_t(h.bonusCoins) + WinLoseGame(h.win, ctx.betAmount));
    }
    if (ctx.mode.GlobalFourPlayer) {
        h.winLoseCalled = true;
        // The first two places both win here, unlike one-on-one, where place 0 alone does.
        h.win = h.place == 0 || h.place == 1;
        h.bonusCoins = HeldCoins(int64_t(h.bonusCoins) + WinLoseGame(h.win, ctx.betAmount));
    }
    return h;
}

int WinLoseGame(bool winStatus, int betAmount) {
    // The product is widened before it is multiplied: a bet of 1,500,000,000 gives 3,000,000,000,
    // which is held at 2,147,483,647 instead of overflowing int.
    return winStatus ? HeldCoins(2 * int64_t(betAmount)) : 0;
}

namespace {
struct RewardRow {
    int bet, oneOnOne, fourFirst, fourSecond;
};
// Each row is 2, 3 and 1 times its bet, the same multiples the fallbacks below use. Changing a row
// therefore changes that bet alone, and the fallbacks must be changed separately.
constexpr std::array<RewardRow, 5> kRewardTable{{
    {100, 200, 300, 100},
    {250, 500, 750, 250},
    {500, 1000, 1500, 500},
    {1000, 2000, 3000, 1000},
    {2500, 5000, 7500, 2500},
}};
// Matches the bet exactly and returns null for an unlisted one, which the callers take as the sign
// to use the multiples.
const RewardRow* FindReward(int bet) {
    for (const auto& row : kRewardTable)
        if (row.bet == bet) return &row;
    return nullptr;
}
}  // namespace

// Bets outside the table pay by the table's own multiples.
int OneOnOneReward(int betAmount) {
    const RewardRow* row = FindReward(betAmount);
    return row ? row->oneOnOne : HeldCoins(2 * int64_t(betAmount));
}

int FourPlayerReward(int betAmount, int place) {
    const RewardRow* row = FindReward(betAmount);
    // An unlisted bet of 300 pays 900 for first and 300 for second. Later places get 0, listed or
    // not.
    if (place == 0) return row ? row->fourFirst : HeldCoins(3 * int64_t(betAmount));
    if (place == 1) return row ? row->fourSecond : HeldCoins(betAmount);
    return 0;
}

RewardResult PlayerRewardedOnWinGame(const MatchState& s, const MatchContext& ctx) {
    RewardResult r;
    if (ctx.mode.GlobalOneOnOne) {
        r.rewardedAmount = OneOnOneReward(ctx.betAmount);
        r.header = CheckAndSetWinnerPanelHeaderStatus(s, ctx);
    }
    if (ctx.mode.GlobalFourPlayer) {
        // CheckWinner calls this before seat 0 is listed, so unless another listed name equals
        // userName, place stays 4 and this header adds no coins.
        r.header = CheckAndSetWinnerPanelHeaderStatus(s, ctx);
        // The number of seats already listed is seat 0's place, which holds only while seat 0
        // itself is not yet appended. With one seat ahead and a bet of 500, place is 1 and the
        // amount 500.
        r.rewardedAmount = FourPlayerReward(ctx.betAmount, s.WinnerList.count);
    }
    // Tells that a global mode ran the reward step, not that coins were won: third place gives
    // paid with an amount of 0.
    r.paid = ctx.mode.GlobalOneOnOne || ctx.mode.GlobalFourPlayer;
    return r;
}

// ---- Debug checks ----------------------------------------------------------------

std::string CheckMatchInvariants(const MatchState& s, const BoardData& board, const MatchState* previous) {
    const int w = s.Winning_Position;
    if (w != board.Winning_Position) return "Winning_Position does not match the board";
    // The range tests come first so that the seat lookup is never indexed out of bounds.
    if (s.i_TurnNo < 0 || s.i_TurnNo >= kSeatCount || !s.b_SeatInPlay[size_t(s.i_TurnNo)])
        return "i_TurnNo " + std::to_string(s.i_TurnNo) + " is not a seat in play";
    if (s.i_DiceValue < 1 || s.i_DiceValue > 6) return "i_DiceValue out of 1..6";
    if (s.i_IdenticalDiceValueCount < 0 || s.i_IdenticalDiceValueCount > 2)
        return "a third six in a row was shown";
    if (s.b_IsTokenMoving || !s.b_CanRollDice) return "a completed move left the turn flags set";

    // Cells taken per seat, one bit per CellUniqueID, to find unsafe cells two seats share.
    std::array<std::array<uint64_t, 2>, kSeatCount> taken{};
    const auto fail = [](int seat, const char* what) { return "seat " + std::to_string(seat) + ": " + what; };
    TW_UNROLL
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const int record = s.Player_Record[size_t(seat)];
        if (record < 0 || record > 2) return fail(seat, "record out of 0..2");
        // Records may stay or rise between two states, never fall, hence the need for the earlier
        // state.
        if (previous && record < previous->Player_Record[size_t(seat)]) return fail(seat, "record fell");
        if (s.Eight_Increament_Value[size_t(seat)] < 0 || s.Eight_Increament_Value[size_t(seat)] > 4)
            return fail(seat, "all-home counter out of 0..4");
        int finished = 0;
        TW_UNROLL
        for (int i = 0; i < kTokensPerSeat; ++i) {
            const TokenState& t = s.Token(seat, i);
            const int p = t.TokenPositionValue;
            // One test for the common case; the message is worked out only on a fault.
            const bool inPlay = s.b_SeatInPlay[size_t(seat)];
            // Joined with | instead of || so the flags are combined without a branch for each.
            const bool leftover = (t.i_TempDiceValueForMovement != 0) | t.b_TokenKilled | t.b_OnSafePosion |
                                  t.b_Temp_Killed | t.b_Selectable;
            // Adding 1 and comparing unsigned checks both ends at once. With w = 57, p = -1 gives
            // 0 and p = 56 gives 57, both accepted; p = 57 gives 58 and p = -2 wraps to a huge
            // value, both rejected. A seat out of play must have p = -1, and its leftover flags
            // are not looked at.
            const bool bad = (t.Token_Home_Position != i + 1) | (inPlay ? (unsigned(p + 1) > unsigned(w)) | leftover
                                                                         : p != -1);
            if (bad) {
                if (t.Token_Home_Position != i + 1) return fail(seat, "token home spot changed");
                if (!inPlay) return fail(seat, "not in play but has a token out");
                if (p < -1 || p > w - 1) return fail(seat, "token outside its path");
                if (t.i_TempDiceValueForMovement != 0) return fail(seat, "token still has steps after the move");
                return fail(seat, "token kept its move flags");
            }
            if (!inPlay) continue;
            finished += p == w - 1;
            // A home token has p = -1, which this turns into index 0 to keep the lookup in range;
            // the next line then shifts a 0, so no cell is marked for it.
            const int id = board.pathCellId[size_t(seat)][size_t(p + (p < 0))];
            // Cell 73 lands in word 1, bit 9. Tokens of one seat on the same cell set the same
            // bit, so stacking is no fault.
            taken[size_t(seat)][size_t(id >> 6)] |= uint64_t(p >= 0) << (id & 63);
        }
        if (finished > 0 && record != 2) return fail(seat, "finished token without record 2");
        // Checked both ways: a flag without four finished tokens fails, and so do four finished
        // tokens without the flag.
        if (s.b_PlayerWin[size_t(seat)] != (finished == kTokensPerSeat))
            return fail(seat, "win flag disagrees with its tokens");
        if (previous && previous->b_PlayerWin[size_t(seat)] && !s.b_PlayerWin[size_t(seat)])
            return fail(seat, "lost its win flag");
    }
    TW_UNROLL
    for (int a = 0; a < kSeatCount; ++a)
        TW_UNROLL
        for (int b = a + 1; b < kSeatCount; ++b)
            TW_UNROLL
            for (int word = 0; word < 2; ++word) {
                // Safe cells are masked out because seats may share them; a bit that remains is a
                // cell where a capture should have sent one side home.
                const uint64_t shared = taken[size_t(a)][size_t(word)] & taken[size_t(b)][size_t(word)] &
                                        ~s.safeMask[size_t(word)];
                if (shared) return "two seats share the unsafe cell " + std::to_string(word * 64 + std::countr_zero(shared));
            }
    const FinishingOrder& order = s.WinnerList;
    // Must precede the loop, which uses count to index the four-entry array.
    if (order.count > kSeatCount) return "WinnerList too long";
    TW_UNROLL
    for (int i = 0; i < order.count; ++i) {
        const int seat = order.seat[size_t(i)];
        if (seat < 0 || seat >= kSeatCount || !s.b_PlayerWin[size_t(seat)]) return "WinnerList holds an unfinished seat";
        for (int j = 0; j < i; ++j)
            if (order.seat[size_t(j)] == seat) return "WinnerList repeats a seat";
    }
    if (previous) {
        // The list may only grow at its end. The count test comes first, so a shortened list is
        // reported without comparing entries past its end.
        TW_UNROLL
        for (int i = 0; i < previous->WinnerList.count; ++i)
            if (i >= order.count || order.seat[size_t(i)] != previous->WinnerList.seat[size_t(i)])
                return "WinnerList changed its earlier places";
    }
    // A longer list is accepted, since a seat can finish after the end. An end reached without
    // b_GameOver is not reported.
    if (s.b_GameOver && order.count + 1 < SeatsInPlayCount(s)) return "b_GameOver before the end";
    return {};
}

}  // namespace tw::match
