#pragma once
// Everything under content/ that is loaded by name: scenes, templates, settings assets, text,
// pictures and raw JSON documents (controllers, lists). Parsed files are cached.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/scene/content_cache.h"

namespace recess {

class World;
class Entity;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4, top row first
};

class Resources {
  public:
    // `cache_folder`: where parsed files are kept between launches (none when empty).
    Resources(World& world, std::string content_dir, std::string cache_folder = {});
    ~Resources();

    // Names may use '/' for folders; anything that could leave the content folder is refused.
    static bool safe_name(const std::string& name);

    bool has_scene(const std::string& name) const;
    bool has_template(const std::string& name) const;
    // Builds the scene's objects and runs their awake/on_enable. False on errors that stopped it.
    bool load_scene(const std::string& name);
    // A copy of the template at `position`; `rotation` null keeps the template's own.
    Entity* instantiate(const std::string& name, Vec3 position, const Quat* rotation);

    // A settings asset: content/resources/<name>.json holding {"asset": type, "fields": {...}}.
    template <class T>
    std::shared_ptr<const T> asset(const std::string& name);
    std::optional<std::string> text(const std::string& name);  // content/resources/<name>.txt
    const Picture* picture(const std::string& name);           // content/resources/<name>.png
    // A picture made while the game runs (a fighter's face), found by picture() from now on.
    void put_picture(const std::string& name, Picture picture);
    // The same, made by `make` when picture() first asks for it: a run that never draws (headless)
    // never pays for making it.
    void put_picture(const std::string& name, std::function<Picture()> make);
    // Whether picture() has (or will make) a picture of that name without reading a file.
    bool has_picture(const std::string& name) const {
        return pictures_.count(name) != 0 || picture_makers_.count(name) != 0;
    }
    // A parsed JSON file relative to content/, or null (with one error line) when missing/bad.
    const nlohmann::json* json(const std::string& relative_path);
    std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
    // Reads files afresh from now on (scenes, templates, assets, texts; pictures stay, since
    // the renderer holds them): for content edited while the game runs.
    void forget_files();
    // Makes the prototypes of every scene and template file now (at start-up, before the first
    // frame), so that no later load reads a file's text. What any build makes is the same
    // either way.
    void make_prototypes();
    // Off: every build reads its text, as the content checker's and the prototypes' own do.
    void set_prototypes(bool on) { prototypes_on_ = on; }
    const std::string& dir() const { return dir_; }

    // Reads a file of objects (a scene or a template) into the World without running hooks;
    // returns the root objects. Used by load_scene, instantiate and the content checker.
    std::vector<Entity*> build(const nlohmann::json& doc, const std::string& file, int& errors);
    // The same for a whole scene or template file: `template_name` ("" for a scene) starts the
    // chain of templates being built, so none of them is included inside itself.
    std::vector<Entity*> build_top(const nlohmann::json& doc, const std::string& file,
                                   const std::string& template_name, int& errors);

  private:
    // The steps of build(), in order: each object is made (a placed template or a new object,
    // its keys, its components, then its children); then links by id, fields and overrides.
    struct Build;
    struct ObjectKeys;
    void make_object(Build& b, const nlohmann::json& o, Entity* parent);
    Entity* place_template(Build& b, const ObjectKeys& keys, const std::string& name,
                           Entity* parent);
    Entity* create_object(Build& b, const std::string& name, Entity* parent);  // null past budget
    void read_object_keys(Build& b, const ObjectKeys& keys, Entity& e);
    void add_components(Build& b, const nlohmann::json& components, Entity& e);
    void link_parents(Build& b);
    void fill_fields(Build& b);
    void apply_overrides(Build& b);

    std::shared_ptr<void> load_asset(const std::string& name, const TypeInfo& type,
                                     std::function<std::shared_ptr<void>()> make);

    // A whole file's objects as build_top makes them: copied from the file's prototype when it
    // has one (made on first use), built from the text otherwise (a file with errors, a build
    // nested in another).
    std::vector<Entity*> build_file(const nlohmann::json& doc, const std::string& rel,
                                    const std::string& template_name, int& errors);
    struct Prototype;
    const Prototype* prototype(const nlohmann::json& doc, const std::string& rel,
                               const std::string& template_name);
    std::vector<Entity*> copy_prototype(const Prototype& p);
    Resources& shelf_resources();

    World& world_;
    std::string dir_;
    ContentCache disk_cache_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> json_cache_;
    std::map<std::string, std::shared_ptr<void>> assets_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;
    std::map<std::string, std::function<Picture()>> picture_makers_;
    std::map<std::string, std::string> texts_;
    std::vector<std::string> chain_;  // the templates being built, outermost first
    std::set<std::string> refused_;   // "file\ntemplate" refusals already reported
    size_t built_objects_ = 0;        // in the current outermost file
    std::string top_file_;            // the outermost file being built
    // Whether a template's file is there, asked once per outermost build.
    std::unordered_map<std::string, bool> templates_seen_;
    bool template_file(const std::string& name);

    // Prototypes: each scene or template file built once, with no hooks run, in a World of
    // their own that never plays (the shelf); a later build of the file copies the shelf's
    // objects instead of reading the text again. Null for a file whose build reported errors:
    // it is built from its text each time, so its error lines come each time.
    bool prototypes_on_ = true;
    std::unique_ptr<World> shelf_;
    std::map<std::string, std::unique_ptr<Prototype>> prototypes_;
    // On the shelf's own Resources while a prototype is made: each object created and each
    // component added, in order (the component's object, flagged).
    std::vector<std::pair<EntityId, bool>>* steps_ = nullptr;
};

template <class T>
std::shared_ptr<const T> Resources::asset(const std::string& name) {
    auto p = load_asset(name, T::record_type(),
                        [] { return std::static_pointer_cast<void>(std::make_shared<T>()); });
    return std::static_pointer_cast<const T>(p);
}

}  // namespace recess
