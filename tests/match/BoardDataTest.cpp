/*
 * Checks the layout of the two Isto boards and the Ludo board against fixed numbers and geometric
 * rules. The parameterised tests run once for each row of kBoards, fetching the real board with
 * GetBoard and comparing it with the row, while two plain tests cover rules that hold for one
 * board family only. Two numberings run side by side and must not be mixed: Path gives zero-based
 * indices into G_Cells, while pathCellId, isSafeNumber and the safe lists use cell numbers, which
 * are the index plus one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "match/rules/BoardData.h"

using namespace tw::match;

namespace {

struct BoardCase {
    BoardKind kind;
    const char* name;
    // Length of a seat's path, final cell included. On Ludo it is 51 track cells + 5 column cells
    // + 1 centre = 57; on the Isto boards it equals the cell count, because a seat visits every
    // cell.
    int winning;
    int cells;
    int grid;
    // Cell numbers, not indices, in ascending order because the comparison with Safe() is by
    // position too; the last entry is the final cell.
    std::vector<int> safe;
    int quarter;  // track cells from one seat's entry to the next
};

// The quarters follow from the outer track: 4 * (5 - 1) = 16 cells give 4, 4 * (7 - 1) = 24 give
// 6, and Ludo's 52 give 13.
const BoardCase kBoards[] = {
    {BoardKind::Isto5, "isto5", 25, 25, 5, {1, 5, 9, 13, 25}, 4},
    {BoardKind::Isto7, "isto7", 49, 49, 7, {1, 7, 13, 19, 25, 29, 33, 37, 49}, 6},
    {BoardKind::Ludo, "ludo", 57, 73, 15, {1, 9, 14, 22, 27, 35, 40, 48, 73}, 13},
};

class BoardInvariants : public ::testing::TestWithParam<BoardCase> {};

// The larger of the row and column differences, so a diagonal neighbour counts as 1, the same as a
// straight one.
int Chebyshev(const CellData& a, const CellData& b) {
    return std::max(std::abs(a.row - b.row), std::abs(a.col - b.col));
}

}  // namespace

TEST_P(BoardInvariants, CellsAreNumberedByContainerIndex) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    EXPECT_STREQ(b.name, c.name);
    EXPECT_EQ(ParseBoardName(c.name), c.kind);
    ASSERT_EQ(b.cellCount, c.cells);
    EXPECT_EQ(b.Winning_Position, c.winning);
    std::set<std::pair<int, int>> squares;
    const float mid = float(c.grid - 1) / 2;
    for (int i = 0; i < b.cellCount; ++i) {
        const CellData& cell = b.G_Cells[size_t(i)];
        EXPECT_EQ(cell.CellUniqueID, i + 1);
        EXPECT_EQ(cell.CellGameID, cell.row * c.grid + cell.col);
        EXPECT_TRUE(squares.insert({cell.row, cell.col}).second) << "two cells on one square";
        EXPECT_FLOAT_EQ(cell.position.x, (float(cell.col) - mid) * b.cellSize);
        // Rows count downwards while y points up, so the row is subtracted from the middle: on a 5
        // x 5 board mid is 2 and row 4 lies at -2 cell sizes.
        EXPECT_FLOAT_EQ(cell.position.y, (mid - float(cell.row)) * b.cellSize);
    }
    // The final cell is the last one and sits at the board's centre.
    EXPECT_FLOAT_EQ(b.G_Cells[size_t(b.FinalCellIndex())].position.x, 0.0f);
    EXPECT_FLOAT_EQ(b.G_Cells[size_t(b.FinalCellIndex())].position.y, 0.0f);
}

TEST_P(BoardInvariants, PathsWalkNeighbouringCellsToTheSharedFinalCell) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    for (int s = 0; s < kSeatCount; ++s) {
        const auto path = b.Path(s);
        ASSERT_EQ(int(path.size()), c.winning);
        std::set<int> seen(path.begin(), path.end());
        EXPECT_EQ(int(seen.size()), c.winning) << "seat " << s << " visits a cell twice";
        EXPECT_EQ(path.back(), b.FinalCellIndex());
        for (int k = 0; k < c.winning; ++k) {
            // Has to hold before the index is used on G_Cells, in this step's distance check and
            // in the next one's.
            ASSERT_LT(path[size_t(k)], b.cellCount);
            EXPECT_EQ(b.pathCellId[size_t(s)][size_t(k)], path[size_t(k)] + 1);
            if (k == 0) continue;
            const int d = Chebyshev(b.G_Cells[path[size_t(k - 1)]], b.G_Cells[path[size_t(k)]]);
            // Ludo's five column cells end at offset 5 from the edge and the centre is at 7, so
            // the last step jumps 2 squares; every other step goes to a neighbour.
            const bool ludoFinish = c.kind == BoardKind::Ludo && k == c.winning - 1;
            EXPECT_EQ(d, ludoFinish ? 2 : 1) << "seat " << s << " step " << k;
        }
    }
}

TEST_P(BoardInvariants, SafeCellsIncludeTheEntriesAndTheFinalCell) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    EXPECT_EQ(std::vector<int>(b.Safe().begin(), b.Safe().end()), c.safe);
    // Starts at 0, which is no cell's number and so must read as not safe.
    for (int n = 0; n < kSafeLookup; ++n)
        EXPECT_EQ(b.isSafeNumber[size_t(n)], std::count(c.safe.begin(), c.safe.end(), n) == 1) << n;
    EXPECT_TRUE(b.isSafeNumber[size_t(b.FinalCellIndex() + 1)]);
    for (int s = 0; s < kSeatCount; ++s) EXPECT_TRUE(b.isSafeNumber[b.pathCellId[size_t(s)][0]]) << "entry of " << s;
}

// The next seat in turn order enters a quarter of the track further on, so the turn
// order and the walking direction agree; each seat's layout is seat 0's turned.
TEST_P(BoardInvariants, SeatsFollowTheWalkingDirectionInTurnOrder) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    for (int s = 1; s < kSeatCount; ++s) {
        // Seat 1 must enter where seat 0 stands after a quarter: on Ludo that is step 13 of seat
        // 0, cell number 14.
        EXPECT_EQ(b.TokenCellList[size_t(s)][0], b.TokenCellList[size_t(s - 1)][size_t(c.quarter)]);
        for (int k = 0; k < c.winning; ++k) {
            const Vec2 prev = b.CellAt(s - 1, k).position;
            const Vec2 cur = b.CellAt(s, k).position;
            // A quarter turn anticlockwise sends (x, y) to (-y, x), so a cell at (1, 0) for one
            // seat is at (0, 1) for the next.
            EXPECT_NEAR(cur.x, -prev.y, 1e-4) << "seat " << s << " step " << k;
            EXPECT_NEAR(cur.y, prev.x, 1e-4);
        }
    }
}

TEST_P(BoardInvariants, NumbersRiseAlongTheCommonTrack) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    const int ring = c.kind == BoardKind::Ludo ? 52 : 4 * (c.grid - 1);
    for (int s = 0; s < kSeatCount; ++s) {
        // A Ludo seat turns into its column after 51 of the 52 track cells, so it never stands on
        // the one just before its entry; an Isto seat walks the full ring.
        const int trackSteps = c.kind == BoardKind::Ludo ? 51 : ring;
        for (int k = 1; k < trackSteps; ++k) {
            const int prev = b.pathCellId[size_t(s)][size_t(k - 1)];
            // The remainder wraps the numbering at the end of the ring: on Ludo 51 % 52 + 1 = 52
            // and 52 % 52 + 1 = 1.
            EXPECT_EQ(b.pathCellId[size_t(s)][size_t(k)], prev % ring + 1) << "seat " << s << " step " << k;
        }
    }
    // Seat 0 walks the numbers in order.
    for (int k = 0; k < (c.kind == BoardKind::Ludo ? 51 : c.winning); ++k) EXPECT_EQ(b.pathCellId[0][size_t(k)], k + 1);
}

// Board, homes and dice all inside the camera's view with room to spare.
TEST_P(BoardInvariants, EverythingFitsOnScreen) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    const float halfW = VisibleHalfWidth(b.cameraSize);
    const float halfH = b.cameraSize;
    const auto inside = [&](Vec2 p, float r) { return std::abs(p.x) + r <= halfW && std::abs(p.y) + r <= halfH; };
    for (const CellData& cell : b.Cells()) EXPECT_TRUE(inside(cell.position, b.cellSize / 2));
    const float tokenR = kTokenSelectedSize / 2;
    const float boardHalf = b.cellSize * float(c.grid) / 2;
    for (int s = 0; s < kSeatCount; ++s) {
        const Vec2 dice = b.diceHolder[size_t(s)];
        EXPECT_TRUE(inside(dice, kDiceDrawSize / 2)) << "dice " << s;
        // The dice stands off the board.
        EXPECT_GT(std::max(std::abs(dice.x), std::abs(dice.y)) - kDiceDrawSize / 2, boardHalf) << "dice " << s;
        for (int h = 1; h <= 4; ++h) {
            const Vec2 spot = HomeSpotWorld(b, s, h);
            EXPECT_TRUE(inside(spot, tokenR)) << "seat " << s << " spot " << h;
            // Every seat's dice counts, not just this seat's. Two squares are apart once the
            // larger axis distance exceeds the sum of their half sizes.
            for (const Vec2 anyDice : b.diceHolder)
                EXPECT_GT(std::max(std::abs(spot.x - anyDice.x), std::abs(spot.y - anyDice.y)),
                          kDiceDrawSize / 2 + tokenR)
                    << "seat " << s << " spot " << h << " under a dice";
            for (int other = 0; other < s; ++other)
                for (int k = 1; k <= 4; ++k) {
                    const Vec2 o = HomeSpotWorld(b, other, k);
                    EXPECT_GT(std::max(std::abs(spot.x - o.x), std::abs(spot.y - o.y)), 2 * tokenR);
                }
            // Inner edge of the spot along the axis on which it lies farthest from the centre;
            // adding 2 * tokenR gives the outer edge.
            const float outward = std::max(std::abs(spot.x), std::abs(spot.y)) - tokenR;
            // The Ludo arms are three cells wide, so a corner starts 1.5 cells from the centre
            // line and measures (15 - 3) / 2 = 6 cells.
            if (c.kind == BoardKind::Ludo) {
                // Inside the seat's own 6 x 6 corner, off the track.
                EXPECT_GT(std::min(std::abs(spot.x), std::abs(spot.y)) - tokenR, 1.5f * b.cellSize);
                EXPECT_LT(outward + 2 * tokenR, boardHalf);
            } else {
                EXPECT_GT(outward, boardHalf) << "home spots stand outside the board";
            }
        }
    }
}

// A seat's entry, home and dice are on the same side (Isto) or corner (Ludo), and the
// dice table puts seats 0 and 1 at the bottom of the Ludo board.
TEST_P(BoardInvariants, EachSeatPlaysFromTheSideOfItsDice) {
    const BoardCase& c = GetParam();
    const BoardData& b = GetBoard(c.kind);
    const auto sign = [](float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    for (int s = 0; s < kSeatCount; ++s) {
        const Vec2 dice = b.diceHolder[size_t(s)];
        const Vec2 holder = b.tokenHolder[size_t(s)];
        if (c.kind == BoardKind::Ludo) {
            EXPECT_EQ(sign(holder.x), sign(dice.x)) << s;
            // The holder is not the middle of its spots: for seat 0, spots 1 and 4 lie 0.6 and
            // -0.2 from it in y, so their middle is at +0.2.
            EXPECT_EQ(sign(holder.y + 0.2f), sign(dice.y)) << s;
        } else {
            const Vec2 entry = b.CellAt(s, 0).position;
            // The larger coordinate of the dice tells which side the seat plays from. The entry
            // must lie on that side and at its middle, so its other coordinate is 0.
            const bool vertical = std::abs(dice.y) > std::abs(dice.x);
            if (vertical) {
                EXPECT_EQ(sign(entry.y), sign(dice.y)) << s;
                EXPECT_FLOAT_EQ(entry.x, 0.0f);
            } else {
                EXPECT_EQ(sign(entry.x), sign(dice.x)) << s;
                EXPECT_FLOAT_EQ(entry.y, 0.0f);
            }
        }
    }
    if (c.kind == BoardKind::Ludo) {
        EXPECT_LT(b.diceHolder[0].y, 0);
        EXPECT_LT(b.diceHolder[1].y, 0);
        EXPECT_GT(b.diceHolder[2].y, 0);
        EXPECT_GT(b.diceHolder[3].y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllBoards, BoardInvariants, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LudoBoard, HomeColumnsAndStarsSitWhereTheCrossBoardHasThem) {
    const BoardData& b = kLudoBoard;
    for (int s = 0; s < kSeatCount; ++s) {
        // 51 track cells, then five cells of the seat's own column, then the centre.
        for (int k = 0; k < 51; ++k) EXPECT_LE(b.pathCellId[size_t(s)][size_t(k)], 52);
        // Each seat owns five consecutive numbers, from 53 to 57 for seat 0 up to 68 to 72 for
        // seat 3, which leaves 73 for the centre.
        for (int j = 0; j < 5; ++j) EXPECT_EQ(b.pathCellId[size_t(s)][size_t(51 + j)], 53 + 5 * s + j);
        const int entry = b.pathCellId[size_t(s)][0];
        EXPECT_EQ(entry, 1 + 13 * s);
        // Entries 1, 14, 27 and 40 give the stars 9, 22, 35 and 48 of the safe list.
        EXPECT_TRUE(b.isSafeNumber[size_t(entry + 8)]) << "star eight cells after the entry";
        // The track cell before the home column is the arm's end, next to the column.
        const CellData& turn = b.CellAt(s, 50);
        const CellData& column = b.CellAt(s, 51);
        EXPECT_EQ(Chebyshev(turn, column), 1);
        EXPECT_TRUE(turn.row == 0 || turn.row == 14 || turn.col == 0 || turn.col == 14);
    }
    EXPECT_EQ(b.G_Cells[0].row, 8);  // Blue enters on the left arm beside its bottom-left home
    EXPECT_EQ(b.G_Cells[0].col, 1);
    EXPECT_EQ(b.G_Cells[72].row, 7);
    EXPECT_EQ(b.G_Cells[72].col, 7);
}

TEST(IstoBoards, InnerRingsRunClockwiseAndOnlySevenBySevenTurnsInDiagonally) {
    for (const BoardData* b : {&kIsto5Board, &kIsto7Board}) {
        const int n = b->gridSize;
        const int outer = 4 * (n - 1);
        for (int s = 0; s < kSeatCount; ++s) {
            int diagonal = 0;
            for (int k = 1; k < b->Winning_Position; ++k) {
                const CellData& a = b->CellAt(s, k - 1);
                const CellData& c = b->CellAt(s, k);
                if (a.row != c.row && a.col != c.col) {
                    ++diagonal;
                    EXPECT_EQ(k, outer) << "only the turn-in from the outer ring may be diagonal";
                }
            }
            EXPECT_EQ(diagonal, n == 7 ? 1 : 0) << "board " << n << " seat " << s;
            // The outer ring ends beside the entry.
            EXPECT_EQ(Chebyshev(b->CellAt(s, 0), b->CellAt(s, outer - 1)), 1);
            // Outer ring anticlockwise, the second ring clockwise: the cross product of the
            // position and the step has opposite signs.
            const auto turn = [&](int k) {
                // For p = (0, -2) and q = (1, -2) the result is 0 * 0 - (-2) * 1 = 2, positive for
                // a step anticlockwise round the centre.
                const Vec2 p = b->CellAt(s, k).position, q = b->CellAt(s, k + 1).position;
                return p.x * (q.y - p.y) - p.y * (q.x - p.x);
            };
            EXPECT_GT(turn(1), 0) << "outer ring anticlockwise";
            EXPECT_LT(turn(outer + 1), 0) << "inner ring clockwise";
        }
    }
}
