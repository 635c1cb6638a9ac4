// The background music starts once when the app reaches its menu, not once for each
// switch the menu applies; a match stops it, and the menu after it starts it once more.
#include <algorithm>

#include "MenuFixture.h"

using menu_test::MenuSession;

namespace {

int MusicStarts(MenuSession& s, std::vector<std::string>& heard) {
    for (auto& n : s.Sounds()) heard.push_back(n);
    return int(std::count(heard.begin(), heard.end(), "BG_Sound"));
}

TEST(Music, StartsOncePerMenuVisit) {
    MenuSession s;
    std::vector<std::string> heard;
    s.SignInAsGuest();
    EXPECT_EQ(MusicStarts(s, heard), 1);
    s.Step(5);
    EXPECT_EQ(MusicStarts(s, heard), 1) << "the loop goes on without starting over";
    s.Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "computer"}});
    s.Step(0.5);
    s.TapAndSettle("OnClickHome_Name_EditPanel");
    s.TapOn("OnClickHome_Yes");
    s.Step(1);
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    EXPECT_EQ(MusicStarts(s, heard), 2) << "back in the menu the music starts once again";
}

}  // namespace
