/*
 * Makes the game's sounds from code and turns them into Ogg files. A table ties each name to a
 * maker function, which takes a variant number and a random generator and returns raw samples. To
 * render a sound, the generator is seeded, the maker runs, bad values and constant offset are
 * removed, an effect's tail is faded, and the result is brought to its kind's loudness. The file
 * step encodes that, decodes it again and turns the samples down while the decoded peak is too
 * high. Each render starts its own generator, so editing one maker leaves the random draws of the
 * others alone.
 */
#include "tools/soundmaker/sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "tools/soundmaker/ogg_file.h"

namespace recess::soundmaker {

using namespace synth;

namespace {

// ---------------------------------------------------------------- blows

// A body blow: a falling sine for the weight, a noise slap for the skin, a muffled thump.
struct Blow {
    // Seconds, hertz, decay rates and gains, in the order the makers below list them. Their braces
    // fill the fields by position, so moving or inserting one would quietly shift the values after
    // it into the wrong places.
    float length, pitch_from, pitch_to, body_decay, slap_hz, slap_gain, thump_hz, thump_gain, drive;
};

// The three layers are summed, multiplied by the drive and only then soft-clipped, so a higher
// drive pushes the sum further into the clip and thickens the blow as well as raising it.
Samples blow(const Blow& b, Rng& r) {
    Samples s(frames(b.length));
    Osc body;
    Filter slap, thump;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // One draw feeds both the slap and the thump, which makes them two bands of the same
        // burst.
        float n = r.noise();
        float v =
            body.sine(glide(t, b.pitch_from, b.pitch_to, 30.f)) * perc(t, 0.002f, b.body_decay);
        v += slap.band(n, b.slap_hz, 1.3f) * perc(t, 0.0005f, 70.f) * b.slap_gain;
        v += thump.low(n, b.thump_hz) * perc(t, 0.001f, 22.f) * b.thump_gain;
        s[i] = soft_clip(b.drive * v);
    }
    return s;
}

// Later variants are higher, with a shorter body: for v = 0, 1 and 2 the starting pitch is 160,
// 195.2 and 230.4 Hz and the body's decay rate is 14, 18 and 22.
Samples punch_hit(int v, Rng& r) {
    return blow({0.28f, 160.f * (1 + 0.22f * v), 52.f + 6 * v, 14.f + 4 * v,
                 1900.f * (1 + 0.4f * v), 1.1f, 450.f + 120 * v, 1.6f, 1.8f},
                r);
}

// The variants stay closer together than the punch's: the start moves only from 130 to 160 Hz, and
// the body decays at the same rate in each.
Samples kick_hit(int v, Rng& r) {
    return blow(
        {0.36f, 130.f + 15 * v, 42.f + 3 * v, 10.f, 1200.f + 300 * v, 0.8f, 280.f, 2.2f, 2.0f}, r);
}

// A finisher or a blow that knocks down: more weight, a longer body, a crunch on top.
Samples heavy_hit(int v, Rng& r) {
    Samples s = blow({0.5f, 120.f * (1 + 0.25f * v), 36.f + 5 * v, 7.f + 2 * v,
                      1500.f * (1 + 0.45f * v), 1.3f, 320.f + 90 * v, 2.8f, 2.4f},
                     r);
    // The crunch is added after the blow has been clipped, so the drive does not flatten it. Its
    // envelope is shifted by 6 ms, which puts it just behind the blow's first edge.
    Filter crunch;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] += crunch.band(r.noise(), 2600.f + 700.f * float(v), 2.f) *
                perc(t - 0.006f, 0.001f, 45.f) * 0.6f;
    }
    return s;
}

// A metal pipe on a body: a dull blow under a short inharmonic ring.
Samples pipe_hit(int v, Rng& r) {
    Samples s =
        blow({0.3f, 140.f + 40.f * float(v), 50.f, 16.f, 2400.f, 0.6f, 500.f, 1.2f, 1.6f}, r);
    const float base = v ? 610.f : 455.f;
    const float ratios[] = {1.f, 2.76f, 5.40f, 8.93f};
    // Each partial needs its own oscillator, since an oscillator carries a running phase. With v =
    // 0 they sit at 455, about 1256, 2457 and about 4063 Hz with gains from 0.35 down to 0.0875,
    // and the higher ones die sooner, at rates of 9, 15, 21 and 27.
    for (int k = 0; k < 4; ++k) {
        Osc o;
        const float decay = 9.f + 6.f * float(k) + 4.f * float(v);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] += o.sine(base * ratios[k]) * perc(time_of(i), 0.0005f, decay) *
                    (0.35f / float(k + 1));
    }
    return s;
}

