// The simulator's two reports beside the match summary: how the dice behaved over
// many matches (--dice-report), and each seat's chance to finish first from a saved
// position (--from STATE.json --playouts N).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SimulateReports.h"
#include "match/DiceRecord.h"
#include "match/rules/MatchRules.h"
#include "opponents/PositionFile.h"
#include "opponents/WinChances.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Upper tail of the chi-square distribution: Q(k/2, x/2), by the series for the lower
// regularised gamma function or its continued fraction, whichever converges.
double ChiSquareUpperTail(double x, int df) {
    // Nothing above zero deviation gives the whole tail, and the early return keeps log(z) below
    // away from zero.
    if (x <= 0) return 1;
    const double a = df / 2.0, z = x / 2.0;
    // Logarithm of z^a * e^-z / Gamma(a), the factor both branches share. It stays a logarithm
    // until the end, so a large z can't overflow the power on its own.
    const double lnPre = a * std::log(z) - z - std::lgamma(a);
    // The series converges quickly below a + 1 and the fraction above it. With df = 5, a is 2.5,
    // so the switch comes at z = 3.5, that is x = 7.
    if (z < a + 1) {
        // Each term is the one before times z / (a + n). All are positive, so a term tiny beside
        // the sum ends the loop. The sum gives the lower part of the distribution, hence the 1 -
        // ... on return, with rounding kept from going below 0.
        double sum = 1 / a, term = sum;
        for (int n = 1; n < 500; ++n) {
            term *= z / (a + n);
            sum += term;
            if (term < sum * 1e-15) break;
        }
        return std::max(0.0, 1 - std::exp(lnPre) * sum);
    }
    // Lentz's method for the continued fraction: h is the running value, and the huge c stands in
    // for infinity. This branch has z >= a + 1, so b starts at 2 or more and 1 / b is defined. For
    // x = 10, df = 5: z = 5, b = 3.5, h = 0.2857.
    double b = z + 1 - a, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 500; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // A denominator that cancels to zero is replaced by a tiny number here and for c, so the
        // divisions stay defined and the next step recovers.
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        // h is multiplied by del in each round, so del close to 1 means that h has settled.
        if (std::fabs(del - 1) < 1e-15) break;
    }
    return std::exp(lnPre) * h;
}

// Tests whether six counts fit a fair die. Fill faces (index 0 is face one), call Finish(), then
// read the rest or Json(): n, chi2 and p don't follow the counts by themselves.
struct FaceTest {
    std::array<int64_t, 6> faces{};
    int64_t n = 0;
    double chi2 = 0;
    double p = 1;
    void Finish() {
        n = 0;
        for (int64_t f : faces) n += f;
        chi2 = 0;
        // Without rolls the expected count would be 0 and the division below undefined; chi2 stays
        // 0 and p keeps its starting 1.
        if (n == 0) return;
        const double e = double(n) / 6;
        for (int64_t f : faces) chi2 += (double(f) - e) * (double(f) - e) / e;
        // Six counts with a fixed total leave five degrees of freedom. Counts 10, 10, 10, 10, 10,
        // 16 give n = 66, e = 11 and chi2 = (5 * 1 + 25) / 11 = 2.73.
        p = ChiSquareUpperTail(chi2, 5);
    }
    ordered_json Json() const {
        ordered_json j;
        j["rolls"] = n;
        ordered_json freq = ordered_json::array();
        for (int64_t f : faces) freq.push_back(n ? double(f) / double(n) : 0.0);
        j["faces"] = faces;
        j["frequency"] = freq;
        j["chi_square"] = chi2;
        j["p_value"] = p;
        return j;
    }
};

