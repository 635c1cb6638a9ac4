#include "opponents/CoreSimulator.h"

#include <chrono>
#include <algorithm>
#include <atomic>
#include <vector>
#include <sstream>
#include <thread>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/rules/MatchRules.h"
#include "match/rules/TurnFlow.h"
#include "opponents/ComputerStrategies.h"
#include "platform/Random.h"

namespace tw::opponents {
namespace {

using namespace tw::match;

const SeatNames& SimulationNames() {
    static const SeatNames names = [] {
        SeatNames n;
        n.User_Name_String = "Player";
        n.userName = "Player";
        return n;
    }();
    return names;
}

}  // namespace

namespace {

// One match in progress: the state, the step the turn flow last returned and the event
// to run next.
struct CoreMatch {
    CoreMatch(const BoardData& b, tw::Random* rng, int rollCap) : board(b), dice{rng}, maxRolls(rollCap) {}

    const BoardData& board;
    MatchContext ctx;
    MatchState s;
    RandomDiceSource dice;
    int maxRolls;
    MatchRecord rec;
    int lastRollSeat = -1;
    FlowTimeline timeline;
    FlowStep r;
    Event e{};
    bool haveNext = false;  // e holds the next step already (a walk's end, due at once)
    const StrategyTable* table = nullptr;  // the strategies' facts, read from the board's table
#ifdef TW_DEBUG_CHECKS
    MatchState before;
#endif

    // Runs e through the turn flow and plays what it returns the way the match scene
    // would, without delays. False: the match is over. Kept out of line: a game of
    // computer seats takes it only for steps other than its rolls.
    [[gnu::noinline]] bool RunAny() {
        haveNext = false;
        if (e.kind == FlowEvent::ComputerRoll && rec.rolls >= maxRolls) return false;
        if (e.kind == FlowEvent::ComputerDecision)
            e.token = ComputerMustChoose(s) ? int8_t(RunStrategyChain(s, board, table, /*allowSeat0=*/true).token) : -1;
        Advance</*kView=*/false>(s, board, e, dice, r);
        CountRoll(r, s.i_TurnNo);
        if (r.Has(effect::MoveStarted)) {
            // The walk and its landing; with a capture the move completes when the
            // first captured token is home, 1 s later. A move step has no follow-ups.
            const StepResult walk = WalkToken(s, board, r.moveSeat, r.moveToken);
            if (walk.kind == StepKind::Nothing) return false;  // a pick that cannot move would stall the game
            const bool captured =
                walk.kind == StepKind::EndLanding && !KillToken(s, ctx, r.moveSeat, r.moveToken).CompletesAtOnce();
            r.count = 0;
            r.dues = 0;
            if (timeline.Empty()) {
                // Nothing else waits, so the delay changes no order: the end is next.
                // Written field by field: a copy of a whole event would be read back
                // before its parts have settled.
                e.kind = FlowEvent::MoveComplete;
                e.seat = r.moveSeat;
                e.token = r.moveToken;
                e.serial = 0;
                haveNext = true;
            } else {
                timeline.AddEvent(Event{FlowEvent::MoveComplete, r.moveSeat, r.moveToken, 0}, captured ? 1000 : 0);
            }
            return true;
        }
        return AfterStep(r);
    }

    // A computer seat's roll with every step it leads to, while nothing else waits.
    TW_FLOW_INLINE bool RunRoll() {
        if (rec.rolls >= maxRolls) return false;
        const int seat = s.i_TurnNo;
        const FlowStep one = AdvanceComputerRoll(
            s, board, e, dice, [this]() TW_LAMBDA_INLINE { return RunStrategyChain(s, board, table, /*allowSeat0=*/true).token; },
            [this](int ws, int wt) TW_LAMBDA_INLINE {
                const StepResult walk = WalkToken(s, board, ws, wt);
                if (walk.kind == StepKind::Nothing) return false;  // a pick that cannot move would stall the game
                if (walk.kind == StepKind::EndLanding) KillToken(s, ctx, ws, wt);
                return true;
            });
        CountRoll(one, seat);
        if (one.Has(effect::MoveStarted) && !one.Has(effect::MoveCompleted)) return false;
        if (!AfterStep(one)) return false;
        // The only follow-up is next, as nothing else waits; anything else goes the general way.
        haveNext = one.dues == 1;
        if (haveNext) {
            e.kind = one.due;
            e.serial = one.serial;
        } else {
            r = one;
        }
        return true;
    }

