// Sharing, rating and feedback: the texts and links handed out, the files written,
// the share panel, the desktop handler and the clipboard, in the real menu scene.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "menus/ShareImage.h"
#include "menus/SharePanelScript.h"
#include "menus/Share_Script.h"
#include "online/share/DesktopShare.h"
#include "online/share/RecordingShare.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PngFile.h"
#include "platform/UiButton.h"
#include "services/GLOBALS.h"
#include "support/HeadlessSession.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessSession;
using testing_support::json;
using testing_support::TempDir;

// Ends in "id=", so appending kAppId directly gives the full address of the app's store page.
constexpr const char* kStore = "https://store.example/apps/details?id=";
constexpr const char* kAppId = "org.tumblewick.game";
constexpr const char* kMail = "team@tumblewick.example";

// A menu session whose settings name the store, the app and the feedback address.
struct ShareSession {
    // Declared before `game`, so the session is destroyed while its data directory object still
    // exists.
    TempDir dir;
    std::unique_ptr<HeadlessSession> game;
    explicit ShareSession(bool withSettings = true) {
        // Written before the session is created on this directory, so the settings are in place
        // when the menu starts.
        if (withSettings)
            std::ofstream(dir.path() / "settings.json")
                << json{{"store_listing_url", kStore}, {"app_id", kAppId}, {"feedback_email", kMail}}.dump();
        game = std::make_unique<HeadlessSession>(dir.str());
        game->Step(0.3);
    }
    void TapOn(const std::string& name) {
        const json r = game->Tap(name);
        // Compares what the tap really hit, so a button covered by something else fails here and
        // not in a later check.
        EXPECT_EQ(r["hit"], name);
    }
    // The tests rely on Log() handing out only the lines added since the last call: they look for
    // the same text twice and expect the second search to count new lines only. A line that does
    // not match is therefore gone for later calls as well.
    std::vector<std::string> LogWith(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& l : game->Log())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
};

// Escaping works on bytes, so the two bytes of "é" become "%C3%A9", while letters, digits and
// "-._~" pass unchanged. A plus sign in the input has to become "%2B", as "a+b c" gives
// "a%2Bb%20c".
TEST(ShareEscapeTest, SpacesBecomePercentTwentyAndNoPlusRemains) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Feedback-Please send your valuable feedback!", "Feedback-Please%20send%20your%20valuable%20feedback%21"},
        {"Hello, Tumblewick !", "Hello%2C%20Tumblewick%20%21"},
        {"a+b c", "a%2Bb%20c"},
        {"caf\xC3\xA9 & co", "caf%C3%A9%20%26%20co"},
        {"safe-._~", "safe-._~"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string e = ShareImage::MyEscapeURL(c.in);
        EXPECT_EQ(e, c.out) << c.in;
        // A mail program may show a plus in a mailto link as it is, so spaces must not be written
        // that way.
        EXPECT_EQ(e.find('+'), std::string::npos) << c.in;
    }
}

TEST(ShareTextsTest, InvitationReferralRateAndFeedbackTexts) {
    ShareSession s;
    EXPECT_EQ(ShareImage::InvitationText(),
              std::string("Your friend has asked you to play Tumblewick  \n \xF0\x9F\x8E\xAEGames with so much fun & "
                          "excitement. Download From: ") +
                  kStore + kAppId);
    // The rating link uses the market scheme with the app id alone, while the invitation carries
    // the store's web address.
    EXPECT_EQ(ShareImage::RateLink(), std::string("market://details?id=") + kAppId);
    EXPECT_EQ(ShareImage::FeedbackLink(),
              std::string("mailto:") + kMail +
                  "?subject=Feedback-Please%20send%20your%20valuable%20feedback%21&body=Hello%2C%20Tumblewick%20%21");

    // ReferralBody takes the code from this global when it is called, so the code is set first.
    GLOBALS::refCode = "QX42";
    const std::string body = Share_Script::ReferralBody();
    const std::string before = "\n you can use this reffer code = ", after = " to get coin bonus in Pawnhaven";
    EXPECT_EQ(body, std::string("This is awesome Board Game: Tumblewick \n\nDownload Pawnhaven Game from: ") + kStore +
                        kAppId + before + "QX42" + after);
    // The first and last place found are the same, so the code occurs exactly once.
    EXPECT_EQ(body.find("QX42"), body.rfind("QX42"));
    // Clears the global so that the code does not stay set for tests run later in the same
    // process, and checks that the text still joins up around an absent code.
    GLOBALS::refCode = "";
    EXPECT_NE(Share_Script::ReferralBody().find(before + after), std::string::npos);
}

