/*
 * Decides whether a house ad's link leads anywhere at the moment, and follows it. A link is tried
 * first as a scene name, then as a screen in the UI manager's list. Opening runs the same check
 * again, so a link that stopped being valid after its button was drawn does nothing.
 */
#include "game/menus/house_ad_links.h"

#include "engine/core/world.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/scene/resources.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

bool has_screen(const UIManager& ui, const std::string& name, bool shown_only) {
    for (const UI_Screen& s : ui.UIMenus)
        if (s.UI_Name == name)
            if (Entity* e = s.UI_Gameobject.get(); e && (!shown_only || e->active_self()))
                return true;
    return false;
}

}  // namespace

bool house_ad_link_can_open(World& world, const std::string& link) {
    if (link.empty()) return false;
    if (world.resources().has_scene(link)) return true;
    const UIManager* ui = world.find_first<UIManager>();
    // The linked screen only has to exist, while the first screen must also have its own active
    // flag set.
    return ui && has_screen(*ui, link, false) && has_screen(*ui, screens::FarstScren, true);
}

void open_house_ad_link(World& world, const std::string& link) {
    if (!house_ad_link_can_open(world, link)) return;
    if (world.resources().has_scene(link)) {
        world.log().info("house ad: on to '" + link + "'");
        world.load_scene(link);
        return;
    }
    if (UIManager* ui = world.find_first<UIManager>()) ui->ShowMenu(link);
}

void install_house_ad_links(World& world) {
    HouseAdLinks& links = world.global<HouseAdLinks>();
    links.can_open = [&world](const std::string& l) { return house_ad_link_can_open(world, l); };
    links.open = [&world](const std::string& l) { open_house_ad_link(world, l); };
}

}  // namespace recess
