#pragma once
#include <cstdint>
#include <string>

#include "match/rules/MatchState.h"

namespace tw::app {

// Handles `simulate --dice-report ...` and `simulate --from STATE.json ...`; false when
// the arguments ask for neither (the plain simulation runs then).
bool RunSimulateReport(int argc, char** argv, int& exitCode);

// The chances report of a position (text or JSON); `rolled`: the seat in i_TurnNo has
// rolled i_DiceValue and chooses its move.
std::string ChancesReport(const tw::match::MatchState& position, bool rolled, int playouts, uint64_t seed, int threads,
                          bool asJson);

}  // namespace tw::app
