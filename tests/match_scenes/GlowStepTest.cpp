// The seat and selection glows change their look on a beat of their own and let the
// window sleep between beats, without becoming events for runners that jump ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "match/BoardArt.h"
#include "support/CountingRenderer.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

namespace {

using testing_support::CountingRenderer;

struct Beat {
    float stepsPerSecond;
    float spin;
};

class GlowSteps : public ::testing::TestWithParam<Beat> {
protected:
    void SetUp() override {
        tw::SceneRegistry::Register("T_Glow", [](tw::Scene& s) {
            tw::GameObject* o = s.Create("Glow");
            o->size = {2, 2};
            o->Add<tw::Sprite>();
            o->Add<ArtPulse>();
        });
        engine_ = std::make_unique<tw::Engine>(true);
        engine_->SetRenderer(std::make_unique<CountingRenderer>(&drawn_));
        engine_->LoadSceneNow("T_Glow");
        glow_ = engine_->Find("Glow");
        auto* pulse = glow_->Get<ArtPulse>();
        pulse->stepsPerSecond = GetParam().stepsPerSecond;
        pulse->spinDegPerSecond = GetParam().spin;
    }
    // Runs `seconds` the way the window loop does: a refresh period while the game
    // asks for frames now, else a sleep to the time it names. Returns the frames run.
    int RunLikeTheWindow(double seconds) {
        const double period = 1.0 / 60.0;
        const double end = engine_->clock.time + seconds;
        int frames = 0;
        double dt = period;
        while (engine_->clock.time + dt <= end + 1e-9) {
            engine_->Frame(dt);
            ++frames;
            alphas_.insert(glow_->Get<tw::Sprite>()->color.a);
            const tw::Engine::Wake w = engine_->NextWake();
            dt = w.now() ? period : std::max(period, w.gameSeconds);
            EXPECT_TRUE(std::isfinite(dt)) << "a pulsing glow never lets the loop sleep for good";
            if (!std::isfinite(dt)) break;
        }
        return frames;
    }
    std::unique_ptr<tw::Engine> engine_;
    tw::GameObject* glow_ = nullptr;
    int drawn_ = 0;
    std::set<float> alphas_;  // the glow's opacities seen after each frame
};

TEST_P(GlowSteps, DrawsOncePerStepAndStillPulses) {
    const Beat beat = GetParam();
    RunLikeTheWindow(0.5);  // settle
    const int drawnBefore = drawn_;
    alphas_.clear();
    const int frames = RunLikeTheWindow(2.0);
    const int drawn = drawn_ - drawnBefore;
    // Two seconds: at most one picture per step (two steps either side of the pulse's
    // turn can look the same, and the second draws nothing).
    EXPECT_LE(drawn, int(2 * beat.stepsPerSecond) + 1) << "frames run " << frames;
    EXPECT_GE(drawn, int(2 * beat.stepsPerSecond * 0.85f)) << "frames run " << frames;
    EXPECT_LE(frames, 120 + 2) << "never more frames than the display's refresh";
    EXPECT_GT(alphas_.size(), size_t(beat.stepsPerSecond)) << "the glow visibly changes";
}

TEST_P(GlowSteps, HiddenGlowLetsTheLoopSleep) {
    RunLikeTheWindow(0.3);
    glow_->SetActive(false);
    for (int i = 0; i < 3; ++i) engine_->Frame(1.0 / 60.0);
    const int drawn = drawn_;
    const tw::Engine::Wake w = engine_->NextWake();
    EXPECT_TRUE(std::isinf(w.gameSeconds) && std::isinf(w.realSeconds));
    engine_->Frame(5.0);
    EXPECT_EQ(drawn_, drawn);
}

TEST_P(GlowSteps, IsNoEventForRunnersThatJumpAhead) {
    RunLikeTheWindow(0.3);
    EXPECT_EQ(engine_->FrameToNextEvent(600), 600) << "a glow must not slow simulations down";
}

TEST_P(GlowSteps, RunsNoFrameBetweenItsSteps) {
    RunLikeTheWindow(0.5);
    const int drawnBefore = drawn_;
    const int frames = RunLikeTheWindow(2.0);
    const int steps = int(2 * GetParam().stepsPerSecond);
    EXPECT_LE(frames, steps + 1) << "a step is one frame, with no settling frame after it";
    // Nearly every frame run shows a step: only the two steps either side of one of
    // the pulse's turns (about four in two seconds) can look the same.
    EXPECT_GE(drawn_ - drawnBefore, frames - 5);
}

// Something else on screen that moves every frame asks for each frame and keeps
// its pace beside a glow.
class Tumbler : public tw::Component {
public:
    void Update() override {
        auto& e = tw::Engine::Get();
        gameObject()->localRotation.z += 3;
        e.RequestFrameAt(e.clock.time);
    }
};

TEST_P(GlowSteps, AMotionThatAsksForEveryFrameKeepsTheRefreshRate) {
    tw::GameObject* dice = engine_->activeScene()->Create("Tumbler");
    dice->size = {1, 1};
    dice->Add<tw::Sprite>();
    dice->Add<Tumbler>();
    RunLikeTheWindow(0.2);
    const int drawnBefore = drawn_;
    const int frames = RunLikeTheWindow(1.0);
    EXPECT_GE(frames, 59);
    EXPECT_GE(drawn_ - drawnBefore, 59);
}

// An event that changes the picture gets the frame after it, for hooks that answer
// the change, even while a glow times the frames.
class Answerer : public tw::Component {
public:
    tw::Sprite* watched = nullptr;
    tw::Sprite* answer = nullptr;
    void Update() override {
        if (watched && answer && watched->color.r < 0.5f) answer->color = tw::Color::Hex(0x2040ff);
    }
};

TEST_P(GlowSteps, AnEventsChangeIsAnsweredInTheNextFrame) {
    tw::Scene* scene = engine_->activeScene();
    tw::GameObject* lamp = scene->Create("Lamp");
    lamp->size = {1, 1};
    auto* lampSprite = lamp->Add<tw::Sprite>();
    tw::GameObject* echo = scene->Create("Echo");
    echo->size = {1, 1};
    auto* echoSprite = echo->Add<tw::Sprite>();
    auto* answerer = echo->Add<Answerer>();
    answerer->watched = lampSprite;
    answerer->answer = echoSprite;
    RunLikeTheWindow(0.2);
    const double due = engine_->clock.time + 0.51;
    lamp->Add<tw::Component>()->Invoke("dim", 0.51, [lampSprite] { lampSprite->color = tw::Color::Hex(0x202020); });
    // The window's way up to the frame that runs the call.
    double dt = 1.0 / 60.0;
    while (engine_->clock.time + 1e-9 < due) {
        engine_->Frame(dt);
        const tw::Engine::Wake w = engine_->NextWake();
        dt = w.now() ? 1.0 / 60.0 : std::max(1.0 / 60.0, w.gameSeconds);
        ASSERT_LT(engine_->clock.time, due + 1.0);
    }
    ASSERT_LT(lampSprite->color.r, 0.5f);
    EXPECT_TRUE(engine_->NextWake().now()) << "the change is answered at the next refresh";
    engine_->Frame(1.0 / 60.0);
    EXPECT_LT(echoSprite->color.r, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Beats, GlowSteps,
                         ::testing::Values(Beat{30, 0}, Beat{20, 0}, Beat{10, 70}, Beat{30, 70}),
                         [](const ::testing::TestParamInfo<Beat>& info) {
                             return std::to_string(int(info.param.stepsPerSecond)) + "PerSecond" +
                                    (info.param.spin != 0 ? "Spinning" : "");
                         });

}  // namespace
