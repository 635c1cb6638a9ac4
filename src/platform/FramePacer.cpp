#include "platform/FramePacer.h"

#include <algorithm>

namespace tw {

double FramePacer::Step(double elapsed, bool slept) {
    // A stall must not jump the timeline; a planned sleep may.
    double dt = std::min(elapsed, planned_ + kStallSeconds) - lead_;
    lead_ = 0;
    if (slept && dt < planned_) {
        lead_ = planned_ - dt;
        dt = planned_;
    }
    if (dt <= 0) {
        lead_ = period_;  // at most one frame ahead
        dt = period_;
    }
    return dt;
}

double FramePacer::Plan(const Engine::Wake& wake, float timeScale) {
    double sleep = period_;
    if (!wake.now()) {
        sleep = wake.realSeconds;
        if (timeScale > 0) sleep = std::min(sleep, wake.gameSeconds / double(timeScale));
        sleep = std::clamp(sleep, period_, kLongestWait);
    }
    planned_ = sleep;
    return sleep;
}

}  // namespace tw
