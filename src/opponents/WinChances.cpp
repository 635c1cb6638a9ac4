#include "opponents/WinChances.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "match/DiceRecord.h"
#include "match/rules/MatchRules.h"
#include "opponents/ComputerStrategies.h"
#include "opponents/PlayoutPool.h"
#include "opponents/WorkerPriority.h"
#include "platform/Random.h"

namespace tw::opponents {
namespace {

using namespace tw::match;

// Playouts run in batches of fixed size with seeds of their own, so the estimate is
// the same whatever the number of threads.
constexpr int kBatch = 250;

// Never destroyed: a worker still finishing its batch at exit may read it.
const SeatNames& PlayoutNames() {
    static const SeatNames* names = [] {
        auto* n = new SeatNames;
        n->User_Name_String = "Player";
        n->userName = "Player";
        return n;
    }();
    return *names;
}

MatchContext PlayoutContext(const BoardData& board) {
    MatchContext ctx;
    ctx.board = &board;
    ctx.mode.VsComputer = true;
    ctx.names = &PlayoutNames();
    return ctx;
}

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Plays from the turn start of the seat in i_TurnNo until a seat finishes first.
// Returns that seat, or -1 when the roll cap or a stuck turn ends the playout.
int PlayOut(MatchState& s, const BoardData& board, const MatchContext& ctx, tw::Random& rng, int maxRolls,
            DiceRecord* record = nullptr, bool toTheEnd = false, int* firstFinishRolls = nullptr) {
    if (s.WinnerList.count > 0 && !toTheEnd) return s.WinnerList.seat[0];
    RandomDiceSource dice{&rng};
    for (int rolls = 0; rolls < maxRolls;) {
        RefreshTokenCellNo(s, board);
        const int seat = s.i_TurnNo;
        if (s.b_PlayerWin[size_t(seat)]) {
            if (!SkipWinner(s).handOver) return -1;
            continue;
        }
        DiceRecord::Roll(s, dice, record);
        ++rolls;
        SelectionPass(s);
        CheckWinLockForToken(s);
        const ChainChoice choice = RunStrategyChain(s, board, /*allowSeat0=*/true);
        if (choice.token < 0) {
            if (Turn_Skip(s) && SkipWinner(s).handOver) continue;
            return -1;
        }
        BeginMove(s, seat, choice.token);
        const StepResult walk = WalkToken(s, board, seat, choice.token);
        if (walk.kind == StepKind::Nothing) return -1;
        if (walk.kind == StepKind::EndLanding) KillToken(s, ctx, seat, choice.token);
        OnMoveComplete(s, seat, choice.token);
        if (firstFinishRolls && *firstFinishRolls < 0 && s.WinnerList.count > 0) *firstFinishRolls = rolls;
        if (s.WinnerList.count > 0 && (!toTheEnd || s.b_GameOver)) return s.WinnerList.seat[0];
        if (!SkipWinner(s).handOver) return s.WinnerList.count > 0 ? s.WinnerList.seat[0] : -1;
    }
    return -1;
}

struct Tally {
    std::array<int, 4> wins{};
    int playouts = 0;
    int undecided = 0;
};

// Runs `batches` batches over `threads` workers; batch b plays playouts with seeds
// from (seed, b). `body(batchSeed, count, tally)` plays one batch.
template <class Body>
Tally RunBatches(const PlayoutOptions& o, bool& cancelled, Body body) {
    const int playouts = o.playouts;
    const uint64_t seed = o.seed;
    const std::atomic<bool>* cancel = o.cancel;
    int threads = o.threads;
    const int batches = (playouts + kBatch - 1) / kBatch;
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::clamp(threads, 1, std::max(1, batches));
    std::vector<Tally> tallies(static_cast<size_t>(threads));
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    auto worker = [&](int w) {
        // Each worker lowers itself once running; the thread that starts them keeps its
        // priority (see RunOnSpareTime).
        if (o.onSpareTime) RunOnSpareTime();
        for (;;) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const int b = next.fetch_add(1);
            if (b >= batches) return;
            const int count = std::min(kBatch, playouts - b * kBatch);
            body(Mix(seed ^ Mix(uint64_t(b) + 1)), count, tallies[size_t(w)]);
        }
    };
    if (threads == 1) {
        worker(0);
    } else if (o.pool) {
        o.pool->ParallelFor(
            threads, [](void* w, int index) { (*static_cast<decltype(worker)*>(w))(index); }, &worker);
    } else {
        std::vector<std::thread> pool;
        for (int w = 0; w < threads; ++w) pool.emplace_back(worker, w);
        for (auto& t : pool) t.join();
    }
    Tally total;
    for (const Tally& t : tallies) {
        for (int i = 0; i < 4; ++i) total.wins[size_t(i)] += t.wins[size_t(i)];
        total.playouts += t.playouts;
        total.undecided += t.undecided;
    }
    cancelled = stopped;
    return total;
}

// The same position up to which of a seat's tokens stands where: per seat the same
// set of positions, the same records, counters and turn. (The strategies break ties
// by token order, so this treats as one what can differ only in such ties.)
bool SamePosition(const MatchState& a, const MatchState& b) {
    if (a.i_TurnNo != b.i_TurnNo || a.i_IdenticalDiceValueCount != b.i_IdenticalDiceValueCount ||
        a.Player_Record != b.Player_Record || a.Eight_Increament_Value != b.Eight_Increament_Value ||
        a.b_PlayerWin != b.b_PlayerWin || a.WinnerList.count != b.WinnerList.count)
        return false;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        std::array<int, 4> pa{}, pb{};
        for (int i = 0; i < 4; ++i) {
            pa[size_t(i)] = a.Token(seat, i).TokenPositionValue;
            pb[size_t(i)] = b.Token(seat, i).TokenPositionValue;
        }
        std::sort(pa.begin(), pa.end());
        std::sort(pb.begin(), pb.end());
        if (pa != pb) return false;
    }
    return true;
}

}  // namespace