    // The roll counts of a step that rolled for `seat`.
    TW_FLOW_INLINE void CountRoll(const FlowStep& step, int seat) {
        if (!step.Has(effect::Rolled)) return;
        ++rec.rolls;
        rec.sixes += step.value == 6;
        if (seat != lastRollSeat) {
            ++rec.turns;
            lastRollSeat = seat;
        }
    }

    // What the simulator reads of a step that has run (the end of a move, the debug checks).
    TW_FLOW_INLINE bool AfterStep(const FlowStep& step) {
#ifdef TW_DEBUG_CHECKS
        if (step.Has(effect::HandedOver) && rec.invariantError.empty()) {
            // The one-seat refresh of a turn start leaves what refreshing every seat
            // would: each board token of a refreshed seat holds its cell's number
            // (tokens at home keep theirs either way).
            const int refreshed = s.PLAYERS_SELECTED == 4 ? 0b1111 : s.PLAYERS_SELECTED == 3 ? 0b0111
                                  : s.PLAYERS_SELECTED == 2 ? 0b0101 : 0;
            for (int seat = 0; seat < kSeatCount; ++seat)
                for (const TokenState& t : s.TokenList[size_t(seat)])
                    if ((refreshed >> seat & 1) && t.TokenPositionValue >= 0 &&
                        t.TokenCellNo != board.pathCellId[size_t(seat)][size_t(t.TokenPositionValue)])
                        rec.invariantError = "a turn start left a stale cell number";
        }
#endif
        if (step.Has(effect::MoveCompleted)) {
            if (rec.firstSeat < 0 && s.WinnerList.count > 0) {
                rec.firstSeat = s.WinnerList.seat[0];
                rec.firstFinishRolls = rec.rolls;
            }
#ifdef TW_DEBUG_CHECKS
            if (rec.invariantError.empty()) {
                rec.invariantError = CheckMatchInvariants(s, board, &before);
                before = s;
                // The summary the moves keep is what a fresh count gives.
                MatchState recounted = s;
                RecountSeats(recounted, board);
                if (rec.invariantError.empty() && (recounted.summary.home != s.summary.home || recounted.summary.q != s.summary.q ||
                                                   recounted.summary.seatsOn != s.summary.seatsOn))
                    rec.invariantError = "the seat summary disagrees with the positions";
            }
#endif
            if (s.b_GameOver) {
                rec.finished = true;
                return false;
            }
        }
        return true;
    }

    // The next step due: the only follow-up of the last step while nothing else waits
    // (the common case, taken without the queue), else the queue's earliest. False:
    // nothing is left to run.
    TW_FLOW_INLINE bool Next() {
        if (haveNext) return true;
        if (r.dues == 1 && timeline.Empty()) {
            e.kind = r.due;
            e.serial = r.serial;
            return true;
        }
        timeline.Add(r, /*presentation=*/false);
        if (timeline.Empty()) return false;
        e = timeline.Pop();
        return true;
    }
};

}  // namespace

MatchRecord PlayCoreMatch(BoardKind boardKind, int players, uint64_t seedValue, int maxRolls) {
    const BoardData& board = GetBoard(boardKind);
    tw::Random rng(seedValue);  // the match's dice stream
    CoreMatch m(board, &rng, maxRolls);
    InitMatch(m.s, board, players);
    m.ctx.board = &board;
    m.ctx.mode.VsComputer = true;
    m.ctx.names = &SimulationNames();
    m.s.seats = MakeFlowSeats(m.ctx.mode, /*computerPlaysSeatZero=*/true);
    m.s.seats.movesOnlyByFlow = true;
    m.table = TableFor(m.s, board);
#ifdef TW_DEBUG_CHECKS
    m.before = m.s;
#endif
    m.r = BeginMatch(m.s);

    // The match scene's turn flow with its delays run back to back. A computer roll
    // with nothing else pending runs with all its follow-ups in one call.
    while (m.Next()) {
        if (m.e.kind == FlowEvent::ComputerRoll && m.timeline.Empty()) {
            if (!m.RunRoll()) break;
        } else if (!m.RunAny()) {
            break;
        }
    }
    MatchRecord rec = m.rec;
    for (int i = 0; i < m.s.WinnerList.count; ++i) rec.order[size_t(i)] = m.s.WinnerList.seat[size_t(i)];
    return rec;
}

int ResolveThreads(int requested, int matches) {
    int n = requested > 0 ? requested : int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, std::max(1, matches));
}

