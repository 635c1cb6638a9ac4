#pragma once
#include "platform/Engine.h"

namespace tw {

// The window's frame timing: how far each frame moves the clock and how long the
// loop may wait before the next one. A wait that ran out lets the clock reach what
// the engine asked to wake for, even when the frame comes a little sooner than
// the wait on the refresh grid; the time given ahead is taken back from the
// frames that follow, so the clock keeps to real time.
class FramePacer {
public:
    explicit FramePacer(double refreshPeriod) : period_(refreshPeriod) {}

    // The clock step of a frame that starts `elapsed` real seconds after the last
    // one; `slept`: the planned wait ran out (the frame was not brought on by input).
    double Step(double elapsed, bool slept);
    // After the frame: the seconds to wait for the next one, when no input comes.
    double Plan(const Engine::Wake& wake, float timeScale);

    double period() const { return period_; }
    double planned() const { return planned_; }
    double lead() const { return lead_; }

    // The longest jump of the clock after a stall (a dragged window), beyond the wait.
    static constexpr double kStallSeconds = 0.1;
    static constexpr double kLongestWait = 86400;

private:
    double period_;
    double planned_ = 0;  // the wait before this frame
    double lead_ = 0;     // seconds the clock runs ahead of the frames' real time
};

}  // namespace tw
