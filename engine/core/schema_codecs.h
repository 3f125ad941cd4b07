/*
 * Turns typed C++ members into JSON and back, and builds the TypeInfo that such work goes through.
 * A class's describe() gets a Schema, whose field() and op() wrap member pointers in type-erased
 * functions and append them to the TypeInfo that make_type_info returns. Those functions hand the
 * member to the Codec for its type: read reports a bad value through the LoadContext, write gives
 * JSON, and remap redirects object references after a copy. Records nest: their codec goes back
 * into read_fields, write_fields and copy_fields with a TypeInfo of their own.
 */
#pragma once
// The Schema builder and the field codecs; included by the .cpp files that describe types.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/curve.h"
#include "engine/core/entity.h"
#include "engine/core/json_text.h"
#include "engine/core/resource_refs.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace recess {

std::string json_kind(const nlohmann::json& j);
// A record's C++ type as an error line shows it: "HouseAd", not the compiler's mangled name.
std::string readable_type_name(const char* mangled);

// Components are kept out because Codec<R> passes the address of R itself as the void pointer,
// while a component's functions expect a Behaviour pointer there (see Schema::self).
template <class T>
concept Record = requires(Schema<T>& s) {
    T::describe(s);
}
&&!std::is_base_of_v<Behaviour, T>;

// EnumInfo is declared without a body, so an enum passes here once it has a specialisation with
// members; until then it has no codec and cannot be a field.
template <class T>
concept HasEnumInfo = std::is_enum_v<T> && requires {
    EnumInfo<T>::members;
};

// Left undefined so that a field of an unsupported type fails to compile. A codec supplies name
// (or type_name() when the text is composed), read, write and remap; remap is empty for types that
// hold no object reference.
template <class T>
struct Codec;

template <>
struct Codec<bool> {
    static constexpr const char* name = "bool";
    static void read(bool& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            ctx.error(f, "expected true or false, got " + json_kind(j));
    }
    static nlohmann::json write(const bool& v) { return v; }
    static void remap(bool&, const Remap&) {}
};

template <>
struct Codec<int> {
    static constexpr const char* name = "int";
    static void read(int& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        // Read into a local first, so a value that fails to convert leaves the field as it was. A
        // number that json_to_int refuses is quoted in the error; anything else is named by its
        // kind.
        int n = 0;
        if (json_to_int(j, n))
            v = n;
        else if (j.is_number())
            ctx.error(f, "expected a whole number that fits in an int, got " + json_excerpt(j));
        else
            ctx.error(f, "expected a whole number, got " + json_kind(j));
    }
    static nlohmann::json write(const int& v) { return v; }
    static void remap(int&, const Remap&) {}
};

template <>
struct Codec<float> {
    static constexpr const char* name = "float";
    static void read(float& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        float x = 0;
        if (json_to_float(j, x))
            v = x;
        else if (j.is_number())
            ctx.error(f, "the number " + json_excerpt(j) + " is too large");
        else
            ctx.error(f, "expected a number, got " + json_kind(j));
    }
    static nlohmann::json write(const float& v) { return v; }
    static void remap(float&, const Remap&) {}
};

template <>
struct Codec<std::string> {
    static constexpr const char* name = "string";
    static void read(std::string& v, const nlohmann::json& j, LoadContext& ctx,
                     std::string_view f) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.error(f, "expected a string, got " + json_kind(j));
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static void remap(std::string&, const Remap&) {}
};

// The vector codecs pass the same min and max, as their length is fixed, and no count. The array
// passed as out needs room for max floats.
bool read_floats(const nlohmann::json& j, float* out, size_t min, size_t max, size_t* count);

template <>
struct Codec<Vec2> {
    static constexpr const char* name = "vector2";
    static void read(Vec2& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        float a[2];
        if (read_floats(j, a, 2, 2, nullptr))
            v = {a[0], a[1]};
        else
            ctx.error(f, "expected [x, y], got " + json_kind(j));
    }
    // The braces give a JSON array: nlohmann makes an object of such a list only when each element
    // is itself a two-element array starting with a string.
    static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
    static void remap(Vec2&, const Remap&) {}
};

