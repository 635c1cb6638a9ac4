#include <gtest/gtest.h>

#include "match/MatchFixtures.h"
#include "opponents/ComputerStrategies.h"

using namespace tw::match;
using namespace tw::match::fixtures;
using namespace tw::opponents;

namespace {

// A decision moment for `seat`: rolled, selection pass done, as ComputerAIMovement sees it.
MatchState Decision(BoardKind board, int players, int seat, int dice, std::array<int, 4> tokens, int record = 0) {
    MatchState s = Make(board, players, seat, dice, Only(seat, tokens));
    s.Player_Record[size_t(seat)] = int8_t(record);
    SelectionPass(s);
    return s;
}

CellOccupancy OpponentAt(int cellIndex, int opponentSeat) {
    CellOccupancy occ;
    occ.Add(cellIndex, opponentSeat);
    return occ;
}

}  // namespace

TEST(KillTokenAI, TargetCellComesFromTheCellNumberAndTheRoll) {
    // Seat 2 on the 7x7 board, a 4, its token on the cell numbered 10: the container's
    // cell 13 is the one examined.
    MatchState s = Decision(BoardKind::Isto7, 4, 2, 4, {H, 5, H, H});
    s.Token(2, 1).TokenCellNo = 10;
    for (int x = 11; x <= 15; ++x)
        EXPECT_EQ(KillTokenAI(s, kIsto7Board, OpponentAt(x, 1)), x == 13 ? 1 : -1) << "opponent on cell " << x;
}

TEST(KillTokenAI, OpponentOwnershipSafeNumbersAndOrder) {
    struct Case {
        const char* name;
        int seat, dice;
        std::array<int, 4> tokens;
        std::array<int, 4> cellNo;  // TokenCellNo per token
        std::vector<std::pair<int, int>> occupants;  // (container index, seat)
        int expected;
    };
    // Isto 7x7, W = 49, safe numbers 1 7 13 19 25 29 33 37 49.
    const Case cases[] = {
        {"opponent on the target", 1, 3, {2, H, H, H}, {20, 0, 0, 0}, {{22, 0}}, 0},
        {"only own tokens there: next token tried", 1, 3, {2, 8, H, H}, {20, 30, 0, 0}, {{22, 1}, {32, 3}}, 1},
        {"own and opponent together count", 1, 3, {2, H, H, H}, {20, 0, 0, 0}, {{22, 1}, {22, 2}}, 0},
        {"landing number safe: no move", 1, 4, {2, H, H, H}, {20, 0, 0, 0}, {{23, 0}}, -1},  // L = 7
        {"two qualify: the lower index", 3, 2, {9, 4, H, H}, {30, 12, 0, 0}, {{31, 0}, {13, 2}}, 0},
        {"landing past the final cell is never tried", 1, 5, {45, H, H, H}, {20, 0, 0, 0}, {{24, 0}}, -1},
        {"a token at home is skipped", 1, 6, {H, 3, H, H}, {20, 10, 0, 0}, {{25, 0}, {15, 0}}, 1},
        {"empty target", 2, 2, {3, H, H, H}, {5, 0, 0, 0}, {{10, 0}}, -1},
    };
    for (const Case& c : cases) {
        MatchState s = Decision(BoardKind::Isto7, 4, c.seat, c.dice, c.tokens);
        for (int i = 0; i < 4; ++i) s.Token(c.seat, i).TokenCellNo = uint8_t(c.cellNo[size_t(i)]);
        CellOccupancy occ;
        for (auto [x, seat] : c.occupants) occ.Add(x, seat);
        EXPECT_EQ(KillTokenAI(s, kIsto7Board, occ), c.expected) << c.name;
    }
}