void SimTotals::Add(const SimTotals& o) {
    rolls += o.rolls;
    turns += o.turns;
    sixes += o.sixes;
    firstFinishRolls += o.firstFinishRolls;
    firstFinishMatches += o.firstFinishMatches;
    for (size_t s = 0; s < wins.size(); ++s) wins[s] += o.wins[s];
    unfinished += o.unfinished;
    if (o.firstErrorMatch >= 0 && (firstErrorMatch < 0 || o.firstErrorMatch < firstErrorMatch)) {
        firstErrorMatch = o.firstErrorMatch;
        firstError = o.firstError;
    }
}

std::string SimTotals::Serialize() const {
    std::ostringstream out;
    out << rolls << ' ' << turns << ' ' << sixes << ' ' << firstFinishRolls << ' ' << firstFinishMatches;
    for (int64_t w : wins) out << ' ' << w;
    out << ' ' << unfinished << ' ' << firstErrorMatch << ' ';
    for (char c : firstError) out << (c == '\n' ? ' ' : c);
    return out.str();
}

bool SimTotals::Parse(const std::string& line, SimTotals& t) {
    std::istringstream in(line);
    in >> t.rolls >> t.turns >> t.sixes >> t.firstFinishRolls >> t.firstFinishMatches;
    for (int64_t& w : t.wins) in >> w;
    in >> t.unfinished >> t.firstErrorMatch;
    if (!in) return false;
    std::getline(in, t.firstError);
    if (!t.firstError.empty() && t.firstError[0] == ' ') t.firstError.erase(0, 1);
    return true;
}

void FillSummary(SimSummary& sum, const SimTotals& t, double wallSeconds) {
    sum.total_rolls = t.rolls;
    sum.wins = t.wins;
    sum.unfinished = int(t.unfinished);
    sum.invariant_error = t.firstErrorMatch >= 0 ? "match " + std::to_string(t.firstErrorMatch) + ": " + t.firstError : "";
    if (sum.matches > 0) {
        sum.turns_mean = double(t.turns) / sum.matches;
        sum.rolls_mean = double(t.rolls) / sum.matches;
    }
    if (t.firstFinishMatches > 0) sum.first_finish_rolls_mean = double(t.firstFinishRolls) / double(t.firstFinishMatches);
    if (t.rolls > 0) sum.sixes_rate = double(t.sixes) / double(t.rolls);
    sum.wall_s = wallSeconds;
    if (sum.wall_s > 0) {
        sum.matches_per_s = sum.matches / sum.wall_s;
        sum.rolls_per_s = double(t.rolls) / sum.wall_s;
    }
}