template <>
struct Codec<Vec3> {
    static constexpr const char* name = "vector";
    static void read(Vec3& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        float a[3];
        if (read_floats(j, a, 3, 3, nullptr))
            v = {a[0], a[1], a[2]};
        else
            ctx.error(f, "expected [x, y, z], got " + json_kind(j));
    }
    static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
    static void remap(Vec3&, const Remap&) {}
};

template <>
struct Codec<Quat> {
    static constexpr const char* name = "rotation";
    // [x, y, z, w] as a quaternion, or {"euler": [x, y, z]} in degrees.
    static void read(Quat& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const Quat& v) { return {v.x, v.y, v.z, v.w}; }
    static void remap(Quat&, const Remap&) {}
};

template <>
struct Codec<Color> {
    static constexpr const char* name = "colour";
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(Color& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
    static void remap(Color&, const Remap&) {}
};

template <>
struct Codec<Curve> {
    static constexpr const char* name = "curve";
    // [[time, value], ...]
    static void read(Curve& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const Curve& v);
    static void remap(Curve&, const Remap&) {}
};

template <>
struct Codec<Gradient> {
    static constexpr const char* name = "gradient";
    // [[time, colour], ...]
    static void read(Gradient& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const Gradient& v);
    static void remap(Gradient&, const Remap&) {}
};

template <HasEnumInfo E>
struct Codec<E> {
    static constexpr const char* name = "enum";
    static void read(E& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        if (j.is_string()) {
            auto s = j.get<std::string>();
            for (auto& [n, m] : EnumInfo<E>::members)
                if (s == n) {
                    v = m;
                    return;
                }
            // Joins the names for the message, with no separator before the first: members Right
            // and Left give "Right, Left".
            std::string names;
            for (auto& [n, m] : EnumInfo<E>::members)
                names += std::string(names.empty() ? "" : ", ") + n;
            ctx.error(f, "unknown member \"" + s + "\" (one of " + names + ")");
        } else if (int n = 0; j.is_number_integer() && json_to_int(j, n)) {
            // A number has to equal a member's value. With members 0, 1 and 2, a 5 is reported and
            // the field keeps its value, instead of being cast to something no member stands for.
            for (auto& [nm, m] : EnumInfo<E>::members)
                if (static_cast<int>(m) == n) {
                    v = m;
                    return;
                }
            ctx.error(f, "no member has the value " + std::to_string(n));
        } else {
            ctx.error(f, "expected a member name, got " + json_kind(j));
        }
    }
    static nlohmann::json write(const E& v) { return enum_name(v); }
    static void remap(E&, const Remap&) {}
};

// References inside a file are the referenced object's id; null is empty.
EntityId read_entity_id(const nlohmann::json& j, LoadContext& ctx, std::string_view f);

template <>
struct Codec<EntityRef> {
    static constexpr const char* name = "object reference";
    static void read(EntityRef& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        EntityId id = read_entity_id(j, ctx, f);
        v = id.valid() ? EntityRef(ctx.world, id) : EntityRef();
    }
    static nlohmann::json write(const EntityRef& v);
    static void remap(EntityRef& v, const Remap& r) { v = r.map(v); }
};

template <class T>
struct Codec<ComponentRef<T>> {
    static constexpr const char* name = "component reference";
    static void read(ComponentRef<T>& v, const nlohmann::json& j, LoadContext& ctx,
                     std::string_view f) {
        EntityId id = read_entity_id(j, ctx, f);
        if (!id.valid()) {
            v = {};
            return;
        }
        // The component is looked up at once, so the referenced object and its components must
        // already be in ctx.world when fields are read.
        Entity* e = EntityRef(ctx.world, id).get();
        T* c = e ? e->get<T>() : nullptr;
        if (!c) {
            ctx.error(f, "object " + (e ? "'" + e->name() + "'" : std::string("?")) +
                             " has no component of the referenced type");
            v = {};
            return;
        }
        v = ComponentRef<T>(c);
    }
    static nlohmann::json write(const ComponentRef<T>& v) {
        return Codec<EntityRef>::write(v.entity());
    }
    static void remap(ComponentRef<T>& v, const Remap& r) {
        // After the plain copy v still points at the source's component, or at nothing, and then
        // there is nothing to redirect.
        T* c = v.get();
        if (!c) return;
        EntityRef mapped = r.map(v.entity());
        if (mapped == v.entity()) return;
        // The copy holds the same components in the same order.
        Entity* src = v.entity().get();
        Entity* dst = mapped.get();
        if (!dst) return;
        auto& sc = src->components();
        // The place in the list identifies the component: if c is components[2] of the source, v
        // takes components[2] of the copy. Its type alone would not do, since an object may hold
        // several of one type.
        for (size_t i = 0; i < sc.size() && i < dst->components().size(); ++i)
            if (sc[i].get() == c) {
                v = ComponentRef<T>(dynamic_cast<T*>(dst->components()[i].get()));
                return;
            }
    }
};

template <>
struct Codec<TemplateRef> {
    static constexpr const char* name = "template";
    static void read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const TemplateRef& v);
    static void remap(TemplateRef& v, const Remap& r) { v.object = r.map(v.object); }
};