bool IsRgbPng(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Enough for the 8-byte signature, the IHDR chunk's length and type (8), width and height (8),
    // the bit depth at index 24 and the colour type at index 25.
    char head[26] = {};
    f.read(head, sizeof head);
    // A file that is absent or shorter than 26 bytes makes the read fail, so `f` is false and the
    // answer is no. The comparison starts at index 1 because the signature's first byte comes
    // before "PNG".
    return f && std::string(head + 1, 3) == "PNG" && head[25] == 2;  // IHDR colour type 2: RGB
}

// Both invitations write their file (a second share replaces it), then the share panel
// shows the invitation text with the picture.
TEST(ShareFilesTest, IconAndScreenshotInvitationsReplaceTheirFiles) {
    ShareSession s;
    tw::share::RecordingShare rec;
    // The service is global and is given the address of a local object, so it is set back to
    // nullptr at the end, before that object goes.
    tw::share::ShareService::Set(&rec);
    // The recorder passes each request on to the real panel, so one share can be checked both as
    // data and on screen.
    rec.SetPresenter([](const tw::share::ShareRequest& r) { SharePanelScript::instance->Present(r); });
    ASSERT_NE(ShareImage::instance, nullptr);

    const std::string icon = ShareImage::IconFilePath();
    // Both pictures are called screenshot.png but lie in different folders, so neither invitation
    // overwrites the other's file.
    EXPECT_EQ(icon, s.game->dataDir() + "/screenshot.png");
    const std::string shot = ShareImage::ScreenshotFilePath();
    EXPECT_EQ(shot, (fs::path(s.game->dataDir()) / "cache" / "screenshot.png").string());
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // "old" is not a PNG, so a second round that failed to replace the files could not
            // pass the reads below.
            std::ofstream(icon) << "old";
            std::ofstream(shot) << "old";
        }
        ShareImage::instance->ShareIconBtn();
        // Stepping between the two presses lets the icon share be recorded first, which the
        // indexes below depend on.
        s.game->Step(0.1);
        ShareImage::instance->ShareScreenshotBtn();
        s.game->Step(0.1);
        // Each round adds two records, the icon at 2 * round and the screenshot after it: round 0
        // fills 0 and 1, round 1 fills 2 and 3.
        ASSERT_EQ(rec.shared.size(), size_t(2 * round + 2));
        for (const auto& r : {rec.shared[size_t(2 * round)], rec.shared[size_t(2 * round + 1)]}) {
            EXPECT_EQ(r.text, ShareImage::InvitationText());
            EXPECT_EQ(r.mimeType, "image/png");
            EXPECT_TRUE(r.link.empty());
            EXPECT_TRUE(r.subject.empty());
            EXPECT_TRUE(r.showChooser);
            EXPECT_TRUE(r.chooserTitle.empty());
        }
        EXPECT_EQ(rec.shared[size_t(2 * round)].filePath, icon);
        EXPECT_EQ(rec.shared[size_t(2 * round + 1)].filePath, shot);
        const tw::Picture iconBack = tw::PngFile::Read(icon);
        ASSERT_NE(iconBack, nullptr) << "round " << round;
        EXPECT_EQ(iconBack->width, 512);
        EXPECT_TRUE(IsRgbPng(shot)) << "round " << round;
        ASSERT_NE(tw::PngFile::Read(shot), nullptr);
        EXPECT_EQ(tw::PngFile::Read(shot)->width, 1080);
    }
    s.game->Step(0.4);
    EXPECT_TRUE(SharePanelScript::instance->IsOpen());
    EXPECT_EQ(s.game->Find("P_SharePanel/Card/ShareText")["text"], ShareImage::InvitationText());
    EXPECT_TRUE(s.game->Find("P_SharePanel/Card/Preview")["active"].get<bool>());

    // The referral is a text share under the title "Share Via".
    s.game->engine().Find("Share_Script")->Get<Share_Script>()->OnAndroidTextSharingClick_UP_Share();
    s.game->Step(0.1);
    // Two rounds of two pictures make four records, so the referral is the fifth, at index 4.
    ASSERT_EQ(rec.shared.size(), 5u);
    EXPECT_EQ(rec.shared[4].mimeType, "text/plain");
    EXPECT_EQ(rec.shared[4].subject, Share_Script::kSubject);
    EXPECT_EQ(rec.shared[4].text, Share_Script::ReferralBody());
    EXPECT_EQ(rec.shared[4].chooserTitle, "Share Via");
    EXPECT_TRUE(rec.shared[4].filePath.empty());
    s.game->Step(0.4);
    // A text share has no file, so the panel does not offer to open a folder.
    EXPECT_FALSE(s.game->Find("OpenShareFolder")["active"].get<bool>());
    tw::share::ShareService::Set(nullptr);
}

