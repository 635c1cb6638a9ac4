// The cross board on a 15 x 15 grid. Homes are the 6 x 6 corners: Blue bottom-left,
// Red bottom-right, Green top-right, Yellow top-left, so the turn order 0, 1, 2, 3 runs
// anticlockwise on screen and the tokens run the same way. Each quarter of the board
// is the previous one turned a quarter anticlockwise.
//
// Numbering: 1..52 along the common track from Blue's entry, 53..72 the home columns
// (five per seat, seat order), 73 the shared centre, which is the final cell.
#include "match/rules/BoardBuilder.h"

namespace tw::match {
namespace {

using detail::GridPos;

constexpr int kGrid = 15;
constexpr int kTrack = 52;
constexpr int kQuarter = 13;  // track cells from one entry to the next
constexpr int kHomeColumn = 5;

// Blue's quarter of the track, from its entry beside the home to the cell before Red's entry.
constexpr std::array<GridPos, kQuarter> kBlueQuarter{{
    {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5},                   // along the left arm
    {9, 6}, {10, 6}, {11, 6}, {12, 6}, {13, 6}, {14, 6},       // down the bottom arm
    {14, 7}, {14, 8},                                          // across its end
}};
constexpr std::array<GridPos, kHomeColumn> kBlueHomeColumn{{{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}}};
constexpr GridPos kCentre{7, 7};

constexpr BoardData MakeLudo() {
    BoardData b{};
    b.kind = BoardKind::Ludo;
    b.name = "ludo";
    b.Winning_Position = kTrack - 1 + kHomeColumn + 1;  // 57
    b.gridSize = kGrid;
    b.cellSize = 0.35f;  // 15 squares = 5.25 units inside the 5.56-unit visible width
    b.cameraSize = 5.0f;

    std::array<GridPos, kMaxCells> byId{};
    for (int q = 0; q < kSeatCount; ++q) {
        for (int j = 0; j < kQuarter; ++j)
            byId[size_t(q * kQuarter + j)] = detail::TurnAnticlockwise(kBlueQuarter[size_t(j)], kGrid, q);
        for (int j = 0; j < kHomeColumn; ++j)
            byId[size_t(kTrack + q * kHomeColumn + j)] =
                detail::TurnAnticlockwise(kBlueHomeColumn[size_t(j)], kGrid, q);
    }
    byId[kMaxCells - 1] = kCentre;
    detail::SetCells(b, byId);

    // 51 track cells from the seat's entry, its home column, then the centre.
    for (int s = 0; s < kSeatCount; ++s) {
        int k = 0;
        for (int t = 0; t < kTrack - 1; ++t) detail::SetPathIndex(b, s, k++, (s * kQuarter + t) % kTrack);
        for (int j = 0; j < kHomeColumn; ++j) detail::SetPathIndex(b, s, k++, kTrack + s * kHomeColumn + j);
        detail::SetPathIndex(b, s, k++, kMaxCells - 1);
    }

    // Entries 1, 14, 27, 40; the stars eight cells after them; the centre.
    detail::SetSafe(b, {1, 9, 14, 22, 27, 35, 40, 48, 73});

    // Home holders at the middle of each corner, 0.2 below it so the 2 x 2 spots centre there.
    const float corner = 4.5f * b.cellSize;  // centre of a 6 x 6 corner, from the board centre
    b.tokenHolder = {Vec2{-corner, -corner - 0.2f}, Vec2{corner, -corner - 0.2f}, Vec2{corner, corner - 0.2f},
                     Vec2{-corner, corner - 0.2f}};
    b.diceHolder = {Vec2{-0.75f, -3.3f}, Vec2{0.75f, -3.3f}, Vec2{0.75f, 3.3f}, Vec2{-0.75f, 3.3f}};
    return b;
}

}  // namespace

constexpr BoardData kLudoBoard = MakeLudo();

// The home column stops beside the centre's 3 x 3 finish area, so the last step spans two squares.
static_assert(detail::IsConsistent(kLudoBoard, 2));
static_assert(kLudoBoard.cellCount == kMaxCells && kLudoBoard.Winning_Position == kMaxPath);
static_assert(kLudoBoard.pathCellId[1][0] == 14 && kLudoBoard.pathCellId[2][0] == 27 &&
              kLudoBoard.pathCellId[3][0] == 40);

}  // namespace tw::match