template <>
struct Codec<ResourceRef> {
    static constexpr const char* name = "resource";
    static void read(ResourceRef& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const ResourceRef& v) {
        return v.name.empty() ? nlohmann::json() : nlohmann::json(v.name);
    }
    static void remap(ResourceRef&, const Remap&) {}
};

template <class T>
struct Codec<std::vector<T>> {
    // A function, since the text is put together from the element's name: a vector of float gives
    // "list of float". A list codec has no name constant, so a vector of vectors gives "list of
    // item".
    static std::string type_name() { return std::string("list of ") + codec_name<T>(); }
    static void read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx,
                     std::string_view f) {
        if (!j.is_array()) {
            ctx.error(f, "expected a list, got " + json_kind(j));
            return;
        }
        // Cleared once the value is known to be a list, so a wrong kind keeps the old contents.
        v.clear();
        v.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            std::string name = std::string(f) + "[" + std::to_string(i) + "]";
            Codec<T>::read(item, j[i], ctx, name);
            // An element that fails to read is still added, which keeps positions in step with the
            // file: [1, "x", 3] into a vector of int gives 1, 0, 3 and an error that names the
            // element with [1].
            v.push_back(std::move(item));
        }
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& item : v) out.push_back(Codec<T>::write(item));
        return out;
    }
    static void remap(std::vector<T>& v, const Remap& r) {
        for (auto& item : v) Codec<T>::remap(item, r);
    }
    template <class U>
    static const char* codec_name() {
        if constexpr (requires { Codec<U>::name; })
            return Codec<U>::name;
        else
            return "item";
    }
};

// Declared ahead because the record codec calls it, while its definition needs make_type_info
// below.
template <class R>
const TypeInfo& record_type_info();

template <Record R>
struct Codec<R> {
    static constexpr const char* name = "record";
    static void read(R& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
        if (!j.is_object()) {
            ctx.error(f, "expected a record (an object with fields), got " + json_kind(j));
            return;
        }
        // Extends the context so that nested errors show their path. The added text closes and
        // reopens the quotes that error() puts round the component: Gun with field shots[1] prints
        // as component 'Gun': field 'shots[1]'. It is put back afterwards, or the next sibling
        // field would be reported under this record.
        std::string saved = ctx.component;
        ctx.component += std::string(ctx.component.empty() ? "" : "': field '") + std::string(f);
        read_fields(record_type_info<R>(), &v, j, ctx);
        ctx.component = saved;
    }
    static nlohmann::json write(const R& v) { return write_fields(record_type_info<R>(), &v); }
    // Source and destination are the same record, so the copy functions skip the assignment and
    // just remap the references already in it.
    static void remap(R& v, const Remap& r) { copy_fields(record_type_info<R>(), &v, &v, r); }
};

