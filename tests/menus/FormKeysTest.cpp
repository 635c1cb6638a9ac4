// The keyboard on the sign-in forms: tab walks a form's fields in their order
// and comes round to the first; enter sends the form its field belongs to, as
// its button does, and lets go of the field.
#include "MenuFixture.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

bool Focused(MenuSession& s, const std::string& field) { return s.Find(field).value("focused", false); }

// The sign-in screen, then the form its button opens.
void OpenForm(MenuSession& s, const char* open) {
    s.Step(1.5);
    s.MenuCall(open);
    s.Step(0.35);
}

TEST(FormKeys, TabWalksTheFormsFieldsInOrderAndComesRound) {
    struct Case {
        const char* open;
        std::vector<std::string> fields;  // in the form's order
    } cases[] = {
        {"SignupBtn",
         {"Reg_Username_Field", "Reg_Email_Field", "Reg_Passward_Field", "Reg_ContectNo_Field", "Reg_FirstName_Field",
          "Reg_LastName_Field", "Reg_Refcode_Field"}},
        {"LoginBtn", {"Login_Email_Field", "Login_Passward_Field"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        MenuSession s;
        OpenForm(s, c.open);
        s.Tap(c.fields[0]);
        ASSERT_TRUE(Focused(s, c.fields[0]));
        for (size_t i = 1; i <= c.fields.size(); ++i) {
            s.Send({{"cmd", "key"}, {"key", "tab"}});
            const std::string& now = c.fields[i % c.fields.size()];
            EXPECT_TRUE(Focused(s, now)) << now;
            EXPECT_FALSE(Focused(s, c.fields[i - 1])) << c.fields[i - 1];
        }
    }
}

TEST(FormKeys, EnterSendsTheFieldsFormAndLetsGoOfTheField) {
    struct Case {
        const char* open;
        const char* field;
        const char* message;  // the form's line afterwards
    } cases[] = {
        {"LoginBtn", "Login_Email_Field", "Login_Message"},
        {"SignupBtn", "Reg_FirstName_Field", "Register_Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        MenuSession s;
        OpenForm(s, c.open);
        s.Tap(c.field);
        s.Send({{"cmd", "key"}, {"key", "enter"}});
        // The empty form was sent: it says what is missing.
        EXPECT_EQ(s.TextOf(c.message), "Please fill in every field.");
        EXPECT_FALSE(Focused(s, c.field));
    }
}

TEST(FormKeys, EnterInTheNameFieldStartsPlayingAsAGuest) {
    MenuSession s;
    s.Step(1.5);
    s.TapAndSettle("Name_Edit_Pressed");
    s.Replace("Enter_Name_Field", "Keya");
    s.Tap("Enter_Name_Field");
    s.Send({{"cmd", "key"}, {"key", "enter"}});
    s.Step(0.5);
    EXPECT_EQ(s.Prefs()["GuestLogin"], 1);
    EXPECT_EQ(s.Prefs()["User_Name_String"], "Keya");
}

}  // namespace