// The checks fall 9.5, 10.5 and 15.5 seconds after the start, on both sides of the ten-second
// limit. Nothing may be logged before it, one line just after it, and no further line later; the
// share itself must never reach the service.
TEST(ShareFilesTest, AShareWhoseFileNeverComesGivesUpAfterTenSecondsWithOneLine) {
    ShareSession s;
    tw::share::RecordingShare rec;
    tw::share::ShareService::Set(&rec);
    const std::string missing = s.dir.str() + "/never.png";
    ShareImage::instance->StartCoroutine(ShareImage::instance->DelayedShare("text", missing));
    s.game->Step(9.5);
    EXPECT_TRUE(s.LogWith("gave up").empty());
    s.game->Step(1.0);
    EXPECT_EQ(s.LogWith("share: gave up after 10 s waiting for " + missing).size(), 1u);
    s.game->Step(5);
    EXPECT_TRUE(s.LogWith("gave up").empty());  // once only
    EXPECT_TRUE(rec.shared.empty());
    tw::share::ShareService::Set(nullptr);
}

// A stand-in for the desktop's default handler that writes down its arguments.
std::string FakeHandler(const TempDir& dir) {
    const std::string script = dir.str() + "/fake-open";
    // Writes the number of arguments and then each argument on its own line into a file named
    // after the script. One link handed over whole gives the lines "1" and the link; a link split
    // at a space would give a higher count.
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.args\"\n";
    // The handler is started as a program, so the file needs its execute permission.
    chmod(script.c_str(), 0755);
    return script;
}

std::vector<std::string> WaitForArgs(const std::string& script) {
    // The handler runs as its own process; wait for what it wrote (no timing is tested).
    const std::string file = script + ".args";
    // Waits up to about ten seconds. If the file never appears, the result is an empty list and
    // the caller's comparison fails.
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file before the commands write into it, so its existence does not yet
    // mean that the lines are there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Removed so that the next call waits for its own output and does not read this one again.
    fs::remove(file);
    return lines;
}

TEST(DesktopShareTest, LinksGoToTheHandlerAsOneArgumentWithoutAShell) {
    ShareSession s;
    tw::share::DesktopShare desktop;
    desktop.opener = FakeHandler(s.dir);
    tw::share::ShareService::Set(&desktop);

    ShareImage::instance->Btn_SendEmail();
    EXPECT_EQ(WaitForArgs(desktop.opener), (std::vector<std::string>{"1", ShareImage::FeedbackLink()}));
    // No store app on a desktop: the rating opens the store's web page of the app.
    ShareImage::instance->RateAppBtn();
    EXPECT_EQ(WaitForArgs(desktop.opener), (std::vector<std::string>{"1", std::string(kStore) + kAppId}));

    // A shell would split this at the space, end the command at the semicolon and run the touch.
    // The handler has to receive it as one unchanged argument, and no "pwned" file may appear.
    const std::string tricky = "https://x.example/a b;touch " + s.dir.str() + "/pwned $(id)";
    EXPECT_TRUE(desktop.OpenUrl(tricky));
    EXPECT_EQ(WaitForArgs(desktop.opener), (std::vector<std::string>{"1", tricky}));
    EXPECT_FALSE(fs::exists(s.dir.path() / "pwned"));
    tw::share::ShareService::Set(nullptr);
}

TEST(DesktopShareTest, MissingHandlerAndUnreachableClipboardWriteOneLineAndThePanelStaysUsable) {
    ShareSession s;
    tw::share::DesktopShare desktop;
    // Nothing exists at this path, so starting the handler fails, which OpenUrl has to report by
    // returning false.
    desktop.opener = s.dir.str() + "/no-such-handler";
    tw::share::ShareService::Set(&desktop);
    desktop.SetPresenter([](const tw::share::ShareRequest& r) { SharePanelScript::instance->Present(r); });

    EXPECT_FALSE(desktop.OpenUrl(ShareImage::RateLink()));
    EXPECT_EQ(s.LogWith("could not be started").size(), 1u);

    ShareImage::instance->ShareIconBtn();
    s.game->Step(0.5);
    ASSERT_TRUE(SharePanelScript::instance->IsOpen());
    s.TapOn("CopyShareText");
    // Each failure is expected both in the log and as a message on the panel, and the panel has to
    // go on taking taps afterwards.
    EXPECT_EQ(s.LogWith("the clipboard cannot be reached").size(), 1u);  // headless: no display
    EXPECT_EQ(s.game->Find("P_SharePanel/Card/Status")["text"], "The clipboard is not available");
    s.TapOn("OpenShareFolder");
    // The same text was logged once before by OpenUrl; the count is one again because LogWith sees
    // only new lines.
    EXPECT_EQ(s.LogWith("could not be started").size(), 1u);
    EXPECT_EQ(s.game->Find("P_SharePanel/Card/Status")["text"], "No file manager found");
    s.TapOn("CloseSharePanel");
    s.game->Step(0.4);
    EXPECT_FALSE(SharePanelScript::instance->IsOpen());
    tw::share::ShareService::Set(nullptr);
}

