#pragma once
// The game's clocks: game time at the time scale, real time, frame and physics steps.
#include <cstdint>

namespace eng {

class Time {
public:
    // Game seconds per real second; 0 stops game time. Kept within 0..100.
    float scale() const { return held() ? 0.f : scale_; }
    void set_scale(float s);
    // A hold stops game time whatever sets the scale meanwhile (a screen that must be answered
    // before play): scale() reads 0, and set_scale only changes the scale that comes back when
    // the last hold is released. Holds nest; every hold() needs its release_hold().
    void hold();
    void release_hold();
    bool held() const { return holds_ > 0; }
    // The scale in force once no hold is left (equal to scale() while none is).
    float wanted_scale() const { return scale_; }
    // Game seconds of the current frame (the physics step while a physics step runs).
    float delta() const { return in_physics_ ? fixed_step_ : delta_; }
    // Real seconds of the current frame, capped at 1/3 s.
    float unscaled_delta() const { return unscaled_delta_; }
    // The physics step in game seconds.
    float fixed_step() const { return fixed_step_; }
    void set_fixed_step(float s);
    // Game seconds since start (the physics clock while a physics step runs).
    double game() const { return in_physics_ ? fixed_time_ : game_; }
    // Game seconds at the start of this frame's updates (the clock waits and removals use).
    double frame_game() const { return game_; }
    // Real seconds since start (monotonic; simulated when headless).
    double real() const { return real_; }
    // Frames begun since start.
    int64_t frame() const { return frame_; }
    // Physics steps run since start.
    int64_t physics_steps() const { return physics_steps_; }
    bool in_physics_step() const { return in_physics_; }

    // Frame loop use.
    void begin_frame(double real_dt);
    bool take_physics_step();
    void end_physics_steps();

private:
    float scale_ = 1;
    int holds_ = 0;
    float delta_ = 0;
    float unscaled_delta_ = 0;
    float fixed_step_ = 0.02f;
    double game_ = 0;
    double fixed_time_ = 0;
    double accumulator_ = 0;
    double real_ = 0;
    int64_t frame_ = 0;
    int64_t physics_steps_ = 0;
    int steps_this_frame_ = 0;
    bool in_physics_ = false;
};

}  // namespace eng
