// Password fields show a dot per character, on screen and in every driver
// answer, while the form still gets what was typed.
#include "MenuFixture.h"
#include "menus/MainMenu.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// The bullet character U+2022 as its three UTF-8 bytes.
const std::string kDot = "\xE2\x80\xA2";

// Counts characters, not bytes: Dots(2) is two bullets in six bytes.
std::string Dots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kDot;
    return s;
}

TEST(PasswordField, TypedPasswordsAreMaskedInAnswersAndOnScreen) {
    struct Case {
        const char* panelOp;
        const char* field;
        bool password;
    } cases[] = {
        {"LoginBtn", "Login_Passward_Field", true},
        {"SignupBtn", "Reg_Passward_Field", true},
        {"LoginBtn", "Login_Email_Field", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        MenuSession s;
        s.Step(1.5);
        s.MenuCall(c.panelOp);
        s.Step(0.35);
        const std::string typed = "Zoë-s3cret";  // 10 characters, one of two bytes
        // The three answers are taken in this order so that found still sees all 10 characters and
        // erased sees 9. The typed text is 11 bytes long, so a mask made per byte would give 11
        // dots and fail.
        const json typedAnswer = s.Send({{"cmd", "type"}, {"name", c.field}, {"text", typed}});
        const json found = s.Find(c.field);
        const json erased = s.Send({{"cmd", "erase"}, {"name", c.field}, {"count", 1}});
        EXPECT_EQ(typedAnswer["text"], c.password ? Dots(10) : typed);
        EXPECT_EQ(found["text"], c.password ? Dots(10) : typed);
        EXPECT_EQ(erased["text"], c.password ? Dots(9) : typed.substr(0, typed.size() - 1));
        EXPECT_EQ(found.value("password", false), c.password);
        // What is drawn: the field's label child.
        const json label = s.Find(std::string(c.field) + "/Text");
        // The last letter has been erased by now, so the search uses "s3cre" and not the whole
        // word. The two sides must agree: a password label must lack the text, and the email label
        // must contain it.
        EXPECT_EQ(label["text"].get<std::string>().find("s3cre") == std::string::npos, c.password) << label.dump();
        for (const auto& line : s.Log()) EXPECT_EQ(line.find("s3cre"), std::string::npos) << line;
    }
}

TEST(PasswordField, TheFormStillGetsTheTypedPassword) {
    MenuSession s;
    s.Step(1.5);
    // This string is static and outlives a session, so it is cleared to keep a value from an
    // earlier test from passing the check.
    MainMenu::User_Passward_String.clear();
    s.MenuCall("LoginBtn");
    s.Step(0.35);
    s.Type("Login_Email_Field", "a@b.c");
    s.Type("Login_Passward_Field", "pw-42");
    s.TapAndSettle("Submit_Login_Function");
    EXPECT_EQ(MainMenu::User_Passward_String, "pw-42");
}

}  // namespace
