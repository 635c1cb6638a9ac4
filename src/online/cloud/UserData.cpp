/*
 * Exercises a test database with a write, a read and a listing, one after the other. Start checks
 * the setting and launches Run as a coroutine, which waits for each request before it sends the
 * next; results show up in the log and in `userclass`.
 */
#include "online/cloud/UserData.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/WebRequest.h"

std::string UserData::userClass::ToJson() const {
    nlohmann::ordered_json j;
    j["fb_Userid"] = fb_Userid;
    j["user_name"] = user_name;
    j["token_id"] = token_id;
    j["image_url"] = image_url;
    j["logintime"] = logintime;
    j["device_id"] = device_id;
    j["score"] = score;
    j["coin"] = coin;
    return j.dump();
}

UserData::userClass UserData::Sample() {
    userClass u;
    u.fb_Userid = 1212121;
    u.user_name = "Sample Player";
    u.token_id = "token";
    u.image_url = "imageurl";
    u.logintime = "logintime";
    u.device_id = "deviceid";
    u.score = 93;
    u.coin = 93;
    return u;
}

void UserData::Start() {
    auto base = tw::Services::settings ? tw::Services::settings->Require(tw::Setting::TestDatabaseUrl, "database self-test")
                                       : std::nullopt;
    if (!base) return;
    // Run appends file names straight to the base, so the slash must be there.
    if (base->back() != '/') *base += '/';
    StartCoroutine(Run(*base));
}

// The base is taken by value because the coroutine goes on after Start's own string is gone.
tw::Routine UserData::Run(std::string base) {
    // The key in the address is the same number as the sample's fb_Userid.
    auto put = tw::WebRequest::Send({"PUT", base + "1212121.json", {{"Content-Type", "application/json"}}, Sample().ToJson(), std::chrono::seconds(30)});
    co_await tw::WaitFor(put->done);
    put->Dispose();

    auto get = tw::WebRequest::Send({"GET", base + "1212121.json", {}, "", std::chrono::seconds(30)});
    co_await tw::WaitFor(get->done);
    if (get->response.ok()) {
        const auto j = nlohmann::json::parse(get->response.text, nullptr, false);
        if (j.is_object()) {
            // Only the name comes from the reply; the other fields are filled from the sample.
            userclass = Sample();
            if (auto n = j.find("user_name"); n != j.end() && n->is_string()) userclass.user_name = n->get<std::string>();
            tw::Log::Write("userdata" + userclass.user_name);
        }
    }
    get->Dispose();

    // With no name before it, ".json" addresses the database root.
    auto list = tw::WebRequest::Send({"GET", base + ".json", {}, "", std::chrono::seconds(30)});
    co_await tw::WaitFor(list->done);
    if (list->response.ok()) {
        tw::Log::Write("userdata" + list->response.text);
        // This counts the bytes of the reply, not its records.
        tw::Log::Write("responce.Data.Length" + std::to_string(list->response.bytes.size()));
    }
    list->Dispose();
}
