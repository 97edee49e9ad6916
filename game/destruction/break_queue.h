#pragma once
// Breaks that wait their turn: one frame makes at most kPiecesPerFrame fragments, and the blocks
// past that stay whole until a later frame makes theirs, nearest their blast first. Making every
// piece of a big blast in one frame froze the game for that frame and the next few.
namespace eng {
class Scene;
}

namespace game {

class Destructer;

// About seven fine blocks at detail 5; a frame of 300 new pieces and their first contacts stays
// near the cost of an ordinary frame after a blast.
constexpr int kPiecesPerFrame = 300;

// True when a break of about `pieces` fragments is made now: nothing waits and the frame has room
// (the first break of a frame always has room). False: the caller waits with queue_break.
bool break_has_room(eng::Scene& scene, int pieces);
// Counts fragments made this frame.
void count_pieces(eng::Scene& scene, int pieces);
// `block` breaks in a later frame (Destructer::break_waiting), in the order of `distance`; it
// will make at least `fewest_pieces` fragments (its coarsest set) unless it turns to dust.
void queue_break(eng::Scene& scene, Destructer& block, float distance, int fewest_pieces);
// Blocks waiting to break (for tests and benchmarks).
int waiting_breaks(const eng::Scene& scene);
// Fragments the waiting blocks will make at least (their coarsest sets).
int waiting_pieces(const eng::Scene& scene);

}  // namespace game
