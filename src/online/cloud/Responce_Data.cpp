/*
 * Extracts player records from a database listing, leaving validation of each entry to
 * UserClass::FromJson.
 */
#include "online/cloud/Responce_Data.h"

#include <nlohmann/json.hpp>

Responce_Data Responce_Data::FromJson(std::string_view text) {
    Responce_Data out;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return out;
    auto list = doc.find("gameData");
    if (list == doc.end() || !list->is_array()) return out;
    for (const auto& item : *list) {
        // Each entry is written back to text because the record decoder takes text, not a parsed
        // value.
        UserClassRead r = UserClass::FromJson(item.dump());
        if (r.kind == UserClassRead::Kind::Record) out.gameData.push_back(std::move(r.record));
    }
    return out;
}
