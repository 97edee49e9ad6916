#pragma once
// Timed sequences: C++20 coroutines that wait on the game's clocks and end with their object.
#include <coroutine>
#include <string>
#include <utility>

namespace eng {

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, PhysicsStep };

// What a suspended sequence waits for; `until` is a clock reading in seconds.
struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;
};

// A timed sequence. Hand it to Component::start_sequence; it belongs to that component's object.
class Seq {
public:
    struct promise_type {
        Wait wait;
        std::string owner;  // "object path (Component)", for the failure message
        Seq get_return_object() { return Seq(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    ~Seq() { reset(); }

    // Gives up ownership of the coroutine (to the scene's runner).
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Awaitable that records the wait in the sequence's promise and suspends.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
WaitAwaiter wait_frame();
// Resumes once `seconds` of game time have passed (never while time is stopped, unless 0).
WaitAwaiter wait_game(double seconds);
// Resumes once `seconds` of real time have passed.
WaitAwaiter wait_real(double seconds);
// Resumes after the next physics step.
WaitAwaiter wait_physics();

}  // namespace eng
