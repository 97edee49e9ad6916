#pragma once
// A see-through sphere of the custom charge's blast where it would go off, so a player sees what
// the typed numbers mean before firing: shown while the custom pack is open, and while the custom
// charge is equipped and the game runs. Tinted by power; a pull has a colour of its own.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class MeshRenderer;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class ChargePreview final : public eng::Component {
public:
    float reach = 300;  // how far the aim is followed, units
    float alpha = 0.28f;  // opacity of the sphere

    void Awake() override;
    void LateUpdate() override;

    // Sphere colour for a power: warm for a blast, deeper with more power; blue for a pull.
    static eng::vec4 tint(float power, float alpha);
    // Whether the sphere is drawn this frame.
    bool showing() const { return showing_; }

    static void describe(eng::Describe<ChargePreview>& d);

private:
    eng::MeshRenderer* renderer_ = nullptr;  // the generated sphere, made in Awake
    bool showing_ = false;
};

}  // namespace game
