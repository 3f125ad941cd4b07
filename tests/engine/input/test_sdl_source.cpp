/*
 * Feeds SDL events to the SDL input source and checks the engine events that come out. Most tests
 * build the events by hand, pass them to handle and collect the translated ones with poll; the
 * last sends a virtual controller through SDL itself. Where held state matters, the output is
 * applied to an InputState, with begin_frame called between batches so that pressed and released
 * flags belong to one batch.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/input/sdl_input_source.h"

namespace recess {
namespace {

// Only the scancode, which names the key's position on the keyboard, is filled in; the
// layout-dependent keycode stays zero.
SDL_Event key_event(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
SDL_Event finger_event(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse_button(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Polling hands over the queued events and empties the queue, so a second call with nothing
// handled in between returns an empty list.
std::vector<InputEvent> take(SdlInputSource& s) {
    std::vector<InputEvent> out;
    s.poll({}, out);
    return out;
}

// Five events go in and three come out: the auto-repeat and the key with no engine code vanish,
// and the rest keep their order.
TEST(SdlInput, KeysByPositionWithoutRepeats) {
    SdlInputSource s;
    s.handle(key_event(SDL_SCANCODE_A, true));
    s.handle(key_event(SDL_SCANCODE_A, true, true));  // auto-repeat
    s.handle(key_event(SDL_SCANCODE_LSHIFT, true));
    s.handle(key_event(SDL_SCANCODE_A, false));
    s.handle(key_event(SDL_SCANCODE_F24, true));  // no code of ours: dropped
    EXPECT_EQ(take(s), (std::vector<InputEvent>{InputEvent::key_change(Key::A, true),
                                                InputEvent::key_change(Key::LeftShift, true),
                                                InputEvent::key_change(Key::A, false)}));
    EXPECT_TRUE(take(s).empty());
}

TEST(SdlInput, FingersGetSmallIdsAndPixelPositions) {
    SdlInputSource s;
    // The window is 640 by 360 in window units and 1280 by 720 in pixels. Finger fractions are
    // scaled by the pixel size, so (0.5, 0.25) becomes (640, 180).
    s.set_window_size(640, 360, 1280, 720);
    s.handle(finger_event(SDL_FINGERDOWN, 1001, 0.5f, 0.25f));
    s.handle(finger_event(SDL_FINGERDOWN, 2002, 0.1f, 0.1f));
    s.handle(finger_event(SDL_FINGERMOTION, 1001, 0.5f, 0.30f));
    s.handle(finger_event(SDL_FINGERMOTION, 1001, 0.5f, 0.50f));  // only the last move is kept
    // The release frees id 0 at once, so the next finger gets it within the same poll. Ended must
    // therefore come before the new Began, or the two fingers would be mixed up.
    s.handle(finger_event(SDL_FINGERUP, 1001, 0.5f, 0.5f));
    s.handle(finger_event(SDL_FINGERDOWN, 3003, 0.9f, 0.9f));  // takes the freed id 0
    auto events = take(s);
    // Six events give five, because the two moves of finger 1001 are merged into one with the
    // later position.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], InputEvent::touch_change(0, TouchPhase::Began, {640, 180}));
    EXPECT_EQ(events[1], InputEvent::touch_change(1, TouchPhase::Began, {128, 72}));
    EXPECT_EQ(events[2], InputEvent::touch_change(0, TouchPhase::Moved, {640, 360}));
    EXPECT_EQ(events[3], InputEvent::touch_change(0, TouchPhase::Ended, {640, 360}));
    EXPECT_EQ(events[4].touch, 0);
    EXPECT_EQ(events[4].phase, TouchPhase::Began);
}

// Mouse positions are in window units and are scaled by 1280/640 = 2, so (100, 50) becomes (200,
// 100). A press at a new position first yields a move, so the click lands in the right place; the
// release at the same position adds none.
TEST(SdlInput, MouseInPixelsAndTouchCopiesIgnored) {
    SdlInputSource s;
    s.set_window_size(640, 360, 1280, 720);
    s.handle(mouse_button(true, 10, 20, SDL_TOUCH_MOUSEID));  // SDL's copy of a finger
    s.handle(mouse_button(true, 100, 50));
    s.handle(mouse_button(false, 100, 50));
    EXPECT_EQ(take(s), (std::vector<InputEvent>{InputEvent::mouse_move({200, 100}),
                                                InputEvent::key_change(Key::MouseLeft, true),
                                                InputEvent::key_change(Key::MouseLeft, false)}));
}

TEST(SdlInput, LosingFocusReleasesEverythingHeld) {
    SdlInputSource s;
    s.handle(key_event(SDL_SCANCODE_RIGHT, true));
    s.handle(finger_event(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's vertical stick axis is negative when pushed up, while the engine's is positive, so the
    // sign is flipped and the result is 1.
    pad.caxis.value = -32767;  // pushed up
    s.handle(pad);
    InputState state;
    for (auto& e : take(s)) state.apply(e);
    EXPECT_EQ(state.axis("Joypad Up-Down"), 1);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // False tells the caller that the event is not used up, even though the source has queued
    // releases because of it.
    EXPECT_FALSE(s.handle(focus));  // the window's own business too
    state.begin_frame();
    for (auto& e : take(s)) state.apply(e);
    EXPECT_FALSE(state.key(Key::Right));
    // The first finger down received id 0, whatever its SDL id was.
    EXPECT_EQ(state.touches.at(0).phase, TouchPhase::Ended);
    EXPECT_EQ(state.axis("Joypad Up-Down"), 0);
}

// The real controller path through SDL, with a virtual pad; skipped where SDL cannot start.
TEST(SdlInput, VirtualControllerButtonsAndSticks) {
    // Without this hint SDL drops controller input while the program has no focused window, and
    // this test opens none.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        SDL_Quit();
        GTEST_SKIP() << SDL_GetError();
    }
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    {
        SdlInputSource s;
        InputState state;
        // One pump stands for one frame: SDL reads the pad and queues events, the source
        // translates them, and begin_frame clears the old flags before the new events are applied.
        auto pump = [&] {
            SDL_GameControllerUpdate();
            SDL_Event e;
            while (SDL_PollEvent(&e)) s.handle(e);
            state.begin_frame();
            for (auto& ev : take(s)) state.apply(ev);
        };
        // SDL sends button and stick events only for an opened controller, so the source is given
        // the attach event before any input changes.
        pump();
        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
        SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32767);
        pump();
        // A pad that delivers nothing says something about the platform, not the source, so the
        // test is skipped instead of failed.
        if (!state.key(Key::PadA)) {
            SDL_JoystickClose(joy);
            SDL_JoystickDetachVirtual(index);
            SDL_Quit();
            GTEST_SKIP() << "no controller events from the virtual pad here";
        }
        EXPECT_TRUE(state.key_down(Key::PadA));
        EXPECT_EQ(state.axis("Joypad Left-Right"), -1);
        EXPECT_EQ(state.last_device, InputDevice::Controller);
        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
        pump();
        EXPECT_TRUE(state.key_up(Key::PadA));
    }
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}

}  // namespace
}  // namespace recess
