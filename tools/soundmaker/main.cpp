// soundmaker [FOLDER] — writes every sound of the game, and index.json, into FOLDER
// (content/sounds by default). The same program always writes the same bytes.
// soundmaker --levels [FOLDER] — prints each file's looped loudness and true peak against its
// kind's target, for the files in FOLDER as they are.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "tools/soundmaker/sounds.h"
#include "tools/soundmaker/wav_file.h"

namespace {

// Reads the files back from disk and synthesizes nothing, so it shows what the folder holds now. A
// level away from its target is only printed; the result is 1 when some file could not be read.
int print_levels(const std::string& dir) {
    using namespace recess::soundmaker;
    std::printf("%-26s %-7s %8s %8s %8s %8s\n", "file", "kind", "LUFS", "target", "dBTP", "bytes");
    int bad = 0;
    for (const Sound& s : catalogue())
        for (int v = 0; v < s.variants; ++v) {
            // The same `file_name` names the files when they are written, so both modes agree on
            // each variant's path.
            const std::string path = dir + "/" + file_name(s, v);
            std::string error;
            auto clip = recess::AudioClip::read(path, recess::ClipDetail::samples, error);
            if (!clip) {
                std::fprintf(stderr, "soundmaker: %s\n", error.c_str());
                ++bad;
                // An unreadable file is counted and passed over, so the rest of the table still
                // prints.
                continue;
            }
            // Taking an error code keeps `file_size` from throwing, so a failed size lookup cannot
            // cut the table short.
            std::error_code ec;
            std::printf("%-26s %-7s %8.1f %8.1f %8.1f %8ju\n", file_name(s, v).c_str(),
                        s.kind.c_str(),
                        recess::loudness::integrated(clip->samples, clip->channels,
                                                     clip->sample_rate, kLoopedSeconds),
                        target_loudness(s.kind),
                        recess::loudness::true_peak_db(clip->samples, clip->channels),
                        uintmax_t(std::filesystem::file_size(path, ec)));
        }
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace recess::soundmaker;
    // Tested before the argument count, since `--levels FOLDER` makes argc 3, which the check
    // below refuses.
    if (argc >= 2 && std::string(argv[1]) == "--levels")
        return print_levels(argc >= 3 ? argv[2] : std::string(RECESS_CONTENT_DIR) + "/sounds");
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: soundmaker [FOLDER]   (default %s/sounds)\n",
                     RECESS_CONTENT_DIR);
        // Too many arguments is a usage error, 2; asking for help is a success, 0.
        return argc > 2 ? 2 : 0;
    }
    std::string dir = argc == 2 ? argv[1] : std::string(RECESS_CONTENT_DIR) + "/sounds";
    std::error_code ec;
    // The return value is false for a folder that already exists, so failure is read from `ec`
    // instead.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundmaker: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    size_t files = 0, bytes = 0;
    std::string error;
    for (const Sound& s : catalogue()) {
        for (int v = 0; v < s.variants; ++v) {
            auto file = file_bytes(s, v, error);
            // Empty bytes mean the sound could not be made, and the write is then not tried;
            // either way `error` holds the reason. The first failure ends the run, leaving the
            // files already written in place.
            if (file.empty() || !write_file(dir + "/" + file_name(s, v), file, error)) {
                std::fprintf(stderr, "soundmaker: %s: %s\n", file_name(s, v).c_str(),
                             error.c_str());
                return 1;
            }
            ++files;
            bytes += file.size();
        }
    }
    // The index comes after the loop, so it is written only once every sound file has been.
    std::string text = index().dump(2) + "\n";
    if (!write_file(dir + "/index.json", std::vector<uint8_t>(text.begin(), text.end()), error)) {
        std::fprintf(stderr, "soundmaker: %s\n", error.c_str());
        return 1;
    }
    // A sound with three variants counts as one sound and three files. The size is in units of
    // 1024 bytes and leaves out index.json.
    std::printf("soundmaker: %zu sounds, %zu files, %.1f KB in %s\n", catalogue().size(), files,
                double(bytes) / 1024.0, dir.c_str());
    return 0;
}