Samples ground_punch_hit(int v, Rng& r) {
    Samples s = blow({0.45f, 100.f * (1 + 0.35f * v), 38.f + 6 * v, 8.f + 3 * v,
                      900.f * (1 + 0.7f * v), 0.7f, 300.f + 150 * v, 2.6f, 2.2f},
                     r);
    // the ground under the body answers a moment later
    Samples echo = blow({0.25f, 70.f, 40.f, 14.f, 600.f, 0.3f, 200.f, 1.2f, 1.2f}, r);
    // The echo starts at 0.035 s and lasts 0.25 s, so it ends at 0.285 s, well inside the 0.45 s
    // blow.
    add(s, echo, frames(0.035f), 0.45f);
    return s;
}

Samples defend_hit(int v, Rng& r) {
    // forearm on forearm: a dry tock, little low end, a touch of cloth
    Samples s(frames(0.2f));
    Osc body;
    Filter knock, cloth;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float n = r.noise();
        // The second variant is the higher and shorter one: its sweep runs from 336 toward 180 Hz
        // instead of 240 toward 130, and its decay rate is 42 instead of 32.
        float x = body.sine(glide(t, 240.f * (1 + 0.4f * v), 130.f + 50 * v, 40.f)) *
                  perc(t, 0.001f, 32.f + 10 * v);
        x += knock.band(n, 1100.f * (1 + 0.6f * v), 2.5f) * perc(t, 0.0005f, 50.f) * 1.4f;
        x += cloth.high(n, 2500.f) * perc(t, 0.002f, 22.f) * 0.25f;
        s[i] = soft_clip(1.5f * x);
    }
    return s;
}

// A wooden object struck: a noise tap exciting a few resonant modes, over a thud of its own
// pitch.
Samples wood(float length, const float (&modes)[3], const float (&decays)[3], float thud,
             float thud_hz, Rng& r) {
    Samples s(frames(length));
    Filter m[3];
    Osc body;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // A decay rate of 300 makes the tap far shorter than the modes, whose rates here run from
        // 10 to 55. What is heard after it is the filters ringing on, so they have to be run for
        // the whole length; the exponential on each mode then sets how quickly that ringing dies.
        float tap = r.noise() * perc(t, 0.0003f, 300.f);
        float x = 0;
        for (int k = 0; k < 3; ++k)
            x += m[k].band(tap, modes[k], 18.f) * std::exp(-t * decays[k]) * (k == 0 ? 6.f : 4.f);
        // The thud falls toward 45% of its starting pitch, for example from 130 to 58.5 Hz.
        x += body.sine(glide(t, thud_hz, thud_hz * 0.45f, 20.f)) * perc(t, 0.002f, 18.f) * thud;
        s[i] = soft_clip(1.4f * x);
    }
    return s;
}

// The two weapon variants are two different sticks: a light hollow one and a heavy dense one.
Samples weapon_hit(int v, Rng& r) {
    if (v == 0) return wood(0.35f, {720.f, 1480.f, 2900.f}, {22.f, 30.f, 40.f}, 0.9f, 130.f, r);
    Samples s = wood(0.3f, {470.f, 1130.f, 2210.f}, {30.f, 26.f, 55.f}, 1.3f, 88.f, r);
    Filter crack;  // and the dense one cracks on the skin
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += crack.band(r.noise(), 3200.f, 1.5f) * perc(time_of(i), 0.0004f, 110.f) * 0.5f;
    return s;
}

Samples crate_hit(int v, Rng& r) {
    // one crate rings low and long, the other is a drier, higher box
    Samples s = v == 0 ? wood(0.45f, {220.f, 480.f, 910.f}, {12.f, 18.f, 28.f}, 0.5f, 130.f, r)
                       : wood(0.38f, {340.f, 790.f, 1650.f}, {20.f, 24.f, 35.f}, 0.8f, 75.f, r);
    // loose boards rattle
    Filter f;
    // The chance of a rattle is taken per sample and shrinks with time: with v = 0 it is 0.004 at
    // the start and about 0.0015 after 0.125 s. The low-pass comes after the clicks are added, so
    // it softens them together with the wood.
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        if (r.uniform() < (v ? 0.008f : 0.004f) * std::exp(-t * 8.f)) s[i] += 0.6f * r.noise();
        s[i] = f.low(s[i], v ? 6500.f : 5000.f);
    }
    return s;
}

