#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace tw {

// A one-shot completion a routine can wait for (a web request, a download...).
struct Completion {
    bool done = false;
    void Complete() { done = true; }
};
using CompletionPtr = std::shared_ptr<Completion>;
inline CompletionPtr MakeCompletion() { return std::make_shared<Completion>(); }

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame, Completion, Predicate };
    Kind kind = Kind::None;
    double until = 0;  // game or real time, seconds
    CompletionPtr completion;
    std::function<bool()> predicate;
    long long frame = 0;  // NextFrame: the frame it was requested in
};

// A waiting routine: a C++20 coroutine the scheduler resumes when its wait is over.
// Write it as a member function returning Routine and start it with
// Behaviour::StartCoroutine; it stops when its object is destroyed or hidden.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); handle_ = o.handle_; o.handle_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    std::coroutine_handle<promise_type> Release() { auto h = handle_; handle_ = {}; return h; }

private:
    void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    std::coroutine_handle<promise_type> handle_{};
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Awaitables. Game time is scaled by the clock's time scale; real time is not.
detail::WaitAwaiter WaitForSeconds(double seconds);
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter WaitFor(CompletionPtr completion);
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace tw
