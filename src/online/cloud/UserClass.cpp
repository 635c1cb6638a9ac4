/*
 * Converts a player record to and from JSON. Writing is a plain dump, while reading checks the
 * balance strictly and the other fields leniently, because the balance can end up in the wallet.
 */
#include "online/cloud/UserClass.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "services/Wallet.h"

namespace {

std::string TextField(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string UserClass::ToJson() const {
    // The plain json type would sort the keys; ordered_json keeps them as inserted.
    nlohmann::ordered_json j;
    j["fb_Userid"] = fb_Userid;
    j["user_name"] = user_name;
    j["Firbase_token_id"] = Firbase_token_id;
    j["image_url"] = image_url;
    j["logintime"] = logintime;
    j["score"] = score;
    j["coin"] = coin;
    // Invalid UTF-8, say in a player's name, becomes the replacement character. The default
    // handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

UserClassRead UserClass::FromJson(std::string_view text) {
    UserClassRead out;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        out.problem = "the cloud record is not JSON";
        return out;
    }
    if (doc.is_null()) {
        out.kind = UserClassRead::Kind::Missing;
        return out;
    }
    if (!doc.is_object()) {
        out.problem = "the cloud record is not a JSON object";
        return out;
    }
    auto coin = doc.find("coin");
    if (coin == doc.end()) {
        out.problem = "the cloud record has no \"coin\"";
        return out;
    }
    // 5.0 and "5" are both refused here, as neither is stored as an integer.
    if (!coin->is_number_integer()) {
        out.problem = "the cloud record's \"coin\" is not a whole number";
        return out;
    }
    // Unsigned values above the signed range and negative ones are told apart first.
    const int64_t v = coin->is_number_unsigned()
                          ? int64_t(std::min<uint64_t>(coin->get<uint64_t>(), uint64_t(std::numeric_limits<int64_t>::max())))
                          : coin->get<int64_t>();
    // A huge unsigned value cannot land here, since it was capped at the top of int64_t before the
    // cast.
    if (v < 0) {
        out.problem = "the cloud record's \"coin\" is negative (" + std::to_string(v) + ")";
        return out;
    }
    out.record.coin = tw::Wallet::Clamp(v, "cloud balance");
    out.record.fb_Userid = TextField(doc, "fb_Userid");
    out.record.user_name = TextField(doc, "user_name");
    out.record.Firbase_token_id = TextField(doc, "Firbase_token_id");
    out.record.image_url = TextField(doc, "image_url");
    out.record.logintime = TextField(doc, "logintime");
    if (auto s = doc.find("score"); s != doc.end() && s->is_number_integer()) {
        // Capped before the cast, so 3000000000 gives 2147483647, not a wrapped number.
        const int64_t sv = s->is_number_unsigned() ? int64_t(std::min<uint64_t>(s->get<uint64_t>(), INT32_MAX)) : s->get<int64_t>();
        out.record.score = int32_t(std::clamp<int64_t>(sv, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    // Set last: each early return above leaves the kind at its default, Invalid, or at Missing.
    out.kind = UserClassRead::Kind::Record;
    return out;
}
