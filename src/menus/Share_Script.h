#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

// The referral invitation: a text share carrying the player's referral code.
class Share_Script : public tw::Component {
public:
    std::string subject_UP;
    std::string body_UP;

    void OnAndroidTextSharingClick_UP_Share();
    tw::Routine ShareAndroidText_UP_Share();

    static constexpr const char* kSubject = "This is awesome Board Game: Pawnhaven ";
    // The body around the store address and GLOBALS.refCode.
    static std::string ReferralBody();
};
