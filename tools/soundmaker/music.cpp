// The music loops: a small drum kit and a few instruments, placed on a beat grid in a buffer
// exactly one loop long. Tails that run past the end come in at the start, so the loop is seamless.
#include <cmath>
#include <vector>

#include "tools/soundmaker/sounds.h"

namespace recess::soundmaker {

using namespace synth;

namespace {

// A loop being filled. Its length is fixed at construction: 32 beats at 150 bpm are 0.4 s each, so
// the buffer holds 12.8 s.
struct Song {
    Song(float bpm, int beats) : spb(60.f / bpm), buf(frames(float(beats) * 60.f / bpm)) {}
    float spb;  // seconds per beat
    Samples buf;
    // Mixes a finished note in at a beat, rounded to the nearest sample. Notes add up, so the
    // gains passed by the songs set the balance between instruments.
    void place(const Samples& note, float beat, float gain) {
        add(buf, note, size_t(std::lround(beat * spb * kRate)), gain, true);
    }
};

// ---------------------------------------------------------------- the kit

Samples kick(Rng& r) {
    // A sine sliding from 160 towards 45 Hz makes the thump, and a very short burst of noise the
    // click of the beater. The oscillator is told only a frequency per sample and keeps its own
    // phase, so it must live outside the loop.
    Samples s(frames(0.35f));
    Osc o;
    Filter click;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float x = o.sine(glide(t, 160.f, 45.f, 28.f)) * perc(t, 0.001f, 9.f);
        x += click.band(r.noise(), 3000.f, 1.f) * perc(t, 0.0003f, 200.f) * 0.3f;
        s[i] = soft_clip(1.5f * x);
    }
    return s;
}

Samples snare(Rng& r) {
    Samples s(frames(0.25f));
    Osc o;
    Filter body, sizzle;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // One noise value feeds both filters, so body and sizzle are parts of the same hit. Each
        // filter has its own object because it carries state from sample to sample.
        float n = r.noise();
        s[i] = o.sine(glide(t, 200.f, 170.f, 30.f)) * perc(t, 0.001f, 25.f) * 0.6f +
               body.band(n, 1800.f, 0.8f) * perc(t, 0.001f, 18.f) +
               sizzle.high(n, 5000.f) * perc(t, 0.001f, 30.f) * 0.5f;
    }
    return s;
}

Samples hat(Rng& r, bool open) {
    // The open hat gets a longer buffer and a slower decay; the closed one is cut to 0.06 s.
    Samples s(frames(open ? 0.3f : 0.06f));
    Filter f;
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = f.high(r.noise(), 7000.f, 0.7f) * perc(time_of(i), 0.0005f, open ? 10.f : 60.f);
    return s;
}

Samples clap(Rng& r) {
    Samples s(frames(0.2f));
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        // The second and third bursts start 11 and 22 ms late, so perc is called with negative
        // times at first and has to be silent there. The last decays more slowly and forms the
        // tail.
        float t = time_of(i);
        // three hands a hair apart, then the room
        float e = perc(t, 0.0005f, 150.f) + perc(t - 0.011f, 0.0005f, 150.f) +
                  perc(t - 0.022f, 0.0005f, 25.f);
        s[i] = f.band(r.noise(), 1500.f, 1.2f) * e;
    }
    return s;
}

Samples woodblock(float hz, Rng& r) {
    Samples s(frames(0.12f));
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // A tiny burst of noise sets a very narrow filter ringing at hz, which gives the pitch.
        // Little gets through so narrow a band, hence the factor of 8. The exponential is down to
        // about 0.03 when the buffer ends at 0.12 s.
        s[i] = f.band(r.noise() * perc(t, 0.0002f, 400.f), hz, 25.f) * 8.f * std::exp(-t * 30.f);
    }
    return s;
}

// ---------------------------------------------------------------- instruments

