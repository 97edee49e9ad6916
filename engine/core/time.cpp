#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"

namespace eng {

namespace {
constexpr double kMaxFrame = 1.0 / 3.0;
constexpr int kMaxStepsPerFrame = 8;
}  // namespace

void Time::set_scale(float s) {
    if (!std::isfinite(s)) return;
    scale_ = std::clamp(s, 0.f, 100.f);
}

void Time::hold() { ++holds_; }

void Time::release_hold() {
    RUBBLE_ASSERT(holds_ > 0, "release_hold without a hold");
    if (holds_ > 0) --holds_;
}

void Time::set_fixed_step(float s) {
    if (!std::isfinite(s) || s <= 0) return;
    fixed_step_ = std::max(s, 1e-5f);
}

void Time::begin_frame(double real_dt) {
    ++frame_;
    real_ += real_dt;
    unscaled_delta_ = static_cast<float>(std::min(std::max(real_dt, 0.0), kMaxFrame));
    delta_ = unscaled_delta_ * scale();
    game_ += delta_;
    accumulator_ += delta_;
    steps_this_frame_ = 0;
}

bool Time::take_physics_step() {
    // A tiny tolerance so that steps that divide the frame exactly are not lost to rounding.
    if (accumulator_ + 1e-9 < fixed_step_ || steps_this_frame_ >= kMaxStepsPerFrame) {
        in_physics_ = false;
        return false;
    }
    accumulator_ -= fixed_step_;
    fixed_time_ += fixed_step_;
    ++steps_this_frame_;
    ++physics_steps_;
    in_physics_ = true;
    return true;
}

void Time::end_physics_steps() {
    in_physics_ = false;
    // Falling behind: drop what could not be simulated rather than spiral.
    if (steps_this_frame_ >= kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, static_cast<double>(fixed_step_));
    // The physics clock never runs ahead of game time by more than rounding.
    fixed_time_ = std::min(fixed_time_, game_ + 1e-9);
}

}  // namespace eng
