// The device's back key inside a match asks before leaving.
#include <gtest/gtest.h>

#include "support/HeadlessSession.h"

using testing_support::HeadlessSession;

namespace {

// Presses the back key in a running match and reads the x scale of Quit_Panel to tell whether the
// leave confirmation shows: 0 is closed, 1 is open. Time is stepped after each press so the panel
// can finish scaling.
double QuitScale(HeadlessSession& s) { return s.Find("Quit_Panel")["scale"][0].get<double>(); }

TEST(MatchBackKey, OpensTheLeaveConfirmationAndClosesItAgain) {
    HeadlessSession s;
    s.Step(0.2);
    s.Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "local"}});
    EXPECT_EQ(QuitScale(s), 0.0);
    s.Send({{"cmd", "key"}, {"key", "back"}, {"seconds", 0.5}});  // held: acts once
    s.Step(0.1);
    // A held key that acted twice would have started closing the panel again.
    EXPECT_NEAR(QuitScale(s), 1.0, 1e-5);
    s.Send({{"cmd", "key"}, {"key", "back"}, {"seconds", 0.05}});
    s.Step(0.4);
    EXPECT_NEAR(QuitScale(s), 0.0, 1e-5);
    EXPECT_EQ(s.Scene(), "GameScene5");
}

TEST(MatchBackKey, ATapShorterThanAFrameCounts) {
    HeadlessSession s;
    s.Step(0.2);
    s.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 2}, {"mode", "computer"}});
    s.Send({{"cmd", "key"}, {"key", "back"}, {"seconds", 0}});  // down and up between two frames
    s.Step(0.4);
    EXPECT_NEAR(QuitScale(s), 1.0, 1e-5);
}

}  // namespace
