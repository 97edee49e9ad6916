#include "game/maps/map_build.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Destructer.h"

namespace game {

namespace {

// Matches the delay Destructer::Start gives its joining phase.
constexpr float kJoiningTime = 0.15f;

}  // namespace

eng::Object* MapBuild::start(eng::Scene& scene, eng::Object& map_template, const eng::vec3& position,
                             const eng::quat& rotation) {
    cancel();
    // The copy is made off so that none of its blocks wakes; the template's scene never runs,
    // so switching the template off for the copy calls nothing back.
    const bool was_active = map_template.active_self();
    map_template.set_active(false);
    eng::Object* root = scene.instantiate(map_template, position, rotation);
    map_template.set_active(was_active);
    for (eng::Transform* t : root->transform().children()) {
        eng::Object* block = t->object();
        if (!block->active_self()) continue;
        block->set_active(false);
        blocks_.emplace_back(block);
    }
    // Lowest first, the template's order among equals: a block comes on with what it rests on
    // and the same map builds the same way every time.
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const eng::Ref<eng::Object>& a, const eng::Ref<eng::Object>& b) {
        return a->transform().position().y < b->transform().position().y;
    });
    root->set_active(was_active);
    root_ = root;
    return root;
}

void MapBuild::step(int budget) {
    if (!building()) return;
    // Blocks already on wait for the ones coming now, so the pairs between them weld both ways
    // (a block whose joining never ends, without collapses, has nothing to wait for).
    for (size_t i = 0; i < next_; ++i)
        if (eng::Object* b = blocks_[i].get())
            if (auto* d = b->get_component<Destructer>(); d && d->IsInvoking("DisColid")) {
                d->CancelInvoke("DisColid");
                d->Invoke("DisColid", kJoiningTime);
            }
    const size_t end = std::min(blocks_.size(), next_ + static_cast<size_t>(std::max(budget, 0)));
    for (; next_ < end; ++next_)
        if (eng::Object* b = blocks_[next_].get()) b->set_active(true);
    if (next_ == blocks_.size()) {
        // The last share starts joining next frame; a step after its joining ends it sleeps.
        sleep_at_ = eng::time().frame_game() + 2 * kJoiningTime;
        next_ = 0;
        blocks_.clear();
    }
}

void MapBuild::update() {
    if (building()) {
        step();
        return;
    }
    eng::Object* root = root_.get();
    if (sleep_at_ < 0 || !root) {
        sleep_at_ = -1;
        return;
    }
    if (eng::time().frame_game() < sleep_at_) return;
    std::vector<eng::Rigidbody*> bodies;
    for (eng::Transform* t : root->transform().children()) {
        const eng::Object* b = t->object();
        if (const auto* d = b->get_component<Destructer>(); d && d->IsInvoking("DisColid")) return;
        if (auto* body = b->get_component<eng::Rigidbody>(); body && !body->is_kinematic()) bodies.push_back(body);
    }
    for (eng::Rigidbody* body : bodies) body->Sleep();
    sleep_at_ = -1;
    root_ = nullptr;
}

void MapBuild::cancel() {
    sleep_at_ = -1;
    root_ = nullptr;
    blocks_.clear();
    next_ = 0;
}

bool MapBuild::building() const { return root_.get() && next_ < blocks_.size() && sleep_at_ < 0; }

}  // namespace game
