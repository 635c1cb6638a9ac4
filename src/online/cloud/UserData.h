#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

// A self-test of the separate test database: writes a fixed sample record,
// reads it back and lists the database. Kept for diagnosis; no scene holds it.
class UserData : public tw::Component {
public:
    // The sample record's layout (an integer id, a device id, a score).
    struct userClass {
        int64_t fb_Userid = 0;
        std::string user_name, token_id, image_url, logintime, device_id;
        int32_t score = 0;
        int32_t coin = 0;
        std::string ToJson() const;
    };
    static userClass Sample();

    userClass userclass;

    void Start() override;

private:
    tw::Routine Run(std::string base);
};
