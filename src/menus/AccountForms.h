#pragma once
#include <functional>
#include <string>
#include <vector>

#include "online/backend/BackendRecords.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

// The account side of the menu scene: the log-in and registration forms'
// submit buttons and their one-line messages, the leaderboard's rows, the
// version check at menu start and the update panel's store button.
class AccountForms : public tw::Component {
public:
    static AccountForms* Instance;

    // Scene references.
    tw::UiText* loginMessage = nullptr;     // one line on the log-in form
    tw::UiText* registerMessage = nullptr;  // one line on the registration form
    tw::GameObject* noEntriesEarners = nullptr;
    tw::GameObject* noEntriesPlayers = nullptr;
    // Builds one row under `content` at `index` (0 at the top): the scene's row design.
    std::function<tw::GameObject*(tw::GameObject* content, int index, bool coins)> makeRow;
    // Controls that work only with an account server (shown when one is set).
    std::vector<tw::GameObject*> onlineOnly;
    // The form line's colours: a refusal or fault, and good news (an account made).
    tw::Color troubleColor{0.9f, 0.28f, 0.3f, 1};
    tw::Color goodColor{0.13f, 0.7f, 0.42f, 1};

    // Texts of the form line.
    static constexpr const char* kWrongCredentials = "Wrong e-mail or password.";
    static constexpr const char* kUnreachable = "The server cannot be reached. Try again later.";
    static constexpr const char* kTooMany = "Too many attempts. Wait a minute and try again.";
    static constexpr const char* kServerTrouble = "The server could not log you in. Try again later.";
    static constexpr const char* kNotUnderstood = "The server's answer was not understood. Try again later.";
    static constexpr const char* kFillAll = "Please fill in every field.";
    static constexpr const char* kRegisterFailed = "Registration failed.";
    static constexpr const char* kRegistered = "Account created. Log in with your password.";

    ~AccountForms() override;
    void Awake() override;
    void Start() override;  // the online controls and the version check

    // Submit buttons.
    void SubmitLogin();
    void SubmitRegistration();
    // The leaderboard button: opens the panel and asks for fresh lists; a player
    // with no account is told the lists need one.
    void OpenLeaderboard();
    static constexpr const char* kNoEntries = "No entries yet";
    static constexpr const char* kNeedsAccount = "Log in to see the leaderboard";
    // The update panel's store button.
    void OpenStore();

    // Outcomes reported by the account client.
    void LoginFailed(const std::string& line, bool wrongCredentials);
    void RegistrationFailed(bool unreachable, const std::string& reason);
    void Registered(const std::string& email);
    void SignedIn();
    // Replaces both lists with the reply's rows.
    void FillLeaderboard(const tw::backend::LeaderboardRes& res);

private:
    void Say(tw::UiText* line, const std::string& text, bool good = false) const;
};
