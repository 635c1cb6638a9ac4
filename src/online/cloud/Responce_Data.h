#pragma once
#include <string_view>
#include <vector>

#include "online/cloud/UserClass.h"

// A listing of the cloud database: every record under "gameData".
struct Responce_Data {
    using GameData = UserClass;
    std::vector<GameData> gameData;

    // Entries that are not records (or have no valid balance) are left out.
    static Responce_Data FromJson(std::string_view text);
};
