/*
 * Storage for the shared values, and the one function that puts them back to their launch state.
 */
#include "services/GLOBALS.h"

std::string GLOBALS::userName;
std::string GLOBALS::bot1Name;
std::string GLOBALS::bot2Name;
std::string GLOBALS::bot3Name;
std::string GLOBALS::email;
int32_t GLOBALS::coins = 0;
std::string GLOBALS::authToken;
int32_t GLOBALS::spinCount = 0;
int32_t GLOBALS::rewardedAmount = 0;
int32_t GLOBALS::betAmount = 0;
std::string GLOBALS::refCode;
std::string GLOBALS::refCodeReward;
std::string GLOBALS::fb_Userid;
std::string GLOBALS::Firbase_token_id;

// Nothing ties this list to the definitions above: a new field needs its own line here, or its old
// value survives a reset.
void GLOBALS::Reset() {
    userName.clear();
    bot1Name.clear();
    bot2Name.clear();
    bot3Name.clear();
    email.clear();
    coins = 0;
    authToken.clear();
    spinCount = 0;
    rewardedAmount = 0;
    betAmount = 0;
    refCode.clear();
    refCodeReward.clear();
    fb_Userid.clear();
    Firbase_token_id.clear();
}