int PlayMatchForDice(match::BoardKind boardKind, int players, uint64_t seedValue, match::DiceRecord& record,
                     int maxRolls, int* firstFinishRolls) {
    const BoardData& board = GetBoard(boardKind);
    tw::Random rng(seedValue);
    MatchState s;
    InitMatch(s, board, players);
    const MatchContext ctx = PlayoutContext(board);
    if (firstFinishRolls) *firstFinishRolls = -1;
    return PlayOut(s, board, ctx, rng, maxRolls, &record, /*toTheEnd=*/true, firstFinishRolls);
}

double ChanceEstimate::Interval(int seat) const {
    if (decided || playouts <= 0) return 0;
    const double p = chance[size_t(seat & 3)];
    return 1.96 * std::sqrt(std::max(p * (1 - p), 0.25 / playouts) / playouts);
}

ChanceEstimate EstimateChances(const MatchState& start, const PlayoutOptions& o) {
    ChanceEstimate est;
    if (start.WinnerList.count > 0) {
        est.decided = true;
        est.chance[size_t(start.WinnerList.seat[0] & 3)] = 1;
        est.wins[size_t(start.WinnerList.seat[0] & 3)] = 1;
        est.playouts = 0;
        return est;
    }
    const BoardData& board = GetBoard(start.board);
    const MatchContext ctx = PlayoutContext(board);
    const Tally t = RunBatches(o, est.cancelled,
                               [&](uint64_t batchSeed, int count, Tally& tally) {
                                   tw::Random rng(batchSeed);
                                   for (int i = 0; i < count; ++i) {
                                       // A stop is seen within a playout: a scene
                                       // closing waits for its workers.
                                       if (o.cancel && o.cancel->load(std::memory_order_relaxed)) break;
                                       MatchState s = start;
                                       const int first = PlayOut(s, board, ctx, rng, o.maxRolls);
                                       ++tally.playouts;
                                       if (first < 0) ++tally.undecided;
                                       else ++tally.wins[size_t(first)];
                                   }
                               });
    est.wins = t.wins;
    est.playouts = t.playouts;
    est.undecided = t.undecided;
    for (int i = 0; i < 4; ++i) est.chance[size_t(i)] = t.playouts ? double(t.wins[size_t(i)]) / t.playouts : 0;
    return est;
}

bool ApplyMove(MatchState& s, int token) {
    const BoardData& board = GetBoard(s.board);
    const MatchContext ctx = PlayoutContext(board);
    const int seat = s.i_TurnNo;
    if (token < 0 || token >= kTokensPerSeat || !s.Token(seat, token).b_Selectable) return false;
    BeginMove(s, seat, token);
    const StepResult walk = WalkToken(s, board, seat, token);
    if (walk.kind == StepKind::Nothing) return false;
    if (walk.kind == StepKind::EndLanding) KillToken(s, ctx, seat, token);
    OnMoveComplete(s, seat, token);
    if (s.WinnerList.count == 0) SkipWinner(s);
    return true;
}

