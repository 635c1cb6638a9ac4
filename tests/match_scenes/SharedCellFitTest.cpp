// Tokens sharing a cell stay inside that cell on every board: the slots are measured
// in the board's cell size and the tokens are drawn small enough to fit, even at the
// selectable scale.
#include "MatchSession.h"

#include <set>

#include "match/SharedCellLayout.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace match_test {
namespace {

using tw::match::BoardKind;

const char* const kSeatName[4] = {"Blue", "Red", "Green", "Yellow"};

struct Board {
    std::string name;
    BoardKind kind;
};
const Board kBoards[] = {{"ludo", BoardKind::Ludo}, {"isto5", BoardKind::Isto5}, {"isto7", BoardKind::Isto7}};

// Checks that every token listed on the cell lies wholly inside the cell's square,
// and that no two of them share a spot.
void ExpectInsideCell(MatchSession& m, const Board& b, int cellId) {
    const auto& board = tw::match::GetBoard(b.kind);
    const json names = m.M()["cells"][std::to_string(cellId)];
    ASSERT_TRUE(names.is_array()) << "cell " << cellId << " holds no token";
    tw::GameObject* cell = m.engine().Find("Cell" + std::to_string(cellId));
    ASSERT_NE(cell, nullptr);
    const tw::Vec3 c = cell->position();
    const float half = shared_cells::CellExtent(board, cellId - 1) * 0.5f;
    std::set<std::pair<int, int>> spots;
    for (const auto& n : names) {
        tw::GameObject* t = m.engine().Find(n.get<std::string>());
        ASSERT_NE(t, nullptr);
        const tw::Vec3 p = t->position();
        // Largest the token gets: its selectable scale.
        const float r = t->size.x * shared_cells::kLargestTokenScale * 0.5f;
        EXPECT_LE(std::abs(p.x - c.x) + r, half + 1e-4f) << n << " on cell " << cellId;
        EXPECT_LE(std::abs(p.y - c.y) + r, half + 1e-4f) << n << " on cell " << cellId;
        spots.insert({int(std::lround((p.x - c.x) * 1000)), int(std::lround((p.y - c.y) * 1000))});
        EXPECT_GT(t->size.x, 0.3f) << "still a token one can see and touch";
    }
    if (board.kind == b.kind && cellId - 1 != board.FinalCellIndex())
        EXPECT_EQ(spots.size(), names.size()) << "each token of the cell has its own spot";
}

TEST(SharedCellFit, StackedTokensStayInsideTheirCellOnEveryBoardAndEdge) {
    for (const Board& b : kBoards) {
        // Every edge of every board, and every count of tokens among them.
        for (int seat = 0; seat < 4; ++seat) {
            {
                const int n = 2 + seat % 3;
                SCOPED_TRACE(b.name + " n=" + std::to_string(n) + " seat " + kSeatName[seat]);
                MatchSession m(b.name, 4, "local");
                // n tokens of one seat on its first cell, at the board's edge; the seat
                // before it rolls a two, passes, and the hand-over lays the cell out.
                json tokens = json::object();
                for (int k = 0; k < n; ++k) tokens[std::string(kSeatName[seat]) + "Token" + std::to_string(k)] = 0;
                const int before = (seat + 3) % 4;
                m.Place(tokens, {{"turn", before}});
                m.Dice({2});
                m.Roll();
                ASSERT_TRUE(m.WaitForRoll(seat, 3));
                m.Step(0.12);
                ExpectInsideCell(m, b, CellIdAt(b.kind, seat, 0));
            }
        }
    }
}

TEST(SharedCellFit, SeatsSharingASafeCellAndFinishedTokensStayInside) {
    for (const Board& b : kBoards) {
        SCOPED_TRACE(b.name);
        const auto& board = tw::match::GetBoard(b.kind);
        MatchSession m(b.name, 4, "local");
        // The first seat's entry is a safe cell that every other seat's path crosses.
        const int entry = CellIdAt(b.kind, 0, 0);
        json tokens = json::object();
        for (int s = 0; s < 4; ++s) tokens[std::string(kSeatName[s]) + "Token0"] = PathIndexOf(b.kind, s, entry);
        // Three finished tokens for each seat on the final cell.
        for (int s = 0; s < 4; ++s)
            for (int k = 1; k <= 3; ++k)
                tokens[std::string(kSeatName[s]) + "Token" + std::to_string(k)] = board.Winning_Position - 1;
        m.Place(tokens, {{"records", {2, 2, 2, 2}}, {"layout", true}});
        ExpectInsideCell(m, b, entry);
        ExpectInsideCell(m, b, board.FinalCellIndex() + 1);
    }
}

TEST(SharedCellFit, ALoneTokenGetsItsFullSizeBack) {
    MatchSession m("isto5", 2, "local");
    m.Place({{"BlueToken0", 3}, {"BlueToken1", 3}}, {{"layout", true}});
    EXPECT_LT(m.engine().Find("BlueToken0")->size.x, 1.f);
    m.Place({{"BlueToken1", 4}}, {{"layout", true}});
    EXPECT_EQ(m.engine().Find("BlueToken0")->size.x, 1.f);
    EXPECT_EQ(m.engine().Find("BlueToken1")->size.x, 1.f);
    EXPECT_EQ(m.TokenState("BlueToken0")["scale"], 0.3f) << "the scale the rules read is untouched";
}

}  // namespace
}  // namespace match_test
