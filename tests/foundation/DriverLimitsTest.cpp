// The driver refuses values outside a field's range with a message, instead of
// cutting them, hanging or crashing, and the session goes on unharmed.
#include <string>

#include "support/HeadlessSession.h"

namespace {

using testing_support::HeadlessSession;
using testing_support::json;

// Sends commands to a game session and checks that values outside a field's limits are answered
// with ok false and an error, while values on the edges are taken. Refused commands go through
// SendLine as raw text, because some, such as 1e400 or a run of opening braces, could not be built
// as a json value. Stored values are read back afterwards to show what the commands left behind.
// Both tests get their deep inputs from Nested, which wraps a 1 in brackets: depth 2 gives [[1]]
// between prefix and suffix.
std::string Nested(const std::string& prefix, int depth, const std::string& suffix) {
    return prefix + std::string(size_t(depth), '[') + "1" + std::string(size_t(depth), ']') + suffix;
}

TEST(DriverLimits, OutOfRangeFieldsAreRefusedWithAMessage) {
    HeadlessSession s;
    s.Step(0.2);
    // Known values to compare with at the end: 4294967301 is 2^32 + 5, so cutting it to 32 bits
    // would turn these 777 coins into 5.
    s.SetPref("coins", 777);
    s.SetGlobal("betAmount", 0);
    // Some rows break a limit that no single field breaks: 3600 seconds at a dt of 0.001 would be
    // 3,600,000 frames, far above 216000, which is an hour at 60 frames per second. Others would
    // look valid once cut to 32 bits, as the face 4294967302 would become a 6.
    struct Case {
        std::string line, error;
    } cases[] = {
        {R"({"cmd":"step","seconds":1e12})", "\"seconds\" must be from 0 to 3600"},
        {R"({"cmd":"step","seconds":-1e300})", "\"seconds\" must be from 0 to 3600"},
        {R"({"cmd":"step","seconds":1,"dt":1e-12})", "\"dt\" must be from"},
        {R"({"cmd":"step","seconds":3600,"dt":0.001})", "at most 216000 frames"},
        {R"({"cmd":"step","seconds":1e400})", "number overflow"},
        {R"({"cmd":"key","key":"back","seconds":1e300})", "\"seconds\" must be from 0 to 3600"},
        {R"({"cmd":"erase","name":"Enter_Name_Field","count":-1e300})", "\"count\" must be a whole number from 0 to 100000"},
        {R"({"cmd":"tap","x":1e300,"y":0})", "\"x\" must be from"},
        {R"({"cmd":"screen","width":1e300,"height":10})", "\"width\" must be a whole number from 1 to 10000"},
        {R"({"cmd":"screen","width":540.5,"height":10})", "whole number"},
        {R"({"cmd":"set_pref","key":"coins","value":4294967301})", "from -2147483648 to 2147483647, got 4294967301"},
        {R"({"cmd":"set_pref","key":"coins","value":-2147483649})", "got -2147483649"},
        {R"({"cmd":"set_pref","key":"coins","value":2.5})", "whole number"},
        {R"({"cmd":"set_global","name":"betAmount","value":1e300})", "\"betAmount\" must be a whole number"},
        {R"({"cmd":"set_global","name":"betAmount","value":18446744073709551615})", "got 18446744073709551615"},
        {R"({"cmd":"start_match","board":"ludo","players":1e300})", "\"players\" must be a whole number from 2 to 4"},
        {R"({"cmd":"start_match","board":"ludo","players":4294967298})", "from 2 to 4"},
        {R"({"cmd":"dice","faces":[1,4294967302]})", "every face must be a whole number from 1 to 6"},
        {R"({"cmd":"dice","faces":[1,6.5]})", "every face"},
        {Nested(R"({"cmd":"dice","faces":)", 70000, "}"), "nested deeper than 32"},
        {Nested(R"({"cmd":"set_pref","key":"x","value":)", 33, "}"), "nested deeper than 32"},
        {std::string(70000, '{'), "nested deeper"},
    };
    for (const Case& c : cases) {
        // The nested lines run to 70,000 characters and more, so traces and failure texts are
        // shortened.
        SCOPED_TRACE(c.line.substr(0, 80));
        const json a = s.SendLine(c.line);
        EXPECT_FALSE(a["ok"].get<bool>()) << a.dump().substr(0, 200);
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a.dump().substr(0, 300);
    }
    // Nothing was cut into range and stored.
    EXPECT_EQ(s.Prefs()["coins"], 777);
    EXPECT_EQ(s.Globals()["betAmount"], 0);
    EXPECT_EQ(s.Send({{"cmd", "dice"}, {"faces", json::array()}})["queued"], 0);
    // The refused start_match commands must not have led away from this scene.
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
}

TEST(DriverLimits, ValuesAtTheEdgesOfTheirRangesAreTaken) {
    HeadlessSession s;
    // An hour at a dt of 1 is only 3600 frames, so the longest time is accepted when the step is
    // coarse enough. The lowest int is written as -2147483647 - 1 because 2147483648 itself does
    // not fit a 32-bit int. The 3.0 is a floating-point number with a whole value, which counts as
    // whole, unlike the 2.5 refused above.
    struct Case {
        json cmd;
    } cases[] = {
        {{{"cmd", "step"}, {"seconds", 3600}, {"dt", 1}}},
        {{{"cmd", "step"}, {"seconds", 0}}},
        {{{"cmd", "set_pref"}, {"key", "coins"}, {"value", 2147483647}}},
        {{{"cmd", "set_pref"}, {"key", "debt"}, {"value", -2147483647 - 1}}},
        {{{"cmd", "set_pref"}, {"key", "whole"}, {"value", 3.0}}},
        {{{"cmd", "set_global"}, {"name", "coins"}, {"value", 2147483647}}},
        {{{"cmd", "screen"}, {"width", 10000}, {"height", 1}}},
        {{{"cmd", "dice"}, {"faces", {1, 6}}}},
        {{{"cmd", "scene"}, {"ignored", json::parse(Nested("", 31, ""))}}},  // 32 levels with the command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd.dump().substr(0, 80));
        const json a = s.Send(c.cmd, false);
        // A reply object that lacks the ok field reads as false here and fails the check.
        EXPECT_TRUE(a.value("ok", false)) << a.dump().substr(0, 300);
    }
    EXPECT_EQ(s.Prefs()["coins"], 2147483647);
    EXPECT_EQ(s.Prefs()["debt"], -2147483647 - 1);
    EXPECT_EQ(s.Prefs()["whole"], 3);
    // The preference and the global share the name coins but are set by separate commands and read
    // back separately.
    EXPECT_EQ(s.Globals()["coins"], 2147483647);
}

}  // namespace
