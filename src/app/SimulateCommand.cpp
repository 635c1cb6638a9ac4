// `tumblewick simulate`: whole matches with the computer on every seat, by the
// fast rule engine (core) or through the real match scenes on the virtual clock
// (scene), or one of its reports. The command line is read by CommandLine.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <new>
#include <thread>

#include "app/CommandLine.h"
#include "app/ProgressBar.h"
#include "app/SceneSimulator.h"
#include "app/SimulateReports.h"
#include "opponents/CoreSimulator.h"

namespace {

// The progress bar on stderr while the matches run: a counter the simulators count
// up (in memory shared with the scene engine's child processes) and a thread that
// redraws the bar from it a few times a second. Nothing at all when stderr is not a
// terminal or the output is JSON. The drawing thread starts only with Start(): the
// scene engine forks its workers first, since a child forked beside a running thread
// may find a lock that thread held and wait on it forever.
class SimulationProgress {
public:
    SimulationProgress(int total, bool json) : bar_(STDERR_FILENO, !json), total_(total) {
        started_ = std::chrono::steady_clock::now();
        if (!bar_.enabled()) return;
        void* mem = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (mem == MAP_FAILED) return;
        counter_ = new (mem) std::atomic<int>(0);
    }
    ~SimulationProgress() {
        Stop();
        if (counter_) munmap(counter_, sizeof(std::atomic<int>));
    }
    // Stops drawing and wipes the bar (before the results are printed).
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        bar_.Clear();
    }
    // Starts drawing (once; nothing when no bar is drawn).
    void Start() {
        if (counter_ && !thread_.joinable() && !stop_) thread_ = std::thread([this] { Watch(); });
    }
    // The counter to hand to the simulator (null when no bar is drawn).
    std::atomic<int>* counter() const { return counter_; }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            bar_.Show(counter_->load(std::memory_order_relaxed), total_, elapsed);
            if (cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) return;
        }
    }

    tw::app::ProgressBar bar_;
    int total_;
    std::atomic<int>* counter_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
};

}  // namespace

int RunSimulation(const CommandLine::Simulate& request) {
    if (!request.from.empty()) {
        tw::app::PositionReportRequest r;
        r.path = request.from;
        r.playouts = request.playouts;
        r.threads = request.threads;
        if (request.seedGiven) r.seed = request.options.seed;
        r.json = request.json;
        return tw::app::RunPositionReport(r);
    }
    if (request.diceReport) {
        tw::app::DiceReportRequest r;
        r.board = request.options.board;
        r.players = request.options.players;
        r.matches = request.options.matches;
        r.seed = request.options.seed;
        r.json = request.json;
        SimulationProgress progress(r.matches, r.json);
        progress.Start();
        r.matchesDone = progress.counter();
        r.matchesOver = [&progress] { progress.Stop(); };
        return tw::app::RunDiceReport(r);
    }
    tw::opponents::SimSummary s;
    {
        SimulationProgress progress(request.options.matches, request.json);
        tw::opponents::SimOptions options = request.options;
        options.matchesDone = progress.counter();
        if (request.engine == "core") {
            progress.Start();
            s = tw::opponents::RunCoreSimulation(options);
        } else {
            s = tw::opponents::RunSceneSimulation(options, [&progress] { progress.Start(); });
        }
    }  // the bar is wiped before the summary is printed
    std::cout << (request.json ? tw::opponents::FormatSummaryJson(s) : tw::opponents::FormatSummaryText(s)) << std::endl;
    return s.invariant_error.empty() ? 0 : 1;
}
