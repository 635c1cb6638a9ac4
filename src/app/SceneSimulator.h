#pragma once
#include <functional>

#include "opponents/CoreSimulator.h"

namespace tw::opponents {

// The reference engine: every match is played by the real match scene on the
// virtual clock (1/60 s frames), with the computer on every seat, seeded the
// same way as the core engine so both give the same summary.
// `workersStarted` is called once the worker processes are forked (at once with one
// worker), never in a worker: a caller starts its own threads only then.
SimSummary RunSceneSimulation(const SimOptions& options, const std::function<void()>& workersStarted = {});

}  // namespace tw::opponents
