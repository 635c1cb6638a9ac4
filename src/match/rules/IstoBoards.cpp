// The two square race boards. Each colour enters at the middle square of its own
// side, runs the whole outer ring anticlockwise, turns in beside its entry and runs
// every inner ring clockwise down to the centre, so a path covers each square once.
//
// Numbering: CellUniqueID follows seat 0's (bottom) path, 1 at its entry and the centre
// last, so the numbers rise along the outer ring and along each inner ring. The other
// seats walk the same squares turned by a quarter per seat: seat 1 enters on the right,
// seat 2 at the top, seat 3 on the left, in turn order.
#include "match/rules/BoardBuilder.h"

namespace tw::match {
namespace {

using detail::GridPos;

// Seat 0's walk on an n x n board.
template <int N>
constexpr std::array<GridPos, size_t(N * N)> BottomSeatWalk() {
    std::array<GridPos, size_t(N * N)> w{};
    size_t k = 0;
    const int last = N - 1;
    const int mid = N / 2;
    // Outer ring, anticlockwise from the middle of the bottom side.
    for (int c = mid; c <= last; ++c) w[k++] = {last, c};
    for (int r = last - 1; r >= 0; --r) w[k++] = {r, last};
    for (int c = last - 1; c >= 0; --c) w[k++] = {0, c};
    for (int r = 1; r <= last; ++r) w[k++] = {r, 0};
    for (int c = 1; c < mid; ++c) w[k++] = {last, c};
    // Inner rings, clockwise, each entered at its bottom-left corner. On 7x7 the step
    // from the outer ring's last square into that corner is diagonal: a board with an
    // odd number of squares per side cannot be covered by orthogonal steps alone.
    for (int a = 1; a < mid; ++a) {
        const int e = last - a;
        for (int r = e; r >= a; --r) w[k++] = {r, a};
        for (int c = a + 1; c <= e; ++c) w[k++] = {a, c};
        for (int r = a + 1; r <= e; ++r) w[k++] = {r, e};
        for (int c = e - 1; c > a; --c) w[k++] = {e, c};
    }
    w[k++] = {mid, mid};
    return w;
}

template <int N>
constexpr BoardData MakeIsto(BoardKind kind, const char* name, float cellSize, float cameraSize,
                             std::initializer_list<int> safeIds, std::array<Vec2, 4> holders,
                             std::array<Vec2, 4> dice) {
    BoardData b{};
    b.kind = kind;
    b.name = name;
    b.Winning_Position = N * N;
    b.gridSize = N;
    b.cellSize = cellSize;
    b.cameraSize = cameraSize;
    const auto walk = BottomSeatWalk<N>();
    detail::SetCells(b, walk);
    for (int s = 0; s < kSeatCount; ++s)
        for (int k = 0; k < N * N; ++k)
            detail::SetPathIndex(b, s, k, detail::IndexAt(b, detail::TurnAnticlockwise(walk[size_t(k)], N, s)));
    detail::SetSafe(b, safeIds);
    b.tokenHolder = holders;
    b.diceHolder = dice;
    return b;
}

}  // namespace

// 5x5: safe squares are the four entries (1, 5, 9, 13) and the centre.
// Cells of 0.42 leave room for the side homes inside the 4.67-unit visible width.
// Each home sits just outside its side, next to the entry and opposite the dice, and
// far enough from the corners to clear the neighbouring seat's dice; holder origins
// are 0.2 below the middle of their 2 x 2 spots.
constexpr BoardData kIsto5Board = MakeIsto<5>(
    BoardKind::Isto5, "isto5", 0.42f, 4.2f, {1, 5, 9, 13, 25},
    {Vec2{-1.0f, -2.35f}, Vec2{1.7f, -0.95f}, Vec2{1.0f, 1.95f}, Vec2{-1.7f, 0.55f}},
    {Vec2{1.0f, -1.8f}, Vec2{1.8f, 1.0f}, Vec2{-1.0f, 1.8f}, Vec2{-1.8f, -1.0f}});

// 7x7: the four entries (1, 7, 13, 19), the corners of the second ring (25, 29, 33, 37)
// and the centre. Cells of 0.43 keep the side homes inside the 5.56-unit width.
constexpr BoardData kIsto7Board = MakeIsto<7>(
    BoardKind::Isto7, "isto7", 0.43f, 5.0f, {1, 7, 13, 19, 25, 29, 33, 37, 49},
    {Vec2{-1.05f, -2.5f}, Vec2{2.15f, -1.25f}, Vec2{1.05f, 2.1f}, Vec2{-2.15f, 0.85f}},
    {Vec2{1.05f, -2.3f}, Vec2{2.3f, 1.05f}, Vec2{-1.05f, 2.3f}, Vec2{-2.3f, -1.05f}});

static_assert(detail::IsConsistent(kIsto5Board, 1));
static_assert(detail::IsConsistent(kIsto7Board, 1));
static_assert(kIsto5Board.cellCount == 25 && kIsto7Board.cellCount == 49);
// The entries named in the safe lists are where each seat's path starts.
static_assert(kIsto5Board.pathCellId[1][0] == 5 && kIsto5Board.pathCellId[2][0] == 9 &&
              kIsto5Board.pathCellId[3][0] == 13);
static_assert(kIsto7Board.pathCellId[1][0] == 7 && kIsto7Board.pathCellId[2][0] == 13 &&
              kIsto7Board.pathCellId[3][0] == 19);

}  // namespace tw::match
