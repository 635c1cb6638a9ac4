// The wallet never wraps and never goes below zero, whichever operation
// changes it, and says so in one log line when it has to hold a balance.
#include <climits>

#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/PreferencesStore.h"
#include "services/Services.h"
#include "services/Wallet.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

// The largest balance that fits the stored 32-bit value; the limit itself is allowed and does not
// count as clamped.
constexpr int32_t kTop = INT32_MAX;

TEST(Wallet, EveryOperationHoldsTheBalanceWithinTheStoredRange) {
    enum class Op { Add, Subtract, Clamp };
    struct Case {
        const char* what;
        Op op;
        // Both are 64 bits wide so that a case can start outside the stored range; change is not
        // used by Clamp. For example, 2147483000 plus 2000 is 2147485000, which is 1353 past the
        // top and is held at 2147483647.
        int64_t balance, change;
        int32_t expected;
        bool clamped;
    } cases[] = {
        {"payout within range", Op::Add, 1000, 2000, 3000, false},
        {"payout to the very top", Op::Add, kTop - 2000, 2000, kTop, false},
        {"payout past the top", Op::Add, 2147483000, 2000, kTop, true},
        {"payout on a full wallet", Op::Add, kTop, 1, kTop, true},
        {"negative change below zero", Op::Add, 100, -101, 0, true},
        {"64-bit extremes do not overflow", Op::Add, INT64_MAX, INT64_MAX, kTop, true},
        {"64-bit extremes below", Op::Add, INT64_MIN, INT64_MIN, 0, true},
        {"bet within range", Op::Subtract, 5000, 1000, 4000, false},
        {"bet to exactly zero", Op::Subtract, 1000, 1000, 0, false},
        {"bet below zero", Op::Subtract, 999, 1000, 0, true},
        {"negative bet past the top", Op::Subtract, kTop, -1, kTop, true},
        {"subtracting the 64-bit minimum", Op::Subtract, 0, INT64_MIN, kTop, true},
        {"subtracting from the 64-bit minimum", Op::Subtract, INT64_MIN, 1, 0, true},
        {"a wrapped balance of an older build", Op::Clamp, -2147481296, 0, 0, true},
        {"a balance from outside past the top", Op::Clamp, int64_t(kTop) + 1, 0, kTop, true},
        {"a balance in range", Op::Clamp, 12345, 0, 12345, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case drops earlier lines, so the count below belongs to this
        // operation alone.
        LogCapture log;
        const int32_t got = c.op == Op::Add        ? Wallet::Add(c.balance, c.change, "payout")
                            : c.op == Op::Subtract ? Wallet::Subtract(c.balance, c.change, "bet")
                                                   : Wallet::Clamp(c.balance, "cloud wallet");
        EXPECT_EQ(got, c.expected);
        const auto& lines = log.All();
        // Has to be an ASSERT: it leaves the test before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), c.clamped ? 1u : 0u);
        if (c.clamped) {
            EXPECT_EQ(lines[0].rfind("wallet: ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find("held at " + std::to_string(c.expected)), std::string::npos) << lines[0];
        }
    }
}

// Credit and the stored wallet, on a real preferences file.
class WalletStore : public testing::Test {
protected:
    void SetUp() override {
        // If opening fails, the ASSERT leaves SetUp before the global pointer is set, and the test
        // body is not run.
        ASSERT_TRUE(prefs_.Open(dir_.path(), CredentialStore::Mode::FileOnly));
        Services::prefs = &prefs_;
        GLOBALS::Reset();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the global pointer never refers to a
        // dead store.
        Services::prefs = nullptr;
        GLOBALS::Reset();
    }
    // Declared before prefs_ so that it is destroyed after it; the directory is removed only once
    // the store is gone.
    TempDir dir_;
    PreferencesStore prefs_;
};

TEST_F(WalletStore, CreditStoresTheHeldBalance) {
    struct Case {
        int32_t before;
        int64_t change;
        int32_t after;
    } cases[] = {{1000, 500, 1500}, {2147482000, 2000, kTop}, {300, -1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.change));
        // Only the balance in memory is set up here; the checks below then expect the same held
        // result as return value, in memory and in the store. In the second case 2147484000 would
        // be 353 past the top.
        GLOBALS::coins = c.before;
        EXPECT_EQ(Wallet::Credit(c.change, "payout"), c.after);
        EXPECT_EQ(GLOBALS::coins, c.after);
        EXPECT_EQ(prefs_.GetInt("coins"), c.after);
    }
}

TEST_F(WalletStore, ANegativeStoredWalletReadsAndStoresAsEmpty) {
    LogCapture log;
    // Written straight to the store to get past the wallet's own limits. The number is what
    // 2147486000 becomes when it wraps in 32 bits.
    prefs_.SetInt("coins", -2147481296);  // what the wrapping payout of an older build left
    EXPECT_EQ(DataStorage::GetCoins(), 0);
    DataStorage::SetCoin(-5);
    EXPECT_EQ(prefs_.GetInt("coins", 1), 0);
    // One line for the negative balance read and one for the -5 that was to be stored.
    EXPECT_EQ(log.CountContaining("wallet: stored wallet"), 2u);
}

}  // namespace
}  // namespace tw::test
