#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace tw::opponents {

// Worker threads made once and kept for a match's estimates. A frame hands a task
// over without waiting for a worker and without making a thread: making threads
// maps their stacks under the process's memory lock, which stalled the frame that
// started each estimate. A task may spread its own work over the idle workers
// (ParallelFor); it runs on a worker, never on the thread that posts it.
class PlayoutPool {
public:
    // What a worker runs. `Busy()` stays true from Post until Run has returned and
    // the pool no longer touches the task: only then may its owner reuse or free it.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void Run() = 0;
        bool Busy() const { return busy_.load(std::memory_order_acquire); }

    private:
        friend class PlayoutPool;
        std::atomic<bool> busy_{false};
    };

    // `threads` workers (at least one); with `onSpareTime` each runs on the cores'
    // spare time once started (see RunOnSpareTime).
    PlayoutPool(int threads, bool onSpareTime);
    // Stops and joins the workers; tasks still queued are dropped (their Busy() ends).
    // A running task is waited for: cancel it first.
    ~PlayoutPool();
    PlayoutPool(const PlayoutPool&) = delete;
    PlayoutPool& operator=(const PlayoutPool&) = delete;

    // Queues `task` for the next free worker. A short lock, no allocation while the
    // queue holds fewer tasks than it has held before. False (and nothing queued) once
    // stopping, or when the task is still busy.
    bool Post(Task& task);
    // At least `threads` workers from now on (more are started when fewer run).
    void Reserve(int threads);
    int threads() const;

    // Runs body(context, w) once on the calling worker (w = 0) and on up to
    // `workers - 1` idle workers (w = 1, 2, ...), each w once; returns when every one
    // has returned. Called from a task; a body that shares out work by a counter
    // gets it done however many workers join.
    using Body = void (*)(void* context, int worker);
    void ParallelFor(int workers, Body body, void* context);

private:
    struct Fan {
        Body body = nullptr;
        void* context = nullptr;
        int workers = 0;
        int joined = 1;   // the caller is worker 0
        int running = 0;  // helpers inside body
    };
    void Loop();
    void StartWorkers(int threads);  // under lock_

    mutable std::mutex lock_;
    std::condition_variable wake_;     // a task or a fan with room, or stopping
    std::condition_variable fanDone_;  // a helper left a fan
    std::vector<Task*> queue_;
    std::vector<Fan*> fans_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    bool onSpareTime_ = false;
};

}  // namespace tw::opponents
