// The explosion's ground effects: dust and debris bursts where it touches blocks, fragments
// or the ground (TerCheck), and the crater it digs into the terrain (TerDeformer). Both are
// started by Explosion::Start; the terrain and particle side fills them in.
#include "game/destruction/Explosion.h"

namespace game {

eng::Seq Explosion::TerCheck() { co_return; }

eng::Seq Explosion::TerDeformer() { co_return; }

}  // namespace game
