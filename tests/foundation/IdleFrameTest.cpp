// A scene at rest draws nothing and asks for no frame before its next due event.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "support/CountingRenderer.h"
#include "support/CaseName.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

namespace {

// Sets a draw counter in a test renderer against the wait that NextWake reports, so that both
// sides of resting are checked: no needless draws, and no event slept through. The parameterized
// test lets a scene settle, arms one pending thing, checks the reported wait, then runs one frame
// of just that length and expects one more draw. Cases that need every frame stop after the wake
// check. Two further tests cover a picture that keeps changing and a change of scene. The arm
// functions reach the engine through tw::Engine::Get(), so they run while the test's own engine is
// alive.
constexpr double kFrame = 1.0 / 60.0;

using testing_support::CountingRenderer;

// The sprite is held as a plain pointer across the wait, so it must still exist when the routine
// resumes.
tw::Routine WaitThenTint(tw::Sprite* s, double seconds) {
    co_await tw::WaitForSeconds(seconds);
    s->color = tw::Color::Hex(0x20ff20);
}

tw::Routine WaitRealThenTint(tw::Sprite* s, double seconds) {
    co_await tw::WaitForSecondsRealtime(seconds);
    s->color = tw::Color::Hex(0x20ff20);
}

// Never finishes, so a wait for the next frame is pending whenever the test asks for the wake.
tw::Routine EveryFrame(tw::Sprite* s) {
    for (;;) co_await tw::NextFrame();
}

struct Pending {
    const char* what;
    // Sets up something due that will change the board's sprite.
    std::function<void(tw::GameObject*, tw::Sprite*)> arm;
    // Both times count from the moment of arming; the test takes off the frames it runs before
    // asking.
    double gameSeconds;   // expected game-time wake (infinity: none; NaN: every frame)
    double realSeconds;   // expected real-time wake (infinity: none)
};

class IdleFrames : public ::testing::TestWithParam<Pending> {};

TEST_P(IdleFrames, RestingSceneDrawsNothingAndSleepsToItsNextEvent) {
    const Pending& p = GetParam();
    tw::SceneRegistry::Register("T_Rest", [](tw::Scene& s) {
        tw::GameObject* board = s.Create("Board");
        board->size = {2, 2};
        board->Add<tw::Sprite>();
        // Calls and routines need a component to start them; this one has no picture, so it adds
        // nothing to draw.
        s.Create("Owner")->Add<tw::Component>();
    });
    tw::Engine e(true);
    int drawn = 0;
    e.SetRenderer(std::make_unique<CountingRenderer>(&drawn));
    e.LoadSceneNow("T_Rest");
    for (int i = 0; i < 3; ++i) e.Frame(kFrame);
    EXPECT_EQ(drawn, 1) << "only the first frame shows something new";
    tw::GameObject* board = e.Find("Board");
    tw::Sprite* sprite = board->Get<tw::Sprite>();
    {
        const tw::Engine::Wake w = e.NextWake();
        EXPECT_TRUE(std::isinf(w.gameSeconds) && std::isinf(w.realSeconds)) << "nothing is due at all";
    }

    p.arm(board, sprite);
    for (int i = 0; i < 3; ++i) e.Frame(kFrame);
    const tw::Engine::Wake w = e.NextWake();
    // NaN compares unequal even to itself, so this case needs isnan. It returns here because there
    // is no length of sleep to try out.
    if (std::isnan(p.gameSeconds)) {
        EXPECT_TRUE(w.now()) << p.what;
        return;
    }
    // Three frames of 1/60 s make 0.05 s, so a call armed for 5.0 must now report 4.95.
    const double elapsed = 3 * kFrame;
    if (std::isinf(p.gameSeconds)) EXPECT_TRUE(std::isinf(w.gameSeconds)) << p.what;
    else EXPECT_NEAR(w.gameSeconds, p.gameSeconds - elapsed, 1e-6) << p.what;
    if (std::isinf(p.realSeconds)) EXPECT_TRUE(std::isinf(w.realSeconds)) << p.what;
    else EXPECT_NEAR(w.realSeconds, p.realSeconds - elapsed, 1e-6) << p.what;
    EXPECT_EQ(drawn, 1) << p.what << ": nothing visible changed yet";

    // Sleeping to the wake and running one frame there shows the change.
    const double sleep = std::min(w.gameSeconds, w.realSeconds);
    // The nearer wake wins and an infinite one drops out: the real-time routine gives
    // min(infinity, 1.45), a single frame of 1.45 s.
    e.Frame(sleep);
    EXPECT_EQ(drawn, 2) << p.what;
    EXPECT_TRUE(e.lastFrameChanged());
}

const double kInf = std::numeric_limits<double>::infinity();
const double kEveryFrame = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Due, IdleFrames,
    ::testing::Values(
        Pending{"delayed call",
                [](tw::GameObject* b, tw::Sprite* s) {
                    // The sprite pointer is captured by value, since the call runs long after this
                    // function has returned.
                    tw::Engine::Get().Find("Owner")->Get<tw::Component>()->Invoke(
                        "tint", 5.0, [s] { s->color = tw::Color::Hex(0xff2020); });
                },
                5.0, kInf},
        Pending{"timed routine",
                [](tw::GameObject*, tw::Sprite* s) {
                    tw::Engine::Get().Find("Owner")->Get<tw::Component>()->StartCoroutine(WaitThenTint(s, 2.5));
                },
                2.5, kInf},
        Pending{"real-time routine",
                [](tw::GameObject*, tw::Sprite* s) {
                    tw::Engine::Get().Find("Owner")->Get<tw::Component>()->StartCoroutine(WaitRealThenTint(s, 1.5));
                },
                kInf, 1.5},
        Pending{"tween", [](tw::GameObject* b, tw::Sprite*) { tw::Engine::Get().tweens.Scale(b, {2, 2, 1}, 1.0); },
                kEveryFrame, kEveryFrame},
        Pending{"routine waiting a frame",
                [](tw::GameObject*, tw::Sprite* s) {
                    tw::Engine::Get().Find("Owner")->Get<tw::Component>()->StartCoroutine(EveryFrame(s));
                },
                kEveryFrame, kEveryFrame},
        Pending{"held pointer",
                [](tw::GameObject*, tw::Sprite*) { tw::Engine::Get().input.MarkDown({1, 1}); },
                kEveryFrame, kEveryFrame}),
    [](const ::testing::TestParamInfo<Pending>& info) { return tw::test::CaseName(info.param.what); });