Samples weapon_break(int, Rng& r) {
    Samples s(frames(0.7f));
    // splinters: short bright bursts close together
    for (int b = 0; b < 7; ++b) {
        // The first burst is pinned to time zero so that the break is heard at once; the other six
        // start at random within 0.12 s. The draw is made for the first one too and multiplied
        // away.
        float at = r.range(0.f, 0.12f) * (b ? 1.f : 0.f);
        Samples burst(frames(0.06f));
        Filter f;
        float hz = r.range(1800.f, 4200.f);
        for (size_t i = 0; i < burst.size(); ++i)
            burst[i] = f.band(r.noise(), hz, 3.f) * perc(time_of(i), 0.0003f, 90.f);
        add(s, burst, frames(at), b ? r.range(0.4f, 0.9f) : 1.2f);
    }
    add(s, wood(0.5f, {600.f, 1250.f, 2300.f}, {10.f, 16.f, 26.f}, 0.7f, 130.f, r), 0, 0.8f);
    // pieces falling: sparse clicks thinning out
    for (size_t i = frames(0.15f); i < s.size(); ++i) {
        float t = time_of(i);
        // The chance per sample is 0.003 at 0.15 s and about 0.0011 at 0.35 s, where the exponent
        // reaches -1.
        if (r.uniform() < 0.003f * std::exp(-(t - 0.15f) * 5.f)) {
            float g = r.range(0.15f, 0.4f);
            // By the 40th sample the exponential is down to about 0.003, so the click can stop
            // there. The second condition keeps a click that begins near the end from writing past
            // the buffer.
            for (size_t k = 0; k < 40 && i + k < s.size(); ++k)
                s[i + k] += g * r.noise() * std::exp(-float(k) * 0.15f);
        }
    }
    // Clipping waits until the splinters, the wood and the falling pieces are all mixed, so that
    // they are squashed as one sound.
    for (float& x : s) x = soft_clip(1.3f * x);
    return s;
}

Samples dummy_hit(int v, Rng& r) {
    // a padded target: all thump, no crack
    Samples s(frames(0.3f));
    Osc body;
    Filter pad;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float x = pad.low(r.noise(), 600.f + 100 * v) * perc(t, 0.002f, 20.f) * 2.5f;
        x += body.sine(glide(t, 95.f + 10 * v, 60.f, 18.f)) * perc(t, 0.003f, 15.f);
        s[i] = soft_clip(1.6f * x);
    }
    return s;
}

// ---------------------------------------------------------------- movement

// A swing is loudest as it starts, so it lands with the key press: a quick rise, then the air
// falling away as the band sweeps down.
Samples whoosh(int v, Rng& r) {
    // The lengths are 0.24, 0.27 and 0.30 s, while the decay rate goes up from 16 to 18 and 20, so
    // a longer swing also fades faster.
    float len = 0.24f + 0.03f * v;
    Samples s(frames(len));
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float env = perc(t, 0.005f, 16.f + 2.f * float(v));
        float hz = glide(t, 2600.f + 350.f * float(v), 380.f, 9.f);
        s[i] = f.band(r.noise(), hz, 1.6f) * env;
    }
    return s;
}

Samples drop(int v, Rng& r) {
    Samples s = blow(
        {0.5f, 85.f * (1 + 0.35f * v), 36.f + 8 * v, 9.f + 4 * v, 2400.f, 0.35f, 500.f, 2.4f, 2.0f},
        r);
    // The second, weaker blow lands at 0.11 s for v = 0 and at 0.16 s for v = 1. It lasts 0.3 s,
    // so at the latest it ends at 0.46 s, inside the 0.5 s buffer.
    add(s, blow({0.3f, 70.f, 38.f, 14.f, 2000.f, 0.2f, 400.f, 1.5f, 1.5f}, r),
        frames(0.11f + 0.05f * v), 0.4f + 0.2f * v);
    return s;
}

Samples footstep(int v, Rng& r) {
    Samples s(frames(0.14f));
    Osc heel;
    Filter grit, scuff;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float n = r.noise();
        float x = grit.low(n, 900.f + 150 * v) * perc(t, 0.002f, 40.f) * 2.f;
        x += heel.sine(glide(t, 110.f + 10 * v, 70.f, 30.f)) * perc(t, 0.002f, 35.f) * 0.7f;
        // The scuff reuses the noise of the grit, but its envelope is shifted by 15 ms so that it
        // follows the heel.
        x += scuff.high(n, 3000.f) * perc(t - 0.015f, 0.004f, 60.f) * 0.3f;
        s[i] = x;
    }
    return s;
}

