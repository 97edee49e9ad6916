#pragma once
// A small animation controller: states that move their object's local pose by keyed offsets, and
// transitions fired by named triggers (a gun's recoil and its return).
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

// An offset from the rest pose at a moment of a state.
struct AnimatorKey {
    float time = 0;      // seconds from the state's start
    vec3 position{0};    // local position offset, parent units
    vec3 rotation{0};    // local Euler offset, degrees (applied after the rest rotation)

    static void describe(Describe<AnimatorKey>& d);
};

// A state: keys played from its start; the last key's pose holds once it is over (unless looping).
struct AnimatorState {
    std::string name;
    std::vector<AnimatorKey> keys;  // in time order; none: the rest pose
    bool loop = false;

    // Seconds until the last key.
    float length() const;
    static void describe(Describe<AnimatorState>& d);
};

// A move to state `to` when `trigger` is set, from state `from` (empty: from any state).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;       // empty: no trigger needed (with hasExitTime: leaves when done)
    bool hasExitTime = false;  // waits until `from` has played to its end

    static void describe(Describe<AnimatorTransition>& d);
};

// Plays in game time, or real time with unscaledTime. The first state is the entry state.
class Animator final : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;             // playback rate
    bool unscaledTime = false;   // real time instead of game time

    // A trigger stays set until a transition uses it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool trigger_set(const std::string& name) const { return triggers_.count(name) > 0; }
    // Name of the playing state (empty without states) and seconds it has played.
    const std::string& current_state() const;
    float state_time() const { return time_; }

    void Awake() override;
    void Update() override;
    static void describe(Describe<Animator>& d);

private:
    int find_state(const std::string& name) const;
    void take_transitions();
    void apply_pose();

    std::unordered_set<std::string> triggers_;
    int state_ = 0;
    float time_ = 0;
    vec3 rest_position_{0};
    quat rest_rotation_{1, 0, 0, 0};
    bool posed_ = false;
    vec3 posed_position_{0};
    vec3 posed_rotation_{0};
};

}  // namespace eng
