// A match scene built while nothing is shown (the headless simulation) has what plays
// the match, and leaves out what only shows or only a touch opens.
#include <gtest/gtest.h>

#include <string>

#include "match/GameController.h"
#include "match/TokenController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/HeadlessSession.h"

namespace {

struct Board {
    const char* name;
    int players;
};

// Objects that only show or only a touch opens: in every shown match scene, in no hidden one.
const char* const kLooks[] = {"BoardArt", "G_Cells", "G_Dice", "TopBar", "Quit_Panel", "Skip_Panel",
                              "P_SharePanel", "P_DicePanel", "HintBtn", "playersObjectPanel", "loadingPanel"};
// What plays the match: in both.
const char* const kPlays[] = {"GameController", "PlayerManagerClass", "GameOverPanel", "Button_Handler"};

TEST(HiddenMatchScene, KeepsWhatPlaysTheMatchAndLeavesOutWhatOnlyShows) {
    for (const Board b : {Board{"ludo", 4}, Board{"isto5", 2}, Board{"isto7", 3}}) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(b.name) + (shown ? " shown" : " hidden"));
            testing_support::HeadlessSession s("", 7);
            s.Step(0.2);
            s.engine().SetLooksShown(shown);
            s.Send({{"cmd", "start_match"}, {"board", b.name}, {"players", b.players}, {"mode", "computer"}});
            tw::Engine& e = s.engine();
            for (const char* name : kLooks) EXPECT_EQ(e.Find(name) != nullptr, shown) << name;
            for (const char* name : kPlays) EXPECT_NE(e.Find(name), nullptr) << name;
            // Every seat's tokens stand in its holder at home; only a shown token has a marker.
            GameController* gc = GameController::Instance;
            ASSERT_NE(gc, nullptr);
            int tokens = 0;
            for (int seat = 0; seat < 4; ++seat)
                for (TokenController* t : gc->TokenLists[size_t(seat)]) {
                    ++tokens;
                    EXPECT_EQ(t->gameObject()->parent(), gc->Holder(seat));
                    EXPECT_EQ(t->Marker() != nullptr, shown);
                }
            EXPECT_EQ(tokens, 4 * b.players);
        }
    }
}

}  // namespace
