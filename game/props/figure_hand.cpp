#include "game/props/figure_hand.h"

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/render/figure_parts.h"
#include "engine/render/render_components.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FigureHand)

void FigureHand::describe(Schema<FigureHand>&) {}

void FigureHand::late_update() {
    FigureRenderer* figure = entity().get_in_parent<FigureRenderer>();
    if (!figure) return;
    const Entity& model = figure->entity();
    FigureItem item;
    item.position = model.position();
    item.rotation = model.rotation();
    item.scale = model.world_scale().y;
    // Only the bones from the hips down the arm: the rest of the pose is the drawing's.
    size_t chain[kBoneCount];
    const size_t n = bone_chain(Bone::LowerArmR, chain);
    if (const Animator* a = figure->animator()) a->pose_of(chain, n, item.pose);
    const auto arm = static_cast<size_t>(Bone::LowerArmR);
    const BoneFrame forearm = pose_bone(item, Bone::LowerArmR);
    // The forearm hangs along its local -y; the fist is at its end.
    const float length = kFigureRest[arm].length * item.scale;
    entity().set_position(forearm.joint + forearm.rotation * Vec3{0, -length, 0});
    entity().set_rotation(forearm.rotation);
}

}  // namespace recess
