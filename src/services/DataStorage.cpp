#include "services/DataStorage.h"

#include <algorithm>

#include "services/AccountEvents.h"
#include "services/GLOBALS.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/Services.h"
#include "services/Wallet.h"

std::function<void(const std::string&, const std::string&, const std::string&, int32_t)> DataStorage::cloudWriter;

// A negative balance can only come from an older build that let the wallet
// wrap; it reads as an empty wallet (and is logged) rather than as a debt.
int32_t DataStorage::GetCoins() { return tw::Wallet::Clamp(tw::Prefs::GetInt("coins", 1000), "stored wallet"); }

void DataStorage::SetCoin(int32_t coin) {
    coin = tw::Wallet::Clamp(coin, "stored wallet");
    // The balance before, read without the clamp's log line (the write below is what counts).
    const int64_t before = std::max(0, tw::Prefs::GetInt("coins", 1000));
    tw::Prefs::SetInt("coins", coin);
    tw::AccountEvents::WalletChanged(before, coin);
    if (tw::Prefs::GetInt("FBLogin") == 1) {
        if (cloudWriter)
            cloudWriter(tw::Prefs::GetString("fb_Userid"), tw::Prefs::GetString("User_Name_String"),
                        GLOBALS::Firbase_token_id, coin);
        else
            tw::Log::Write("cloud score copy is not available; the wallet is kept on this device only");
    }
}

std::string DataStorage::GetName() {
    if (tw::Prefs::HasKey("User_Name_String")) return tw::Prefs::GetString("User_Name_String");
    // A new number on every call, as long as no name is stored.
    const int n = tw::Engine::Exists() ? tw::Engine::Get().random.Range(1, 999) : 1;
    return "Guest" + std::to_string(n);
}

void DataStorage::SetName(const std::string& name) { tw::Prefs::SetString("User_Name_String", name); }