// Each button depends on its own setting: both invitations on the store address, the rating on the
// app id and the feedback on the mail address. The second and third rows set these apart, showing
// that an invitation does not need the app id and a rating does not need the store address.
TEST(ShareButtonsTest, ButtonsWhoseSettingsAreMissingAreHidden) {
    struct Case {
        json settings;
        bool invite, rate, feedback;
    } cases[] = {
        {json::object(), false, false, false},
        {{{"store_listing_url", kStore}}, true, false, false},
        {{{"app_id", kAppId}, {"feedback_email", kMail}}, false, true, true},
        {{{"store_listing_url", kStore}, {"app_id", kAppId}, {"feedback_email", kMail}}, true, true, true},
    };
    for (const Case& c : cases) {
        // Every case gets a new directory and session, so settings from one row cannot reach the
        // next. HeadlessSession is used directly because ShareSession would write its own fixed
        // settings.
        TempDir dir;
        std::ofstream(dir.path() / "settings.json") << c.settings.dump();
        HeadlessSession game(dir.str());
        game.Step(0.3);
        EXPECT_EQ(game.Find("ShareIconBtn")["active"].get<bool>(), c.invite) << c.settings.dump();
        EXPECT_EQ(game.Find("ReferralShareBtn")["active"].get<bool>(), c.invite) << c.settings.dump();
        EXPECT_EQ(game.Find("RateAppBtn")["active"].get<bool>(), c.rate) << c.settings.dump();
        EXPECT_EQ(game.Find("Btn_SendEmail")["active"].get<bool>(), c.feedback) << c.settings.dump();
    }
}

}  // namespace

namespace {

// The result panel of a match carries the screenshot invitation.
TEST(ShareButtonsTest, TheMatchResultSharesAScreenshot) {
    ShareSession s;
    s.game->Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "computer"}});
    const json button = s.game->Find("ShareScreenshotBtn");
    // Looks at the button's own flag, where the menu tests look at "active". The match has only
    // just started, so the button is then clicked through its component and not tapped on the
    // screen.
    EXPECT_TRUE(button["activeSelf"].get<bool>());
    tw::GameObject* o = s.game->engine().Find("ShareScreenshotBtn");
    ASSERT_NE(o, nullptr);
    o->Get<tw::UiButton>()->Click();
    s.game->Step(0.5);
    ASSERT_NE(SharePanelScript::instance, nullptr);
    EXPECT_TRUE(SharePanelScript::instance->IsOpen());
    // The panel has to hold the request for the screenshot's path, and the file there has to be a
    // real RGB picture.
    EXPECT_EQ(SharePanelScript::instance->shown().filePath, ShareImage::ScreenshotFilePath());
    EXPECT_TRUE(IsRgbPng(ShareImage::ScreenshotFilePath()));
    // The counterpart of the text share: this request has a file, so the panel offers its folder.
    EXPECT_TRUE(s.game->Find("OpenShareFolder")["active"].get<bool>());
}

}  // namespace

namespace {

// The switch shows "On" before anything is stored, so a player who never touched it has no saved
// choice. The first click stores 0 and the second stores 1; it does not remove the entry, so a
// deliberate "On" remains different from the default.
TEST(ShareButtonsTest, TheWinChancesSwitchStoresThePlayersChoice) {
    ShareSession s;
    tw::GameObject* b = s.game->engine().Find("Btn_WinChances");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s.game->Find("Btn_WinChances/State")["text"], "On");  // free modes: on until chosen
    EXPECT_FALSE(s.game->Prefs().contains("WIN_CHANCES"));
    b->Get<tw::UiButton>()->Click();
    EXPECT_EQ(s.game->Prefs()["WIN_CHANCES"], 0);
    EXPECT_EQ(s.game->Find("Btn_WinChances/State")["text"], "Off");
    b->Get<tw::UiButton>()->Click();
    EXPECT_EQ(s.game->Prefs()["WIN_CHANCES"], 1);
    EXPECT_EQ(s.game->Find("Btn_WinChances/State")["text"], "On");
}

}  // namespace