// Fills the TypeInfo it was given while describe() runs. It holds that object by reference and
// must not outlive it. Fields and operations are stored in the order they are declared.
template <class T>
class Schema {
  public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class M>
    Schema& field(std::string name, M T::*member) {
        FieldInfo fi;
        fi.name = name;
        if constexpr (requires { Codec<M>::type_name(); })
            fi.type_name = Codec<M>::type_name();
        else
            fi.type_name = Codec<M>::name;
        // The lambdas keep the member pointer and name by value, because they live on in the
        // TypeInfo after this call returns.
        fi.read = [member, name](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            Codec<M>::read(self(obj).*member, j, ctx, name);
        };
        fi.write = [member](const void* obj) {
            return Codec<M>::write(self(const_cast<void*>(obj)).*member);
        };
        fi.copy = [member](void* dst, const void* src, const Remap& r) {
            T& d = self(dst);
            const T& s = self(const_cast<void*>(src));
            if (&d != &s) d.*member = s.*member;
            // Comes after the assignment, since it works on the copied references, which still
            // name the old objects.
            Codec<M>::remap(d.*member, r);
        };
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // The overloads differ in the parameter of the method they wrap; the Arg is converted to it
    // when the operation is invoked, not when it is described. This one ignores the argument.
    Schema& op(std::string name, void (T::*fn)()) {
        return add_op(std::move(name), [fn](T& t, const Arg&) { (t.*fn)(); });
    }
    Schema& op(std::string name, void (T::*fn)(int)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(arg_int(a)); });
    }
    Schema& op(std::string name, void (T::*fn)(float)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(arg_float(a)); });
    }
    Schema& op(std::string name, void (T::*fn)(bool)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(arg_bool(a)); });
    }
    Schema& op(std::string name, void (T::*fn)(std::string)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(arg_string(a)); });
    }
    Schema& op(std::string name, void (T::*fn)(const std::string&)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(arg_string(a)); });
    }
    // Takes the Arg as it came, for methods that tell the kinds of argument apart themselves.
    Schema& op(std::string name, void (T::*fn)(const Arg&)) {
        return add_op(std::move(name), [fn](T& t, const Arg& a) { (t.*fn)(a); });
    }
    template <class E>
    requires HasEnumInfo<E> Schema& op(std::string name, void (T::*fn)(E)) {
        return add_op(std::move(name),
                      [fn](T& t, const Arg& a) { (t.*fn)(static_cast<E>(arg_int(a))); });
    }

  private:
    // Undoes the cast to void pointer with the type that went in: Behaviour for components, T for
    // records. Going from void straight to T would give a wrong address if Behaviour did not sit
    // at the start of T.
    static T& self(void* obj) {
        if constexpr (std::is_base_of_v<Behaviour, T>)
            return static_cast<T&>(*static_cast<Behaviour*>(obj));
        else
            return *static_cast<T*>(obj);
    }
    // OpInfo::invoke takes a Behaviour, so op() on a record adds nothing.
    template <class F>
    Schema& add_op(std::string name, F f) {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            info_.ops.push_back(
                {std::move(name), [f](Behaviour& b, const Arg& a) { f(static_cast<T&>(b), a); }});
        }
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo make_type_info(const char* name) {
    TypeInfo info;
    info.name = name;
    info.number = type_info_number();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        // base stays null for a direct child of Behaviour, which ends the chain of bases.
        if constexpr (!std::is_same_v<typename T::Base, Behaviour>)
            info.base = &T::Base::static_type();
        // Stays empty for a type that is abstract or needs constructor arguments, so check create
        // before calling it, as World::spawn_copy does.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
        // Otherwise hooks keeps its all-bits default and cpp_type stays null, which makes
        // World::component_added enter the component in every hook list.
        if constexpr (DeclaredComponent<T>) {
            info.hooks = T::hooks();
            info.cpp_type = &typeid(T);
        }
    }
    Schema<T> schema(info);
    if constexpr (requires(Schema<T> & s) { T::describe(s); }) T::describe(schema);
    return info;
}

template <class R>
const TypeInfo& record_type_info() {
    // A record declared with RECESS_RECORD already owns a TypeInfo; using it avoids a second one
    // for the same class.
    if constexpr (requires { R::record_type(); }) {
        return R::record_type();
    } else {
        // Built on first use and kept until the process ends, so callers can hold on to the
        // reference.
        static const TypeInfo info =
            make_type_info<R>(readable_type_name(typeid(R).name()).c_str());
        return info;
    }
}

}  // namespace recess
