/*
 * Builds the starting state in dependency order: a full reset, then the board facts and seats, and
 * last the summary counted from them.
 */
#include "match/rules/MatchState.h"

#include "match/rules/MatchRules.h"

namespace tw::match {

void InitMatch(MatchState& s, const BoardData& board, int playersSelected) {
    // This also resets `seats` and `turnSerial`, so anything set there before the call is lost.
    s = MatchState{};
    s.board = board.kind;
    s.Winning_Position = board.Winning_Position;
    s.SafePositons = board.SafePositons;
    s.safeCount = uint8_t(board.safeCount);
    for (int i = 0; i < board.safeCount; ++i) {
        const int id = board.SafePositons[size_t(i)];
        // Id 70 sets bit 6 of word 1; two words hold ids up to 127.
        s.safeMask[size_t(id >> 6)] |= uint64_t(1) << (id & 63);
    }
    s.PLAYERS_SELECTED = playersSelected;
    s.b_SeatInPlay = SeatsInPlay(playersSelected);
    for (int seat = 0; seat < kSeatCount; ++seat)
        for (int i = 0; i < kTokensPerSeat; ++i) s.Token(seat, i).Token_Home_Position = uint8_t(i + 1);
    s.i_TurnNo = 0;
    s.b_CanRollDice = true;
    // Must follow b_SeatInPlay: a seat in play counts four tokens home, any other zero.
    RecountSeats(s, board);
}

}  // namespace tw::match
