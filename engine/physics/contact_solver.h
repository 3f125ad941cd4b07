#pragma once
// The simulation's contact solver. Every surface here has zero friction (units are driven by
// velocity), yet Bullet sets up a friction row for each contact point and goes over it on every
// pass, where its limits of zero times the normal impulse keep it from ever moving a body. This
// solver leaves those rows out of the passes: the same result for less work, most of all in a
// crowd pressing together. As soon as any row has friction it solves as Bullet does.
#include <btBulletDynamicsCommon.h>

namespace recess::sim {

class ContactSolver : public btSequentialImpulseConstraintSolver {
  public:
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int body_count,
                                               btPersistentManifold** manifolds, int manifold_count,
                                               btTypedConstraint** constraints,
                                               int constraint_count,
                                               const btContactSolverInfo& info,
                                               btIDebugDraw* debug) override;
};

}  // namespace recess::sim
