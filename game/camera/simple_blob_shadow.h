#pragma once
// A disc-shaped shadow on the ground under a unit: it lies where a ray straight down from the
// followed bone meets the ground, grows with the unit's height above it and tilts with the
// slope. The disc is drawn by the renderers on the shadow's own object.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"

namespace recess {

template <class T>
class Schema;

class SimpleBlobShadow : public Behaviour {
    RECESS_BEHAVIOUR(SimpleBlobShadow, Behaviour)
  public:
    EntityRef FollowBone;  // the bone or object above which the shadow lies
    float BlobShadowSize = 1.0f;
    float DistanceScale = 2.0f;  // height above the ground per unit of extra size
    float Yoffset = 0;
    LayerMask GroundLayers;
    bool followTerrainRotation = true;
    float rayDist = 10.0f;  // not scene data

    static void describe(Schema<SimpleBlobShadow>& s);
    // After animation and movement, so the shadow sits under where the unit is drawn.
    void late_update() override;

    void setPosition(Vec3 hit);
    void setRotation(Vec3 normal);
    void setScale(float floorDistance);

  private:
    void show_mesh(bool on);
    bool shown_ = true;
};

}  // namespace recess