// ---------------------------------------------------------------- voices

Samples player_hit_voice(int v, Rng& r) {
    // The remainder keeps the index inside the table if the catalogue ever asks for more variants:
    // a fourth (v = 3) would use the first vowel again, at 186 Hz.
    static constexpr Vowel starts[] = {vowel::uh, vowel::ah, vowel::eh};
    return voice({.length = 0.22f,
                  .pitch_start = 150.f + 12 * v,
                  .pitch_end = 112.f,
                  .from = starts[v % 3],
                  .to = vowel::uh,
                  .attack = 0.01f,
                  .release = 0.08f,
                  .breath = 0.2f,
                  .rasp = 0.4f,
                  .h_sound = 0.02f},
                 r);
}

// Both variants fall to 102 Hz, the first from 180 and the second from 165, so they differ in
// their opening vowel and in how far they drop.
Samples player_knockdown_voice(int v, Rng& r) {
    return voice({.length = 0.6f,
                  .pitch_start = 180.f - 15 * v,
                  .pitch_end = 102.f,
                  .from = v ? vowel::oh : vowel::ah,
                  .to = vowel::uh,
                  .attack = 0.015f,
                  .release = 0.25f,
                  .breath = 0.2f,
                  .rasp = 0.6f,
                  .vibrato = 0.3f,
                  .h_sound = 0.04f},
                 r);
}

Samples player_death_voice(int, Rng& r) {
    return voice({.length = 1.3f,
                  .pitch_start = 190.f,
                  .pitch_end = 75.f,
                  .from = vowel::ah,
                  .to = vowel::oh,
                  .attack = 0.03f,
                  .release = 0.5f,
                  .breath = 0.25f,
                  .rasp = 0.5f,
                  .vibrato = 0.6f,
                  .h_sound = 0.05f},
                 r);
}

// The first variant rises from 150 to 190 Hz, the second from 155 to 180. The release of 0.02 s is
// what gives the sudden stop; the other voices take 0.08 s or more.
Samples player_jump_voice(int v, Rng& r) {
    // "hup": breath, a short rising vowel, shut off by the lips
    return voice({.length = 0.14f,
                  .pitch_start = 150.f + 5 * v,
                  .pitch_end = 190.f - 10 * v,
                  .from = vowel::uh,
                  .to = vowel::uh,
                  .attack = 0.01f,
                  .release = 0.02f,
                  .breath = 0.15f,
                  .rasp = 0.2f,
                  .h_sound = 0.05f},
                 r);
}

// Fields left out of the braces keep their defaults, and C++ wants the named ones in the order the
// struct declares them.
Samples player_land_voice(int, Rng& r) {
    return voice({.length = 0.16f,
                  .pitch_start = 120.f,
                  .pitch_end = 98.f,
                  .from = vowel::oo,
                  .to = vowel::oo,
                  .attack = 0.01f,
                  .release = 0.1f,
                  .breath = 0.5f,
                  .rasp = 0.2f},
                 r);
}

// It starts at 115 or 103 Hz, below the start of each player voice, and has the highest rasp of
// the voices here, which keeps the two sides apart by ear.
Samples enemy_death(int v, Rng& r) {
    return voice({.length = 0.9f,
                  .pitch_start = 115.f - 12 * v,
                  .pitch_end = 58.f,
                  .from = vowel::oh,
                  .to = vowel::uh,
                  .attack = 0.02f,
                  .release = 0.35f,
                  .breath = 0.2f,
                  .rasp = 0.8f,
                  .vibrato = 0.4f,
                  .h_sound = 0.03f},
                 r);
}

