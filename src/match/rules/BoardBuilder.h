#pragma once
// Compile-time helpers that turn the per-board grid tables into BoardData. Only the
// board source files include this; everything else reads the finished tables.
#include <initializer_list>

#include "match/rules/BoardData.h"

namespace tw::match::detail {

struct GridPos {
    int row = 0;
    int col = 0;
};

constexpr bool operator==(GridPos a, GridPos b) { return a.row == b.row && a.col == b.col; }

// A quarter turn anticlockwise as seen on screen (row 0 is the top): the bottom side
// goes to the right side. Seat s's layout is seat 0's turned s times, which makes the
// turn order run the same way as the tokens.
constexpr GridPos TurnAnticlockwise(GridPos p, int gridSize, int times = 1) {
    for (int i = 0; i < times; ++i) p = GridPos{gridSize - 1 - p.col, p.row};
    return p;
}

constexpr Vec2 CellCentre(GridPos p, int gridSize, float cellSize) {
    const float mid = float(gridSize - 1) * 0.5f;
    return Vec2{(float(p.col) - mid) * cellSize, (mid - float(p.row)) * cellSize};
}

// Cells listed in CellUniqueID order (id = position in the list + 1). Call before the paths.
template <size_t N>
constexpr void SetCells(BoardData& b, const std::array<GridPos, N>& byId) {
    b.cellCount = int(N);
    for (auto& seat : b.pathIndexOfCell)
        for (auto& k : seat) k = -1;
    for (size_t i = 0; i < N; ++i) {
        CellData& c = b.G_Cells[i];
        c.CellUniqueID = uint8_t(i + 1);
        c.row = int8_t(byId[i].row);
        c.col = int8_t(byId[i].col);
        c.CellGameID = uint8_t(byId[i].row * b.gridSize + byId[i].col);
        c.position = CellCentre(byId[i], b.gridSize, b.cellSize);
    }
}

constexpr int IndexAt(const BoardData& b, GridPos p) {
    for (int i = 0; i < b.cellCount; ++i)
        if (b.G_Cells[size_t(i)].row == p.row && b.G_Cells[size_t(i)].col == p.col) return i;
    return -1;
}

// Stores a path given as container indices and its id twin.
constexpr void SetPathIndex(BoardData& b, int seat, int step, int containerIndex) {
    b.TokenCellList[size_t(seat)][size_t(step)] = uint8_t(containerIndex);
    b.pathCellId[size_t(seat)][size_t(step)] = b.G_Cells[size_t(containerIndex)].CellUniqueID;
    b.pathIndexOfCell[size_t(seat)][size_t(containerIndex + 1)] = int8_t(step);
}

constexpr void SetSafe(BoardData& b, std::initializer_list<int> ids) {
    b.safeCount = 0;
    for (int id : ids) {
        b.SafePositons[size_t(b.safeCount++)] = uint8_t(id);
        b.isSafeNumber[size_t(id)] = true;
    }
}

constexpr int Chebyshev(const CellData& a, const CellData& c) {
    const int dr = a.row > c.row ? a.row - c.row : c.row - a.row;
    const int dc = a.col > c.col ? a.col - c.col : c.col - a.col;
    return dr > dc ? dr : dc;
}

// The structural promises of BoardData; `finalStepReach` is how far (in squares) the
// last step into the final cell may jump (Ludo's home column stops short of the centre).
constexpr bool IsConsistent(const BoardData& b, int finalStepReach) {
    if (b.cellCount < 1 || b.cellCount > kMaxCells) return false;
    if (b.Winning_Position < 2 || b.Winning_Position > kMaxPath) return false;
    for (int i = 0; i < b.cellCount; ++i)
        if (b.G_Cells[size_t(i)].CellUniqueID != i + 1) return false;
    const int fin = b.FinalCellIndex();
    if (!b.isSafeNumber[size_t(fin + 1)]) return false;
    for (int s = 0; s < kSeatCount; ++s) {
        bool seen[kMaxCells] = {};
        for (int k = 0; k < b.Winning_Position; ++k) {
            const int idx = b.TokenCellList[size_t(s)][size_t(k)];
            if (idx >= b.cellCount || seen[idx]) return false;
            seen[idx] = true;
            if (b.pathCellId[size_t(s)][size_t(k)] != idx + 1) return false;
            if (b.pathIndexOfCell[size_t(s)][size_t(idx + 1)] != k) return false;
            if (k > 0) {
                const int prev = b.TokenCellList[size_t(s)][size_t(k - 1)];
                const int reach = (k == b.Winning_Position - 1) ? finalStepReach : 1;
                const int d = Chebyshev(b.G_Cells[size_t(prev)], b.G_Cells[size_t(idx)]);
                if (d < 1 || d > reach) return false;
            }
        }
        if (b.TokenCellList[size_t(s)][size_t(b.Winning_Position - 1)] != fin) return false;
        for (int id = 0; id <= kMaxCells; ++id)
            if (b.pathIndexOfCell[size_t(s)][size_t(id)] >= 0 && (id == 0 || !seen[id - 1])) return false;
    }
    for (int i = 0; i < b.safeCount; ++i) {
        const int id = b.SafePositons[size_t(i)];
        if (id < 1 || id > b.cellCount) return false;
        if (i > 0 && id <= b.SafePositons[size_t(i - 1)]) return false;
    }
    return true;
}

}  // namespace tw::match::detail
