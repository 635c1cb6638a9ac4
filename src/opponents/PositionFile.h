#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "match/rules/MatchState.h"

namespace tw::opponents {

// A match position read from the driver's "match" answer (or a file holding one):
// board ("board", or "winning" 25/49/57), "players", "turn", "dice", "sixes",
// "canRoll", "moving", "records", "eight", "wins", "order" (finishing order by seat,
// optional when at most one seat has finished) and "tokens" [{seat, index, pos}].
// False with a one-line reason when the text is not such a state or the position
// could not occur in a match.
bool ReadPosition(const nlohmann::json& j, match::MatchState& out, std::string& error);

// Whether the position waits for the move of a roll already made (the hint's case).
bool IsRolledPosition(const nlohmann::json& j);

}  // namespace tw::opponents
