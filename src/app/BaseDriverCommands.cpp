// The headless driver's general commands: time, scenes, objects, taps, text,
// keys, stored values, globals, log, sounds, device and screenshots.
#include <climits>
#include <cmath>

#include "app/App.h"
#include "app/DriverCommands.h"
#include "services/GLOBALS.h"
#include "match/GameManager.h"
#include "platform/AudioDevice.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/PreferencesStore.h"
#include "services/Services.h"
#include "platform/Sprite.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiInput.h"
#include "platform/UiText.h"

using nlohmann::json;

namespace {

// Shared by the commands that work on a named object. A miss turns into a DriverError instead of a
// null pointer, so callers use the result without a check.
tw::GameObject* FindObject(App& app, const json& req) {
    const std::string name = DriverCommands::String(req, "name");
    tw::GameObject* o = app.engine().Find(name);
    if (!o) throw DriverError("no object named \"" + name + "\"");
    return o;
}

// What the driver may say of a field's text: a password field answers with a
// dot per character, as it is drawn, so no script or log of answers holds it.
std::string ShownText(const tw::UiInput& in) {
    if (!in.password) return in.text;
    std::string dots;
    // The text is UTF-8, and bytes of the form 10xxxxxx continue a character already counted. "é"
    // is the bytes C3 A9: C3 adds a dot, A9 adds none, so the answer shows characters, not bytes.
    for (unsigned char c : in.text)
        if ((c & 0xC0) != 0x80) dots += "\xE2\x80\xA2";
    return dots;
}

json ColorJson(tw::Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Builds the answer from the components the object has; keys of absent components are left out.
// The order of the blocks matters, because a later block overwrites a key set by an earlier one:
// an image's or sprite's colour replaces the text's under "color".
json Describe(tw::GameObject* o) {
    json j;
    j["name"] = o->name;
    j["path"] = o->Path();
    j["active"] = o->activeInHierarchy();
    j["activeSelf"] = o->activeSelf();
    j["scale"] = json::array({o->localScale.x, o->localScale.y, o->localScale.z});
    const tw::Vec3 p = o->position();
    j["position"] = json::array({p.x, p.y});
    j["local"] = json::array({o->localPosition.x, o->localPosition.y});
    j["rotation"] = json::array({o->localRotation.x, o->localRotation.y, o->localRotation.z});
    if (auto* t = o->Get<tw::UiText>()) {
        j["text"] = t->text;
        j["color"] = ColorJson(t->color);
    }
    // This has to stay after the UiText block: on an object with both components the field's own
    // text, dotted for a password, replaces what the text component put under "text".
    if (auto* in = o->Get<tw::UiInput>()) {
        j["text"] = ShownText(*in);
        if (in->password) j["password"] = true;
        if (in == tw::UiInput::Focused()) j["focused"] = true;
    }
    // A button's caption usually sits on a separate object, so the one found as "Text" is read,
    // but only when the object itself has given no text.
    if (auto* b = o->Get<tw::UiButton>()) {
        j["interactable"] = b->interactable;
        if (!j.contains("text"))
            if (auto* label = o->Find("Text"))
                if (auto* lt = label->Get<tw::UiText>()) j["text"] = lt->text;
    }
    if (auto* im = o->Get<tw::UiImage>()) {
        j["color"] = ColorJson(im->color);
        j["fill"] = im->fillAmount;
    }
    if (auto* sp = o->Get<tw::Sprite>()) {
        j["color"] = ColorJson(sp->color);
        j["order"] = sp->order;
    }
    j["children"] = o->ChildCount();
    return j;
}

// Number of frames that cover the time, rounded up: 0.02 s at 60 Hz is 1.2 frames and gives 2. The
// 1e-9 absorbs rounding error in the division, so a quotient of 6.0000000000000009 gives 6 and not
// 7.
int Frames(double seconds, double dt) { return int(std::ceil(seconds / dt - 1e-9)); }

}  // namespace

// One step covers at most an hour of game time and at most an hour's worth of
// 60 Hz frames, so a mistyped number cannot hang the session.
constexpr double kMaxStepSeconds = 3600;
// The lower bound also keeps the division by dt in "step" away from zero.
constexpr double kMinDt = 1e-4, kMaxDt = 1;
constexpr double kMaxStepFrames = kMaxStepSeconds * 60;

// The ranges of the two fields are not enough by themselves: 3600 s at a dt of 0.0001 would be 36
// million frames. The quotient is therefore checked against 216000 as well; 100 s at 0.001 is
// 100000 frames and passes.
TW_DRIVER_COMMAND("step", [](const json& req, App& app) {
    const double seconds = DriverCommands::NumberIn(req, "seconds", 0, kMaxStepSeconds);
    const double dt = DriverCommands::NumberInOr(req, "dt", 1.0 / 60.0, kMinDt, kMaxDt);
    if (seconds / dt > kMaxStepFrames)
        throw DriverError("a step runs at most " + std::to_string(int(kMaxStepFrames)) +
                          " frames (\"seconds\" / \"dt\"); split it or use a larger \"dt\"");
    app.Step(seconds, dt);
    // Both values are read after the step, so a scene change during it shows in the answer.
    return json{{"time", app.engine().clock.time}, {"scene", app.engine().activeSceneName()}};
});

TW_DRIVER_COMMAND("scene", [](const json&, App& app) { return json{{"scene", app.engine().activeSceneName()}}; });

TW_DRIVER_COMMAND("load", [](const json& req, App& app) {
    const std::string name = DriverCommands::String(req, "scene");
    // Checked before LoadScene, so a mistyped name is answered with an error and the current scene
    // stays.
    if (!tw::SceneRegistry::Find(name)) throw DriverError("no scene named \"" + name + "\"");
    app.engine().LoadScene(name);
    // The load happens at the end of a frame, as in the app.
    app.engine().Frame(1.0 / 60.0);
    return json{{"scene", app.engine().activeSceneName()}};
});

TW_DRIVER_COMMAND("find", [](const json& req, App& app) { return json{{"object", Describe(FindObject(app, req))}}; });

constexpr double kMaxCoordinate = 100000;  // pixels, well past any screen

// Taps the screen centre of a named object or a point in pixels. When a request has both, "name"
// wins and "x" and "y" are not read.
TW_DRIVER_COMMAND("tap", [](const json& req, App& app) {
    auto& e = app.engine();
    tw::Vec2 p;
    if (req.contains("name")) {
        tw::GameObject* o = FindObject(app, req);
        e.ScreenCenterOf(o, p);
    } else {
        p = {float(DriverCommands::NumberIn(req, "x", -kMaxCoordinate, kMaxCoordinate)),
             float(DriverCommands::NumberIn(req, "y", -kMaxCoordinate, kMaxCoordinate))};
    }
    // Down and up are queued at the same point before the single frame below, so the whole tap is
    // waiting when that frame runs.
    e.input.Queue({tw::PointerEvent::Type::Down, p, 0});
    e.input.Queue({tw::PointerEvent::Type::Up, p, 0});
    // Cleared before the frame so that the target of an earlier click cannot be reported as this
    // tap's hit. If it is still empty afterwards, "hit" is null.
    e.lastClickTarget.clear();
    e.Frame(1.0 / 60.0);
    json hit = e.lastClickTarget.empty() ? json(nullptr) : json(e.lastClickTarget);
    return json{{"hit", hit}, {"x", p.x}, {"y", p.y}};
});

// Adds to the text already in the field rather than replacing it, and runs no frame. The answer
// goes through ShownText, so a password comes back as dots.
TW_DRIVER_COMMAND("type", [](const json& req, App& app) {
    tw::GameObject* o = FindObject(app, req);
    auto* in = o->Get<tw::UiInput>();
    if (!in) throw DriverError("\"" + o->name + "\" is not a text field");
    in->AppendText(DriverCommands::String(req, "text"));
    return json{{"text", ShownText(*in)}};
});

TW_DRIVER_COMMAND("erase", [](const json& req, App& app) {
    tw::GameObject* o = FindObject(app, req);
    auto* in = o->Get<tw::UiInput>();
    if (!in) throw DriverError("\"" + o->name + "\" is not a text field");
    // "count" is required; 0 leaves the text alone, and the upper limit bounds the loop.
    const int64_t count = DriverCommands::Int(req, "count", 0, 100000);
    for (int64_t n = count; n > 0; --n) in->EraseCharacter();
    return json{{"text", ShownText(*in)}};
});

TW_DRIVER_COMMAND("key", [](const json& req, App& app) {
    const std::string key = DriverCommands::String(req, "key");
    if (key != "back" && key != "enter" && key != "tab")
        throw DriverError("unknown key \"" + key + "\" (known: back, enter, tab)");
    auto& e = app.engine();
    // Enter and tab are single events, so this branch returns before "seconds" is looked at; only
    // the back key can be held.
    if (key != "back") {
        // Pressed in the focused field; the next frame hands it over.
        if (key == "enter") e.input.QueueSubmit();
        else e.input.QueueTab();
        e.Frame(1.0 / 60.0);
        return json{{"time", e.clock.time}};
    }
    // Without "seconds" the back key is held for one frame. Zero is allowed and takes the short
    // tap below.
    const double seconds = DriverCommands::NumberInOr(req, "seconds", 1.0 / 60.0, 0, kMaxStepSeconds);
    e.input.SetBackKey(true);
    if (seconds <= 0) {
        // A tap shorter than a frame: down and up before the next frame runs.
        e.input.SetBackKey(false);
        e.Frame(1.0 / 60.0);
        return json{{"time", e.clock.time}};
    }
    // The slack in Frames can bring a tiny positive time down to 0 frames (1e-12 s does), and the
    // key would then go down and up with no frame between. The minimum of 1 prevents that; 0.5 s
    // gives 30 frames.
    const int frames = std::max(1, Frames(seconds, 1.0 / 60.0));
    // A quit requested while the key is held ends the loop early; the key is still released below.
    for (int i = 0; i < frames && !e.quitRequested; ++i) e.Frame(1.0 / 60.0);
    e.input.SetBackKey(false);
    return json{{"time", e.clock.time}};
});

TW_DRIVER_COMMAND("prefs", [](const json&, App&) {
    json p = json::object();
    // Without a store the answer is an empty object, not an error.
    if (tw::Services::prefs)
        for (const auto& entry : tw::Services::prefs->Entries()) {
            // Integer entries are answered as JSON numbers, entries of other kinds as their text.
            if (entry.kind == tw::PreferencesStore::Kind::Int) p[entry.key] = entry.intValue;
            else p[entry.key] = entry.text;
        }
    return json{{"prefs", p}};
});

// The JSON type of "value" picks the kind of entry written: a number is stored as an integer, a
// text as a string, and anything else, such as true or null, is refused.
TW_DRIVER_COMMAND("set_pref", [](const json& req, App&) {
    const std::string key = DriverCommands::String(req, "key");
    auto it = req.find("value");
    if (it == req.end()) throw DriverError("missing field \"value\"");
    // IntValue takes 3.0 as 3 and refuses 2.5. Its range is that of int32_t, so the cast cannot
    // change the value.
    if (it->is_number()) tw::Prefs::SetInt(key, int32_t(DriverCommands::IntValue(*it, "\"value\"", INT32_MIN, INT32_MAX)));
    else if (it->is_string()) tw::Prefs::SetString(key, it->get<std::string>());
    else throw DriverError("\"value\" must be an integer or a text");
    return json::object();
});

namespace {

// Each row ties the name used in driver lines to the variable itself. "globals" and "set_global"
// both walk these tables, so a new row is readable and writable at once.
struct TextField { const char* name; std::string* field; };
struct IntField { const char* name; int32_t* field; };
// A pointer to member, since the flags live in a GameManager object and not in statics; it needs
// an object to be applied to.
struct FlagField { const char* name; bool GameManager::*field; };

const TextField kTexts[] = {{"userName", &GLOBALS::userName}, {"bot1Name", &GLOBALS::bot1Name},
                            {"bot2Name", &GLOBALS::bot2Name}, {"bot3Name", &GLOBALS::bot3Name},
                            {"email", &GLOBALS::email},       {"authToken", &GLOBALS::authToken},
                            {"refCode", &GLOBALS::refCode},   {"refCodeReward", &GLOBALS::refCodeReward},
                            {"fb_Userid", &GLOBALS::fb_Userid}, {"Firbase_token_id", &GLOBALS::Firbase_token_id}};
const IntField kInts[] = {{"coins", &GLOBALS::coins}, {"spinCount", &GLOBALS::spinCount},
                          {"rewardedAmount", &GLOBALS::rewardedAmount}, {"betAmount", &GLOBALS::betAmount}};
const FlagField kFlags[] = {{"VsComputer", &GameManager::VsComputer},         {"VsLocalMode", &GameManager::VsLocalMode},
                            {"GlobalOneOnOne", &GameManager::GlobalOneOnOne}, {"GlobalFourPlayer", &GameManager::GlobalFourPlayer},
                            {"IstoGameMode", &GameManager::IstoGameMode},     {"LudoGameMode", &GameManager::LudoGameMode}};

}  // namespace

TW_DRIVER_COMMAND("globals", [](const json&, App&) {
    json g = json::object();
    for (auto& t : kTexts) g[t.name] = *t.field;
    for (auto& i : kInts) g[i.name] = *i.field;
    // Reading goes through Flags(), while "set_global" writes to Instance and refuses when there
    // is none.
    GameManager& gm = GameManager::Flags();
    for (auto& f : kFlags) g[f.name] = gm.*(f.field);
    return json{{"globals", g}};
});

// Looks the name up in the three tables in turn. The first match settles the request: it stores
// the value or throws for a wrong type, and later tables are not tried.
TW_DRIVER_COMMAND("set_global", [](const json& req, App&) {
    const std::string name = DriverCommands::String(req, "name");
    auto it = req.find("value");
    if (it == req.end()) throw DriverError("missing field \"value\"");
    for (auto& t : kTexts)
        if (name == t.name) {
            if (!it->is_string()) throw DriverError("\"" + name + "\" takes a text");
            *t.field = it->get<std::string>();
            return json::object();
        }
    for (auto& i : kInts)
        if (name == i.name) {
            *i.field = int32_t(DriverCommands::IntValue(*it, "\"" + name + "\"", INT32_MIN, INT32_MAX));
            return json::object();
        }
    for (auto& f : kFlags)
        if (name == f.name) {
            // Only a JSON boolean will do; 0 and 1 are refused.
            if (!it->is_boolean()) throw DriverError("\"" + name + "\" takes true or false");
            if (!GameManager::Instance) throw DriverError("there is no GameManager yet");
            GameManager::Instance->*(f.field) = it->get<bool>();
            return json::object();
        }
    // Reached only when none of the three tables has the name.
    throw DriverError("no global named \"" + name + "\"");
});

TW_DRIVER_COMMAND("log", [](const json&, App&) { return json{{"lines", tw::Log::Drain()}}; });

TW_DRIVER_COMMAND("sounds", [](const json&, App& app) {
    json played = json::array();
    // Without a recording device the list is simply empty, so a script cannot tell that case from
    // silence.
    if (auto* rec = app.recorder())
        for (auto& s : rec->DrainPlayed()) played.push_back(s);
    return json{{"played", played}};
});

TW_DRIVER_COMMAND("network", [](const json& req, App& app) {
    const std::string r = DriverCommands::String(req, "reachability");
    auto& d = app.engine().device;
    // An unknown word throws before anything is assigned, so the device keeps its previous state.
    if (r == "none") d.reachability = tw::Reachability::None;
    else if (r == "carrier") d.reachability = tw::Reachability::Carrier;
    else if (r == "lan") d.reachability = tw::Reachability::Lan;
    else throw DriverError("reachability must be none, carrier or lan");
    return json{{"reachability", r}};
});

TW_DRIVER_COMMAND("screen", [](const json& req, App& app) {
    // Both numbers are read before either is stored, so a bad height does not leave a new width
    // behind.
    const int w = int(DriverCommands::Int(req, "width", 1, 10000)), h = int(DriverCommands::Int(req, "height", 1, 10000));
    app.engine().device.screenWidth = w;
    app.engine().device.screenHeight = h;
    return json{{"width", w}, {"height", h}};
});

TW_DRIVER_COMMAND("screenshot", [](const json& req, App& app) {
    const std::string path = DriverCommands::String(req, "path");
    std::string error;
    if (!app.Screenshot(path, error)) throw DriverError("screenshot failed: " + error);
    return json{{"path", path}};
});

TW_DRIVER_COMMAND("camera", [](const json&, App& app) {
    tw::Camera* cam = app.engine().mainCamera();
    if (!cam) throw DriverError("the scene has no camera");
    return json{{"size", cam->orthographicSize}, {"rect", json::array({cam->rectX, cam->rectY, cam->rectW, cam->rectH})}};
});

TW_DRIVER_COMMAND("quit", [](const json&, App& app) {
    app.engine().Quit();
    return json::object();
});