namespace {

SimTotals PlayCoreRange(const SimOptions& options, int first, int last) {
    SimTotals t;
    for (int i = first; i < last; ++i) {
        const uint64_t matchSeed = options.seed * 1000003ull + uint64_t(i);
        const MatchRecord rec = PlayCoreMatch(options.board, options.players, matchSeed, options.maxRollsPerMatch);
        t.rolls += rec.rolls;
        t.turns += rec.turns;
        t.sixes += rec.sixes;
        if (rec.firstSeat >= 0) {
            ++t.wins[size_t(rec.firstSeat)];
            t.firstFinishRolls += rec.firstFinishRolls;
            ++t.firstFinishMatches;
        }
        if (!rec.finished) ++t.unfinished;
        if (options.matchesDone) options.matchesDone->fetch_add(1, std::memory_order_relaxed);
        if (t.firstErrorMatch < 0 && !rec.invariantError.empty()) {
            t.firstErrorMatch = i;
            t.firstError = rec.invariantError;
        }
    }
    return t;
}

}  // namespace

SimSummary RunCoreSimulation(const SimOptions& options) {
    SimSummary sum;
    sum.board = BoardName(options.board);
    sum.players = options.players;
    sum.matches = options.matches;
    sum.seed = options.seed;

    const auto start = std::chrono::steady_clock::now();
    // Every match has its own seed and the totals are whole numbers, so any split adds up
    // to the same summary. The workers take the matches in small runs from one counter:
    // a worker on a busy core takes fewer, and none waits for a slow one at the end.
    const int workers = ResolveThreads(options.threads, options.matches);
    const int run = std::clamp(options.matches / (workers * 16), 1, 256);
    std::atomic<int> nextMatch{0};
    std::vector<SimTotals> parts(static_cast<size_t>(workers));
    const auto work = [&options, &parts, &nextMatch, run](int w) {
        SimTotals mine;
        for (;;) {
            const int first = nextMatch.fetch_add(run, std::memory_order_relaxed);
            if (first >= options.matches) break;
            mine.Add(PlayCoreRange(options, first, std::min(options.matches, first + run)));
        }
        parts[size_t(w)] = std::move(mine);
    };
    std::vector<std::thread> pool;
    for (int w = 0; w + 1 < workers; ++w) pool.emplace_back(work, w);
    work(workers - 1);
    for (std::thread& t : pool) t.join();
    SimTotals total;
    for (const SimTotals& p : parts) total.Add(p);
    FillSummary(sum, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return sum;
}

std::string FormatSummaryText(const SimSummary& s) {
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "board %s, %d players, %d matches, seed %llu, engine %s\n"
                  "turns per match      %.2f\n"
                  "rolls per match      %.2f\n"
                  "rolls to 1st finish  %.2f\n"
                  "first finisher       seat0 %lld  seat1 %lld  seat2 %lld  seat3 %lld\n"
                  "sixes                %.4f of rolls\n"
                  "unfinished matches   %d\n"
                  "wall                 %.3f s  (%.0f matches/s, %.0f rolls/s)\n",
                  s.board.c_str(), s.players, s.matches, static_cast<unsigned long long>(s.seed), s.engine.c_str(),
                  s.turns_mean, s.rolls_mean, s.first_finish_rolls_mean, static_cast<long long>(s.wins[0]),
                  static_cast<long long>(s.wins[1]), static_cast<long long>(s.wins[2]),
                  static_cast<long long>(s.wins[3]), s.sixes_rate, s.unfinished, s.wall_s, s.matches_per_s,
                  s.rolls_per_s);
    std::string out = buf;
    if (!s.invariant_error.empty()) out += "invariant broken     " + s.invariant_error + "\n";
    return out;
}

std::string FormatSummaryJson(const SimSummary& s) {
    nlohmann::ordered_json j;
    j["board"] = s.board;
    j["players"] = s.players;
    j["matches"] = s.matches;
    j["seed"] = s.seed;
    j["engine"] = s.engine;
    j["turns_mean"] = s.turns_mean;
    j["rolls_mean"] = s.rolls_mean;
    j["first_finish_rolls_mean"] = s.first_finish_rolls_mean;
    j["wins"] = s.wins;
    j["sixes_rate"] = s.sixes_rate;
    j["wall_s"] = s.wall_s;
    j["matches_per_s"] = s.matches_per_s;
    j["rolls_per_s"] = s.rolls_per_s;
    return j.dump();
}

}  // namespace tw::opponents