// Near the end of the numbering the target falls back to p + d - k, k = 2, 4, 6 for
// seats 1, 2, 3; targets outside the container mean no target.
TEST(KillTokenAI, SeatConstantsAndContainerBounds) {
    struct Case {
        int seat, dice, position, cellNo;
        int expectedIndex;  // -1: no target at all
    };
    // Ludo, W = 57: the first rule needs c + d < 57.
    const Case cases[] = {
        {1, 3, 40, 55, 41},  // c >= 55: x = 40 + 3 - 2
        {1, 3, 40, 54, -1},  // c < W - 2 and c + d >= W: skipped
        {2, 3, 40, 54, 39},  // c >= 53: x = 40 + 3 - 4
        {3, 4, 40, 53, 38},  // c >= 51: x = 40 + 4 - 6
        {2, 5, 40, 52, -1},  // c < W - 4 and c + d >= W: skipped
        {3, 2, 1, 56, -1},   // x = 1 + 2 - 6 < 0: outside the container
        {1, 2, 20, 54, 55},  // c + d = 56 < W: x = c + d - 1
        {0, 3, 40, 60, 43},  // seat 0 continues the pattern with k = 0
        {0, 3, 40, 56, -1},
    };
    for (const Case& c : cases) {
        MatchState s = Decision(BoardKind::Ludo, 4, c.seat, c.dice, {c.position, H, H, H}, 1);
        s.Token(c.seat, 0).TokenCellNo = uint8_t(c.cellNo);
        const int opponent = (c.seat + 1) % 4;
        for (int x = 0; x < kLudoBoard.cellCount; ++x) {
            const int got = KillTokenAI(s, kLudoBoard, OpponentAt(x, opponent), /*allowSeat0=*/true);
            EXPECT_EQ(got, x == c.expectedIndex ? 0 : -1) << "seat " << c.seat << " c " << c.cellNo << " x " << x;
        }
    }
    EXPECT_EQ(CaptureSeatConstant(1), 2);
    EXPECT_EQ(CaptureSeatConstant(2), 4);
    EXPECT_EQ(CaptureSeatConstant(3), 6);
}

TEST(Strategies, ActOnlyForComputerSeatsUnlessSeatZeroIsAllowed) {
    MatchState s = Decision(BoardKind::Ludo, 4, 0, 6, {H, H, 10, H}, 2);
    s.Token(0, 2).TokenCellNo = 11;
    const CellOccupancy occ = OpponentAt(16, 1);
    EXPECT_EQ(KillTokenAI(s, kLudoBoard, occ), -1);
    EXPECT_EQ(MoveOutOfHome(s), -1);
    EXPECT_EQ(RandomMove(s), -1);
    EXPECT_EQ(RunStrategyChain(s, kLudoBoard, occ).by, Strategy::None);
    EXPECT_EQ(KillTokenAI(s, kLudoBoard, occ, true), 2);
    EXPECT_EQ(MoveOutOfHome(s, true), 0);
}

