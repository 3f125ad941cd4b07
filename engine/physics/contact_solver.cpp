#include "engine/physics/contact_solver.h"

namespace recess::sim {

btScalar ContactSolver::solveGroupCacheFriendlyIterations(
    btCollisionObject** bodies, int body_count, btPersistentManifold** manifolds,
    int manifold_count, btTypedConstraint** constraints, int constraint_count,
    const btContactSolverInfo& info, btIDebugDraw* debug) {
    auto bullets_own = [&] {
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
            bodies, body_count, manifolds, manifold_count, constraints, constraint_count, info,
            debug);
    };
    btConstraintArray& rows = m_tmpSolverContactFrictionConstraintPool;
    const int count = rows.size();
    // Interleaved passes pair each contact with its friction rows by index.
    if (info.m_solverMode & SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)
        return bullets_own();
    for (int i = 0; i < count; ++i)
        if (rows[i].m_friction != 0) return bullets_own();
    rows.resizeNoInitialize(0);
    const btScalar residual = bullets_own();
    // The rows are still there, untouched: the finish hands their (zero) impulses back to the
    // contact points for the next step's warm start, as it would have.
    rows.resizeNoInitialize(count);
    return residual;
}

}  // namespace recess::sim
