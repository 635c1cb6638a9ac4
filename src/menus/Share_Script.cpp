/*
 * Sends the player's referral invitation as a text share. The click handler fills the subject and
 * body fields, then starts a coroutine that hands them to the current share service.
 */
#include "menus/Share_Script.h"

#include "menus/ShareImage.h"
#include "online/share/ShareService.h"
#include "services/GLOBALS.h"

std::string Share_Script::ReferralBody() {
    return "This is awesome Board Game: Tumblewick \n\nDownload Pawnhaven Game from: " + ShareImage::StoreAddress() +
           "\n you can use this reffer code = " + GLOBALS::refCode + " to get coin bonus in Pawnhaven";
}

void Share_Script::OnAndroidTextSharingClick_UP_Share() {
    subject_UP = kSubject;
    body_UP = ReferralBody();
    StartCoroutine(ShareAndroidText_UP_Share());
}

tw::Routine Share_Script::ShareAndroidText_UP_Share() {
    // The fields are read only after this wait, so they must stay unchanged until the frame ends.
    co_await tw::EndOfFrame();
    tw::share::ShareRequest r;
    r.mimeType = "text/plain";
    r.subject = subject_UP;
    r.text = body_UP;
    r.showChooser = true;
    r.chooserTitle = "Share Via";
    tw::share::ShareService::Current().Share(r);
}
