#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The three boards as constant tables: cells, the four seat paths, safe cells and
// where the home areas and the dice stand. Plain data, no engine types; the scene
// designs build their objects from it and the rules read it.
//
// Invariants every board keeps (checked at compile time and in the tests):
// - the cell whose CellUniqueID is u is G_Cells[u - 1], and the numbers rise along
//   the common track;
// - every path holds exactly Winning_Position container indices, shares the common
//   track and ends on the container's last cell, the final cell;
// - the final cell is in SafePositons.
namespace tw::match {

enum class BoardKind : uint8_t { Isto5, Isto7, Ludo };

inline constexpr int kSeatCount = 4;
inline constexpr int kTokensPerSeat = 4;
inline constexpr int kMaxCells = 73;  // Ludo: 52 track + 4 x 5 home column + final
inline constexpr int kMaxPath = 57;   // Ludo's Winning_Position
inline constexpr int kMaxSafe = 9;    // Ludo: 4 entries + 4 stars + final
inline constexpr int kSafeLookup = 128;  // isSafeNumber covers every id and landing number

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct CellData {
    uint8_t CellUniqueID = 0;  // identity compared by captures and safe tests
    uint8_t CellGameID = 0;    // grid index row * gridSize + col; no rule reads it
    int8_t row = 0;            // grid row, 0 at the top
    int8_t col = 0;            // grid column, 0 at the left
    Vec2 position;             // world position of the cell's centre
};

struct BoardData {
    BoardKind kind = BoardKind::Isto5;
    const char* name = "";    // command-line name: "isto5", "isto7", "ludo"
    int Winning_Position = 0;  // path length; the final cell is path index W - 1
    int gridSize = 0;          // squares per side of the drawing grid
    int cellCount = 0;         // cells used in G_Cells
    float cellSize = 0.0f;     // world units per grid square
    float cameraSize = 0.0f;   // orthographic size (half the visible height) on a 9:16 phone

    std::array<CellData, kMaxCells> G_Cells{};
    // Token1CellList..Token4CellList (index = seat): container indices in walking order.
    std::array<std::array<uint8_t, kMaxPath>, kSeatCount> TokenCellList{};
    // The same paths as CellUniqueIDs, so captures compare ids without a second lookup.
    std::array<std::array<uint8_t, kMaxPath>, kSeatCount> pathCellId{};
    // pathIndexOfCell[seat][id]: where the cell with CellUniqueID id lies on the seat's
    // path, -1 when the path does not pass it. Finds who stands on a cell without a scan.
    std::array<std::array<int8_t, kMaxCells + 1>, kSeatCount> pathIndexOfCell{};
    std::array<uint8_t, kMaxSafe> SafePositons{};  // CellUniqueIDs, ascending
    int safeCount = 0;
    // isSafeNumber[n]: n is an entry of SafePositons. The capture rule reads it by
    // CellUniqueID, the computer strategies by plain path number.
    std::array<bool, kSafeLookup> isSafeNumber{};

    std::array<Vec2, kSeatCount> tokenHolder{};  // home area of each seat (holder origin)
    std::array<Vec2, kSeatCount> diceHolder{};   // where the dice stands on the seat's turn

    constexpr int FinalCellIndex() const { return cellCount - 1; }
    std::span<const CellData> Cells() const { return {G_Cells.data(), size_t(cellCount)}; }
    std::span<const uint8_t> Path(int seat) const {
        return {TokenCellList[size_t(seat)].data(), size_t(Winning_Position)};
    }
    std::span<const uint8_t> Safe() const { return {SafePositons.data(), size_t(safeCount)}; }
    // The cell a token of `seat` stands on at path index `pathIndex` (0..W-1).
    const CellData& CellAt(int seat, int pathIndex) const {
        return G_Cells[TokenCellList[size_t(seat)][size_t(pathIndex)]];
    }
};

extern const BoardData kIsto5Board;
extern const BoardData kIsto7Board;
extern const BoardData kLudoBoard;

const BoardData& GetBoard(BoardKind kind);
const char* BoardName(BoardKind kind);
std::optional<BoardKind> ParseBoardName(std::string_view name);

// Home spots: local positions inside a seat's token holder, by Token_Home_Position 1..4.
inline constexpr std::array<Vec2, 4> kHomeSpots{{{0.4f, 0.6f}, {-0.4f, 0.6f}, {0.4f, -0.2f}, {-0.4f, -0.2f}}};
Vec2 HomeSpotWorld(const BoardData& board, int seat, int homePosition);

// Drawing constants shared by the board layout and the scenes.
inline constexpr float kTokenDrawSize = 0.3f;      // world units across at scale 0.3
inline constexpr float kTokenSelectedSize = 0.4f;  // at scale 0.4 while selectable
inline constexpr float kSharedCellOffset = 0.25f;
inline constexpr float kFinalCellOffset = 0.275f;
inline constexpr float kDiceDrawSize = 0.5f;       // the dice sprite's extent the layout leaves room for
// The camera draws into a 5:9 area, so the visible width follows from its size.
constexpr float VisibleHalfWidth(float cameraSize) { return cameraSize * 5.0f / 9.0f; }

}  // namespace tw::match