Samples bass(float hz, float gate) {
    // The note is held for gate seconds and released over 0.06 s, so the extra 0.08 s lets it end
    // without a click. The other gated instruments leave room for their release in the same way.
    Samples s(frames(gate + 0.08f));
    Osc a, b;
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        float x = a.saw(hz) * 0.7f + b.square(hz) * 0.3f;
        // The cutoff jumps to about 1780 Hz and falls back to 180, so the note opens bright and
        // darkens.
        x = f.low(x, 180.f + 1600.f * perc(t, 0.003f, 14.f), 1.3f);
        s[i] = x * adsr(t, 0.004f, 0.12f, 0.65f, gate, 0.06f);
    }
    return s;
}

Samples soft_bass(float hz, float gate) {
    Samples s(frames(gate + 0.1f));
    Osc a, b;
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] = f.low(a.triangle(hz) + 0.5f * b.sine(hz), 900.f) *
               adsr(t, 0.006f, 0.15f, 0.55f, gate, 0.08f);
    }
    return s;
}

Samples lead(float hz, float gate) {
    Samples s(frames(gate + 0.15f));
    Osc a, b;
    Filter f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        // Vibrato waits 0.15 s, so short notes stay nearly straight. Its depth is 0.15 of a
        // semitone, which moves 440 Hz by under 4 Hz.
        float vib = t > 0.15f ? 0.15f * std::sin(kTwoPi * 5.5f * t) : 0.f;
        float h = hz * std::pow(2.f, vib / 12.f);
        float x = a.square(h, 0.25f) * 0.6f + b.saw(h) * 0.4f;
        x = f.low(x, 2400.f + 1200.f * perc(t, 0.01f, 8.f), 0.9f);
        s[i] = x * adsr(t, 0.008f, 0.15f, 0.7f, gate, 0.1f);
    }
    return s;
}

// Each note is two saws, 0.4% below and above its pitch, which beat slowly against each other. The
// sum is divided by the number of saws, six for a three-note chord, so larger chords are not
// louder.
Samples stab(const std::vector<float>& notes, float gate) {
    Samples s(frames(gate + 0.1f));
    for (float n : notes) {
        for (float detune : {0.996f, 1.004f}) {
            Osc o;
            Filter f;
            float hz = midi_hz(n) * detune;
            for (size_t i = 0; i < s.size(); ++i) {
                float t = time_of(i);
                s[i] += f.low(o.saw(hz), 1800.f) * adsr(t, 0.003f, 0.08f, 0.3f, gate, 0.08f) /
                        float(2 * notes.size());
            }
        }
    }
    return s;
}

// Built like stab but with a slow attack and a wider detune. The 0.6 s release runs on into the
// next chord's 0.5 s attack, so chords placed end to end melt together.
Samples pad(const std::vector<float>& notes, float gate) {
    Samples s(frames(gate + 0.6f));
    for (float n : notes) {
        for (float detune : {0.994f, 1.006f}) {
            Osc o;
            Filter f;
            float hz = midi_hz(n) * detune;
            for (size_t i = 0; i < s.size(); ++i) {
                float t = time_of(i);
                // The cutoff drifts between 500 and 900 Hz, once every 4 s.
                float cut = 700.f + 200.f * std::sin(kTwoPi * 0.25f * t);
                s[i] += f.low(o.saw(hz), cut) * adsr(t, 0.5f, 0.3f, 0.8f, gate, 0.6f) /
                        float(2 * notes.size());
            }
        }
    }
    return s;
}

// Higher partials are weaker and die sooner, and the third sits slightly off a whole multiple, as
// in struck metal. There is no gate: a note rings for 1.4 s.
Samples music_box(float hz) {
    Samples s(frames(1.4f));
    Osc a, b, c;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] = a.sine(hz) * perc(t, 0.002f, 3.5f) +
               0.35f * b.sine(2.f * hz) * perc(t, 0.001f, 7.f) +
               0.15f * c.sine(3.01f * hz) * perc(t, 0.0005f, 12.f);
    }
    return s;
}

Samples pluck(float hz) {
    Samples s(frames(0.5f));
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = time_of(i);
        s[i] =
            a.triangle(hz) * perc(t, 0.002f, 9.f) + 0.2f * b.sine(2.f * hz) * perc(t, 0.001f, 16.f);
    }
    return s;
}

