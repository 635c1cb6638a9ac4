#pragma once
// A real headless app brought to the menu scene, with helpers that go through the
// driver's taps and keys like a player would.
#include <gtest/gtest.h>

#include <string>

#include "menus/BoardSelectionScript.h"
#include "support/HeadlessSession.h"

namespace menu_test {

using testing_support::json;

class MenuSession : public testing_support::HeadlessSession {
public:
    explicit MenuSession(uint64_t seed = 1, int width = 1080, int height = 1920)
        : HeadlessSession("", seed, width, height) {
        // Static first-time flags live for a run of the app; every session is a fresh run.
        BoardSelectionScript::ResetRunState();
        Step(0.2);  // the start-up scene hands over to the menu after 0.1 s
    }

    // Taps an object by name or path and expects the tap to land on it.
    void TapOn(const std::string& path) {
        const json r = Tap(path);
        const std::string leaf = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(r.value("hit", json()).is_string() ? r["hit"].get<std::string>() : std::string("<nothing>"), leaf)
            << "tap on " << path;
    }
    // Taps, then lets the standard 0.3 s panel animations finish.
    void TapAndSettle(const std::string& path) {
        TapOn(path);
        Step(0.35);
    }

    float ScaleOf(const std::string& path) { return Find(path)["scale"][0].get<float>(); }
    bool Active(const std::string& path) { return Find(path)["active"].get<bool>(); }
    std::string TextOf(const std::string& path) { return Find(path)["text"].get<std::string>(); }
    void Type(const std::string& field, const std::string& text) {
        Send({{"cmd", "type"}, {"name", field}, {"text", text}});
    }
    void Erase(const std::string& field, int count) { Send({{"cmd", "erase"}, {"name", field}, {"count", count}}); }
    void Replace(const std::string& field, const std::string& text) {
        Erase(field, 400);
        if (!text.empty()) Type(field, text);
    }
    void BackKey(double seconds = 1.0 / 60.0) { Send({{"cmd", "key"}, {"key", "back"}, {"seconds", seconds}}); }
    void MenuCall(const std::string& op) { Send({{"cmd", "menu_call"}, {"op", op}}); }
    bool Flag(const std::string& name) { return Globals()[name].get<bool>(); }

    // From the first start: the sign-in screen opens 1.5 s after the menu starts.
    void SignInAsGuest(const std::string& name = "") {
        Step(1.5);
        TapAndSettle("Name_Edit_Pressed");
        if (!name.empty()) Replace("Enter_Name_Field", name);
        TapAndSettle("Enter_Name_Function");
    }
};

}  // namespace menu_test
