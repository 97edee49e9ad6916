/*
 * Records what Bullet hands the solver in a step, then solves contacts and friction before joints
 * in each iteration. solveGroup saves the manifolds, constraints and pre-impact velocities, then
 * calls Bullet's version, which sets up the rows and calls solveSingleIteration repeatedly. Joint
 * rows come last, so they correct what the contact rows have just done to the velocities. The
 * records build up in `solved`, whose step number must change between steps for velocities to be
 * taken afresh.
 */
#include "engine/physics/contact_first_solver.h"

#include "engine/physics/backends.h"

namespace eng {

btScalar ContactFirstSolver::solveGroup(btCollisionObject** bodies, int num_bodies, btPersistentManifold** manifolds,
                                        int num_manifolds, btTypedConstraint** constraints, int num_constraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debug, btDispatcher* dispatcher) {
    for (int i = 0; i < num_manifolds; ++i) {
        btPersistentManifold* m = manifolds[i];
        // Manifolds without points are recorded too, so this stands before the skip.
        solved.manifolds.push_back(m);
        if (!m->getNumContacts()) continue;
        // Velocities at impact, before the solver resolves the contact.
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
            const auto* r = static_cast<const CollisionRecord*>(o->getUserPointer());
            BodyBackend* b = r ? r->body_backend : nullptr;
            // A body in several contacts is saved once per step. A later group of the same step
            // must not overwrite the value with a velocity that is already solved.
            if (!b || b->pre_step == solved.step || !b->body) continue;
            b->pre_step = solved.step;
            b->pre_velocity = b->body->getLinearVelocity();
        }
    }
    // Appended, not assigned, because Bullet may solve one step in several groups.
    solved.constraints.insert(solved.constraints.end(), constraints, constraints + num_constraints);
    solved.bodies += num_bodies;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, num_bodies, manifolds, num_manifolds, constraints,
                                                           num_constraints, info, debug, dispatcher);
}

btScalar ContactFirstSolver::solveSingleIteration(int iteration, btCollisionObject**, int, btPersistentManifold**,
                                                  int, btTypedConstraint** constraints, int num_constraints,
                                                  const btContactSolverInfo& info, btIDebugDraw*) {
    btScalar residual = 0;
    // Contacts stop at the normal iteration count, but a joint row may ask for more. With 10
    // iterations and a row set to 30, passes 10 to 29 solve joint rows alone.
    if (iteration < info.m_numIterations) {
        // Constraints of the old interface (none of ours; kept for completeness).
        for (int j = 0; j < num_constraints; ++j) {
            if (!constraints[j]->isEnabled()) continue;
            const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
            const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
            constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
        }
        for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
            const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
            // Contacts can push but not pull, so the accumulated impulse is clamped at its lower
            // limit alone.
            const btScalar r = resolveSingleConstraintRowLowerLimit(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                                    m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            // The largest squared row change is what Bullet compares with its threshold to end the
            // iterations early.
            residual = btMax(residual, r * r);
        }
        for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
            btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
            // The friction limits follow the normal impulse found in this same pass: friction 0.5
            // under an impulse of 4 allows -2 to 2. A contact without load is skipped.
            const btScalar normal = m_tmpSolverContactConstraintPool[f.m_frictionIndex].m_appliedImpulse;
            if (normal <= 0) continue;
            f.m_lowerLimit = -(f.m_friction * normal);
            f.m_upperLimit = f.m_friction * normal;
            const btScalar r = resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[f.m_solverBodyIdA],
                                                                 m_tmpSolverBodyPool[f.m_solverBodyIdB], f);
            residual = btMax(residual, r * r);
        }
    }
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        // Each row has its own iteration count, so joints with different counts can share a group.
        if (iteration >= c.m_overrideNumSolverIterations) continue;
        const btScalar r = resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                             m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = btMax(residual, r * r);
    }
    return residual;
}

}  // namespace eng
