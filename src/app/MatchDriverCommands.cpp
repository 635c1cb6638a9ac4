// Driver commands of the match: queued dice faces, the match state, and starting a
// match of any board, player count and mode.
#include <string>
#include <vector>

#include "app/App.h"
#include "app/DriverCommands.h"
#include "match/GameManager.h"
#include "match/CellController.h"
#include "match/DiceAnimationScript.h"
#include "match/GameController.h"
#include "match/MatchConfig.h"
#include "match/TokenController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/Services.h"
#include "platform/Sprite.h"

using nlohmann::json;

namespace {

GameController& RunningMatch(App& app) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->gameObject() || gc->gameObject()->scene() != app.engine().activeScene())
        throw DriverError("no match is running (the active scene is \"" + app.engine().activeSceneName() + "\")");
    return *gc;
}

template <class A>
json Array4(const A& a) {
    json j = json::array();
    for (const auto& v : a) j.push_back(int(v));
    return j;
}

}  // namespace

// {"cmd":"dice","faces":[6,3,...]}: the next uniform draws of the dice give these faces
// in order; the forced six and the three-sixes rule still apply on top. "clear": true
// empties the queue first.
TW_DRIVER_COMMAND("dice", [](const json& req, App&) {
    if (req.value("clear", false)) GameController::ClearDiceQueue();
    auto it = req.find("faces");
    if (it == req.end() || !it->is_array()) throw DriverError("\"faces\" must be an array of faces 1..6");
    std::vector<int> faces;
    for (const auto& f : *it) faces.push_back(int(DriverCommands::IntValue(f, "every face", 1, 6)));
    for (int f : faces) GameController::QueueDiceFace(f);
    return json{{"queued", GameController::QueuedDiceFaces()}};
});

TW_DRIVER_COMMAND("match", [](const json&, App& app) {
    GameController& gc = RunningMatch(app);
    const auto& s = gc.match;
    json j;
    j["scene"] = app.engine().activeSceneName();
    j["turn"] = s.i_TurnNo;
    j["dice"] = s.i_DiceValue;
    j["lastDice"] = s.i_LastDiceValue;
    j["sixes"] = s.i_IdenticalDiceValueCount;
    j["canRoll"] = s.b_CanRollDice;
    j["moving"] = s.b_IsTokenMoving;
    j["gameOver"] = s.b_GameOver;
    j["winning"] = s.Winning_Position;
    j["players"] = s.PLAYERS_SELECTED;
    j["records"] = Array4(s.Player_Record);
    j["homeCounts"] = Array4(s.i_Home_Count);
    j["eight"] = Array4(s.Eight_Increament_Value);
    json wins = json::array();
    for (bool w : s.b_PlayerWin) wins.push_back(w);
    j["wins"] = wins;
    j["winners"] = gc.WinnerList;
    j["board"] = tw::match::BoardName(s.board);
    j["order"] = std::vector<int>(s.WinnerList.seat.begin(), s.WinnerList.seat.begin() + s.WinnerList.count);
    j["safe"] = gc.SafePositons;
    json tokens = json::array();
    for (const auto& seatTokens : gc.TokenLists)
        for (TokenController* t : seatTokens) {
            json tj;
            tj["name"] = t->gameObject()->name;
            tj["seat"] = t->TokenNo;
            tj["index"] = t->listIndex;
            tj["pos"] = int(t->TokenPositionValue);
            CellController* cell = t->CurrentCell();
            tj["cell"] = cell ? json(cell->CellUniqueID) : json(nullptr);
            tj["cellNo"] = int(t->TokenCellNo);
            tj["scale"] = t->DisplayedScale();
            tw::GameObject* marker = t->Marker();
            tj["marker"] = marker && marker->activeSelf();
            auto* sp = t->gameObject()->Get<tw::Sprite>();
            tj["order"] = sp ? sp->order : 0;
            const tw::Vec3 p = t->gameObject()->position();
            tj["position"] = json::array({p.x, p.y});
            const tw::Vec3 lp = t->gameObject()->localPosition;
            tj["local"] = json::array({lp.x, lp.y});
            tokens.push_back(tj);
        }
    j["tokens"] = tokens;
    // Each occupied cell's token list, in order.
    json cells = json::object();
    if (gc.G_Cells)
        for (size_t c = 0; c < gc.G_Cells->ChildCount(); ++c) {
            auto* cell = gc.G_Cells->Child(c)->Get<CellController>();
            if (!cell) continue;
            const auto list = cell->Tokens();
            if (list.empty()) continue;
            json names = json::array();
            for (TokenController* t : list) names.push_back(t->gameObject()->name);
            cells[std::to_string(cell->CellUniqueID)] = names;
        }
    j["cells"] = cells;
    return j;
});

