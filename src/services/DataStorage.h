#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The wallet and the player's name in the stored preferences, with their defaults.
class DataStorage {
public:
    // Stored "coins", or 1000 when nothing is stored yet; never below zero.
    static int32_t GetCoins();
    // Stores the wallet (a negative value is stored as 0, see Wallet); for a
    // Facebook player also rewrites the cloud copy. Changes of a balance go
    // through Wallet, which never wraps.
    static void SetCoin(int32_t coin);
    // Stored "User_Name_String", or "Guest" and a fresh number 1..998 when none is stored.
    static std::string GetName();
    static void SetName(const std::string& name);

    // The cloud score writer (fb id, name, push token, coins); set by the online layer.
    static std::function<void(const std::string&, const std::string&, const std::string&, int32_t)> cloudWriter;
};
