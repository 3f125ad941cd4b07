/*
 * Runs a carousel that settles on one item and a set of video covers that hide themselves after a
 * time. While the pointer is held, the carousel copies the bar's value into scrollPos; after
 * release scrollPos stays put and the bar is eased toward the item whose band contains it. The
 * cover ops each show their panels and schedule a second op that hides them.
 */
#include "game/scenery/scroll.h"

#include "engine/core/schema_codecs.h"
#include "engine/input/input_service.h"
#include "engine/ui/ui_slider.h"

namespace recess {

namespace {
float ease(float a, float b, float t) {
    return a + (b - a) * t;
}
void set_shown(const EntityRef& e, bool on) {
    if (Entity* o = e.get()) o->set_active(on);
}
}  // namespace

RECESS_DEFINE_BEHAVIOUR(scroll)
RECESS_DEFINE_BEHAVIOUR(VideoDuration)

void scroll::describe(Schema<scroll>& s) {
    s.field("scrollbar", &scroll::scrollbar)
        .field("scrollPos", &scroll::scrollPos)
        .field("pos", &scroll::pos);
}

void scroll::update() {
    const std::vector<Entity*> items = entity().children();
    // Unsigned, so the n > 1 test below also keeps an empty list from wrapping round in n - 1.
    const size_t n = items.size();
    // One item has no neighbours: its band is the whole bar.
    const float d = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    pos.assign(n, 0.0f);
    // Five items give d = 0.25 and centres 0, 0.25, 0.5, 0.75 and 1.
    for (size_t i = 0; i < n; ++i) pos[i] = static_cast<float>(i) * d;

    UiScrollbar* bar = nullptr;
    if (Entity* e = scrollbar.get()) bar = e->get<UiScrollbar>();
    const auto* input = world().service<InputService>();
    const bool held = input && input->state().pointer.held;
    // With five items a scrollPos of 0.6 lies between 0.375 and 0.625, so item 2 is centred. The
    // bounds are strict, so a value exactly on an edge belongs to no item.
    auto centred = [&](size_t i) {
        return pos[i] - d / 2 < scrollPos && scrollPos < pos[i] + d / 2;
    };

    if (held) {
        if (bar) scrollPos = bar->value;
    } else if (bar) {
        // A bar at 0.6 with its item at 0.5 moves to 0.59 this frame, then 0.581, and so on. The
        // choice rests on scrollPos, not on the moving bar, so it cannot change on the way.
        for (size_t i = 0; i < n; ++i)
            if (centred(i)) bar->set_value(ease(bar->value, pos[i], kEase));
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec3 s = items[i]->local_scale();
        const float want = centred(i) ? 1.0f : kSmallScale;
        items[i]->set_local_scale({ease(s.x, want, kEase), ease(s.y, want, kEase), 0});
    }
}

void VideoDuration::describe(Schema<VideoDuration>& s) {
    s.field("video1", &VideoDuration::video1)
        .field("timer1", &VideoDuration::timer1)
        .field("video2", &VideoDuration::video2)
        .field("timer2", &VideoDuration::timer2)
        .field("video3", &VideoDuration::video3)
        .field("timer3", &VideoDuration::timer3)
        .op("videoTimer", &VideoDuration::videoTimer)
        .op("videoTimer2", &VideoDuration::videoTimer2)
        .op("timerdesibel", &VideoDuration::timerdesibel)
        .op("timerdesibel2", &VideoDuration::timerdesibel2);
}

void VideoDuration::start() {
    // The covers' timers run on this object, so it has to outlast a scene change.
    world().keep_alive(entity());
    set_shown(timer1, false);
    set_shown(timer2, false);
    set_shown(timer3, false);
    // The video moves to its cover, not the other way round. If either is missing, nothing moves.
    auto place = [](const EntityRef& video, const EntityRef& cover) {
        if (Entity* v = video.get())
            if (Entity* c = cover.get()) v->set_position(c->position());
    };
    place(video1, timer1);
    place(video2, timer2);
    place(video3, timer3);
}

// Covers the third video for 180 seconds, or three minutes.
void VideoDuration::videoTimer() {
    set_shown(timer3, true);
    schedule("timerdesibel", kShortCover);
}

// Covers the first two videos together for 1240 seconds, or 20 minutes 40 seconds. Its own closing
// op keeps this timer apart from the short one.
void VideoDuration::videoTimer2() {
    set_shown(timer1, true);
    set_shown(timer2, true);
    schedule("timerdesibel2", kLongCover);
}

void VideoDuration::timerdesibel() {
    set_shown(timer3, false);
}

void VideoDuration::timerdesibel2() {
    set_shown(timer1, false);
    set_shown(timer2, false);
}

}  // namespace recess
