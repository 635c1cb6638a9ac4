#pragma once
#include "opponents/CoreSimulator.h"

namespace tw::opponents {

// The reference engine: every match is played by the real match scene on the
// virtual clock (1/60 s frames), with the computer on every seat, seeded the
// same way as the core engine so both give the same summary.
SimSummary RunSceneSimulation(const SimOptions& options);

}  // namespace tw::opponents
