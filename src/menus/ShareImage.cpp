/*
 * Builds the invitation, rating and feedback content from the run's settings and hands it to the
 * share service. Both invitations first write a PNG, then start DelayedShare, which polls until
 * the file exists and sends the request. Rating and feedback just open a link. The Can functions
 * test the same settings that the texts and links are built from.
 */
#include "menus/ShareImage.h"

#include <filesystem>
#include <system_error>

#include "match/SoundHandler.h"
#include "online/share/ShareService.h"
#include "platform/Log.h"
#include "platform/PngFile.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/UrlEscape.h"

namespace fs = std::filesystem;
using tw::share::ShareEnvironment;
using tw::share::ShareRequest;
using tw::share::ShareService;

ShareImage* ShareImage::instance = nullptr;

namespace {

// A missing settings provider and an unset value both come back as an empty string, which the Can
// functions read as not available.
std::string SettingOr(tw::Setting key) {
    if (!tw::Services::settings) return {};
    return tw::Services::settings->Get(key).value_or("");
}

}  // namespace

void ShareImage::Awake() { instance = this; }

void ShareImage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string ShareImage::MyEscapeURL(std::string_view url) {
    // The transfer library already writes a space as "%20" and a plus sign as "%2B";
    // the replacement keeps the rule true for any escaping that writes "+".
    std::string escaped = tw::UrlEscape(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

std::string ShareImage::StoreAddress() {
    std::string url = SettingOr(tw::Setting::StoreListingUrl);
    const std::string id = SettingOr(tw::Setting::AppIdentifier);
    // Without this an unset address would turn into the bare identifier.
    if (url.empty()) return url;
    // A listing address given without the identifier gets it appended.
    if (!id.empty() && (url.size() < id.size() || url.compare(url.size() - id.size(), id.size(), id) != 0)) url += id;
    return url;
}

std::string ShareImage::InvitationText() {
    return "Your friend has asked you to play Tumblewick  \n \U0001F3AEGames with so much fun & excitement. Download From: " +
           StoreAddress();
}

std::string ShareImage::RateLink() { return "market://details?id=" + SettingOr(tw::Setting::AppIdentifier); }

std::string ShareImage::FeedbackLink() {
    // Both texts are escaped so that a space or an "&" in them cannot break the link or start
    // another field.
    return "mailto:" + SettingOr(tw::Setting::FeedbackEmail) + "?subject=" + MyEscapeURL(kFeedbackSubject) +
           "&body=" + MyEscapeURL(kFeedbackBody);
}

std::string ShareImage::IconFilePath() { return ShareEnvironment::persistentDataPath().string() + "/screenshot.png"; }

std::string ShareImage::ScreenshotFilePath() { return (ShareEnvironment::temporaryCachePath() / "screenshot.png").string(); }

bool ShareImage::CanInvite() { return !SettingOr(tw::Setting::StoreListingUrl).empty(); }
bool ShareImage::CanRate() { return !SettingOr(tw::Setting::AppIdentifier).empty(); }
bool ShareImage::CanFeedback() { return !SettingOr(tw::Setting::FeedbackEmail).empty(); }

void ShareImage::ShareIconBtn() {
    shareMessage = InvitationText();
    const std::string path = IconFilePath();
    std::error_code ec;
    // The old icon goes first because DelayedShare takes the file's existence as the sign that it
    // is ready. The error code overloads report a failure without throwing.
    if (fs::exists(path, ec)) fs::remove(path, ec);
    std::string error;
    if (!iconShare || !tw::PngFile::Write(*iconShare, path, /*withAlpha=*/true, &error))
        tw::Log::Write("share: the icon could not be written to " + path + (error.empty() ? "" : ": " + error));
    StartCoroutine(DelayedShare(shareMessage, path));
}

void ShareImage::ShareScreenshotBtn() { StartCoroutine(CaptureScreenShot()); }

tw::Routine ShareImage::CaptureScreenShot() {
    shareMessage = InvitationText();
    // The capture waits for the end of the frame, and the message is built before that wait.
    co_await tw::EndOfFrame();
    const std::string path = ScreenshotFilePath();
    std::error_code ec;
    fs::create_directories(ShareEnvironment::temporaryCachePath(), ec);
    // The capture comes as a full-colour PNG; the shared file is 24-bit colour.
    const std::string raw = path + ".capture";
    std::string error;
    if (ShareEnvironment::CaptureScreen(raw, error) && tw::PngFile::RewriteWithoutAlpha(raw, path, &error)) {
        fs::remove(raw, ec);
    } else {
        fs::remove(raw, ec);
        tw::Log::Write("share: the screenshot could not be written to " + path + ": " + error);
    }
    StartCoroutine(DelayedShare(shareMessage, path));
}

// The strings are taken by value because the routine outlives the call that starts it; references
// could dangle after the first wait.
tw::Routine ShareImage::DelayedShare(std::string shareMessagetext, std::string screenShotPath) {
    // Waiting for ever on a file that never comes would leave the share silently
    // pending; after kFileWaitSeconds of real time the share is dropped.
    double waited = 0;
    std::error_code ec;
    // An error while checking also gives false, so it counts as not there yet and is tried again.
    while (!fs::exists(screenShotPath, ec)) {
        if (waited >= kFileWaitSeconds) {
            tw::Log::Write("share: gave up after 10 s waiting for " + screenShotPath);
            co_return;
        }
        co_await tw::WaitForSecondsRealtime(kFilePollSeconds);
        // Counts the requested waits, not measured time: at 0.05 s a step, the 10 s limit is
        // reached after about 200 polls.
        waited += kFilePollSeconds;
    }
    ShareRequest r;
    r.text = std::move(shareMessagetext);
    r.filePath = screenShotPath;
    r.mimeType = "image/png";
    r.showChooser = true;
    // Read only after the wait, when the file exists.
    r.preview = tw::PngFile::Read(screenShotPath);
    ShareService::Current().Share(r);
}

void ShareImage::RateAppBtn() { ShareService::Current().OpenUrl(RateLink()); }

void ShareImage::Btn_SendEmail() { ShareService::Current().OpenUrl(FeedbackLink()); }
