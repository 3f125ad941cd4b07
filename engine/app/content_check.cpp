#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/controller_loader.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"

namespace recess {

int check_content(const std::string& dir, const GameHooks& game) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "recess: %s is not a folder\n", dir.c_str());
        return 1;
    }
    WorldOptions wo;
    wo.content_dir = fs::absolute(dir).lexically_normal().string();
    wo.log_to_stderr = false;
    World world(wo);
    int problems = 0;
    world.log().add_sink([&](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error) return;
        ++problems;
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    });
    AppOptions none;
    install_engine_services(world, none, false);
    if (game.install) game.install(world, none);

    check_controllers(world);  // controllers and clip libraries: their lines count as problems

    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string rel = fs::relative(p, dir).generic_string();
        const nlohmann::json* doc = world.resources().json(rel);
        if (!doc) continue;  // the parse error is already a line
        if (rel.rfind("resources/controllers/", 0) == 0 || rel.rfind("resources/clips/", 0) == 0)
            continue;
        if (doc->is_object() && doc->contains("objects")) {
            // Build the objects without running them, then throw them away.
            int errors = 0;
            std::string tname;
            if (rel.rfind("resources/", 0) == 0) tname = rel.substr(10, rel.size() - 15);
            auto roots = world.resources().build_top(*doc, p.string(), tname, errors);
            for (Entity* r : roots) world.remove(*r);
            world.frame(0);
        }
    }
    return problems;
}

}  // namespace recess