HintEstimate EstimateBestMove(const MatchState& rolled, const PlayoutOptions& o) {
    HintEstimate h;
    h.seat = rolled.i_TurnNo;
    h.playoutsPerMove = o.playouts;
    const BoardData& board = GetBoard(rolled.board);
    const MatchContext ctx = PlayoutContext(board);
    std::array<MatchState, 4> after{};
    std::array<bool, 4> candidate{};
    int candidates = 0;
    // Moves that leave the same position (two tokens of one seat leaving home) are one
    // candidate: the lowest token plays it out and the others take its chance.
    std::array<int, 4> sameAs{-1, -1, -1, -1};
    for (int k = 0; k < kTokensPerSeat; ++k) {
        after[size_t(k)] = rolled;
        candidate[size_t(k)] = ApplyMove(after[size_t(k)], k);
        for (int e = 0; e < k && candidate[size_t(k)]; ++e)
            if (candidate[size_t(e)] && sameAs[size_t(e)] < 0 && SamePosition(after[size_t(e)], after[size_t(k)])) {
                sameAs[size_t(k)] = e;
                candidate[size_t(k)] = false;
                break;
            }
        candidates += candidate[size_t(k)];
    }
    if (candidates == 0) return h;
    // One dice stream per playout index, shared by every candidate.
    std::array<std::atomic<int>, 4> wins{};
    std::atomic<int> played{0};
    RunBatches(o, h.cancelled, [&](uint64_t batchSeed, int count, Tally&) {
        std::array<int, 4> local{};
        for (int i = 0; i < count; ++i) {
            if (o.cancel && o.cancel->load(std::memory_order_relaxed)) break;
            const uint64_t playoutSeed = Mix(batchSeed + uint64_t(i));
            for (int k = 0; k < kTokensPerSeat; ++k) {
                if (!candidate[size_t(k)]) continue;
                tw::Random rng(playoutSeed);
                MatchState s = after[size_t(k)];
                if (PlayOut(s, board, ctx, rng, o.maxRolls) == h.seat) ++local[size_t(k)];
            }
        }
        for (int k = 0; k < 4; ++k) wins[size_t(k)] += local[size_t(k)];
        played += count;
    });
    const int n = played.load();
    double best = -1;
    for (int k = 0; k < kTokensPerSeat; ++k) {
        const int from = sameAs[size_t(k)] >= 0 ? sameAs[size_t(k)] : k;
        if (!candidate[size_t(from)] || n == 0) continue;
        const double c = double(wins[size_t(from)].load()) / n;
        h.chance[size_t(k)] = c;
        if (c > best) {
            best = c;
            h.token = k;
        }
    }
    h.playoutsPerMove = n;
    return h;
}

std::string CheckPosition(const MatchState& s) {
    // The between-moves form of the position: a pending roll or move does not change
    // whether the tokens could stand where they stand.
    MatchState q = s;
    if (q.i_DiceValue < 1 || q.i_DiceValue > 6) q.i_DiceValue = 1;
    if (q.i_IdenticalDiceValueCount > 2) return "more than two sixes in a row";
    q.b_CanRollDice = true;
    q.b_IsTokenMoving = false;
    for (auto& seatTokens : q.TokenList)
        for (TokenState& t : seatTokens) {
            t.i_TempDiceValueForMovement = 0;
            t.b_TokenKilled = t.b_OnSafePosion = t.b_Temp_Killed = false;
        }
    return CheckMatchInvariants(q, GetBoard(q.board));
}

uint64_t PositionSeed(const MatchState& s) {
    uint64_t h = 0x5EEDull;
    for (const auto& seatTokens : s.TokenList)
        for (const TokenState& t : seatTokens) h = Mix(h ^ uint64_t(uint8_t(t.TokenPositionValue)));
    h = Mix(h ^ uint64_t(s.i_TurnNo) ^ uint64_t(s.i_DiceValue) << 8 ^ uint64_t(s.i_IdenticalDiceValueCount) << 16);
    for (int i = 0; i < 4; ++i)
        h = Mix(h ^ uint64_t(uint8_t(s.Player_Record[size_t(i)])) ^ uint64_t(uint8_t(s.Eight_Increament_Value[size_t(i)])) << 8);
    return h;
}

}  // namespace tw::opponents
