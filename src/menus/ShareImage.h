#pragma once
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Routine.h"

// The menu's ways out of the app: an invitation with a picture (the app icon or a
// screenshot), the store page to rate the app, and a feedback mail. What the outside
// apps receive is fixed here; the share layer (online/share) delivers it.
class ShareImage : public tw::Component {
public:
    static ShareImage* instance;

    tw::Picture iconShare;                  // the picture shared with the invitation
    std::string shareMessage = "Share Via:";

    // How long DelayedShare waits for its file before it gives up (real seconds).
    static constexpr double kFileWaitSeconds = 10.0;
    static constexpr double kFilePollSeconds = 0.05;

    void Awake() override;
    void OnDestroy() override;

    void ShareIconBtn();
    void ShareScreenshotBtn();
    void RateAppBtn();
    void Btn_SendEmail();

    tw::Routine CaptureScreenShot();
    tw::Routine DelayedShare(std::string shareMessagetext, std::string screenShotPath);

    // Form-field escaping, then every "+" as "%20": only spaces end up as "%20".
    static std::string MyEscapeURL(std::string_view url);

    // The texts and links, from the settings of this run.
    static std::string InvitationText();
    static std::string StoreAddress();       // the store's web page of the app, ending in its identifier
    static std::string RateLink();           // "market://details?id=" + identifier
    static std::string FeedbackLink();       // "mailto:" + address + escaped subject and body
    static constexpr const char* kFeedbackSubject = "Feedback-Please send your valuable feedback!";
    static constexpr const char* kFeedbackBody = "Hello, Tumblewick !";

    // The files written by the two invitations.
    static std::string IconFilePath();        // persistent data directory + "/screenshot.png"
    static std::string ScreenshotFilePath();  // "screenshot.png" in the temporary cache directory

    // Which operations this run can offer: those whose settings are missing are hidden.
    static bool CanInvite();    // the store address
    static bool CanRate();      // the app identifier
    static bool CanFeedback();  // the feedback address
};
