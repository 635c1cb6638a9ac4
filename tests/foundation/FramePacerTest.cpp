// The window's frame timing on a virtual clock: the clock reaches what the loop
// slept for, keeps to real time over many frames, and waits as the engine asks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/FramePacer.h"

namespace {

constexpr double kPeriod = 1.0 / 60.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

tw::Engine::Wake WakeIn(double game, double real = kInf) {
    tw::Engine::Wake w;
    w.gameSeconds = game;
    w.realSeconds = real;
    return w;
}

struct StepCase {
    const char* what;
    double planned;  // the wait the engine asked for before the frame
    double elapsed;  // real seconds since the last frame
    bool slept;
    double step;     // the clock's step
    double lead;     // and how far it then runs ahead of real time
};

class FramePacerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FramePacerSteps, GivesTheClockItsStep) {
    const StepCase& c = GetParam();
    tw::FramePacer pacer(kPeriod);
    pacer.Plan(WakeIn(c.planned), 1.f);
    EXPECT_NEAR(pacer.Step(c.elapsed, c.slept), c.step, 1e-12) << c.what;
    EXPECT_NEAR(pacer.lead(), c.lead, 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerSteps,
    ::testing::Values(StepCase{"on time", 1.0 / 30, 1.0 / 30, true, 1.0 / 30, 0},
                      StepCase{"late", 1.0 / 30, 0.040, true, 0.040, 0},
                      StepCase{"a little early on the grid", 1.0 / 30, 1.0 / 30 - 0.002, true, 1.0 / 30, 0.002},
                      StepCase{"brought on by input", 1.0 / 30, 0.005, false, 0.005, 0},
                      StepCase{"after a stall", kPeriod, 5.0, true, kPeriod + tw::FramePacer::kStallSeconds, 0},
                      StepCase{"after a long planned sleep", 600.0, 600.0, true, 600.0, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        std::string n;
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(FramePacer, FramesThatComeEarlyStillKeepTheClockToRealTime) {
    // A glow asks for a frame every 1/30 s; the frames come alternately 2 ms early
    // and 2 ms late, as on the refresh grid.
    tw::FramePacer pacer(kPeriod);
    double clock = 0, real = 0;
    for (int i = 0; i < 300; ++i) {
        pacer.Plan(WakeIn(1.0 / 30), 1.f);
        const double elapsed = 1.0 / 30 + (i % 2 ? 0.002 : -0.002);
        real += elapsed;
        const double step = pacer.Step(elapsed, true);
        EXPECT_GE(step, 1.0 / 30 - 1e-12) << "frame " << i << " reaches the step it slept for";
        clock += step;
    }
    EXPECT_NEAR(clock, real, 0.0025) << "the time given ahead is taken back";
}

struct PlanCase {
    const char* what;
    double game, real;
    float timeScale;
    double wait;
};

class FramePacerPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FramePacerPlans, WaitsAsTheEngineAsks) {
    const PlanCase& c = GetParam();
    tw::FramePacer pacer(kPeriod);
    EXPECT_NEAR(pacer.Plan(WakeIn(c.game, c.real), c.timeScale), c.wait, 1e-12) << c.what;
    EXPECT_NEAR(pacer.planned(), c.wait, 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerPlans,
    ::testing::Values(PlanCase{"a frame now", 0, 0, 1.f, kPeriod},
                      PlanCase{"a call due in half a second", 0.5, kInf, 1.f, 0.5},
                      PlanCase{"at half speed", 0.5, kInf, 0.5f, 1.0},
                      PlanCase{"a real-time wait first", 0.5, 0.2, 1.f, 0.2},
                      PlanCase{"game time stopped", 0.5, kInf, 0.f, tw::FramePacer::kLongestWait},
                      PlanCase{"nothing due", kInf, kInf, 1.f, tw::FramePacer::kLongestWait},
                      PlanCase{"sooner than a refresh", 0.001, kInf, 1.f, kPeriod}),
    [](const ::testing::TestParamInfo<PlanCase>& info) {
        std::string n;
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

}  // namespace
