#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct UserClassRead;

// One player's cloud score record, addressed by the Facebook id. Encoded as a
// JSON object with its keys in declaration order.
struct UserClass {
    std::string fb_Userid;
    std::string user_name;
    std::string Firbase_token_id;
    std::string image_url;
    std::string logintime;
    int32_t score = 0;
    int32_t coin = 0;

    // The JSON text of the record, keys in the order above.
    std::string ToJson() const;

    // Decodes a database reply. JSON null is a record that does not exist yet.
    // The balance must be a whole number of zero or more; one above the stored
    // 32-bit range is held at its top. Other fields of the wrong kind read as
    // empty (texts) or 0 (score).
    static struct UserClassRead FromJson(std::string_view text);
};

// What a read of a record gave.
struct UserClassRead {
    enum class Kind { Record, Missing, Invalid };
    Kind kind = Kind::Invalid;
    UserClass record;      // Kind::Record
    std::string problem;   // Kind::Invalid: one line saying what is wrong
};
