/*
 * Turns a wait into an absolute clock reading at the moment of the call, and logs an exception
 * that escapes a sequence so it goes no further.
 */
#include "engine/core/sequence.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

void Seq::promise_type::unhandled_exception() {
    // Rethrowing gives the catch clauses the exception now in flight, as none is passed in.
    try {
        throw;
    } catch (const std::exception& e) {
        log_error(owner + ": timed sequence failed: " + e.what());
    } catch (...) {
        log_error(owner + ": timed sequence failed");
    }
}

WaitAwaiter wait_frame() { return {Wait{WaitKind::Frame, 0}}; }
// At frame clock 10, wait_game(2) stores 12.
WaitAwaiter wait_game(double seconds) { return {Wait{WaitKind::GameSeconds, time().frame_game() + seconds}}; }
WaitAwaiter wait_real(double seconds) { return {Wait{WaitKind::RealSeconds, time().real() + seconds}}; }
WaitAwaiter wait_physics() { return {Wait{WaitKind::PhysicsStep, 0}}; }

}  // namespace eng
