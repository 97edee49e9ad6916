#pragma once
// Bullet's sequential-impulse solver with contacts resolved before joints in each iteration,
// noting what it solved (engine internal).
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace eng {

// What the solver worked on in one step: the contact manifolds and joints of the awake islands.
// Contact and joint-break checks read only these, so sleeping bodies cost nothing there.
struct SolvedThisStep {
    int64_t step = 0;
    std::vector<btPersistentManifold*> manifolds;
    std::vector<btTypedConstraint*> constraints;
    int bodies = 0;  // awake bodies solved
};

// Welded blocks also touch. Solving their contacts first lets the contacts carry the weight of a
// wall (compression), so the welds only hold what contacts cannot: pulling, shearing, twisting.
// Bullet's own order (joints first) loads the lowest welds with everything above them.
// It also notes what it solved, and the velocities of bodies in contact before solving them.
class ContactFirstSolver final : public btSequentialImpulseConstraintSolver {
public:
    SolvedThisStep solved;  // the world clears it before each step

    btScalar solveGroup(btCollisionObject** bodies, int num_bodies, btPersistentManifold** manifolds, int num_manifolds,
                        btTypedConstraint** constraints, int num_constraints, const btContactSolverInfo& info,
                        btIDebugDraw* debug, btDispatcher* dispatcher) override;

protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                  btPersistentManifold** manifolds, int num_manifolds, btTypedConstraint** constraints,
                                  int num_constraints, const btContactSolverInfo& info, btIDebugDraw* debug) override;
};

}  // namespace eng
