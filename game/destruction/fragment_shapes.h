#pragma once
// Keeps the collision shapes of fragment sets alive for the scene, so that breaking a
// block builds no shapes: every piece's hull is made once, when its block starts.
namespace eng {
class Object;
class Scene;
}  // namespace eng

namespace game {

// Builds (once per scene) and holds the shapes of the colliders of `fragment_set`'s pieces.
void warm_fragment_set(eng::Scene& scene, const eng::Object& fragment_set);

}  // namespace game
