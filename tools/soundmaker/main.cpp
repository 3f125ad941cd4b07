// soundmaker [FOLDER] — writes every sound of the game, and index.json, into FOLDER
// (content/sounds by default). The same program always writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundmaker/sounds.h"
#include "tools/soundmaker/wav_file.h"

int main(int argc, char** argv) {
    using namespace recess::soundmaker;
    // Asking for help succeeds with 0; too many arguments print the same text but return 2.
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: soundmaker [FOLDER]   (default %s/sounds)\n",
                     RECESS_CONTENT_DIR);
        return argc > 2 ? 2 : 0;
    }
    std::string dir = argc == 2 ? argv[1] : std::string(RECESS_CONTENT_DIR) + "/sounds";
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundmaker: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    size_t files = 0, bytes = 0;
    std::string error;
    for (const Sound& s : catalogue()) {
        for (int v = 0; v < s.variants; ++v) {
            auto wav = wav_bytes(to_pcm16(render(s, v)), recess::synth::kRate);
            // The first failure ends the run, and files written before it stay in the folder.
            if (!write_file(dir + "/" + file_name(s, v), wav, error)) {
                std::fprintf(stderr, "soundmaker: %s\n", error.c_str());
                return 1;
            }
            ++files;
            bytes += wav.size();
        }
    }
    // The index goes last, so a run that fails on a sound leaves an earlier index.json as it was.
    // It is not part of the file and byte totals printed below.
    std::string text = index().dump(2) + "\n";
    if (!write_file(dir + "/index.json", std::vector<uint8_t>(text.begin(), text.end()), error)) {
        std::fprintf(stderr, "soundmaker: %s\n", error.c_str());
        return 1;
    }
    std::printf("soundmaker: %zu sounds, %zu files, %.1f KB in %s\n", catalogue().size(), files,
                double(bytes) / 1024.0, dir.c_str());
    return 0;
}