Samples cheer(int, Rng& r) {
    Samples s(frames(1.6f));
    // a small crowd, each voice a "yeah!" at its own pitch and moment
    for (int k = 0; k < 7; ++k) {
        float p = r.range(170.f, 320.f);
        // Each voice climbs by a quarter of its own pitch, for example from 200 to 250 Hz. The
        // latest a voice can end is 0.15 + 0.9 = 1.05 s and the latest a clap can end is 1.38 s,
        // so the 1.6 s buffer holds them all.
        Samples y = voice({.length = r.range(0.55f, 0.9f),
                           .pitch_start = p,
                           .pitch_end = p * 1.25f,
                           .from = k % 2 ? vowel::eh : vowel::ah,
                           .to = vowel::ee,
                           .attack = 0.04f,
                           .release = 0.3f,
                           .breath = 0.3f,
                           .rasp = 0.3f,
                           .vibrato = 0.5f},
                          r);
        add(s, y, frames(r.range(0.f, 0.15f)), r.range(0.5f, 0.9f));
    }
    // and hands clapping
    for (int c = 0; c < 40; ++c) {
        Samples clap(frames(0.03f));
        Filter f;
        float hz = r.range(1100.f, 2000.f);
        for (size_t i = 0; i < clap.size(); ++i)
            clap[i] = f.band(r.noise(), hz, 1.f) * perc(time_of(i), 0.0005f, 120.f);
        add(s, clap, frames(r.range(0.05f, 1.35f)), r.range(0.2f, 0.5f));
    }
    fade_out(s, 0.3f);
    return s;
}

// ---------------------------------------------------------------- course signals

Samples shot(int v, Rng& r) {
    Samples s(frames(0.9f));
    Osc boom;
    Filter crack, tail;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float n = r.noise();
        float x = crack.high(n, 1500.f + 1100 * v) * perc(t, 0.0003f, 90.f + 40 * v) * 2.f;
        x += boom.sine(glide(t, 75.f - 18 * v, 40.f - 6 * v, 12.f)) * perc(t, 0.001f, 9.f) * 1.2f;
        // The cutoff falls from 2500 toward 400 Hz while the envelope dies, so the tail gets
        // duller as well as quieter.
        x += tail.low(n, glide(t, 2500.f, 400.f, 6.f)) * perc(t, 0.005f, 5.f) * 0.8f;
        s[i] = soft_clip(2.5f * x);
    }
    return s;
}

// A soft bell: a sine with an inharmonic partial that dies faster.
Samples bell(float hz, float length, float decay) {
    Samples s(frames(length));
    Osc a, b, c;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // With a decay of 7 the upper partials use 17.5 and 35, so the strike begins bright and
        // soon settles into the plain tone at hz. Each partial keeps its own oscillator because
        // their phases advance at different speeds.
        s[i] = a.sine(hz) * perc(t, 0.002f, decay) +
               0.4f * b.sine(hz * 2.76f) * perc(t, 0.001f, decay * 2.5f) +
               0.2f * c.sine(hz * 5.4f) * perc(t, 0.0005f, decay * 5.f);
    }
    return s;
}

Samples red_light(int, Rng&) {
    // two falling alarm tones: stop
    Samples s(frames(0.6f));
    const float tones[] = {784.f, 587.f};
    // Each tone lasts 0.26 s and the second starts at 0.27 s, which leaves a gap of 10 ms. The
    // oscillator and filter are made anew inside the loop, so nothing of the first tone carries
    // into the second.
    for (int k = 0; k < 2; ++k) {
        Samples tone(frames(0.26f));
        Osc o;
        Filter f;
        for (size_t i = 0; i < tone.size(); ++i) {
            float t = time_of(i);
            tone[i] = f.low(o.square(tones[k]), 2800.f) * adsr(t, 0.005f, 0.05f, 0.7f, 0.2f, 0.05f);
        }
        add(s, tone, frames(0.27f * k));
    }
    return s;
}

Samples green_light(int, Rng&) {
    // three rising bells: go
    Samples s(frames(0.8f));
    // MIDI notes C, E and G, a major chord. The bells overlap: the last starts at 0.18 s and ends
    // at 0.78 s, just inside the 0.8 s buffer.
    const float notes[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) add(s, bell(midi_hz(notes[k]), 0.6f, 7.f), frames(0.09f * k), 0.7f);
    return s;
}

Samples red_warning(int, Rng&) {
    // a short wooden knock with a high ring: the light is about to turn
    Samples s(frames(0.16f));
    Osc knock, ring;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // The ring at 1760 Hz is one octave above the 880 Hz that the knock falls toward, so the
        // two agree in pitch.
        s[i] = knock.sine(glide(t, 1050.f, 880.f, 80.f)) * perc(t, 0.001f, 40.f) +
               ring.square(1760.f) * perc(t, 0.001f, 60.f) * 0.25f;
    }
    return s;
}

