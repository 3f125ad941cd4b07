#pragma once
// Type information of components and plain records: fields, operations, base class.
// Described once per class; drives scene loading, template copies and error lines.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace recess {

class Behaviour;
class Log;
template <class T>
class Schema;

// What reading fields needs: where the data came from (for errors) and the file's object ids.
struct LoadContext {
    World* world = nullptr;
    Log* log = nullptr;
    std::string file;
    std::string object;
    std::string object_id;  // the file's id of an object without a name, to name it by
    std::string component;
    const std::unordered_map<long long, EntityId>* ids = nullptr;
    std::function<bool(const std::string&)> template_exists;  // optional check of names
    int errors = 0;

    // "file: object 'name': component 'Type': field 'f': message" ("object with id 7" when the
    // object has no name)
    void error(std::string_view field, std::string_view message);
};

// Old object → new object, for references inside a copy.
struct Remap {
    World* world = nullptr;
    std::unordered_map<EntityId, EntityId> ids;
    // Or, for objects in consecutive slots of one generation (a prototype's): the object in
    // slot `first + i` becomes `dense[i]`.
    uint32_t first = 0;
    uint32_t generation = 0;
    std::vector<EntityId> dense;
    EntityId map(EntityId id) const;
    EntityRef map(const EntityRef& r) const;
};

struct FieldInfo {
    std::string name;
    std::string type_name;  // "float", "list of DamageObject", ...
    // obj is the component (as Behaviour*) or the record, cast to void*.
    std::function<void(void* obj, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* obj)> write;
    std::function<void(void* dst, const void* src, const Remap& remap)> copy;
};

struct OpInfo {
    std::string name;
    std::function<void(Behaviour&, const Arg&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Behaviour>()> create;  // empty for abstract types and records
    std::vector<FieldInfo> fields;                       // own fields only
    std::vector<OpInfo> ops;                             // own operations only
    // Components: the per-frame hooks the class fills in (Hook bits) and the class itself; a
    // component of another class (one that names no type of its own) runs every hook.
    unsigned hooks = ~0u;
    const std::type_info* cpp_type = nullptr;
    // A small number of its own (see type_info_number), for tables indexed by type.
    size_t number = 0;

    const FieldInfo* find_field(std::string_view n) const;
    const OpInfo* find_op(std::string_view n) const;
    std::vector<const FieldInfo*> all_fields() const;  // base class fields first
    bool is_a(const TypeInfo& other) const;
};

// The next number for a TypeInfo, counted from 1 across the process.
size_t type_info_number();

class TypeRegistry {
  public:
    static TypeRegistry& global();
    void add(const TypeInfo& info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

  private:
    std::unordered_map<std::string, const TypeInfo*> types_;
};

template <class T>
void register_type() {
    TypeRegistry::global().add(T::static_type());
}

// Reads every field present in `fields` (a JSON object) into obj, reporting unknown names.
void read_fields(const TypeInfo& type, void* obj, const nlohmann::json& fields, LoadContext& ctx);
nlohmann::json write_fields(const TypeInfo& type, const void* obj);
void copy_fields(const TypeInfo& type, void* dst, const void* src, const Remap& remap);

// Members of an enumeration by name, for fields that hold one. Specialise for each enum:
//   template <> struct EnumInfo<DIRECTION> {
//       static constexpr std::pair<const char*, DIRECTION> members[] = {{"Right",
//       DIRECTION::Right}, ...};
//   };
template <class E>
struct EnumInfo;

template <class E>
const char* enum_name(E value) {
    for (auto& [n, v] : EnumInfo<E>::members)
        if (v == value) return n;
    return "?";
}

// A plain record that is also loaded on its own (a settings asset): declare in the struct
//   RECESS_RECORD(GameSettings)
// and in its .cpp RECESS_DEFINE_RECORD(GameSettings).
#define RECESS_RECORD(Type) static const ::recess::TypeInfo& record_type();
#define RECESS_DEFINE_RECORD(Type)                                                    \
    const ::recess::TypeInfo& Type::record_type() {                                   \
        static const ::recess::TypeInfo info = ::recess::make_type_info<Type>(#Type); \
        return info;                                                                  \
    }

}  // namespace recess
