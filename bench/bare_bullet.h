#pragma once
// Plain Bullet worlds for the benchmarks' baselines, tuned as the engine tunes its own, so a
// ratio against them measures what the engine adds and nothing else.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/world_tuning.h"

namespace bench {

inline void tune_like_engine(btDiscreteDynamicsWorld& world) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = eng::kSolverIterations;
    info.m_splitImpulse = true;
    info.m_warmstartingFactor = eng::kWarmStarting;
    gDeactivationTime = eng::kDeactivationTime;
}

}  // namespace bench
