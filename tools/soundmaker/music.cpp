// The music loops: a small drum kit and a few instruments, placed on a beat grid in a buffer
// exactly one loop long. Tails that run past the end come in at the start, so the loop is seamless.
#include <cmath>
#include <iterator>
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

namespace {

// Eight bars of the street's band: bass on the eighths, kit, off-beat stabs. `kicks` are the
// beats of a bar the kick plays on; `busy` adds sixteenth hats; the last bar ends in a fill.
struct Groove {
    int roots[8];
    std::vector<float> chords[8];
    int riff[8];
    std::vector<float> kicks;
    bool busy = false;
    bool snare = true;
};

struct StreetKit {
    Samples kick, snare, hat, open_hat;
};

// Bars [from, to) of the groove, the first of them at bar `at`.
void street_groove(Song& song, int at, const Groove& g, const StreetKit& kit, int from = 0,
                   int to = 8) {
    const float gate = song.spb;
    for (int bar = from; bar < to; ++bar) {
        const float b0 = float((at + bar - from) * 4);
        for (int e = 0; e < 8; ++e)
            song.place(bass(midi_hz(float(g.roots[bar] + g.riff[e])), 0.45f * gate), b0 + 0.5f * e,
                       0.5f);
        for (float kb : g.kicks) song.place(kit.kick, b0 + kb, 0.9f);
        if (g.snare) song.place(kit.snare, b0 + 1, 0.6f);
        if (bar == 7) {
            for (int f = 0; f < 4; ++f) song.place(kit.snare, b0 + 3 + 0.25f * f, 0.35f + 0.1f * f);
        } else if (g.snare) {
            song.place(kit.snare, b0 + 3, 0.6f);
        }
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7 && bar % 2 == 1;
            song.place(open ? kit.open_hat : kit.hat, b0 + 0.5f * e, e % 2 ? 0.22f : 0.12f);
            if (g.busy) song.place(kit.hat, b0 + 0.5f * e + 0.25f, 0.07f);
        }
        for (float sb : {1.5f, 3.5f}) song.place(stab(g.chords[bar], 0.25f * gate), b0 + sb, 0.3f);
    }
}

void street_lead(Song& song, float beat0, const Note* notes, size_t n, float gain,
                 int transpose = 0) {
    for (size_t i = 0; i < n; ++i)
        song.place(
            lead(midi_hz(float(notes[i].midi + transpose)), notes[i].length * song.spb * 0.9f),
            beat0 + notes[i].beat, gain);
}

}  // namespace