Samples hand_pointer(int, Rng&) {
    Samples s(frames(0.08f));
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] = o.sine(glide(t, 1320.f, 1180.f, 60.f)) * perc(t, 0.002f, 45.f);
    }
    return s;
}

// ---------------------------------------------------------------- menus and rewards

Samples button_press(int, Rng& r) {
    Samples s(frames(0.08f));
    Osc o;
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // The noise click has a decay rate of 250 against 70 for the tone, so it only marks the
        // start and the tone is what remains.
        s[i] = f.high(r.noise(), 2000.f) * perc(t, 0.0005f, 250.f) * 0.6f +
               o.sine(glide(t, 1800.f, 1200.f, 50.f)) * perc(t, 0.001f, 70.f);
    }
    return s;
}

Samples button_select(int, Rng& r) {
    Samples s(frames(0.05f));
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] =
            o.sine(2400.f) * perc(t, 0.0005f, 120.f) + 0.1f * r.noise() * perc(t, 0.0003f, 400.f);
    }
    return s;
}

Samples button_start(int, Rng&) {
    Samples s(frames(0.5f));
    add(s, bell(midi_hz(76), 0.4f, 9.f), 0, 0.7f);
    // Seven semitones above the first bell, a fifth. It ends at 0.08 + 0.42 = 0.5 s, exactly the
    // buffer's length, so a longer bell or a later start needs a longer buffer.
    add(s, bell(midi_hz(83), 0.42f, 7.f), frames(0.08f), 0.8f);
    return s;
}

Samples coin(int v, Rng&) {
    // a short low note then a ringing high one
    Samples s(frames(0.45f));
    // Five semitones apart, a fourth; the second variant moves both notes up by one semitone.
    float lo = midi_hz(83 + v), hi = midi_hz(88 + v);
    Osc a, b;
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // Only one oscillator runs at a time, so the high note begins its wave at the switch. The
        // same low-pass runs across both notes and rounds off the step between them.
        float x =
            t < 0.07f ? a.square(lo) * 0.6f : b.square(hi) * 0.6f * perc(t - 0.07f, 0.001f, 7.f);
        s[i] = f.low(x, 4500.f);
    }
    return s;
}

Samples item_pickup(int, Rng&) {
    Samples s(frames(0.35f));
    // G, B and D, a major chord, started 50 ms apart; the last note ends at 0.3 s of the 0.35 s.
    const float notes[] = {79, 83, 86};
    for (int k = 0; k < 3; ++k) {
        Samples n(frames(0.2f));
        Osc o;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = o.triangle(midi_hz(notes[k])) * perc(time_of(i), 0.002f, 18.f);
        add(s, n, frames(0.05f * k));
    }
    return s;
}

Samples health_pickup(int, Rng& r) {
    Samples s(frames(0.6f));
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // The pitch climbs from 440 toward 880 Hz and wavers by 1% six times a second. Both
        // oscillators take this same value, so the octave above follows each waver.
        float hz = glide(t, 440.f, 880.f, 6.f) * (1.f + 0.01f * std::sin(kTwoPi * 6.f * t));
        s[i] = (a.sine(hz) + 0.3f * b.sine(2 * hz)) * adsr(t, 0.03f, 0.2f, 0.6f, 0.4f, 0.2f);
    }
    // A sparkle starts at 0.45 s at the latest and lasts 0.15 s, which just reaches the end of the
    // 0.6 s buffer.
    for (int k = 0; k < 6; ++k)
        add(s, bell(r.range(2000.f, 3500.f), 0.15f, 25.f), frames(r.range(0.1f, 0.45f)), 0.25f);
    return s;
}

Samples gadget(int, Rng&) {
    // a bright zap: frequency modulation sweeping up
    Samples s(frames(0.45f));
    Osc carrier, mod;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // The carrier goes from 600 to 1800 Hz in 0.3 s, passing 1200 Hz at 0.15 s, and then
        // holds; without the cap it would keep climbing.
        float hz = 600.f + 1200.f * std::min(1.f, t / 0.3f);
        float index = 3.f * std::exp(-t * 6.f);
        // Read before the carrier is moved on, so that this sample uses the current phase. The
        // phase counts in cycles, hence the factor of two pi below.
        float phase = float(carrier.phase);
        carrier.sine(hz);  // only moves the carrier's phase on
        // The modulator runs at 2.01 times the carrier, and the slight mistuning keeps the tone
        // moving. Its depth starts at 3 and falls to about 1.2 by 0.15 s, so the zap opens harsh
        // and ends nearly pure.
        s[i] = std::sin(kTwoPi * phase + index * mod.sine(hz * 2.01f)) *
               adsr(t, 0.005f, 0.1f, 0.6f, 0.3f, 0.15f);
    }
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the catalogue