// A picture that changes every frame draws every frame and keeps the game awake.
TEST(IdleFrames, MovingPictureDrawsEveryFrame) {
    tw::SceneRegistry::Register("T_Moving", [](tw::Scene& s) {
        tw::GameObject* o = s.Create("Spinner");
        o->size = {1, 1};
        o->Add<tw::Sprite>();
    });
    tw::Engine e(true);
    int drawn = 0;
    e.SetRenderer(std::make_unique<CountingRenderer>(&drawn));
    e.LoadSceneNow("T_Moving");
    tw::GameObject* o = e.Find("Spinner");
    for (int i = 0; i < 10; ++i) {
        // Turning before each frame makes all ten pictures differ, hence ten draws.
        o->localRotation.z += 5;
        e.Frame(kFrame);
        EXPECT_TRUE(e.NextWake().now());
    }
    EXPECT_EQ(drawn, 10);
    // At rest again: one settling frame, then sleep.
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_FALSE(e.NextWake().now());
    // The settling frame keeps the game awake but draws nothing, so the count stays at ten.
    EXPECT_EQ(drawn, 10);
}

}  // namespace

namespace {

// A scene loaded at the end of a frame is drawn by the next one, before the game sleeps.
TEST(IdleFrames, LoadedSceneIsDrawnBeforeSleeping) {
    tw::SceneRegistry::Register("T_Before", [](tw::Scene& s) {
        tw::GameObject* o = s.Create("Old");
        o->size = {1, 1};
        o->Add<tw::Sprite>();
        s.Create("Owner")->Add<tw::Component>();
    });
    tw::SceneRegistry::Register("T_After", [](tw::Scene& s) {
        tw::GameObject* o = s.Create("New");
        o->size = {3, 1};
        o->Add<tw::Sprite>()->color = tw::Color::Hex(0x2020ff);
    });
    tw::Engine e(true);
    int drawn = 0;
    e.SetRenderer(std::make_unique<CountingRenderer>(&drawn));
    e.LoadSceneNow("T_Before");
    // The change is asked for from inside a running frame, through LoadScene rather than the
    // LoadSceneNow used for setup.
    e.Find("Owner")->Get<tw::Component>()->Invoke("go", 1.0, [] { tw::Engine::Get().LoadScene("T_After"); });
    for (int i = 0; i < 3; ++i) e.Frame(kFrame);
    ASSERT_EQ(drawn, 1);
    const tw::Engine::Wake w = e.NextWake();
    ASSERT_FALSE(w.now());
    // About 0.95 s: the call was due at 1.0 and three frames used 0.05. This one frame both runs
    // the call and ends with the new scene active.
    e.Frame(w.gameSeconds);
    EXPECT_EQ(e.activeSceneName(), "T_After");
    EXPECT_TRUE(e.NextWake().now()) << "the new scene has not been shown yet";
    e.Frame(kFrame);
    // One draw for each scene; the frame that changed scenes added none.
    EXPECT_EQ(drawn, 2);
    ASSERT_NE(e.Find("New"), nullptr);
}

}  // namespace