// {"cmd":"set_tokens","tokens":{"BlueToken0":10,...},"records":[r0,r1,r2,r3],"turn":n,
//  "layout":true}: a test set-up. Puts tokens at path positions (-1 home) the way a
// completed move leaves them (on their cell, at its centre), sets capture records and
// the seat to move, and optionally spreads shared cells at once. Only between moves.
TW_DRIVER_COMMAND("set_tokens", [](const json& req, App& app) {
    GameController& gc = RunningMatch(app);
    if (gc.b_IsTokenMoving) throw DriverError("a token is moving; set tokens between moves");
    if (auto it = req.find("tokens"); it != req.end()) {
        if (!it->is_object()) throw DriverError("\"tokens\" must map token names to positions");
        for (auto& [name, value] : it->items()) {
            TokenController* token = nullptr;
            for (const auto& seatTokens : gc.TokenLists)
                for (TokenController* t : seatTokens)
                    if (t->gameObject()->name == name) token = t;
            if (!token) throw DriverError("no token named \"" + name + "\" in play");
            const int pos = int(DriverCommands::IntValue(value, "position of " + name, -1, gc.Winning_Position - 1));
            token->TokenPositionValue = int8_t(pos);
            tw::GameObject* o = token->gameObject();
            if (pos < 0) {
                o->SetParent(gc.Holder(token->TokenNo), false);
                const auto spot = tw::match::kHomeSpots[size_t((token->Token_Home_Position - 1) & 3)];
                o->localPosition = {spot.x, spot.y, 0};
            } else if (CellController* cell = gc.PathCell(token->TokenNo, pos)) {
                o->SetParent(cell->gameObject(), false);
                o->localPosition = {0, 0, 0};
            }
        }
    }
    if (auto it = req.find("records"); it != req.end()) {
        if (!it->is_array() || it->size() != 4) throw DriverError("\"records\" must hold four values 0..2");
        for (size_t s = 0; s < 4; ++s) {
            const int r = int(DriverCommands::IntValue((*it)[s], "a record", 0, 2));
            gc.match.Player_Record[s] = int8_t(r);
        }
    }
    if (auto it = req.find("turn"); it != req.end()) {
        const int turn = int(DriverCommands::IntValue(*it, "\"turn\"", 0, 3));
        if (!gc.SeatInPlay(turn)) throw DriverError("seat " + std::to_string(turn) + " is not in play");
        gc.i_TurnNo = turn;
        gc.ShowTurnText();
        if (DiceAnimationScript::Instance) DiceAnimationScript::Instance->b_Can_Position_Change = true;
    }
    if (req.value("layout", false)) gc.CheckCellChildCount();
    return json::object();
});

// {"cmd":"start_match","board":"isto5"|"isto7"|"ludo","players":2..4,
//  "mode":"local"|"computer"|"oneonone"|"fourplayer"}: stores the choice the menu
// would store, sets the mode flags and loads the match scene the menu would load.
TW_DRIVER_COMMAND("start_match", [](const json& req, App& app) {
    auto& e = app.engine();
    const std::string board = DriverCommands::String(req, "board");
    const std::string mode = req.value("mode", std::string("local"));
    const int players = int(DriverCommands::IntOr(req, "players", 4, 2, 4));
    if (board != "isto5" && board != "isto7" && board != "ludo")
        throw DriverError("\"board\" must be isto5, isto7 or ludo");
    if (mode != "local" && mode != "computer" && mode != "oneonone" && mode != "fourplayer")
        throw DriverError("\"mode\" must be local, computer, oneonone or fourplayer");
    if (players < 2 || players > 4) throw DriverError("\"players\" must be 2, 3 or 4");
    // Let the start-up scene write its first-run defaults first, so they do not
    // overwrite the choice below.
    for (int i = 0; i < 120 && e.activeSceneName() == "StartupScene"; ++i) e.Frame(1.0 / 60.0);
    if (!GameManager::Instance) throw DriverError("there is no GameManager yet");

    tw::Prefs::SetInt("BOARD_SELECTED", board == "isto5" ? 5 : 7);
    tw::Prefs::SetInt("LUDO", board == "ludo" ? 1 : 0);
    tw::Prefs::SetInt("ISTO", board == "ludo" ? 0 : 1);
    tw::Prefs::SetInt("PLAYERS_SELECTED", players);
    // As after the menu has run once: its first-run game choice must not replace ours.
    tw::Prefs::SetInt("IsSetLudoFirstTime", 1);
    GameManager& gm = *GameManager::Instance;
    gm.VsComputer = mode == "computer";
    gm.VsLocalMode = mode == "local";
    gm.GlobalOneOnOne = mode == "oneonone";
    gm.GlobalFourPlayer = mode == "fourplayer";
    gm.LudoGameMode = board == "ludo";
    gm.IstoGameMode = board != "ludo";

    std::string scene = "VsComputerLudo";
    if (board == "isto5") scene = mode == "local" ? "GameScene5" : "VsComputer5";
    else if (board == "isto7") scene = "VsComputer7";
    MatchConfig::Hand(MatchConfig::FromStoredChoice());
    e.LoadScene(scene);
    e.Frame(1.0 / 60.0);  // the load happens at the end of this frame
    // Two more frames: the match start creates the tokens, then the tokens start.
    e.Frame(1.0 / 60.0);
    e.Frame(1.0 / 60.0);
    return json{{"scene", e.activeSceneName()}, {"time", e.clock.time}};
});