double target_loudness(const std::string& kind) {
    // Blows loudest, then what the player does and hears said, signals and menus under them;
    // the music sits under the fight.
    if (kind == "hit") return -13;
    if (kind == "move") return -17;
    if (kind == "voice") return -15;
    if (kind == "signal") return -15;
    if (kind == "ui") return -17;
    // Also the answer for a kind that is not listed above, so a misspelt kind raises no error and
    // comes out at the music's level.
    return -18;  // music
}

namespace {

// To the target loudness, with the peaks that would pass the ceiling brought under it first;
// a few rounds, as limiting lowers the loudness a little each time.
void level(Samples& s, double target) {
    // Silence gives no loudness to scale from, and the gain worked out below would be meaningless
    // for it.
    if (peak(s) <= 0) return;
    // -1.3 dB, or about 0.861. It lies a little under the -1.2 dB that ends the loop, which leaves
    // some room for the wave to rise between samples.
    const float ceiling = float(std::pow(10.0, (kTruePeakCeiling - 0.3) / 20));
    for (int round = 0; round < 24; ++round) {
        // Measured anew in each round, because the limiter has changed the samples since. A sound
        // at -19 with a target of -13 needs 6 dB, a gain of about 2.
        const double now = loudness::integrated(s, 1, kRate, kLoopedSeconds);
        const float gain = float(std::pow(10.0, (target - now) / 20));
        for (float& x : s) x *= gain;
        // The check comes straight after the gain, so a sound that leaves here has just been set
        // to its target and its peaks fit without further limiting.
        if (loudness::true_peak_db(s, 1) <= kTruePeakCeiling - 0.2) return;
        limit_peaks(s, ceiling);
    }
    // Reached only when 24 rounds did not settle it. The peak now wins over the loudness: if it is
    // still above -1.05 dB, the whole sound is turned down and ends somewhat under its target.
    const double over = loudness::true_peak_db(s, 1) - (kTruePeakCeiling - 0.05);
    if (over > 0)
        for (float& x : s) x *= float(std::pow(10.0, -over / 20));
}

}  // namespace

const std::vector<Sound>& catalogue() {
    // Built on the first call and not changed afterwards, so pointers from find_sound stay good
    // while the program runs. A row gives name, variant count, loop flag, kind and maker; the
    // maker is called with 0 up to the count less one. The name also feeds the seed, so renaming a
    // sound changes its random draws along with its file names.
    static const std::vector<Sound> all = {
        // blows and what they land on
        {"PunchHit", 3, false, "hit", punch_hit},
        {"KickHit", 3, false, "hit", kick_hit},
        {"HeavyHit", 3, false, "hit", heavy_hit},
        {"EnemyGroundPunchHit", 2, false, "hit", ground_punch_hit},
        {"DefendHit", 2, false, "hit", defend_hit},
        {"WeaponHit", 2, false, "hit", weapon_hit},
        {"PipeHit", 2, false, "hit", pipe_hit},
        {"WeaponBreak", 1, false, "hit", weapon_break},
        {"CrateHit", 2, false, "hit", crate_hit},
        {"DummyHit", 2, false, "hit", dummy_hit},
        // movement
        {"Whoosh", 3, false, "move", whoosh},
        {"Drop", 2, false, "move", drop},
        {"FootStep", 3, false, "move", footstep},
        // voices
        {"PlayerHitVoice", 3, false, "voice", player_hit_voice},
        {"PlayerKnockdownVoice", 2, false, "voice", player_knockdown_voice},
        {"PlayerDeathVoice", 1, false, "voice", player_death_voice},
        {"PlayerJumpVoice", 2, false, "voice", player_jump_voice},
        {"PlayerLandVoice", 1, false, "voice", player_land_voice},
        {"EnemyDeath", 2, false, "voice", enemy_death},
        {"Cheer", 1, false, "voice", cheer},
        // the course
        {"Shot", 2, false, "signal", shot},
        {"RedLight", 1, false, "signal", red_light},
        {"GreenLight", 1, false, "signal", green_light},
        {"GreenLong", 1, true, "signal", green_long},
        {"RedWarning", 1, false, "signal", red_warning},
        {"HandPointer", 1, false, "ui", hand_pointer},
        // menus and rewards
        {"ButtonPress", 1, false, "ui", button_press},
        {"ButtonSelect", 1, false, "ui", button_select},
        {"ButtonStart", 1, false, "ui", button_start},
        {"Coin", 2, false, "ui", coin},
        {"ItemPickup", 1, false, "ui", item_pickup},
        {"HealthPickup", 1, false, "ui", health_pickup},
        {"Gadget", 1, false, "ui", gadget},
        // level music
        {"Music", 1, true, "music", street_music},
        {"MusicCourse", 1, true, "music", course_music},
    };
    return all;
}

