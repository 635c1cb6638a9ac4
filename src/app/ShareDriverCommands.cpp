// Driver commands of the dice panel and the coach: the figures the dice panel shows,
// and the current win chances with the hint.
#include <string>

#include "app/App.h"
#include "app/DriverCommands.h"
#include "match/DicePanelScript.h"
#include "match/GameController.h"
#include "opponents/CoachScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using nlohmann::json;

namespace {

// Finds the match a command works on, or throws the error the command answers with. The reference
// is to the controller's own state, so a field set through it changes the running match.
GameController& MatchOf(App& app) {
    GameController* gc = GameController::Instance;
    // The tests run left to right, each guarding the next: the scene is asked for only once both
    // the controller and its object exist. A controller belonging to a scene other than the active
    // one counts as no match.
    if (!gc || !gc->gameObject() || gc->gameObject()->scene() != app.engine().activeScene())
        throw DriverError("no match is running (the active scene is \"" + app.engine().activeSceneName() + "\")");
    return *gc;
}

// Shared shape of the estimate: both lists have four entries in seat order. A seat out of play
// gets null rather than 0, so it can't be mistaken for a playing seat whose chance is 0.
json Chances(const tw::opponents::ChanceEstimate& e, const tw::match::MatchState& s) {
    json c = json::array(), iv = json::array();
    for (int i = 0; i < 4; ++i) {
        c.push_back(s.b_SeatInPlay[size_t(i)] ? json(e.chance[size_t(i)]) : json(nullptr));
        iv.push_back(s.b_SeatInPlay[size_t(i)] ? json(e.Interval(i)) : json(nullptr));
    }
    return json{{"chances", c}, {"interval95", iv}, {"playouts", e.playouts}, {"decided", e.decided}};
}

}  // namespace

// {"cmd":"dice_stats"}: per seat in play, what the dice panel shows.
TW_DRIVER_COMMAND("dice_stats", [](const json&, App& app) {
    GameController& gc = MatchOf(app);
    json seats = json::array();
    for (int seat = 0; seat < 4; ++seat) {
        // Skipped seats leave no gap: with seats 0 and 2 in play the list has two entries, so a
        // reader must go by "seat" and not by the position in the list.
        if (!gc.match.b_SeatInPlay[size_t(seat)]) continue;
        const tw::match::SeatDiceStats st = gc.diceRecord.Stats(seat);
        seats.push_back({{"seat", seat},
                         {"rolls", st.rolls},
                         {"faces", st.faces},
                         {"expected", st.Expected()},
                         {"sixes", st.sixes},
                         {"longestWithoutSix", st.longestWithoutSix},
                         {"forcedSixes", st.forcedSixes},
                         {"forcedAt", st.forcedAt},
                         {"rerolled", st.rerolledRolls},
                         {"rerolledAt", st.rerolledAt},
                         {"summary", DicePanelScript::SummaryText(st)},
                         {"rules", DicePanelScript::RulesText(st)}});
    }
    const bool open = DicePanelScript::instance && DicePanelScript::instance->IsOpen();
    return json{{"seats", seats}, {"rolls", gc.diceRecord.rolls().size()}, {"panelOpen", open}};
});

// {"cmd":"chances","wait":true}: the estimate of the current position and the hint.
// "wait" blocks until the estimates in progress are in (a frame never does).
TW_DRIVER_COMMAND("chances", [](const json& req, App& app) {
    GameController& gc = MatchOf(app);
    CoachScript* coach = CoachScript::instance;
    if (!coach) throw DriverError("this match has no coach");
    // The new count is stored on the coach and stays there after this command. It is set ahead of
    // the wait and of the snapshot; a request without the field leaves the count as it was.
    if (req.contains("playouts")) {
        const int n = int(DriverCommands::Number(req, "playouts"));
        if (n < 1 || n > 1000000) throw DriverError("\"playouts\" must be 1..1000000");
        coach->playouts = n;
    }
    if (req.value("wait", false)) coach->WaitForEstimates();
    // The estimate, the flags and the hint below come from this one snapshot, so they belong
    // together; just the seats in play are read from the match itself.
    const CoachScript::Snapshot v = coach->Current();
    json j = Chances(v.chances, gc.match);
    j["enabled"] = v.enabled;
    j["ready"] = v.ready;
    j["generation"] = v.generation;
    json h;
    h["offered"] = v.hintOffered;
    h["ready"] = v.hintReady;
    h["shown"] = v.hintShown;
    // The token and its figures are present only with a ready hint, so a reader checks "ready"
    // before looking for them.
    if (v.hintReady) {
        h["token"] = v.hint.token;
        json per = json::array();
        // A negative entry marks a token without an estimate and becomes null; 0 stays a number.
        for (double c : v.hint.chance) per.push_back(c < 0 ? json(nullptr) : json(c));
        h["chanceByToken"] = per;
        h["playoutsPerMove"] = v.hint.playoutsPerMove;
    }
    j["hint"] = h;
    return j;
});
