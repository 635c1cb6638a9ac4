/*
 * Turns a JSON match state into a MatchState, or into a one-line reason for refusing it.
 * ReadPosition settles the board and player count first, because InitMatch needs both and the
 * later checks use the seats in play and the path length it leaves. Turn, dice, per-seat arrays,
 * tokens and finishing order follow, and the first failed check returns at once. Home counts and
 * cell numbers are derived last from the token positions, so CheckPosition judges a complete
 * state.
 */
#include "opponents/PositionFile.h"

#include <nlohmann/json.hpp>

#include "match/rules/MatchRules.h"
#include "opponents/WinChances.h"

namespace tw::opponents {
namespace {

using nlohmann::json;
using namespace tw::match;

// With `required` false a missing key succeeds and leaves `out` at the caller's default. A key
// that is present with the wrong type fails either way, and so does 3.0, which the parser keeps as
// a floating-point number.
bool Int(const json& j, const char* key, int& out, std::string& error, bool required = true) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = std::string("not a match state: \"") + key + "\" is missing";
        return !required;
    }
    if (!it->is_number_integer()) {
        error = std::string("not a match state: \"") + key + "\" must be a whole number";
        return false;
    }
    out = it->get<int>();
    return true;
}

// Reports no error: a missing or non-boolean value leaves `out` untouched, so callers preset the
// default and may ignore the result.
bool Bool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// `lo` and `hi` are inclusive and tested on the int before the cast to T, so a large value cannot
// wrap into range in a narrow type. Booleans count as 0 or 1, so "wins" may be written as [true,
// false, false, false] or [1, 0, 0, 0]. On failure the entries before the bad one are already
// written.
template <class T>
bool Array4(const json& j, const char* key, std::array<T, 4>& out, std::string& error, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // optional: stays as at match start
    if (!it->is_array() || it->size() != 4) {
        error = std::string("not a match state: \"") + key + "\" must hold four values";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        const json& v = (*it)[i];
        int x = 0;
        if (v.is_boolean()) x = v.get<bool>();
        else if (v.is_number_integer()) x = v.get<int>();
        else {
            error = std::string("not a match state: \"") + key + "\" holds " + v.dump();
            return false;
        }
        if (x < lo || x > hi) {
            error = std::string("impossible position: \"") + key + "\" value " + std::to_string(x) + " out of " +
                    std::to_string(lo) + ".." + std::to_string(hi);
            return false;
        }
        out[i] = T(x);
    }
    return true;
}

}  // namespace

bool IsRolledPosition(const json& j) {
    // The defaults describe a seat that has yet to roll: dice 4 with canRoll false is a rolled
    // position, while dice 4 with no "canRoll" is not.
    bool canRoll = true, moving = false;
    Bool(j, "canRoll", canRoll);
    Bool(j, "moving", moving);
    const int dice = j.value("dice", 0);
    return j.is_object() && !canRoll && !moving && dice >= 1 && dice <= 6;
}

