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

INSTANTIATE_TEST_SUITE_P(Beats, GlowSteps,
                         ::testing::Values(Beat{30, 0}, Beat{20, 0}, Beat{10, 70}, Beat{30, 70}),
                         [](const ::testing::TestParamInfo<Beat>& info) {
                             return std::to_string(int(info.param.stepsPerSecond)) + "PerSecond" +
                                    (info.param.spin != 0 ? "Spinning" : "");
                         });

}  // namespace
