// The seat timer bars: frame-time countdown, seat 0's automatic roll.
#include <gtest/gtest.h>

#include "opponents/PlayerManagerClass.h"
#include "opponents/PlayerTurnProgressBarScript.h"
#include "opponents/playerTurnScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiImage.h"
#include "scenes/SceneKit.h"
#include "scenes/SeatPanels.h"
#include "support/HeadlessSession.h"

using testing_support::HeadlessSession;
using testing_support::json;

namespace {

int g_rolls = 0;
int g_seat = 0;

void BuildTimerScene(tw::Scene& scene) {
    kit::AddLongLived(scene);
    tw::GameObject* canvas = kit::Canvas(scene);
    BuildSeatPanels(scene, canvas);
    canvas->Find("playersObjectPanel")->SetActive(true);
    for (int s = 0; s < 4; ++s) canvas->Find("PlayerPanel" + std::to_string(s))->SetActive(true);
}
TW_SCENE("Test_Timer", BuildTimerScene);

// Seconds until the bar of `seat` stops, with the given speed; counts rolls asked for.
double RunBar(HeadlessSession& s, float speed) {
    s.Load("Test_Timer");
    PlayerTurnProgressBarScript::rollForPlayer = [] { ++g_rolls; };
    PlayerTurnProgressBarScript::seatToMove = [] { return g_seat; };
    auto* bar = s.engine().Find("PlayerPanel0/prgressBar");
    bar->Get<PlayerTurnProgressBarScript>()->speed = speed;
    PlayerManagerClass::instance->StartPlayerTurnTimer(0);
    const double start = s.engine().clock.time;
    auto* im = bar->Get<tw::UiImage>();
    while (im->fillAmount > 0 && s.engine().clock.time - start < 60) s.engine().Frame(1.0 / 60.0);
    return s.engine().clock.time - start;
}

TEST(TurnTimer, DrainsByFrameTimeAndSpeed) {
    HeadlessSession s;
    g_seat = 1;
    g_rolls = 0;
    // 0.5 units every 0.05 s at 1/60 s frames: 200 steps, 10 s.
    EXPECT_NEAR(RunBar(s, 30), 10.0, 0.06);
    EXPECT_NEAR(RunBar(s, 60), 5.0, 0.06);
    EXPECT_EQ(g_rolls, 0);  // only seat 0's bar rolls
}

TEST(TurnTimer, SeatZerosEmptyBarAsksForTheRollOnItsLastSteps) {
    HeadlessSession s;
    g_seat = 0;
    g_rolls = 0;
    RunBar(s, 30);
    // The last steps each ask; the dice's own gate lets only the first through.
    EXPECT_GE(g_rolls, 1);
    EXPECT_LE(g_rolls, 2);
}

TEST(TurnTimer, ShowingTheBarAgainStartsFromFull) {
    HeadlessSession s;
    g_seat = 1;
    s.Load("Test_Timer");
    auto* bar = s.engine().Find("PlayerPanel2/prgressBar");
    PlayerManagerClass::instance->StartPlayerTurnTimer(2);
    s.Step(3);
    EXPECT_LT(bar->Get<tw::UiImage>()->fillAmount, 0.75f);
    PlayerManagerClass::instance->StartPlayerTurnTimer(2);
    s.Step(0.1);
    EXPECT_GT(bar->Get<tw::UiImage>()->fillAmount, 0.98f);
    EXPECT_FALSE(s.engine().Find("PlayerPanel0/prgressBar")->activeSelf());
}

TEST(TurnTimer, PlayersBarInAOneOnOneMatchRollsOnceForAnIdlePlayer) {
    HeadlessSession s;
    s.Step(0.2);
    s.SetGlobal("GlobalOneOnOne", true);
    s.SetPref("PLAYERS_SELECTED", 2);
    s.SetPref("BOARD_SELECTED", 5);
    s.Load("VsComputer5");
    s.Send({{"cmd", "dice"}, {"faces", {3}}});
    s.Step(4.05);  // the match-search screen has closed, seat 0's bar runs
    EXPECT_FALSE(s.Send({{"cmd", "seats"}})["searching"].get<bool>());
    s.Sounds();
    s.Step(9.8);
    EXPECT_TRUE(s.Sounds().empty());  // not yet
    s.Step(0.5);
    const auto played = s.Sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Dice_Sound"), 1);
    EXPECT_EQ(s.Send({{"cmd", "match"}})["lastDice"], 3);
}

}  // namespace
