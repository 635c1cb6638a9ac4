#pragma once
// The turn cycle's hot path, defined here so that callers without a timeline (the
// simulator) get it inlined into their loop. Included by MatchRules.h only.

namespace tw::match {
namespace detail {

// The token the game's static TokenController.Instance points at: the last one created,
// Yellow's token 3 (tokens are made in passes of Blue, Red, Green, Yellow). The turn skip
// and the skip of a finished seat clear only its move flags.
inline constexpr int kInstanceSeat = 3;
inline constexpr int kInstanceToken = 3;

inline void ClearMoveFlags(TokenState& t) {
    t.b_OnSafePosion = false;
    t.b_TokenKilled = false;
    t.b_Temp_Killed = false;
}

inline void UnselectAll(MatchState& s) {
    TW_UNROLL
    for (auto& seat : s.TokenList)
        TW_UNROLL
        for (auto& t : seat) t.b_Selectable = false;
}

// UnselectAll after the move of `seat`: while only the turn flow sets the selection,
// only the seat that moved can hold selectable tokens.
TW_FLOW_INLINE void UnselectAfterMove(MatchState& s, int seat) {
    if (!s.seats.movesOnlyByFlow) return UnselectAll(s);
    TW_UNROLL
    for (auto& t : s.TokenList[size_t(seat & 3)]) t.b_Selectable = false;
}

inline bool AllAtHome(const MatchState& s, int seat) {
    // -1 has every bit set, so the four positions AND to -1 exactly when all are -1.
    int all = -1;
    TW_UNROLL
    for (const auto& t : s.TokenList[size_t(seat)]) all &= t.TokenPositionValue;
    return all == -1;
}

inline int FinishedCount(const MatchState& s, int seat) {
    int n = 0;
    TW_UNROLL
    for (const auto& t : s.TokenList[size_t(seat)]) n += t.TokenPositionValue == s.Winning_Position - 1;
    return n;
}

inline int SeatsInPlayCount(const MatchState& s) {
    int n = 0;
    TW_UNROLL
    for (bool b : s.b_SeatInPlay) n += b;
    return n;
}

}  // namespace detail

// ---- Seats and rolling ------------------------------------------------------

TW_FLOW_INLINE int NextSeat(int playersSelected, int seat) {
    switch (playersSelected) {
        case 4: return (seat + 1) & 3;
        case 3: return seat >= 2 ? 0 : seat + 1;
        default: return seat == 0 ? 2 : 0;
    }
}

TW_FLOW_INLINE void Check_Eight_Increament(MatchState& s) {
    const size_t seat = size_t(s.i_TurnNo & 3);
    // A seat out of play has every token at home but counts none in the summary.
    const bool allHome = s.seats.movesOnlyByFlow
                             ? (s.summary.home[seat] == kTokensPerSeat || !s.b_SeatInPlay[seat])
                             : detail::AllAtHome(s, int(seat));
    if (allHome) ++s.Eight_Increament_Value[seat];
}

// ---- Selection --------------------------------------------------------------

TW_FLOW_INLINE SelectionResult SelectionPass(MatchState& s) {
    if (s.seats.movesOnlyByFlow) {
        s.i_Home_Count = s.summary.home;
    } else {
        TW_UNROLL
        for (int seat = 0; seat < kSeatCount; ++seat) {
            int home = 0;
            TW_UNROLL
            for (const auto& t : s.TokenList[size_t(seat)]) home += t.TokenPositionValue == -1;
            s.i_Home_Count[size_t(seat)] = int8_t(s.b_SeatInPlay[size_t(seat)] ? home : 0);
        }
    }
    SelectionResult r;
    const int seat = s.i_TurnNo;
    const int v = s.i_DiceValue;
    const int w = s.Winning_Position;
    const int record = s.Player_Record[size_t(seat)];
    const int home = s.i_Home_Count[size_t(seat)];
    // The four tests over the four tokens at once (positions one up: q = p + 1).
    const uint32_t q = lanes::Positions(s, seat);
    const uint32_t atHome = lanes::Eq(q, 0);
    const uint32_t homeLock = atHome & lanes::If((v == 6) & (home == 1) & (record <= 1));
    const uint32_t finishingLock = lanes::Eq(q, w - v) & lanes::If(record == 0);  // p + v + 1 == w
    const uint32_t overshoot = lanes::Gt(q, w - v);                                // p + v > w - 1
    const uint32_t needsSix = atHome & lanes::If(v != 6);
    const uint32_t blocked = homeLock | finishingLock | overshoot | needsSix;
    TW_UNROLL
    for (int i = 0; i < kTokensPerSeat; ++i) {
        // The tests in their order; the first that holds names the block.
        SelectBlock b = SelectBlock::None;
        b = lanes::Has(homeLock, i) ? SelectBlock::HomeLock : b;
        b = lanes::Has(finishingLock, i) ? SelectBlock::FinishingLock : b;
        b = lanes::Has(overshoot, i) ? SelectBlock::Overshoot : b;
        b = lanes::Has(needsSix, i) ? SelectBlock::NeedsSix : b;
        r.block[size_t(i)] = b;
        s.Token(seat, i).b_Selectable = !lanes::Has(blocked, i);
    }
    r.selectableCount = kTokensPerSeat - std::popcount(blocked);
    return r;
}

TW_FLOW_INLINE bool CheckWinLockForToken(MatchState& s) {
    const int seat = s.i_TurnNo;
    if (!s.b_SeatInPlay[size_t(seat)] || s.Player_Record[size_t(seat)] > 0) return false;
    // A token past path index W - 7, one up: above W - 6.
    if (!lanes::Gt(lanes::Positions(s, seat), s.Winning_Position - 6)) return false;
    s.Player_Record[size_t(seat)] = 1;
    return true;
}

TW_FLOW_INLINE bool Turn_Skip(MatchState& s) {
    TW_UNROLL
    for (const auto& t : s.TokenList[size_t(s.i_TurnNo)])
        if (t.b_Selectable) return false;
    s.i_TurnNo = NextSeat(s.PLAYERS_SELECTED, s.i_TurnNo);
    detail::ClearMoveFlags(s.Token(detail::kInstanceSeat, detail::kInstanceToken));
    s.b_IsTokenMoving = false;
    s.b_CanRollDice = true;
    return true;
}

// ---- The walk ---------------------------------------------------------------

TW_FLOW_INLINE void BeginMove(MatchState& s, int seat, int token) {
    s.Token(seat, token).i_TempDiceValueForMovement = int8_t(s.i_DiceValue);
}

TW_FLOW_INLINE StepResult MoveCoins(MatchState& s, const BoardData& board, int seat, int token) {
    TokenState& t = s.Token(seat, token);
    const int w = s.Winning_Position;
    StepResult r;
    if (s.i_DiceValue == 6 && t.TokenPositionValue == -1) {
        t.i_TempDiceValueForMovement = 0;
        t.b_TokenKilled = true;
        if (!s.b_SeatInPlay[size_t(seat)]) return r;
        s.b_IsTokenMoving = true;
        t.TokenPositionValue = 0;
        SummariseMove(s, board, seat, token, -1, 0);
        r.kind = StepKind::LeftHome;
        r.pathIndex = 0;
        r.cellIndex = board.TokenCellList[size_t(seat)][0];
        return r;
    }
    r.pathIndex = t.TokenPositionValue;
    if (t.i_TempDiceValueForMovement > 0) {
        if (t.TokenPositionValue == -1) return r;
        // A walk never passes the final cell; should a caller ask for more steps than
        // the path has, the walk simply ends there.
        if (t.TokenPositionValue < w - 1) {
            s.b_IsTokenMoving = true;
            ++t.TokenPositionValue;
            --t.i_TempDiceValueForMovement;
            SummariseMove(s, board, seat, token, t.TokenPositionValue - 1, t.TokenPositionValue);
            r.kind = StepKind::Step;
            r.pathIndex = t.TokenPositionValue;
            r.cellIndex = board.TokenCellList[size_t(seat)][size_t(t.TokenPositionValue)];
            r.winningSound = t.TokenPositionValue == w - 1;
            return r;
        }
        t.i_TempDiceValueForMovement = 0;
    }
    if (t.TokenPositionValue == -1) return r;
    r.kind = t.b_TokenKilled ? StepKind::EndComplete : StepKind::EndLanding;
    return r;
}

TW_FLOW_INLINE StepResult WalkToken(MatchState& s, const BoardData& board, int seat, int token) {
    TokenState& t = s.Token(seat, token);
    const int p = t.TokenPositionValue;
    // A token on the board walks from here (positions never go below -1; testing for any
    // negative one tells the summary below that it starts on a cell).
    if (p < 0 || t.i_TempDiceValueForMovement <= 0) return MoveCoins(s, board, seat, token);
    // All the steps at once: the state MoveCoins reaches step by step.
    const int w = s.Winning_Position;
    const int steps = std::min(int(t.i_TempDiceValueForMovement), w - 1 - p);
    s.b_IsTokenMoving |= steps > 0;
    t.TokenPositionValue = int8_t(p + steps);
    t.i_TempDiceValueForMovement = 0;
    SummariseMove(s, board, seat, token, p, p + steps);
    StepResult r;
    r.kind = t.b_TokenKilled ? StepKind::EndComplete : StepKind::EndLanding;
    r.pathIndex = t.TokenPositionValue;
    return r;
}

// ---- Landing and completion -------------------------------------------------

TW_FLOW_INLINE KillResult KillToken(MatchState& s, const MatchContext& ctx, int seat, int token) {
    const BoardData& board = *ctx.board;
    TokenState& mover = s.Token(seat, token);
    const int p = mover.TokenPositionValue;
    const uint8_t u = board.pathCellId[size_t(seat)][size_t(p)];
    KillResult r;
    r.landingCell = u;
    if (board.isSafeNumber[u]) {
        mover.b_OnSafePosion = true;
        r.safe = true;
    } else {
        // The seats that may lose a token here: every other seat in play, or, from the
        // summary, only those with a token on the cell (most landings capture nothing).
        unsigned victims = 0;
        if (s.seats.movesOnlyByFlow) {
            victims = s.summary.seatsOn[size_t((u - 1) & 127)];
        } else {
            TW_UNROLL
            for (int other = 0; other < kSeatCount; ++other) victims |= unsigned(s.b_SeatInPlay[size_t(other)]) << other;
        }
        victims &= ~(1u << seat);
        TW_UNROLL
        for (int other = 0; other < kSeatCount && victims; ++other) {
            if (!(victims >> other & 1)) continue;
            // The one index of the other seat's path that is this cell, if any.
            const int k = board.pathIndexOfCell[size_t(other)][u];
            if (k < 0) continue;
            unsigned taken = 0;
            TW_UNROLL
            for (int j = 0; j < kTokensPerSeat; ++j) {
                TokenState& t = s.Token(other, j);
                if (t.TokenPositionValue != k) continue;
                mover.b_Temp_Killed = true;  // the first capture's tween carries the completion
                t.TokenPositionValue = -1;
                mover.b_TokenKilled = true;
                if (s.Player_Record[size_t(seat)] == 0) s.Player_Record[size_t(seat)] = 1;
                r.captured[r.capturedCount++] = CapturedToken{int8_t(other), int8_t(j)};
                taken |= 1u << j;
            }
            // A path passes a cell once, so no token of the seat is left on it.
            if (taken) SummariseCaptures(s, other, u - 1, taken);
        }
        if (mover.b_TokenKilled) return r;
    }
    if (p == s.Winning_Position - 1) {
        r.reachedFinal = true;
        r.winner.emplace(CheckWinner(s, ctx));
        mover.b_TokenKilled = true;
    }
    return r;
}

TW_FLOW_INLINE MoveCompleteResult OnMoveComplete(MatchState& s, int seat, int token) {
    TokenState& t = s.Token(seat, token);
    const int turn = s.i_TurnNo;
    const int v = s.i_DiceValue;
    MoveCompleteResult r;
    r.placeHomeAndFinished = t.b_TokenKilled;
    // With a capture, exit or finish on a roll other than six the seat keeps the turn
    // and the hand-over places the token instead.
    r.placeMovedToken = !(t.b_TokenKilled && v != 6);
    int8_t& record = s.Player_Record[size_t(turn)];
    r.hideFinishingLock = record > 0;
    // A finished token stands one up at W.
    if (record != 2 && lanes::Eq(lanes::Positions(s, turn), s.Winning_Position)) {
        record = 2;
        r.recordBecame2 = true;
    }
    const bool passes = v != 6 && !t.b_TokenKilled;
    if (s.PLAYERS_SELECTED == 4 && v != 6) {
        r.debugLines[r.debugLineCount++] = "111";
        if (turn < 3) {
            r.debugLines[r.debugLineCount++] = "222";
            if (passes) r.debugLines[r.debugLineCount++] = "333";
        } else {
            r.debugLines[r.debugLineCount++] = "444";
            if (passes) r.debugLines[r.debugLineCount++] = "555";
        }
    }
    if (passes) s.i_TurnNo = NextSeat(s.PLAYERS_SELECTED, turn);
    r.keepsTurn = !passes;
    detail::UnselectAfterMove(s, turn);
    detail::ClearMoveFlags(t);
    s.b_IsTokenMoving = false;
    s.b_CanRollDice = true;
    return r;
}

// ---- Hand-over --------------------------------------------------------------

TW_FLOW_INLINE SkipWinnerResult SkipWinner(MatchState& s) {
    SkipWinnerResult r;
    if (!(s.b_SeatInPlay[size_t(s.i_TurnNo)] && s.b_PlayerWin[size_t(s.i_TurnNo)])) return r;
    bool anyOpen = false;
    TW_UNROLL
    for (int seat = 0; seat < kSeatCount; ++seat) anyOpen |= s.b_SeatInPlay[size_t(seat)] && !s.b_PlayerWin[size_t(seat)];
    if (!anyOpen) {
        // Every seat finished: the game would hand over forever; stop instead.
        r.handOver = false;
        return r;
    }
    while (s.b_SeatInPlay[size_t(s.i_TurnNo)] && s.b_PlayerWin[size_t(s.i_TurnNo)]) {
        s.i_TurnNo = NextSeat(s.PLAYERS_SELECTED, s.i_TurnNo);
        detail::UnselectAll(s);
        detail::ClearMoveFlags(s.Token(detail::kInstanceSeat, detail::kInstanceToken));
        s.b_IsTokenMoving = false;
        s.b_CanRollDice = true;
        ++r.skipped;
    }
    return r;
}

namespace detail {
// The seats a turn start refreshes, by the literal player count.
constexpr int CellNoSeats(int playersSelected) {
    switch (playersSelected) {
        case 4: return 0b1111;
        case 3: return 0b0111;
        case 2: return 0b0101;
        default: return 0;
    }
}

TW_FLOW_INLINE void RefreshCellNo(MatchState& s, const BoardData& board, int seat) {
    const auto& ids = board.pathCellId[size_t(seat)];
    TW_UNROLL
    for (auto& t : s.TokenList[size_t(seat)]) {
        // Written without a branch: whether a token is out is a coin toss to the CPU.
        const int p = t.TokenPositionValue;
        const unsigned keep = unsigned(p < 0) * 0xFFu;
        t.TokenCellNo = uint8_t((ids[size_t(p + (p < 0))] & ~keep) | (t.TokenCellNo & keep));
    }
}
}  // namespace detail

TW_FLOW_INLINE void RefreshTokenCellNo(MatchState& s, const BoardData& board) {
    const int seats = detail::CellNoSeats(s.PLAYERS_SELECTED);
    TW_UNROLL
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (seats >> seat & 1) detail::RefreshCellNo(s, board, seat);
}

TW_FLOW_INLINE void RefreshSeatCellNo(MatchState& s, const BoardData& board, int seat) {
    seat &= 3;
    if (!(detail::CellNoSeats(s.PLAYERS_SELECTED) >> seat & 1)) return;
    // The tokens that have not moved since the last refresh stand where they stood
    // then, or went home, where the number stays: only the moved ones can change.
    unsigned moved = s.summary.moved[size_t(seat)];
    s.summary.moved[size_t(seat)] = 0;
    const auto& ids = board.pathCellId[size_t(seat)];
    while (moved) {
        TokenState& t = s.Token(seat, std::countr_zero(moved));
        moved &= moved - 1;
        // A token that moved went onto the board, and only a later turn of another seat
        // can send it home again: this test always holds, which the CPU learns at once.
        const int p = t.TokenPositionValue;
        if (p >= 0) t.TokenCellNo = ids[size_t(p)];
    }
}

}  // namespace tw::match
