/*
 * Collects the impact sounds of a frame and plays the loudest that the rate limits allow. The
 * static hit and broke find the scene's active instance through its ImpactSoundSlot and do nothing
 * when there is none. request turns speed and material into a waiting sound, and the slot's
 * late_frame calls flush, which plays from the list and empties it.
 */
#include "game/destruction/ImpactSounds.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collision.h"
#include "game/destruction/block_material.h"
#include "game/destruction/impact_pick.h"

namespace game {

namespace {

// Points the scene's hits at its enabled ImpactSounds and plays them once a frame.
class ImpactSoundSlot final : public eng::SceneSystem {
public:
    static ImpactSoundSlot* of(eng::Scene& scene) { return scene.system<ImpactSoundSlot>(); }
    static ImpactSoundSlot& make(eng::Scene& scene) {
        if (ImpactSoundSlot* s = of(scene)) return *s;
        return scene.add_system(std::make_unique<ImpactSoundSlot>());
    }
    void late_frame() override {
        if (ImpactSounds* s = active.get()) s->flush();
    }
    eng::Ref<ImpactSounds> active;
};

ImpactSounds* active_in(eng::Scene& scene) {
    ImpactSoundSlot* slot = ImpactSoundSlot::of(scene);
    return slot ? slot->active.get() : nullptr;
}

}  // namespace

void ImpactSounds::describe(eng::Describe<ImpactSounds>& d) {
    RUBBLE_FIELD(d, stone);
    RUBBLE_FIELD(d, wood);
    RUBBLE_FIELD(d, glass);
    RUBBLE_FIELD(d, quietSpeed);
    RUBBLE_FIELD(d, loudSpeed);
    RUBBLE_FIELD(d, perFrame);
    RUBBLE_FIELD(d, perSecond);
}

void ImpactSounds::OnEnable() {
    // The instance enabled last takes the slot, replacing an earlier one.
    ImpactSoundSlot::make(scene()).active = this;
}

void ImpactSounds::OnDisable() {
    waiting_.clear();
    // The slot is cleared only if it still points here, so disabling a replaced instance does not
    // silence the current one.
    if (ImpactSoundSlot* slot = ImpactSoundSlot::of(scene()); slot && slot->active.get() == this) slot->active = {};
}

void ImpactSounds::hit(eng::Object& struck, int join_type, const eng::Collision& c) {
    ImpactSounds* s = active_in(struck.scene());
    if (!s) return;
    // Without contact points the sound is placed at the struck object's position.
    const eng::vec3 at = c.contacts.empty() ? struck.transform().position() : c.contacts.front().point;
    s->request(struck, join_type, glm::length(c.relativeVelocity), at);
}

void ImpactSounds::broke(eng::Object& block, int join_type) {
    ImpactSounds* s = active_in(block.scene());
    if (!s || material_of(block, join_type) != BlockMaterial::Glass) return;
    // Breaking has no impact speed of its own, so glass is requested as if hit at loudSpeed.
    s->request(block, join_type, s->loudSpeed, block.transform().position());
}

void ImpactSounds::request(eng::Object& struck, int join_type, float speed, eng::vec3 at) {
    const ImpactPick pick = pick_impact(speed, quietSpeed, loudSpeed);
    if (!pick.sounds) return;
    const std::vector<eng::Ref<eng::Object>>* set = &stone;
    switch (material_of(struck, join_type)) {
        case BlockMaterial::Wood: set = &wood; break;
        case BlockMaterial::Glass: set = &glass; break;
        case BlockMaterial::Stone: break;
    }
    if (set->empty()) return;
    // Heavy hits use the last sound of the set and others the first, so a set with one entry
    // serves both.
    const size_t i = pick.heavy ? set->size() - 1 : 0;
    if (const eng::Object* sound = (*set)[i].get()) waiting_.push_back({sound, at, pick.gain});
}

void ImpactSounds::flush() {
    if (waiting_.empty()) return;
    const double now = eng::time().real();
    // With five sounds waiting and room for two, two are played and three are dropped, not carried
    // over to the next frame. Only the first room entries need sorting.
    const int room = std::min(limit_.room(now, perFrame, perSecond), static_cast<int>(waiting_.size()));
    // The loudest hits of the frame are the ones heard.
    std::partial_sort(waiting_.begin(), waiting_.begin() + room, waiting_.end(),
                      [](const Waiting& a, const Waiting& b) { return a.gain > b.gain; });
    for (int k = 0; k < room; ++k) {
        const Waiting& w = waiting_[static_cast<size_t>(k)];
        eng::Object* made = scene().instantiate(*w.sound, w.at, eng::quat(1, 0, 0, 0));
        // The sound's own Volume gave it the effects volume when it was made.
        if (auto* a = made->get_component_in_children<eng::AudioSource>()) a->volume *= w.gain;
        limit_.started(now);
    }
    waiting_.clear();
}

}  // namespace game