bool ReadPosition(const json& j, MatchState& s, std::string& error) {
    if (!j.is_object()) {
        error = "not a match state: expected a JSON object";
        return false;
    }
    std::optional<BoardKind> kind;
    // Only a missing or non-string "board" falls back to "winning"; an unknown name is refused,
    // not guessed from the other key.
    if (auto it = j.find("board"); it != j.end() && it->is_string()) {
        kind = ParseBoardName(it->get<std::string>());
        if (!kind) {
            error = "not a match state: unknown board " + it->dump();
            return false;
        }
    } else {
        int w = 0;
        if (!Int(j, "winning", w, error)) {
            // Replaces the message from Int, which would name "winning" alone although either key
            // would do.
            error = "not a match state: neither \"board\" nor \"winning\" says the board";
            return false;
        }
        for (BoardKind k : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo})
            if (GetBoard(k).Winning_Position == w) kind = k;
        if (!kind) {
            error = "not a match state: no board has its final cell at " + std::to_string(w);
            return false;
        }
    }
    int players = 0;
    if (!Int(j, "players", players, error)) return false;
    if (players < 2 || players > 4) {
        error = "impossible position: \"players\" must be 2, 3 or 4";
        return false;
    }
    const BoardData& board = GetBoard(*kind);
    // From here on `s` is overwritten, so after a false return it may hold a half-read position
    // and must not be used. Optional fields absent from the JSON keep the values set here.
    InitMatch(s, board, players);

    int turn = 0, dice = 0, sixes = 0;
    if (!Int(j, "turn", turn, error)) return false;
    if (!Int(j, "dice", dice, error, false) || !Int(j, "sixes", sixes, error, false)) return false;
    // The range test has to come first, since `turn` indexes b_SeatInPlay.
    if (turn < 0 || turn > 3 || !s.b_SeatInPlay[size_t(turn)]) {
        error = "impossible position: seat " + std::to_string(turn) + " is not in play";
        return false;
    }
    // 0 is accepted and is also the default, for a position with no roll to show.
    if (dice < 0 || dice > 6) {
        error = "impossible position: dice value " + std::to_string(dice);
        return false;
    }
    s.i_TurnNo = turn;
    s.i_DiceValue = dice;
    s.i_LastDiceValue = dice;
    s.i_IdenticalDiceValueCount = sixes;
    bool canRoll = true, moving = false;
    Bool(j, "canRoll", canRoll);
    Bool(j, "moving", moving);
    if (moving) {
        error = "impossible position: a token is still walking; save the state between moves";
        return false;
    }
    s.b_CanRollDice = canRoll;
    if (!Array4(j, "records", s.Player_Record, error, 0, 2) || !Array4(j, "eight", s.Eight_Increament_Value, error, 0, 4) ||
        !Array4(j, "wins", s.b_PlayerWin, error, 0, 1))
        return false;

    auto tokens = j.find("tokens");
    if (tokens == j.end() || !tokens->is_array()) {
        error = "not a match state: \"tokens\" must be a list of {seat, index, pos}";
        return false;
    }
    // Marks each token listed, to catch duplicates inside the loop and gaps after it.
    std::array<std::array<bool, 4>, 4> seen{};
    for (const json& t : *tokens) {
        if (!t.is_object()) {
            error = "not a match state: a token is " + t.dump();
            return false;
        }
        int seat = 0, index = 0, pos = 0;
        if (!Int(t, "seat", seat, error) || !Int(t, "index", index, error) || !Int(t, "pos", pos, error)) return false;
        if (seat < 0 || seat > 3 || index < 0 || index > 3) {
            error = "impossible position: no token " + std::to_string(index) + " of seat " + std::to_string(seat);
            return false;
        }
        if (!s.b_SeatInPlay[size_t(seat)]) {
            error = "impossible position: seat " + std::to_string(seat) + " has a token but is not in play";
            return false;
        }
        if (seen[size_t(seat)][size_t(index)]) {
            error = "impossible position: token " + std::to_string(index) + " of seat " + std::to_string(seat) +
                    " appears twice";
            return false;
        }
        seen[size_t(seat)][size_t(index)] = true;
        // -1 is home and Winning_Position - 1 the last cell: with a Winning_Position of 57,
        // positions -1 to 56 pass.
        if (pos < -1 || pos > s.Winning_Position - 1) {
            error = "impossible position: token " + std::to_string(index) + " of seat " + std::to_string(seat) +
                    " is off its path (position " + std::to_string(pos) + ", the path is -1.." +
                    std::to_string(s.Winning_Position - 1) + ")";
            return false;
        }
        s.Token(seat, index).TokenPositionValue = int8_t(pos);
    }
    // A token left out would silently keep its position from InitMatch, so every seat in play must
    // list all four.
    for (int seat = 0; seat < 4; ++seat)
        for (int i = 0; i < 4; ++i)
            if (s.b_SeatInPlay[size_t(seat)] && !seen[size_t(seat)][size_t(i)]) {
                error = "not a match state: token " + std::to_string(i) + " of seat " + std::to_string(seat) +
                        " is missing";
                return false;
            }
    for (int seat = 0; seat < 4; ++seat) {
        if (!s.b_PlayerWin[size_t(seat)]) continue;
        for (int i = 0; i < 4; ++i)
            if (s.Token(seat, i).TokenPositionValue != s.Winning_Position - 1) {
                error = "impossible position: seat " + std::to_string(seat) + " has finished but its token " +
                        std::to_string(i) + " is still out";
                return false;
            }
    }

    // The finishing order: given, or the one finished seat.
    int finished = 0;
    for (bool w : s.b_PlayerWin) finished += w;
    if (auto it = j.find("order"); it != j.end()) {
        if (!it->is_array()) {
            error = "not a match state: \"order\" must list seats";
            return false;
        }
        for (const json& v : *it) {
            // The count is tested before the append below, so a fifth entry is refused instead of
            // written past the list's four places.
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 3 || s.WinnerList.count >= 4) {
                error = "impossible position: \"order\" holds " + v.dump();
                return false;
            }
            s.WinnerList.seat[s.WinnerList.count++] = int8_t(v.get<int>());
        }
    } else if (finished == 1) {
        for (int seat = 0; seat < 4; ++seat)
            if (s.b_PlayerWin[size_t(seat)]) s.WinnerList.seat[s.WinnerList.count++] = int8_t(seat);
    } else if (finished > 1) {
        // The tokens cannot settle it: those of every finished seat stand on the same last
        // position.
        error = "not a match state: several seats have finished and \"order\" does not say in which order";
        return false;
    }
    // Home counts as the last selection pass left them.
    for (int seat = 0; seat < 4; ++seat) {
        int home = 0;
        // Each comparison adds 0 or 1: positions -1, -1, 5 and 12 give a home count of 2.
        for (int i = 0; i < 4; ++i) home += s.Token(seat, i).TokenPositionValue == -1;
        s.i_Home_Count[size_t(seat)] = int8_t(home);
    }
    // Needs the final token positions, so it comes after the token loop and before the check.
    RefreshTokenCellNo(s, board);
    // This is also where "sixes" meets its upper limit: a count of 3 is refused. CheckPosition
    // works on its own copy, so the pending dice and canRoll stay in `s` as read.
    if (std::string broken = CheckPosition(s); !broken.empty()) {
        error = "impossible position: " + broken;
        return false;
    }
    return true;
}

}  // namespace tw::opponents