// Plays the matches one after another and keeps two tallies from their records: what each seat was
// shown, and what the random source drew. The JSON object is built for both output forms.
int DiceReport(const tw::app::DiceReportRequest& r) {
    const tw::match::BoardKind board = r.board;
    const int players = r.players, matches = r.matches;
    const uint64_t seed = r.seed;
    const bool asJson = r.json;
    const auto seats = tw::match::SeatsInPlay(players);
    std::array<FaceTest, 4> shown{};
    FaceTest draws;  // the random source's own draws, thrown-away sixes included
    std::array<int64_t, 4> sixes{}, forced{}, rerolled{};
    for (int m = 0; m < matches; ++m) {
        tw::match::DiceRecord record;
        // Each match gets its own seed, and neighbouring report seeds don't share any while
        // matches stay below 1000003: seed 1 starts at 1000003, seed 2 at 2000006.
        tw::opponents::PlayMatchForDice(board, players, seed * 1000003ull + uint64_t(m), record);
        if (r.matchesDone) r.matchesDone->fetch_add(1, std::memory_order_relaxed);
        for (const tw::match::RollEntry& e : record.rolls()) {
            const size_t seat = size_t(e.seat & 3);
            // The value must be 1 to 6, as it becomes the index 0 to 5.
            ++shown[seat].faces[size_t(e.value - 1)];
            sixes[seat] += e.value == 6;
            forced[seat] += e.forced;
            // Counts rolls that were rerolled, not the rerolls: a roll with three of them adds
            // one.
            rerolled[seat] += e.rerolls > 0;
            // A forced six was not drawn, so it is left out of the draws, while sixes drawn and
            // thrown away are added back. A 3 shown after two such sixes adds one 3 to the seat's
            // tally, but one 3 and two sixes to the draws.
            if (!e.forced) ++draws.faces[size_t(e.value - 1)];
            draws.faces[5] += e.DrawnSixesThrownAway();
        }
    }
    // RunSimulation passes a callback that joins the drawing thread and wipes the bar, so this
    // call must stay ahead of the printing.
    if (r.matchesOver) r.matchesOver();
    for (auto& t : shown) t.Finish();
    draws.Finish();

    ordered_json j;
    j["board"] = tw::match::BoardName(board);
    j["players"] = players;
    j["matches"] = matches;
    j["seed"] = seed;
    ordered_json seatList = ordered_json::array();
    int64_t allSixes = 0, allForced = 0;
    for (int s = 0; s < 4; ++s) {
        if (!seats[size_t(s)]) continue;
        ordered_json sj{{"seat", s}};
        sj.update(shown[size_t(s)].Json());
        sj["sixes"] = sixes[size_t(s)];
        sj["forced_sixes"] = forced[size_t(s)];
        sj["rerolled_rolls"] = rerolled[size_t(s)];
        sj["forced_share_of_sixes"] = sixes[size_t(s)] ? double(forced[size_t(s)]) / double(sixes[size_t(s)]) : 0.0;
        allSixes += sixes[size_t(s)];
        allForced += forced[size_t(s)];
        seatList.push_back(sj);
    }
    j["seats"] = seatList;
    j["draws"] = draws.Json();
    // Pooled over the seats, not the mean of their shares: 1 of 10 and 6 of 20 give 7 / 30 =
    // 0.233, not 0.2.
    j["forced_share_of_sixes"] = allSixes ? double(allForced) / double(allSixes) : 0.0;

    if (asJson) {
        std::cout << j.dump() << std::endl;
        return 0;
    }
    std::printf("dice report: board %s, %d players, %d matches, seed %llu\n", tw::match::BoardName(board), players,
                matches, static_cast<unsigned long long>(seed));
    std::printf("seat  rolls     1      2      3      4      5      6     chi2   p-value  forced share of sixes\n");
    // The table reads its figures back from the JSON rows, so a changed key or type there must be
    // changed here too.
    for (const auto& sj : seatList) {
        const auto& f = sj["frequency"];
        std::printf("%4d %6lld  %.3f  %.3f  %.3f  %.3f  %.3f  %.3f  %7.2f  %.4f   %.4f (%lld of %lld)\n",
                    sj["seat"].get<int>(), static_cast<long long>(sj["rolls"].get<int64_t>()), f[0].get<double>(),
                    f[1].get<double>(), f[2].get<double>(), f[3].get<double>(), f[4].get<double>(), f[5].get<double>(),
                    sj["chi_square"].get<double>(), sj["p_value"].get<double>(),
                    sj["forced_share_of_sixes"].get<double>(), static_cast<long long>(sj["forced_sixes"].get<int64_t>()),
                    static_cast<long long>(sj["sixes"].get<int64_t>()));
    }
    std::printf("raw draws %lld: chi2 %.2f, p-value %.4f (the random source alone, before the two dice rules)\n",
                static_cast<long long>(draws.n), draws.chi2, draws.p);
    std::printf("the forced-six rule gave %.2f%% of all sixes shown\n", 100 * j["forced_share_of_sixes"].get<double>());
    return 0;
}

