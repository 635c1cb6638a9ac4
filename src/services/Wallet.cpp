/*
 * Each balance is worked out in 64 bits and then passed through one range check, Hold, which
 * returns it unchanged or logs and returns the nearer end. Credit runs the same sum on the global
 * balance, then stores it, in that order, so the stored value is the held one.
 */
#include "services/Wallet.h"

#include <string>

#include "platform/Log.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"

namespace tw {

namespace {

// `exact` is the true result, or the int64 end it overflowed towards.
int32_t Hold(int64_t exact, std::string_view what, const std::string& sum) {
    if (exact >= 0 && exact <= Wallet::kMax) return int32_t(exact);
    const int32_t kept = exact < 0 ? 0 : Wallet::kMax;
    Log::Write("wallet: " + std::string(what) + " " + sum + " is out of range; the balance is held at " +
               std::to_string(kept));
    return kept;
}

}  // namespace

int32_t Wallet::Clamp(int64_t value, std::string_view what) {
    return Hold(value, what, "balance " + std::to_string(value));
}

int32_t Wallet::Add(int64_t balance, int64_t change, std::string_view what) {
    int64_t exact = 0;
    // Addition overflows only when both operands have the same sign, so the sign of change gives
    // the direction; the wrapped sum left in exact would not.
    if (__builtin_add_overflow(balance, change, &exact)) exact = change > 0 ? INT64_MAX : INT64_MIN;
    return Hold(exact, what, std::to_string(balance) + " + " + std::to_string(change));
}

int32_t Wallet::Subtract(int64_t balance, int64_t amount, std::string_view what) {
    int64_t exact = 0;
    if (__builtin_sub_overflow(balance, amount, &exact)) exact = amount < 0 ? INT64_MAX : INT64_MIN;
    return Hold(exact, what, std::to_string(balance) + " - " + std::to_string(amount));
}

int32_t Wallet::Credit(int64_t change, std::string_view what) {
    GLOBALS::coins = Add(GLOBALS::coins, change, what);
    DataStorage::SetCoin(GLOBALS::coins);
    return GLOBALS::coins;
}

}  // namespace tw