// Four sections of eight bars, 51 s before it repeats: the hook, a second tune over other
// chords, a breakdown that builds back up, and the hook again in harmony, turning to the start.
Samples street_music(int, Rng& r) {
    Song song(150.f, 128);
    const StreetKit kit{kick(r), snare(r), hat(r, false), hat(r, true)};
    const Groove verse{{33, 29, 31, 28, 33, 29, 31, 28},  // Am F G Em Am F G E
                       {{57, 60, 64},
                        {53, 57, 60},
                        {55, 59, 62},
                        {52, 55, 59},
                        {57, 60, 64},
                        {53, 57, 60},
                        {55, 59, 62},
                        {52, 56, 59}},
                       {0, 0, 12, 0, 0, 7, 12, 0},
                       {0.f, 1.5f, 2.f}};
    const Groove second{{38, 33, 29, 31, 38, 33, 29, 28},  // Dm Am F G Dm Am F E
                        {{62, 65, 69},
                         {57, 60, 64},
                         {53, 57, 60},
                         {55, 59, 62},
                         {62, 65, 69},
                         {57, 60, 64},
                         {53, 57, 60},
                         {52, 56, 59}},
                        {0, 12, 0, 7, 0, 12, 10, 7},
                        {0.f, 1.5f, 2.f, 3.5f},
                        true};
    const Groove build{{33, 29, 36, 31, 33, 29, 36, 28},  // Am F C G Am F C E
                       {{57, 60, 64},
                        {53, 57, 60},
                        {55, 60, 64},
                        {55, 59, 62},
                        {57, 60, 64},
                        {53, 57, 60},
                        {55, 60, 64},
                        {52, 56, 59}},
                       {0, 0, 0, 0, 12, 12, 7, 7},
                       {0.f, 1.f, 2.f, 3.f}};
    street_groove(song, 0, verse, kit);
    street_groove(song, 8, second, kit);
    // The breakdown: four bars with no drums but hats, under a pad; then four on the floor.
    Groove hush = build;
    hush.kicks = {};
    hush.snare = false;
    street_groove(song, 16, hush, kit, 0, 4);
    for (int bar = 0; bar < 4; ++bar)
        song.place(pad(build.chords[bar], 4 * song.spb), float(64 + 4 * bar), 0.3f);
    street_groove(song, 20, build, kit, 4, 8);
    street_groove(song, 24, verse, kit);

    const Note hook[] = {
        {0, 0.5f, 76},    {1, 0.5f, 81},     {1.5f, 0.5f, 79}, {2, 0.5f, 76},    {2.5f, 1, 74},
        {4, 0.5f, 72},    {4.5f, 0.5f, 74},  {5, 1, 76},       {6.5f, 1.5f, 72}, {8, 0.5f, 74},
        {8.5f, 0.5f, 79}, {9, 0.5f, 76},     {9.5f, 0.5f, 74}, {10, 1, 71},      {11, 1, 67},
        {12, 1.5f, 71},   {13.5f, 0.5f, 74}, {14, 2, 76},
    };
    const size_t hook_notes = std::size(hook), short_hook = hook_notes - 3;
    // (the second time through, the last bar turns instead)
    const Note turn[] = {
        {0, 0.5f, 76}, {0.5f, 0.5f, 80}, {1, 0.5f, 83}, {1.5f, 0.5f, 80}, {2, 2, 76}};
    street_lead(song, 0, hook, hook_notes, 0.3f);
    street_lead(song, 16, hook, short_hook, 0.3f);
    street_lead(song, 28, turn, std::size(turn), 0.3f);
    // The second tune: a call and its answer, twice, the answer lower the second time.
    const Note call[] = {{0, 1, 74}, {1, 0.5f, 77}, {1.5f, 0.5f, 76}, {2, 1, 74},
                         {3, 1, 72}, {4, 1.5f, 69}, {5.5f, 0.5f, 72}, {6, 2, 72}};
    const Note answer[] = {{0, 0.5f, 72}, {0.5f, 0.5f, 74}, {1, 1, 76}, {2, 1, 79},
                           {3, 1, 77},    {4, 1, 76},       {5, 1, 74}, {6, 2, 76}};
    street_lead(song, 32, call, std::size(call), 0.3f);
    street_lead(song, 40, answer, std::size(answer), 0.3f);
    street_lead(song, 48, call, std::size(call), 0.3f);
    street_lead(song, 56, answer, std::size(answer) - 1, 0.3f, -3);
    song.place(lead(midi_hz(71), 2 * song.spb * 0.9f), 62, 0.3f);
    // The breakdown's tune: long notes over the pad, then the hook's opening, rising.
    const Note longing[] = {{0, 3, 76}, {4, 3, 77}, {8, 3, 79}, {12, 2, 83}, {14, 2, 80}};
    street_lead(song, 64, longing, std::size(longing), 0.22f);
    street_lead(song, 80, hook, 7, 0.26f);
    street_lead(song, 88, hook, 4, 0.28f, 5);
    // The hook again with a third under it, and the turn back to the start.
    street_lead(song, 96, hook, hook_notes, 0.28f);
    street_lead(song, 96, hook, hook_notes, 0.14f, -4);
    street_lead(song, 112, hook, short_hook, 0.28f);
    street_lead(song, 112, hook, short_hook, 0.14f, -4);
    street_lead(song, 124, turn, std::size(turn), 0.3f);
    return song.buf;
}

// ---------------------------------------------------------------- the course: waiting for the doll

