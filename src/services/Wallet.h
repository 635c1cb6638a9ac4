#pragma once
#include <cstdint>
#include <string_view>

namespace tw {

// Coin arithmetic of the wallet. Every change to a coin balance (bets,
// payouts, wheel and video rewards, referral bonus, a balance read from the
// cloud) goes through here, so a balance never wraps and never goes below
// zero: results are held within [0, kMax], kMax being the top of the stored
// 32-bit range. A result that had to be held writes one log line naming
// `what` (for example "bet" or "payout"), the balance, the change and the
// value kept. The operations on plain balances store nothing; Credit is the
// one that also stores. Main thread only.
class Wallet {
public:
    static constexpr int32_t kMax = INT32_MAX;

    // `value` held within [0, kMax] (a balance decoded from outside, a stored
    // value of an older build).
    static int32_t Clamp(int64_t value, std::string_view what);
    // balance + change, held within [0, kMax]; `change` may be negative.
    static int32_t Add(int64_t balance, int64_t change, std::string_view what);
    // balance - amount, held within [0, kMax].
    static int32_t Subtract(int64_t balance, int64_t amount, std::string_view what);

    // GLOBALS::coins = Add(GLOBALS::coins, change, what), then stores it with
    // DataStorage::SetCoin (which also rewrites the cloud copy for a Facebook
    // player). Returns the new balance.
    static int32_t Credit(int64_t change, std::string_view what);
};

}  // namespace tw
