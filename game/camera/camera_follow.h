#pragma once
// The side-on rig over the player: damped per axis, kept inside the street's x limits or the
// running wave's area, looking along world -z with a small downward tilt.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;
class BoxCollider;

class CameraFollow : public Behaviour {
    RECESS_BEHAVIOUR(CameraFollow, Behaviour)
  public:
    Vec3 MiddlePosition{};           // the followed point, recomputed every frame
    std::vector<EntityRef> targets;  // every object tagged "Player"
    float distanceToTarget = 10.0f;  // absolute z, or an offset from the point with FollowZAxis
    float heightOffset = -2.0f;      // camera y = point y - heightOffset
    float viewAngle = -6.0f;         // tilt part of the rotation
    Vec3 AdditionalOffset{};
    bool FollowZAxis = false;
    float DampX = 3.0f;
    float DampY = 2.0f;
    float DampZ = 3.0f;
    float MinLeft = 0;   // upper bound of x (facing Left is world +x)
    float MaxRight = 0;  // lower bound of x when no wave area applies
    bool UseWaveAreaCollider = false;
    ComponentRef<BoxCollider> CurrentAreaCollider;  // the running wave's area, set by the waves
    float AreaColliderViewOffset = 0;               // added to the area's x for the lower bound
    bool firstFrameActive = true;  // the first placement jumps straight to the point
    // Framing. The defaults follow the player alone, jumps and knockdowns included.
    bool FollowGroundHeight = false;  // the height follows groundHeight, not the player's
    float groundHeight = 0;           // jumps and knockdowns then leave the camera still
    bool FrameNearestEnemy = false;   // the followed x lies between the player and the nearest
    float frameEnemyReach = 6.0f;     //   enemy closer than this along the street

    static void describe(Schema<CameraFollow>& s);
    void start() override;
    void update() override;

    void UpdatePlayerTargets();

  private:
    float nearest_enemy_x(float from) const;
};

}  // namespace recess
