/*
 * Runs work on a set of threads in two forms: single tasks queued by Post, and fans, where
 * ParallelFor lets several workers run one body beside the caller. One mutex guards the queue, the
 * fans, their counts and the stop flag, and workers let go of it while they run work. Queued tasks
 * go before fans.
 */
#include "opponents/PlayoutPool.h"

#include <algorithm>

#include "opponents/WorkerPriority.h"

namespace tw::opponents {

PlayoutPool::PlayoutPool(int threads, bool onSpareTime) : onSpareTime_(onSpareTime) {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.reserve(8);
    fans_.reserve(8);
    StartWorkers(std::max(1, threads));
}

PlayoutPool::~PlayoutPool() {
    std::vector<std::thread> joining;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        // Tasks not yet started are dropped and marked idle, so nobody waits on them forever.
        for (Task* t : queue_) t->busy_.store(false, std::memory_order_release);
        queue_.clear();
        joining.swap(workers_);
    }
    wake_.notify_all();
    // Joined without the lock, which the workers need to see the stop flag; work already running
    // finishes first.
    for (std::thread& t : joining) t.join();
}

// Call with the lock held. The pool only grows; a smaller number changes nothing.
void PlayoutPool::StartWorkers(int threads) {
    while (int(workers_.size()) < threads) workers_.emplace_back([this] { Loop(); });
}

void PlayoutPool::Reserve(int threads) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!stopping_) StartWorkers(threads);
}

int PlayoutPool::threads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return int(workers_.size());
}

bool PlayoutPool::Post(Task& task) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Refused while the task is still queued or running. The queue keeps a bare pointer, so
        // the task must outlive its run.
        if (stopping_ || task.Busy()) return false;
        task.busy_.store(true, std::memory_order_relaxed);
        queue_.push_back(&task);
    }
    wake_.notify_one();
    return true;
}

void PlayoutPool::Loop() {
    // Lowered here, once running: the thread that made this one keeps its priority.
    if (onSpareTime_) RunOnSpareTime();
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        if (stopping_) return;
        if (!queue_.empty()) {
            Task* task = queue_.front();
            queue_.erase(queue_.begin());
            hold.unlock();
            task->Run();
            // Last touch of the task: its owner may reuse it from here on.
            task->busy_.store(false, std::memory_order_release);
            hold.lock();
            continue;
        }
        Fan* fan = nullptr;
        for (Fan* f : fans_)
            if (f->joined < f->workers) {
                fan = f;
                break;
            }
        if (!fan) {
            wake_.wait(hold);
            continue;
        }
        const int w = fan->joined++;
        ++fan->running;
        hold.unlock();
        fan->body(fan->context, w);
        hold.lock();
        // Counted under the lock, since the fan lives on the caller's stack and may vanish once it
        // is released.
        if (--fan->running == 0) fanDone_.notify_all();
    }
}

void PlayoutPool::ParallelFor(int workers, Body body, void* context) {
    Fan fan;
    fan.body = body;
    fan.context = context;
    fan.workers = std::max(1, workers);
    if (fan.workers > 1) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            fans_.push_back(&fan);
        }
        wake_.notify_all();
    }
    // The caller works too, so a fan progresses even when every worker is busy. Numbers nobody
    // joined never run, so the body must not count on all of them.
    body(context, 0);
    if (fan.workers == 1) return;
    std::unique_lock<std::mutex> hold(lock_);
    // No worker joins from here on; wait for those inside.
    fans_.erase(std::find(fans_.begin(), fans_.end(), &fan));
    fanDone_.wait(hold, [&] { return fan.running == 0; });
}

}  // namespace tw::opponents
