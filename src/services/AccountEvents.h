#pragma once
#include <cstdint>
#include <functional>

namespace tw {

// Events of the wallet and of play that the account mirror passes on to the
// account server. The lower layers raise them; the account client (higher up)
// sets the listeners. Nothing listens when no account is signed in.
struct AccountEvents {
    // The stored wallet went from `before` to `after`.
    static std::function<void(int64_t before, int64_t after)> walletChanged;
    // A match has ended (its result is shown).
    static std::function<void()> matchEnded;
    // The prize wheel has been spun.
    static std::function<void()> wheelSpun;

    static void WalletChanged(int64_t before, int64_t after) {
        if (walletChanged && before != after) walletChanged(before, after);
    }
    static void MatchEnded() {
        if (matchEnded) matchEnded();
    }
    static void WheelSpun() {
        if (wheelSpun) wheelSpun();
    }
};

}  // namespace tw
