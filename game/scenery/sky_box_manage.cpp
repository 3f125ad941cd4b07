/*
 * Sets the scene's sky by material name, first from Mat1 at start and later from whichever
 * Material op is called. The ops all pass through choose, which also closes the chooser panel and
 * reveals the two score objects.
 */
#include "game/scenery/sky_box_manage.h"

#include "engine/core/schema_codecs.h"
#include "engine/render/sky.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(SkyBoxManage)

void SkyBoxManage::describe(Schema<SkyBoxManage>& s) {
    s.field("Mat1", &SkyBoxManage::Mat1)
        .field("Mat2", &SkyBoxManage::Mat2)
        .field("Mat3", &SkyBoxManage::Mat3)
        .field("Mat4", &SkyBoxManage::Mat4)
        .field("Mat5", &SkyBoxManage::Mat5)
        .field("Mat6", &SkyBoxManage::Mat6)
        .field("SkyBox", &SkyBoxManage::SkyBox)
        .field("RestartScor", &SkyBoxManage::RestartScor)
        .field("Scor", &SkyBoxManage::Scor)
        .op("Material1", &SkyBoxManage::Material1)
        .op("Material2", &SkyBoxManage::Material2)
        .op("Material3", &SkyBoxManage::Material3)
        .op("Material4", &SkyBoxManage::Material4)
        .op("Material5", &SkyBoxManage::Material5)
        .op("Material6", &SkyBoxManage::Material6);
}

void SkyBoxManage::start() {
    // Only the sky is set here; the panel stays as the scene has it, so the player can still
    // choose.
    if (!Mat1.empty()) set_scene_sky(world(), Mat1.name);
}

void SkyBoxManage::choose(const ResourceRef& material) {
    // An empty material keeps the present sky, but the panel still closes and the other objects
    // still appear, so the choice ends either way.
    if (!material.empty()) set_scene_sky(world(), material.name);
    if (Entity* panel = SkyBox.get()) panel->set_active(false);
    if (Entity* e = RestartScor.get()) e->set_active(true);
    if (Entity* e = Scor.get()) e->set_active(true);
}

// The Material ops differ only in the reference they pass on; a change to what choosing does
// belongs in choose.
void SkyBoxManage::Material1() {
    choose(Mat1);
}
void SkyBoxManage::Material2() {
    choose(Mat2);
}
void SkyBoxManage::Material3() {
    choose(Mat3);
}
void SkyBoxManage::Material4() {
    choose(Mat4);
}
void SkyBoxManage::Material5() {
    choose(Mat5);
}
void SkyBoxManage::Material6() {
    choose(Mat6);
}

}  // namespace recess