TEST(Strategies, MoveOutOfHome) {
    struct Case {
        int dice;
        std::array<int, 4> tokens;
        int record, expected;
    };
    const Case cases[] = {
        {6, {10, H, 20, H}, 0, 1},  // two at home: the first leaves
        {6, {10, 12, 14, H}, 1, -1},  // the last one stays home at record 1
        {6, {10, 12, 14, H}, 2, 3},
        {5, {H, H, H, H}, 0, -1},
        {6, {5, 6, 7, 8}, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveOutOfHome(Decision(BoardKind::Isto5, 2, 2, c.dice, c.tokens, c.record)), c.expected)
            << c.tokens[0] << c.tokens[3] << " R" << c.record;
}

TEST(Strategies, MoveToWinningPosition) {
    // Isto 5x5, W = 25: from 21 a 3 lands on the final cell.
    EXPECT_EQ(MoveToWinningPosition(Decision(BoardKind::Isto5, 4, 1, 3, {5, 21, H, H}, 0)), -1);
    EXPECT_EQ(MoveToWinningPosition(Decision(BoardKind::Isto5, 4, 1, 3, {5, 10, 21, 21}, 1)), 2);
    EXPECT_EQ(MoveToWinningPosition(Decision(BoardKind::Isto5, 4, 1, 3, {5, 10, 20, 22}, 2)), -1);
    // The lock also keeps RandomMove off it: the selection pass left it unselectable.
    EXPECT_EQ(RandomMove(Decision(BoardKind::Isto5, 4, 1, 3, {H, 21, H, H}, 0)), -1);
}

TEST(Strategies, MoveTosafeToken) {
    struct Case {
        int dice;
        std::array<int, 4> tokens;
        int expected;
    };
    // Isto 7x7, safe numbers 1 7 13 19 25 29 33 37 49; landing number L = p + d + 1.
    const Case cases[] = {
        {4, {H, 20, 8, H}, 1},   // 25 and 13 both safe: the lower index
        {4, {H, 2, 20, H}, 1},   // 7 before 25, whatever the list order
        {2, {5, 15, H, H}, -1},  // 8 and 18: neither safe
        {3, {H, H, 44, H}, -1},  // 48 is not safe
        {5, {43, H, H, H}, -1},  // the final cell 49 is left to the finishing strategy
        {6, {H, H, H, H}, -1},   // home tokens are not considered
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveTosafeToken(Decision(BoardKind::Isto7, 4, 3, c.dice, c.tokens, 1)), c.expected)
            << "dice " << c.dice << " tokens " << c.tokens[0] << "," << c.tokens[1] << "," << c.tokens[2];
}

TEST(Strategies, MoveUnsafeTokenComparesOnlyTheFirstBoardTokenWithTheFirstSafeNumber) {
    struct Case {
        std::array<int, 4> tokens;
        int dice, expected;
    };
    // Ludo: the first safe number is 1, so the token must stand on path index 0.
    const Case cases[] = {
        {{H, H, 0, H}, 3, 2},
        {{H, H, 8, 0}, 3, -1},   // token 2 stands on the second safe number: nothing moves
        {{H, H, 5, 0}, 3, -1},   // token 2 is compared first and fails
        {{53, 0, H, H}, 3, 1},   // token 0 lands on the final cell: passed over
        {{H, H, H, H}, 6, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveUnsafeToken(Decision(BoardKind::Ludo, 4, 2, c.dice, c.tokens, 1)), c.expected)
            << c.tokens[0] << "," << c.tokens[1] << "," << c.tokens[2] << "," << c.tokens[3];

    MatchState empty = Decision(BoardKind::Ludo, 4, 2, 3, {0, H, H, H}, 1);
    empty.safeCount = 0;
    EXPECT_EQ(MoveUnsafeToken(empty), -1);
}

TEST(Strategies, RandomMovePicksTheMostAdvancedSelectableToken) {
    struct Case {
        int dice;
        std::array<int, 4> tokens;
        int record, expected;
    };
    const Case cases[] = {
        {3, {7, 12, H, 12}, 0, 1},   // equal positions: the lower index
        {6, {H, H, 55, 56}, 0, -1},  // only home tokens selectable
        {2, {10, 30, 54, H}, 1, 2},  // lands on the final cell with record 1
        {1, {3, 56, 40, 2}, 1, 2},   // finished tokens are not selectable
    };
    for (const Case& c : cases)
        EXPECT_EQ(RandomMove(Decision(BoardKind::Ludo, 4, 1, c.dice, c.tokens, c.record)), c.expected) << c.dice;

    // The chosen token is the only one tried: at record 0 a finishing move is refused
    // even if another token could move.
    MatchState s = Decision(BoardKind::Ludo, 4, 1, 2, {10, 54, H, H}, 0);
    s.Token(1, 1).b_Selectable = true;
    EXPECT_EQ(RandomMove(s), -1);
}

TEST(Strategies, ChainTriesTheStrategiesInOrder) {
    struct Case {
        const char* name;
        int dice;
        std::array<int, 4> tokens;
        int record;
        bool opponentOnTarget;  // an opponent on token 0's target cell (c + d - 1)
        Strategy by;
        int token;
    };
    // Seat 1 on Ludo: safe numbers 1 9 14 22 27 35 40 48 73, W = 57.
    const Case cases[] = {
        {"capture first", 6, {10, H, H, H}, 0, true, Strategy::KillTokenAI, 0},
        {"then out of home", 6, {10, H, H, H}, 0, false, Strategy::MoveOutOfHome, 1},
        {"then the finish", 3, {10, 53, H, H}, 1, false, Strategy::MoveToWinningPosition, 1},
        {"then a safe landing", 4, {10, 4, H, H}, 1, false, Strategy::MoveTosafeToken, 1},
        {"then off the first safe number", 2, {0, 5, H, H}, 1, false, Strategy::MoveUnsafeToken, 0},
        {"then the most advanced", 2, {10, 20, H, H}, 1, false, Strategy::RandomMove, 1},
        {"nothing", 5, {H, H, H, H}, 0, false, Strategy::None, -1},
    };
    for (const Case& c : cases) {
        const MatchState s = Decision(BoardKind::Ludo, 4, 1, c.dice, c.tokens, c.record);
        CellOccupancy occ;
        if (c.opponentOnTarget) occ.Add(s.Token(1, 0).TokenCellNo + c.dice - 1, 0);
        const ChainChoice choice = RunStrategyChain(s, kLudoBoard, occ);
        EXPECT_EQ(choice.by, c.by) << c.name << " got " << StrategyName(choice.by);
        EXPECT_EQ(choice.token, c.token) << c.name;
    }
}

TEST(Strategies, OccupancyFromPositionsMatchesThePathCells) {
    MatchState s = Make(BoardKind::Ludo, 3, 0, 3, {{{0, 56, H, H}, {0, H, H, H}, {13, H, H, H}, {5, H, H, H}}});
    const CellOccupancy occ = BuildOccupancy(s, kLudoBoard);
    EXPECT_EQ(occ.seatMask[0], 0b001);                        // seat 0's entry
    EXPECT_EQ(occ.seatMask[13], 0b010);                       // seat 1's entry, seat 0's index 13
    EXPECT_EQ(occ.seatMask[size_t(kLudoBoard.FinalCellIndex())], 0b001);
    EXPECT_EQ(occ.seatMask[26 + 13], 0b100);                  // seat 2 at its index 13
    EXPECT_EQ(occ.seatMask[39 + 5], 0) << "seat 3 is not in play with three players";
}

// A random position of 2 to 4 seats (a third of the tokens at home), a random roll,
// and the turn on a random seat in play.
MatchState RandomPosition(tw::Random& rng, BoardKind kind, const BoardData& board) {
    const int players = 2 + rng.Range(0, 3);
    Positions pos{};
    for (auto& seat : pos)
        for (int& p : seat) p = rng.Range(0, 3) == 0 ? H : rng.Range(0, board.Winning_Position);
    MatchState s = Make(kind, players, 0, 1 + rng.Range(0, 6), pos);
    const auto inPlay = SeatsInPlay(players);
    do s.i_TurnNo = rng.Range(0, 4);
    while (!inPlay[size_t(s.i_TurnNo)]);
    return s;
}

// The scene fills the occupancy from its cells, the simulator reads the positions:
// both views give the same capture choice.
TEST(KillTokenAI, PositionViewAgreesWithTheCellOccupancy) {
    tw::Random rng(77);
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo}) {
        const BoardData& board = GetBoard(kind);
        int picks = 0;
        for (int n = 0; n < 3000; ++n) {
            MatchState s = RandomPosition(rng, kind, board);
            const int viaCells = KillTokenAI(s, board, BuildOccupancy(s, board), true);
            EXPECT_EQ(KillTokenAI(s, board, true), viaCells);
            picks += viaCells >= 0;
        }
        EXPECT_GT(picks, 100) << "the sample exercises real captures";
    }
}

