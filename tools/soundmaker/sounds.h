#pragma once
// Every sound the game names, how many variants each has, and how each is made.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/soundmaker/synth.h"

namespace recess::soundmaker {

struct Sound {
    std::string name;  // the name the game asks for, exactly
    int variants = 1;  // one is chosen at random per play
    bool loop = false;
    std::string kind;  // "hit", "move", "voice", "signal", "ui", "music"
    synth::Samples (*make)(int variant, synth::Rng& rng) = nullptr;
};

// Every sound of a kind is made equally loud: its integrated loudness, heard looped, at the
// kind's target (LUFS), and never past the true-peak ceiling.
double target_loudness(const std::string& kind);
inline constexpr double kTruePeakCeiling = -1.0;  // dB of full scale, between samples too
inline constexpr double kLoopedSeconds = 3.0;     // a short sound is measured looped to this

const std::vector<Sound>& catalogue();
const Sound* find_sound(const std::string& name);

// "PunchHit2.ogg"; a sound with one variant is just "Drop.ogg".
std::string file_name(const Sound& sound, int variant);
// The finished samples: seeded by name and variant, levelled to its kind's loudness.
synth::Samples render(const Sound& sound, int variant);
// The Vorbis quality a kind is encoded at.
float codec_quality(const std::string& kind);
// The file as shipped: the rendered samples in Ogg Vorbis, brought down a little more when the
// codec's ringing takes the decoded peak past the ceiling. Empty and `error` set on failure.
std::vector<uint8_t> file_bytes(const Sound& sound, int variant, std::string& error);
// What index.json holds: every name with its files, loop flag and kind.
nlohmann::json index();

// Music, in music.cpp.
synth::Samples street_music(int variant, synth::Rng& rng);
synth::Samples course_music(int variant, synth::Rng& rng);
synth::Samples green_long(int variant, synth::Rng& rng);

}  // namespace recess::soundmaker