// Exit code 2 covers a file that can't be opened, malformed JSON and a position that ReadPosition
// refuses; the message goes to stderr, and no playout has run by then.
int FromPosition(const tw::app::PositionReportRequest& r) {
    const std::string& path = r.path;
    const int playouts = r.playouts, threads = r.threads;
    const bool asJson = r.json;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the state file %s\n", path.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    json j;
    try {
        j = json::parse(text.str());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: not a match state: malformed JSON (%s)\n", path.c_str(), ex.what());
        return 2;
    }
    tw::match::MatchState s;
    std::string error;
    if (!tw::opponents::ReadPosition(j, s, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // The seed is tested for presence, not for value, so a given seed of 0 is used as it is.
    const std::string result = tw::app::ChancesReport(s, tw::opponents::IsRolledPosition(j), playouts,
                                                      r.seed ? *r.seed : tw::opponents::PositionSeed(s), threads, asJson);
    std::cout << result << std::endl;
    return 0;
}

}  // namespace

namespace tw::app {

// Works on copies, so the caller's position stays as given. A position before the roll is
// estimated directly; after a roll the best move is sought first, and the chances are those of the
// position that follows it.
std::string ChancesReport(const tw::match::MatchState& position, bool rolled, int playouts, uint64_t seed, int threads,
                          bool asJson) {
    tw::opponents::PlayoutOptions o;
    o.playouts = playouts;
    o.seed = seed;
    o.threads = threads;
    tw::match::MatchState start = position;
    ordered_json j;
    tw::opponents::HintEstimate hint;
    if (rolled) {
        // The seat has rolled: its chance is that of its best move.
        tw::match::SelectionPass(start);
        tw::match::CheckWinLockForToken(start);
        // Needs the state as the selection pass and the win-lock check left it, so it comes after
        // both.
        hint = tw::opponents::EstimateBestMove(start, o);
    }
    tw::opponents::ChanceEstimate est;
    if (!rolled || hint.token < 0) {
        // No token can move, so the turn passes on. The && serves as a sequence: SkipWinner runs
        // only if Turn_Skip returned true. Both are called for their effect on start, and the
        // result is dropped.
        if (rolled) tw::match::Turn_Skip(start) && tw::match::SkipWinner(start).handOver;
        est = tw::opponents::EstimateChances(start, o);
    } else {
        tw::match::MatchState after = start;
        tw::opponents::ApplyMove(after, hint.token);
        // The hint holds one chance per token; a separate estimate from the position after the
        // move gives the figure for every seat.
        est = tw::opponents::EstimateChances(after, o);
    }
    const auto seats = tw::match::SeatsInPlay(position.PLAYERS_SELECTED);
    ordered_json chances = ordered_json::array(), interval = ordered_json::array();
    for (int i = 0; i < 4; ++i) {
        chances.push_back(seats[size_t(i)] ? ordered_json(est.chance[size_t(i)]) : ordered_json(nullptr));
        interval.push_back(seats[size_t(i)] ? ordered_json(est.Interval(i)) : ordered_json(nullptr));
    }
    j["board"] = tw::match::BoardName(position.board);
    j["players"] = position.PLAYERS_SELECTED;
    j["turn"] = position.i_TurnNo;
    j["playouts"] = est.playouts;
    j["decided"] = est.decided;
    j["chances"] = chances;
    j["interval95"] = interval;
    j["undecided"] = est.undecided;
    if (rolled) {
        ordered_json h;
        h["seat"] = hint.seat;
        // Taken from the untouched position, as the rule steps above have worked on start.
        h["dice"] = position.i_DiceValue;
        h["token"] = hint.token;
        ordered_json per = ordered_json::array();
        for (double c : hint.chance) per.push_back(c < 0 ? ordered_json(nullptr) : ordered_json(c));
        h["chance_by_token"] = per;
        h["playouts_per_move"] = hint.playoutsPerMove;
        j["hint"] = h;
    }
    if (asJson) return j.dump();
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "position: board %s, %d players, seat %d to %s\n", tw::match::BoardName(position.board),
                  position.PLAYERS_SELECTED, position.i_TurnNo, rolled ? "move" : "roll");
    out += line;
    for (int i = 0; i < 4; ++i) {
        if (!seats[size_t(i)]) continue;
        // Chances are fractions, shown as percent, and the interval as percentage points: 0.256
        // with 0.01 prints 25.60% +/- 1.00 pp.
        std::snprintf(line, sizeof line, "seat %d  %6.2f%%  +/- %.2f pp\n", i, 100 * est.chance[size_t(i)],
                      100 * est.Interval(i));
        out += line;
    }
    if (est.decided) out += "decided: a seat has finished first already\n";
    else {
        std::snprintf(line, sizeof line, "%d playouts\n", est.playouts);
        out += line;
    }
    if (rolled) {
        if (hint.token < 0) out += "hint: no token can move with this roll\n";
        else {
            // The token is 0 or more here, so it can index the chances. Its figure comes from the
            // hint's own playouts and may differ slightly from the seat's line above.
            std::snprintf(line, sizeof line, "hint: token %d (%.2f%%), %d playouts per move\n", hint.token,
                          100 * hint.chance[size_t(hint.token)], hint.playoutsPerMove);
            out += line;
        }
    }
    // The caller ends the report with std::endl, so the last newline is dropped to avoid an empty
    // line.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

int RunDiceReport(const DiceReportRequest& request) { return DiceReport(request); }
int RunPositionReport(const PositionReportRequest& request) { return FromPosition(request); }

}  // namespace tw::app