// One melody note, with its start and length in beats. Multiply by the song's seconds per beat
// before passing a length to an instrument.
struct Note {
    float beat, length;
    int midi;
};

}  // namespace

// ---------------------------------------------------------------- the street: fights

Samples street_music(int, Rng& r) {
    Song song(150.f, 32);
    // Seconds in one beat, 0.4 here, used to turn lengths in beats into gates.
    const float gate = song.spb;
    const int roots[8] = {33, 29, 31, 28, 33, 29, 31, 28};  // Am F G Em Am F G E
    // The last chord has 56 where the other E chord has 55. That makes it E major, which leads
    // back to the A minor at the start of the loop.
    const std::vector<float> chords[8] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59},
                                          {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    // Semitones above the bar's root, one for each eighth note. The first bar plays 33, 33, 45,
    // 33, 33, 40, 45, 33.
    const int riff[8] = {0, 0, 12, 0, 0, 7, 12, 0};
    // The drums draw noise from one generator in this order. Swapping or adding one changes the
    // sound of those after it. Each is rendered once and placed many times.
    Samples k = kick(r), sn = snare(r), hc = hat(r, false), ho = hat(r, true);
    for (int bar = 0; bar < 8; ++bar) {
        float b0 = float(bar * 4);
        for (int e = 0; e < 8; ++e)
            song.place(bass(midi_hz(float(roots[bar] + riff[e])), 0.45f * gate), b0 + 0.5f * e,
                       0.5f);
        for (float kb : {0.f, 1.5f, 2.f}) song.place(k, b0 + kb, 0.9f);
        song.place(sn, b0 + 1, 0.6f);
        if (bar == 7) {
            // The last bar swaps its second backbeat for four quick hits that swell from 0.35 to
            // 0.65 and lead into the repeat.
            for (int f = 0; f < 4; ++f) song.place(sn, b0 + 3 + 0.25f * f, 0.35f + 0.1f * f);
        } else {
            song.place(sn, b0 + 3, 0.6f);
        }
        for (int e = 0; e < 8; ++e) {
            // Bars count from 0, so the open hat closes the second bar of each pair.
            bool open = e == 7 && bar % 2 == 1;
            song.place(open ? ho : hc, b0 + 0.5f * e, e % 2 ? 0.22f : 0.12f);
        }
        for (float sb : {1.5f, 3.5f}) song.place(stab(chords[bar], 0.25f * gate), b0 + sb, 0.3f);
    }
    const Note hook[] = {
        {0, 0.5f, 76},    {1, 0.5f, 81},     {1.5f, 0.5f, 79}, {2, 0.5f, 76},    {2.5f, 1, 74},
        {4, 0.5f, 72},    {4.5f, 0.5f, 74},  {5, 1, 76},       {6.5f, 1.5f, 72}, {8, 0.5f, 74},
        {8.5f, 0.5f, 79}, {9, 0.5f, 76},     {9.5f, 0.5f, 74}, {10, 1, 71},      {11, 1, 67},
        {12, 1.5f, 71},   {13.5f, 0.5f, 74}, {14, 2, 76},
    };
    for (int half = 0; half < 2; ++half)
        for (const Note& n : hook) {
            // Beats 28 to 31 are left free for the notes in turn.
            if (half == 1 && n.beat >= 12) continue;  // the last bar turns towards the start
            // Held for nine tenths of the written length, so repeated notes stay apart: half a
            // beat sounds for 0.18 s.
            song.place(lead(midi_hz(float(n.midi)), n.length * gate * 0.9f), 16.f * half + n.beat,
                       0.3f);
        }
    // These beats count from the start of the loop, while those in hook count from the start of
    // its half.
    const Note turn[] = {
        {28, 0.5f, 76}, {28.5f, 0.5f, 80}, {29, 0.5f, 83}, {29.5f, 0.5f, 80}, {30, 2, 76}};
    for (const Note& n : turn)
        song.place(lead(midi_hz(float(n.midi)), n.length * gate * 0.9f), n.beat, 0.3f);
    return song.buf;
}

// ---------------------------------------------------------------- the course: waiting for the doll

