#pragma once
// Constants of the physics world, shared by its source files (engine internal).

namespace eng {

// World tuning. Buildings are welded stacks of blocks that must stand still for minutes:
// - contacts are solved before joints (ContactFirstSolver) and welded blocks keep colliding, so
//   contacts carry the weight and welds only hold against pulling, shearing and twisting;
// - welds are a little soft (CFM): redundant welds between the same blocks then share their
//   load instead of one taking it all, and a weld never fights a contact for the last tenth of a
//   millimetre; ERP pulls any drift back within a few steps;
// - most of an impulse carries over from step to step (warm starting), which keeps tall stacks
//   from sinking; carrying all of it made the top of a fifteen-block tower ring for ever, so it
//   never slept;
// - ten iterations: the tower settles within 6 mm (3 mm at twenty) for half the solver time.
inline constexpr int kSolverIterations = 10;
inline constexpr float kJointErp = 0.5f;
inline constexpr float kJointCfm = 0.1f;
inline constexpr float kWarmStarting = 0.9f;
inline constexpr float kSleepLinear = 0.12f;      // m/s
inline constexpr float kSleepAngular = 0.15f;     // rad/s
inline constexpr float kDeactivationTime = 1.0f;  // s below the thresholds before a body sleeps
// Convex hulls smaller than this (m, largest extent) are debris, with their own thresholds.
inline constexpr float kSmallHull = 0.75f;
inline constexpr float kDebrisSleepLinear = 0.3f;   // m/s
inline constexpr float kDebrisSleepAngular = 0.5f;  // rad/s
// Bullet puts an island to sleep only when every body in it has been slow for the whole
// deactivation time at once; in a heap of debris some piece always twitches or rocks on a weld,
// and the heap never sleeps. Ours also sleeps when most of its bodies (kCalmShare) have been slow
// for the deactivation time and none moves faster than kCalmSpeed times the thresholds.
inline constexpr float kCalmShare = 0.9f;
inline constexpr float kCalmSpeed = 2.f;
// Bullet multiplies the two frictions; this gives 0.6 for two default surfaces.
inline constexpr float kFriction = 0.7746f;
// Metres from the origin on each axis. Bullet's broadphase adds and multiplies coordinates, so a
// finite but huge one (3e38) overflows to infinity there; no level comes near this.
inline constexpr float kWorldLimit = 1e6f;
// Moving bodies a new one may be made deep inside (each centre within the other's bounds). Every
// such pair keeps contacts that push apart slowly, so a thousand in one spot took gigabytes; a
// block's own fragments (40 at most) and stacked blocks stay well below it.
inline constexpr int kMaxDeepOverlaps = 64;

}  // namespace eng
