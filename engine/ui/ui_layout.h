#pragma once
// The UI as it stands this frame: every rectangle on an active canvas, in drawing order
// (canvases by sort order, then their objects depth first; later ones lie on top).
#include <vector>

#include "engine/ui/ui_rect.h"

namespace recess {

class World;
class Entity;
class UiGraphic;
class UiSelectable;

struct UiNode {
    Entity* entity = nullptr;
    UiPlacement place;
    const UiGraphic* catcher = nullptr;  // its first live graphic that catches the pointer
    UiSelectable* selectable = nullptr;  // its live selectable
};

void build_ui_layout(World& world, Vec2 screen, std::vector<UiNode>& out);

}  // namespace recess