Samples course_music(int, Rng& r) {
    Song song(120.f, 32);
    const float gate = song.spb;
    const int roots[8] = {38, 38, 34, 33, 38, 31, 34, 33};  // Dm Dm Bb A Dm Gm Bb A
    const std::vector<float> chords[8] = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52},
                                          {50, 53, 57}, {43, 46, 50}, {46, 50, 53}, {45, 49, 52}};
    // One recipe at two pitches gives the clock its two sides.
    Samples k = kick(r), tick = woodblock(1250.f, r), tock = woodblock(940.f, r);
    for (int bar = 0; bar < 8; ++bar) {
        float b0 = float(bar * 4);
        song.place(pad(chords[bar], 4 * gate), b0, 0.22f);
        for (float hb : {0.f, 2.f})
            song.place(soft_bass(midi_hz(float(roots[bar])), 1.8f * gate), b0 + hb, 0.5f);
        // a heartbeat under the clock
        song.place(k, b0, 0.5f);
        // About a third of a beat later, 0.175 s, and softer than the first.
        song.place(k, b0 + 0.35f, 0.3f);
        for (int b = 0; b < 4; ++b) song.place(b % 2 ? tock : tick, b0 + float(b), 0.25f);
    }
    const Note tune[] = {
        {0, 1, 81},     {1, 1, 77},        {2, 0.5f, 82},  {2.5f, 0.5f, 81},  {3, 1, 77},
        {4, 1, 81},     {5, 1, 77},        {6, 2, 74},     {8, 1, 82},        {9, 1, 77},
        {10, 0.5f, 79}, {10.5f, 0.5f, 77}, {11, 1, 74},    {12, 1, 76},       {13, 1, 73},
        {14, 2, 76},    {16, 1, 81},       {17, 1, 77},    {18, 0.5f, 82},    {18.5f, 0.5f, 81},
        {19, 1, 77},    {20, 1, 82},       {21, 1, 79},    {22, 0.5f, 81},    {22.5f, 0.5f, 79},
        {23, 1, 74},    {24, 1, 77},       {25, 0.5f, 79}, {25.5f, 0.5f, 77}, {26, 1, 74},
        {27, 1, 70},    {28, 1, 73},       {29, 1, 76},    {30, 1, 81},       {31, 1, 79},
    };
    // The last note starts at 15.5 s of a 16 s loop, so 0.9 s of its ring comes in under the first
    // notes.
    for (const Note& n : tune) song.place(music_box(midi_hz(float(n.midi))), n.beat, 0.4f);
    return song.buf;
}

// ---------------------------------------------------------------- the last green: hurry

Samples green_long(int, Rng& r) {
    Song song(140.f, 16);
    const float gate = song.spb;
    const int roots[4] = {48, 45, 41, 43};  // C Am F G
    const float tones[4][4] = {
        {72, 76, 79, 84}, {69, 72, 76, 81}, {65, 69, 72, 77}, {67, 71, 74, 79}};
    // Indexes into the bar's four tones, rising and falling. The first bar plays 72, 76, 79, 84,
    // 79, 76, 72, 76.
    const int arp[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    Samples k = kick(r), cl = clap(r), hc = hat(r, false);
    for (int bar = 0; bar < 4; ++bar) {
        float b0 = float(bar * 4);
        for (int e = 0; e < 8; ++e) {
            // A pluck lasts 0.5 s but eighths come every 0.21 s, so neighbouring notes overlap.
            song.place(pluck(midi_hz(tones[bar][arp[e]])), b0 + 0.5f * e, 0.35f);
            song.place(hc, b0 + 0.5f * e, e % 2 ? 0.18f : 0.1f);
        }
        for (int b = 0; b < 4; ++b) {
            // Bass and kick fall together on all four beats, which with the faster tempo gives
            // this loop its push.
            song.place(soft_bass(midi_hz(float(roots[bar])), 0.8f * gate), b0 + float(b), 0.45f);
            song.place(k, b0 + float(b), 0.5f);
        }
        song.place(cl, b0 + 1, 0.3f);
        song.place(cl, b0 + 3, 0.3f);
    }
    return song.buf;
}

}  // namespace recess::soundmaker