namespace {

struct CourseKit {
    Samples kick, tick, tock;
};

// Eight bars of the course's band: a pad, a slow bass, a heartbeat and a clock that ticks every
// beat, or every half beat when `hurry`.
void course_band(Song& song, int bar0, const int (&roots)[8], const std::vector<float> (&chords)[8],
                 const CourseKit& kit, bool hurry) {
    const float gate = song.spb;
    for (int bar = 0; bar < 8; ++bar) {
        const float b0 = float((bar0 + bar) * 4);
        song.place(pad(chords[bar], 4 * gate), b0, 0.22f);
        for (float hb : {0.f, 2.f})
            song.place(soft_bass(midi_hz(float(roots[bar])), 1.8f * gate), b0 + hb, 0.5f);
        song.place(kit.kick, b0, 0.5f);
        song.place(kit.kick, b0 + 0.35f, 0.3f);
        const int ticks = hurry ? 8 : 4;
        for (int t = 0; t < ticks; ++t)
            song.place(t % 2 ? kit.tock : kit.tick, b0 + 4.f * float(t) / float(ticks),
                       hurry && t % 2 ? 0.16f : 0.25f);
    }
}

void music_box_tune(Song& song, float beat0, const Note* notes, size_t n, float gain,
                    int transpose = 0) {
    for (size_t i = 0; i < n; ++i)
        song.place(music_box(midi_hz(float(notes[i].midi + transpose))), beat0 + notes[i].beat,
                   gain);
}

}  // namespace

// Three sections of eight bars, 48 s before it repeats: the tune, a second one over other chords
// with the clock ticking faster, and the tune again an octave down with a reply over it.
Samples course_music(int, Rng& r) {
    Song song(120.f, 96);
    const CourseKit kit{kick(r), woodblock(1250.f, r), woodblock(940.f, r)};
    const int roots[8] = {38, 38, 34, 33, 38, 31, 34, 33};  // Dm Dm Bb A Dm Gm Bb A
    const std::vector<float> chords[8] = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52},
                                          {50, 53, 57}, {43, 46, 50}, {46, 50, 53}, {45, 49, 52}};
    const int roots2[8] = {31, 34, 29, 33, 31, 34, 36, 33};  // Gm Bb F A Gm Bb C A
    const std::vector<float> chords2[8] = {{43, 46, 50}, {46, 50, 53}, {41, 45, 48}, {45, 49, 52},
                                           {43, 46, 50}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}};
    course_band(song, 0, roots, chords, kit, false);
    course_band(song, 8, roots2, chords2, kit, true);
    course_band(song, 16, roots, chords, kit, false);
    const Note tune[] = {
        {0, 1, 81},     {1, 1, 77},        {2, 0.5f, 82},  {2.5f, 0.5f, 81},  {3, 1, 77},
        {4, 1, 81},     {5, 1, 77},        {6, 2, 74},     {8, 1, 82},        {9, 1, 77},
        {10, 0.5f, 79}, {10.5f, 0.5f, 77}, {11, 1, 74},    {12, 1, 76},       {13, 1, 73},
        {14, 2, 76},    {16, 1, 81},       {17, 1, 77},    {18, 0.5f, 82},    {18.5f, 0.5f, 81},
        {19, 1, 77},    {20, 1, 82},       {21, 1, 79},    {22, 0.5f, 81},    {22.5f, 0.5f, 79},
        {23, 1, 74},    {24, 1, 77},       {25, 0.5f, 79}, {25.5f, 0.5f, 77}, {26, 1, 74},
        {27, 1, 70},    {28, 1, 73},       {29, 1, 76},    {30, 1, 81},       {31, 1, 79},
    };
    // Over Gm Bb F A: a tune that climbs by step, answered a bar later.
    const Note second[] = {
        {0, 1, 79},  {1, 1, 74},  {2, 1, 77},  {3, 1, 82},  {4, 2, 81},  {6, 2, 77},  {8, 1, 77},
        {9, 1, 72},  {10, 1, 76}, {11, 1, 81}, {12, 2, 79}, {14, 2, 76}, {16, 1, 79}, {17, 1, 82},
        {18, 1, 86}, {19, 1, 82}, {20, 1, 81}, {21, 1, 77}, {22, 2, 74}, {24, 1, 76}, {25, 1, 79},
        {26, 1, 84}, {27, 1, 79}, {28, 2, 81}, {30, 1, 76}, {31, 1, 73},
    };
    const Note reply[] = {{2, 1, 86},  {6, 1, 84},  {10, 1, 82}, {14, 2, 81},
                          {18, 1, 86}, {22, 1, 84}, {26, 1, 82}, {30, 2, 81}};
    music_box_tune(song, 0, tune, std::size(tune), 0.4f);
    music_box_tune(song, 32, second, std::size(second), 0.4f);
    music_box_tune(song, 64, tune, std::size(tune), 0.45f, -12);
    music_box_tune(song, 64, reply, std::size(reply), 0.22f);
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
