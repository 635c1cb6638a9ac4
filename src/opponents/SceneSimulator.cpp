/*
 * Plays nothing: the summary returned carries the requested players and seed with a fixed error,
 * also printed to stderr.
 */
#include "opponents/SceneSimulator.h"

#include <cstdio>

namespace tw::opponents {

SimSummary RunSceneSimulation(const SimOptions& options) {
    SimSummary s;
    s.players = options.players;
    s.seed = options.seed;
    s.engine = "scene";
    s.invariant_error = "the scene engine is not available in this build";
    std::fprintf(stderr, "%s\n", s.invariant_error.c_str());
    return s;
}

}  // namespace tw::opponents
