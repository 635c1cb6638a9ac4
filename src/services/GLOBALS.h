#pragma once
#include <cstdint>
#include <string>

// Process-wide values shared between scenes; empty at every launch, never saved.
struct GLOBALS {
    static std::string userName;
    static std::string bot1Name;
    static std::string bot2Name;
    static std::string bot3Name;
    static std::string email;
    static int32_t coins;
    static std::string authToken;
    static int32_t spinCount;
    static int32_t rewardedAmount;
    static int32_t betAmount;
    static std::string refCode;
    static std::string refCodeReward;
    static std::string fb_Userid;
    static std::string Firbase_token_id;

    // Back to the launch state (a fresh process; tests).
    static void Reset();
};
