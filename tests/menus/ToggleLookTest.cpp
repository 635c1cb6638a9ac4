// A sound switch that is off looks off: its disc turns grey, and blue again when on.
#include "MenuFixture.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// The same button is tapped twice in a fresh session, so the first tap has to find the switch on.
// The State label is read next to the colour at both stops, which keeps text and disc in step.
TEST(ToggleLook, OffSwitchesTurnGrey) {
    const json on = {0x3d / 255.0, 0x63 / 255.0, 0xff / 255.0, 1.0};
    const json off = {0x8a / 255.0, 0x91 / 255.0, 0xa8 / 255.0, 1.0};
    // The tolerance of 1e-4 is far below one 8-bit colour step (1/255, about 0.0039), so float
    // rounding passes while a channel one step off fails.
    auto near = [](const json& a, const json& b) {
        for (size_t i = 0; i < 4; ++i)
            if (std::abs(a[i].get<double>() - b[i].get<double>()) > 1e-4) return false;
        return true;
    };
    for (const char* name : {"Btn_BGSound", "Btn_Sound"}) {
        SCOPED_TRACE(name);
        MenuSession s;
        s.SignInAsGuest();
        s.TapAndSettle("SettingBtn");
        const std::string path = std::string("P_SettingPanel/Card/") + name;
        s.TapAndSettle(path);
        EXPECT_TRUE(near(s.Find(path)["color"], off)) << s.Find(path)["color"];
        EXPECT_EQ(s.TextOf(path + "/State"), "Off");
        s.TapAndSettle(path);
        EXPECT_TRUE(near(s.Find(path)["color"], on)) << s.Find(path)["color"];
        EXPECT_EQ(s.TextOf(path + "/State"), "On");
    }
}

}  // namespace
