/*
 * Plays keyed pose offsets on the object's transform. Awake records the rest pose; each Update
 * then advances the current state's clock, follows the transitions that are due, and blends the
 * keys around that time into an offset from rest. Triggers wait in a set until a transition spends
 * them or ResetTrigger removes them.
 */
#include "engine/control/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"

namespace eng {

void AnimatorKey::describe(Describe<AnimatorKey>& d) {
    RUBBLE_FIELD(d, time);
    RUBBLE_FIELD(d, position);
    RUBBLE_FIELD(d, rotation);
}

void AnimatorState::describe(Describe<AnimatorState>& d) {
    RUBBLE_FIELD(d, name);
    RUBBLE_FIELD(d, keys);
    RUBBLE_FIELD(d, loop);
}

float AnimatorState::length() const { return keys.empty() ? 0.f : keys.back().time; }

void AnimatorTransition::describe(Describe<AnimatorTransition>& d) {
    RUBBLE_FIELD(d, from);
    RUBBLE_FIELD(d, to);
    RUBBLE_FIELD(d, trigger);
    RUBBLE_FIELD(d, hasExitTime);
}

void Animator::describe(Describe<Animator>& d) {
    RUBBLE_FIELD(d, states);
    RUBBLE_FIELD(d, transitions);
    RUBBLE_FIELD(d, speed);
    RUBBLE_FIELD(d, unscaledTime);
    RUBBLE_METHOD(d, SetTrigger);
    RUBBLE_METHOD(d, ResetTrigger);
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

const std::string& Animator::current_state() const {
    static const std::string none;
    return states.empty() ? none : states[static_cast<size_t>(state_)].name;
}

// Where names repeat, the first match wins; -1 means no such state.
int Animator::find_state(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Awake() {
    rest_position_ = transform().local_position();
    rest_rotation_ = transform().local_rotation();
    state_ = 0;
    time_ = 0;
}

void Animator::take_transitions() {
    // A few moves per frame at most, so that two states that lead to each other cannot spin.
    for (size_t guard = 0; guard <= states.size(); ++guard) {
        const AnimatorState& cur = states[static_cast<size_t>(state_)];
        const AnimatorTransition* taken = nullptr;
        // List order is priority: the first transition to pass every test below is taken.
        for (const AnimatorTransition& t : transitions) {
            if (!t.from.empty() && t.from != cur.name) continue;
            if (!t.trigger.empty() && !triggers_.count(t.trigger)) continue;
            // With neither a trigger nor an exit time there is nothing to wait for, so such a
            // transition is ignored.
            if (t.trigger.empty() && !t.hasExitTime) continue;
            // time_ keeps growing in a looping state, so that state too can exit once its first
            // pass is over.
            if (t.hasExitTime && time_ < cur.length()) continue;
            if (find_state(t.to) < 0) continue;
            taken = &t;
            break;
        }
        if (!taken) return;
        if (!taken->trigger.empty()) triggers_.erase(taken->trigger);
        state_ = find_state(taken->to);
        // Time beyond the old state's end is dropped, so a further exit-time move in this same
        // frame passes only if the new state has zero length.
        time_ = 0;
    }
}

void Animator::apply_pose() {
    const AnimatorState& st = states[static_cast<size_t>(state_)];
    // Zero offsets are the rest pose, which is what a state without keys shows.
    vec3 pos(0), rot(0);
    if (!st.keys.empty()) {
        float t = time_;
        const float len = st.length();
        if (st.loop && len > 0) t = std::fmod(t, len);
        const auto& k = st.keys;
        if (t <= k.front().time) {
            pos = k.front().position;
            rot = k.front().rotation;
        } else if (t >= k.back().time) {
            pos = k.back().position;
            rot = k.back().rotation;
        } else {
            for (size_t i = 1; i < k.size(); ++i) {
                if (t > k[i].time) continue;
                const float span = k[i].time - k[i - 1].time;
                // With keys at 1 s and 3 s, t = 1.5 gives f = 0.25, a quarter of the way to the
                // later key.
                const float f = span > 0 ? (t - k[i - 1].time) / span : 1.f;
                pos = glm::mix(k[i - 1].position, k[i].position, f);
                rot = glm::mix(k[i - 1].rotation, k[i].rotation, f);
                break;
            }
        }
    }
    // Unchanged poses are not written, so a resting model does not count as moved.
    if (posed_ && pos == posed_position_ && rot == posed_rotation_) return;
    posed_ = true;
    posed_position_ = pos;
    posed_rotation_ = rot;
    transform().set_local_position(rest_position_ + pos);
    transform().set_local_rotation(rest_rotation_ * euler(rot));
}

void Animator::Update() {
    // take_transitions and apply_pose index states without a check, so they must not run on an
    // empty list.
    if (states.empty()) return;
    Time& t = time();
    time_ += (unscaledTime ? t.unscaled_delta() : t.delta()) * speed;
    take_transitions();
    apply_pose();
}

}  // namespace eng
