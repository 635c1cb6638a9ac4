#pragma once
// Small match set-ups shared by the rule and strategy tests.
#include <array>

#include "match/rules/MatchRules.h"

namespace tw::match::fixtures {

constexpr int H = -1;  // a token at home

// A match with the given seat to move and roll, every token where `positions` puts it
// (seats not listed stay at home), TokenCellNo refreshed as at a turn start.
inline MatchState Make(BoardKind kind, int players, int turn, int dice,
                       std::array<std::array<int, 4>, 4> positions = {{{H, H, H, H}, {H, H, H, H}, {H, H, H, H},
                                                                       {H, H, H, H}}}) {
    const BoardData& board = GetBoard(kind);
    MatchState s;
    InitMatch(s, board, players);
    for (int seat = 0; seat < kSeatCount; ++seat)
        for (int i = 0; i < kTokensPerSeat; ++i) s.Token(seat, i).TokenPositionValue = int8_t(positions[size_t(seat)][size_t(i)]);
    RefreshTokenCellNo(s, board);
    s.i_TurnNo = turn;
    s.i_DiceValue = dice;
    s.i_LastDiceValue = dice;
    s.b_CanRollDice = false;
    return s;
}

using Positions = std::array<std::array<int, 4>, 4>;

// Positions with one seat's tokens placed and every other token at home.
inline Positions Only(int seat, std::array<int, 4> tokens) {
    Positions p{{{H, H, H, H}, {H, H, H, H}, {H, H, H, H}, {H, H, H, H}}};
    p[size_t(seat)] = tokens;
    return p;
}

// The index on `seat`'s path of the cell with this CellUniqueID, or -2 when it is not on it.
inline int PathIndexOf(const BoardData& board, int seat, int cellId) {
    for (int k = 0; k < board.Winning_Position; ++k)
        if (board.pathCellId[size_t(seat)][size_t(k)] == cellId) return k;
    return -2;
}

inline SeatNames Names() {
    SeatNames n;
    n.PLAYER_NAME = {"Ann", "Bo", "Cy", "Di"};
    n.User_Name_String = "Stored";
    n.userName = "Global";
    n.botName = {"BotOne", "BotTwo", "BotThree"};
    return n;
}

// Puts all four tokens of a seat on the final cell and runs the winner check, as the
// landing of its fourth token does.
inline WinnerResult FinishSeat(MatchState& s, const MatchContext& ctx, int seat) {
    for (auto& t : s.TokenList[size_t(seat)]) t.TokenPositionValue = int8_t(s.Winning_Position - 1);
    s.Player_Record[size_t(seat)] = 2;
    return CheckWinner(s, ctx);
}

}  // namespace tw::match::fixtures