// A match whose tokens move only through the turn flow reads the strategies' per-token
// facts from the board's table: on random positions with the cell numbers a turn start
// leaves, every fact and every chain choice is what working them out gives.
TEST(StrategyTable, TableFactsAgreeWithTheWorkedOutOnes) {
    tw::Random rng(2024);
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo}) {
        const BoardData& board = GetBoard(kind);
        int captures = 0;
        for (int n = 0; n < 4000; ++n) {
            MatchState s = RandomPosition(rng, kind, board);
            s.Player_Record[size_t(s.i_TurnNo)] = int8_t(rng.Range(0, 3));
            RefreshTokenCellNo(s, board);
            RecountSeats(s, board);
            SelectionPass(s);
            MatchState flow = s;
            flow.seats.movesOnlyByFlow = true;
            const tw::opponents::detail::TokenFacts a = tw::opponents::detail::WorkOutFacts(s, board, s.i_TurnNo);
            const tw::opponents::detail::TokenFacts b = tw::opponents::detail::FactsFor(flow, board, s.i_TurnNo);
            ASSERT_EQ(a.q, b.q);
            EXPECT_EQ(a.home, b.home);
            EXPECT_EQ(a.exact, b.exact);
            EXPECT_EQ(a.over, b.over);
            EXPECT_EQ(a.safe, b.safe);
            EXPECT_EQ(a.firstSafe, b.firstSafe);
            EXPECT_EQ(a.target, b.target);
            EXPECT_EQ(a.cells, b.cells);
            const ChainChoice worked = RunStrategyChain(s, board, BuildOccupancy(s, board), true);
            const ChainChoice tabled = RunStrategyChain(flow, board, true);
            EXPECT_EQ(tabled.token, worked.token);
            EXPECT_EQ(tabled.by, worked.by);
            captures += worked.by == Strategy::KillTokenAI;
        }
        EXPECT_GT(captures, 100) << "the sample exercises real captures";
    }
}