// The match is exact, including case, and an unknown name gives null, which the caller has to
// check for.
const Sound* find_sound(const std::string& name) {
    for (const Sound& s : catalogue())
        if (s.name == name) return &s;
    return nullptr;
}

// Variants count from 0 in the code and from 1 in file names, so variant 0 of PunchHit is
// PunchHit1.ogg. Raising a count from 1 to 2 therefore also renames the file that was there.
std::string file_name(const Sound& s, int variant) {
    return s.variants > 1 ? s.name + std::to_string(variant + 1) + ".ogg" : s.name + ".ogg";
}

Samples render(const Sound& s, int variant) {
    Rng rng(seed_of(s.name, variant));
    Samples out = s.make(variant, rng);
    // This has to come before the filter below: one value that is not finite would stay in the
    // filter's memory and spoil the samples after it.
    for (float& x : out)
        if (!std::isfinite(x)) x = 0;
    // Take out any constant offset. A loop goes through the filter twice and keeps the second
    // pass, so the filter starts where the loop's end left it and the seam stays smooth.
    OnePole dc;
    // With a loop, pass 2 only warms the filter up and leaves the samples as they were; pass 1
    // writes. An effect goes straight to pass 1, with the filter at rest.
    for (int pass = s.loop ? 2 : 1; pass > 0; --pass)
        for (float& x : out) {
            float y = dc.high(x, 15.f);
            if (pass == 1) x = y;
        }
    // Effects start at once and may end in a long quiet tail; only the tail is faded. A loop's
    // end meets its start, so it is left alone.
    if (!s.loop) fade_out(out, 0.006f);
    // Last, so that the loudness is measured on the sound as it will be heard, after the filter
    // and the fade.
    level(out, target_loudness(s.kind));
    return out;
}

float codec_quality(const std::string& kind) {
    if (kind == "music") return 0.2f;
    return 0.3f;
}

std::vector<uint8_t> file_bytes(const Sound& s, int variant, std::string& error) {
    Samples samples = render(s, variant);
    // Taken from the same seed as the random draws, so the serial number is stable too and
    // repeated builds can give identical files.
    const uint32_t serial = uint32_t(seed_of(s.name, variant));
    const std::string name = file_name(s, variant);
    // Up to seven encodes. Each starts again from the rendered samples, turned down a little, and
    // not from the decoded copy, so coding losses do not pile up.
    for (int round = 0;; ++round) {
        auto bytes = ogg_bytes(samples, kRate, codec_quality(s.kind), serial, error);
        if (bytes.empty()) return {};
        auto decoded =
            AudioClip::read_memory(bytes.data(), bytes.size(), name, ClipDetail::samples, error);
        if (!decoded) return {};
        // The limit is -1.05 dB. A decoded peak of -0.65 dB gives over = 0.4, and the samples are
        // then lowered by 0.45 dB, a factor of about 0.95.
        const double over = loudness::true_peak_db(decoded->samples, 1) - (kTruePeakCeiling - 0.05);
        // The last round returns its bytes whatever the peak, which guarantees that the loop ends.
        if (over <= 0 || round == 6) return bytes;
        for (float& x : samples) x *= float(std::pow(10.0, -(over + 0.05) / 20));
    }
}

nlohmann::json index() {
    nlohmann::json sounds = nlohmann::json::object();
    for (const Sound& s : catalogue()) {
        nlohmann::json files = nlohmann::json::array();
        // The names come from file_name, the same function file_bytes uses, so the index and the
        // encoder's names cannot drift apart.
        for (int v = 0; v < s.variants; ++v) files.push_back(file_name(s, v));
        sounds[s.name] = {{"files", files}, {"loop", s.loop}, {"kind", s.kind}};
    }
    return {{"sample_rate", kRate}, {"sounds", sounds}};
}

}  // namespace recess::soundmaker
