/*
 * Builds the small world that UI tests run in and registers the components they observe it with.
 * The constructor registers types first, then creates the world, its input and UI services and an
 * active canvas; rect, box and probe then hang objects on that canvas.
 */
#include "ui_fixtures.h"

#include "engine/core/schema_codecs.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Probe)
RECESS_DEFINE_BEHAVIOUR(MenuTarget)

void Probe::describe(Schema<Probe>& s) {
    s.field("label", &Probe::label);
}

void MenuTarget::describe(Schema<MenuTarget>& s) {
    s.op("Play", &MenuTarget::Play)
        .op("ChangeYes", &MenuTarget::ChangeYes)
        .op("ShowMenu", &MenuTarget::ShowMenu)
        .op("Volume", &MenuTarget::Volume);
}

void register_ui_test_types() {
    register_ui_types();
    register_type<Probe>();
    register_type<MenuTarget>();
}

UiScene::UiScene() {
    register_ui_test_types();
    world = std::make_unique<World>(
        WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    // Set up before the services are added, so that it is in place for what they log.
    cap = std::make_unique<LogCapture>(world->log());
    input = &world->add_service<InputService>();
    queue = &input->set_source(std::make_unique<QueueSource>());
    ui = &world->add_service<UiEventService>(*world);
    ui->set_screen_size({1280, 720});
    canvas = &world->create("Canvas");
    canvas->add<UiCanvas>().reference_resolution = {1280, 720};
    world->activate_new(*canvas);
}

Entity& UiScene::rect(const std::string& name, Vec2 anchor_min, Vec2 anchor_max, Vec2 position,
                      Vec2 size, Entity* parent) {
    Entity& e = world->create(name, parent ? parent : canvas);
    auto& r = e.add<UiRect>();
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.anchored_position = position;
    r.size_delta = size;
    world->activate_new(e);
    return e;
}

Entity& UiScene::box(const std::string& name, Vec2 centre, Vec2 size, Entity* parent) {
    // With both anchors at the parent's bottom left corner, the position is measured from there
    // and size_delta is the whole size.
    return rect(name, {0, 0}, {0, 0}, centre, size, parent);
}

Probe& UiScene::probe(Entity& e, const std::string& label) {
    auto& p = e.add<Probe>();
    p.label = label;
    // Probes made here share the scene's journal, so its order shows who was told first.
    p.journal = &journal;
    return p;
}

}  // namespace recess::test
