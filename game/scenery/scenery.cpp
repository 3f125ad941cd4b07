#include "game/scenery/scenery.h"

#include "engine/core/schema.h"
#include "game/scenery/scroll.h"
#include "game/scenery/sky_box_manage.h"
#include "game/scenery/train_moving.h"

namespace recess {

void register_scenery_types() {
    register_type<Trainmoving>();
    register_type<SkyBox>();
    register_type<SkyBoxManage>();
    register_type<scroll>();
    register_type<VideoDuration>();
    register_type<plane>();
}

}  // namespace recess
