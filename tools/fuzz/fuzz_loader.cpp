// libFuzzer target over the scene and template loader. An input is one JSON object mapping
// content file names to documents, e.g. {"scenes/LEVEL 1.json": {...}, "resources/X.json": {...}};
// those files replace the shipped ones in a scratch copy of the content, then every scene given
// is loaded and every template given is spawned, and the World runs a few frames.
//   make fuzz                      # builds build-fuzz and runs for FUZZ_SECONDS
//   build-fuzz/tools/fuzz/fuzz_loader CORPUS_DIR -max_total_time=60
// An empty corpus folder is filled with the shipped scenes and templates first.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/app/app.h"
#include "engine/core/json_text.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "game/game.h"
#include "tools/fuzz/json_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path scratch;                              // a copy of the content, edited per input
std::map<std::string, std::string> originals;  // relative name -> shipped text

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void make_seeds(const fs::path& corpus) {
    int n = 0;
    for (auto& [rel, text] : originals) {
        bool scene = rel.rfind("scenes/", 0) == 0;
        bool templ =
            rel.rfind("resources/", 0) == 0 && text.find("\"objects\"") != std::string::npos;
        if (!scene && !templ) continue;
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) continue;
        write_file(corpus / ("seed" + std::to_string(n++) + ".json"), json{{rel, doc}}.dump());
    }
    std::fprintf(stderr, "fuzz_loader: %d seeds from the shipped content in %s\n", n,
                 corpus.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fs::path content = RECESS_CONTENT_DIR;
    scratch = fs::temp_directory_path() / ("recess_fuzz_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (auto& e : fs::recursive_directory_iterator(content)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), content).generic_string();
        fs::create_directories((scratch / rel).parent_path());
        fs::copy_file(e.path(), scratch / rel);
        if (e.path().extension() == ".json") originals[rel] = read_file(e.path());
    }
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (a[0] == '-') continue;
        if (fs::is_directory(a) && fs::is_empty(a)) make_seeds(a);
        break;
    }
    recess::game_hooks().register_types();
    recess::register_engine_types();
    std::atexit([] { fs::remove_all(scratch); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto input =
        recess::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!input || !input->is_object() || input->size() > 8) return -1;
    std::vector<std::string> scenes, templates, written;
    for (auto& [rel, doc] : input->items()) {
        bool scene = rel.rfind("scenes/", 0) == 0;
        bool templ = rel.rfind("resources/", 0) == 0;
        if ((!scene && !templ) || !recess::Resources::safe_name(rel) || rel.size() < 6 ||
            rel.substr(rel.size() - 5) != ".json")
            return -1;
        std::string name = rel.substr(scene ? 7 : 10, rel.size() - (scene ? 12 : 15));
        (scene ? scenes : templates).push_back(name);
        write_file(scratch / rel, doc.dump(-1, ' ', false, json::error_handler_t::replace));
        written.push_back(rel);
    }
    {
        recess::WorldOptions wo;
        wo.content_dir = scratch.string();
        wo.log_to_stderr = false;
        wo.store_path = ":memory:";
        recess::World world(wo);
        recess::AppOptions none;
        recess::install_engine_services(world, none, false);
        for (auto& s : scenes) world.load_scene_now(s);
        for (auto& t : templates) world.spawn(t);
        for (int i = 0; i < 3; ++i) world.frame(0.02f);
    }
    for (auto& rel : written) {
        auto it = originals.find(rel);
        if (it != originals.end())
            write_file(scratch / rel, it->second);
        else
            fs::remove(scratch / rel);
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    std::mt19937 rng(seed);
    json doc = json::parse(data, data + size, nullptr, false);
    // Now and then a plain byte edit, for broken syntax and odd numbers in the text.
    if (doc.is_discarded() || !doc.is_object() || doc.empty() || rng() % 16 == 0)
        return LLVMFuzzerMutate(data, size, max_size);
    int edits = 1 + int(rng() % 3);
    for (int i = 0; i < edits; ++i) recess::fuzz::mutate(doc.begin().value(), rng);
    std::string out = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    if (out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}
