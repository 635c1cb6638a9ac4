// A run that shows nothing: frames leave out the hooks that only serve the picture,
// tweens set no values, and everything the game waits for still comes at its moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string>* g_seen = nullptr;

// Writes "start:NAME", "update:NAME" and "late:NAME" as its hooks run.
struct Hooks : tw::Component {
    std::string label;
    void Start() override { g_seen->push_back("start:" + label); }
    void Update() override { g_seen->push_back("update:" + label); }
    void LateUpdate() override { g_seen->push_back("late:" + label); }
};

// The same hooks on a component that only keeps the picture in step.
struct LookHooks : Hooks {
    LookHooks() { looksOnly = true; }
};

using Lines = std::vector<std::string>;

struct Fixture {
    Lines seen;
    tw::Engine engine{true};
    explicit Fixture(bool shown) {
        g_seen = &seen;
        tw::SceneRegistry::Register("T_HiddenLooks", [](tw::Scene& s) {
            s.Create("Look")->Add<LookHooks>()->label = "look";
            s.Create("Game")->Add<Hooks>()->label = "game";
        });
        engine.SetLooksShown(shown);
        engine.LoadSceneNow("T_HiddenLooks");
    }
    ~Fixture() { g_seen = nullptr; }
    Lines Frame() {
        seen.clear();
        engine.Frame(kFrame);
        return seen;
    }
};

TEST(HiddenLooks, FramesLeaveOutLookHooksButStillStartThem) {
    Fixture f(false);
    EXPECT_FALSE(f.engine.looksShown());
    EXPECT_EQ(f.Frame(), (Lines{"start:look", "start:game", "update:game", "late:game"}));
    EXPECT_EQ(f.Frame(), (Lines{"update:game", "late:game"}));
    // Shown again, the look's hooks run from the next frame, in hierarchy order; no second Start.
    f.engine.SetLooksShown(true);
    EXPECT_EQ(f.Frame(), (Lines{"update:look", "update:game", "late:look", "late:game"}));
    f.engine.SetLooksShown(false);
    EXPECT_EQ(f.Frame(), (Lines{"update:game", "late:game"}));
}

TEST(HiddenLooks, ShownRunsVisitEveryHook) {
    Fixture f(true);
    EXPECT_EQ(f.Frame(), (Lines{"start:look", "start:game", "update:look", "update:game", "late:look", "late:game"}));
}

TEST(HiddenLooks, ANewEngineShowsItsPicture) {
    {
        tw::Engine hidden(true);
        hidden.SetLooksShown(false);
    }
    tw::Engine e(true);
    EXPECT_TRUE(e.looksShown());
}

// Where the tweened object ends and on which tick the completion ran, stepping from
// event to event as the simulation does.
struct TweenRun {
    long long completedAt = -1;
    tw::Vec3 scale, position;
    size_t keptAfterStart = 0;
};

TweenRun RunTweens(bool shown, double moveSeconds, double scaleSeconds) {
    tw::SceneRegistry::Register("T_HiddenTweens", [](tw::Scene& s) { s.Create("Token")->Add<tw::Component>(); });
    tw::Engine e(true);
    e.SetLooksShown(shown);
    e.LoadSceneNow("T_HiddenTweens");
    tw::GameObject* tok = e.Find("Token");
    tok->localScale = {0.3f, 0.3f, 0.3f};
    TweenRun r;
    e.tweens.Scale(tok, {0.4f, 0.4f, 0.4f}, scaleSeconds);
    e.tweens.Move(tok, {2, 1, 0}, moveSeconds).OnComplete([&] { r.completedAt = e.clock.ticks; });
    r.keptAfterStart = e.tweens.Count();
    for (int i = 0; i < 50 && r.completedAt < 0; ++i) e.FrameToNextEvent(600);
    r.scale = tok->localScale;
    r.position = tok->localPosition;
    return r;
}

TEST(HiddenLooks, TweensSetNoValuesAndCompletionsKeepTheirMoment) {
    struct Case {
        double moveSeconds, scaleSeconds;
    };
    for (const Case c : {Case{0.3, 0.2}, Case{0.2, 0.3}, Case{1.0, 0.2}, Case{0, 0.2}, Case{0.25, 0}}) {
        SCOPED_TRACE(std::to_string(c.moveSeconds) + " / " + std::to_string(c.scaleSeconds));
        const TweenRun shown = RunTweens(true, c.moveSeconds, c.scaleSeconds);
        const TweenRun hidden = RunTweens(false, c.moveSeconds, c.scaleSeconds);
        ASSERT_GE(shown.completedAt, 0);
        EXPECT_EQ(hidden.completedAt, shown.completedAt);
        EXPECT_EQ(shown.keptAfterStart, 2u);
        EXPECT_EQ(hidden.keptAfterStart, 1u);  // only the completion's timer
        EXPECT_EQ(shown.position.x, 2.f);
        EXPECT_EQ(hidden.position.x, 0.f);
        EXPECT_EQ(hidden.scale.x, 0.3f);
    }
}

TEST(HiddenLooks, ATweenWithNothingButALookIsNoEvent) {
    tw::SceneRegistry::Register("T_HiddenIdle", [](tw::Scene& s) { s.Create("Token"); });
    tw::Engine e(true);
    e.SetLooksShown(false);
    e.LoadSceneNow("T_HiddenIdle");
    e.tweens.Scale(e.Find("Token"), {2, 2, 2}, 0.5);
    EXPECT_EQ(e.tweens.Count(), 0u);
    EXPECT_EQ(e.FrameToNextEvent(600), 600);
}

}  // namespace
