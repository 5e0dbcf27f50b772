#pragma once
// How a member of each type reads from and writes to scene data, and how it
// remaps references when a hierarchy is cloned. Specialise FieldTraits<T> for a
// new kind of field (resource types do this in their own headers).
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pea {

using Json = nlohmann::json;

class GameObject;

/// Supplied by the scene loader: reports errors at the current location and
/// resolves references once every object of the file exists.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual void Error(const std::string& message) = 0;
    /// `type` is null for a GameObject reference, else the wanted component type.
    /// `assign` runs later, with the target (or null for a null reference).
    virtual void ResolveRef(const Json& value, const TypeInfo* type, std::function<void(Object*)> assign) = 0;
};

/// Supplied by whoever writes fields out (scene saver, dumps).
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual Json RefToJson(const Object* target) = 0;
};

template <class T, class = void>
struct FieldTraits; // no default: an unsupported member type fails to compile

std::string JsonKindName(const Json& j);

namespace detail {
inline bool ExpectNumber(const Json& j, FieldReader& r) {
    if (j.is_number()) return true;
    r.Error("expected a number, found " + JsonKindName(j));
    return false;
}
bool ReadFloats(const Json& j, float* out, int n, FieldReader& r, const char* what);
} // namespace detail

template <> struct FieldTraits<bool> {
    static std::string Kind() { return "bool"; }
    static void Read(bool& v, const Json& j, FieldReader& r) {
        if (j.is_boolean()) v = j.get<bool>();
        else r.Error("expected true or false, found " + JsonKindName(j));
    }
    static Json Write(const bool& v, FieldWriter&) { return v; }
};

namespace detail {
/// Reads a number into `v` only when it fits T: a whole number within T's range for
/// integer fields, a finite value within T's range for floating ones. Anything else
/// is reported and leaves `v` as it was.
template <class T> bool ReadNumber(T& v, const Json& j, FieldReader& r) {
    if (!ExpectNumber(j, r)) return false;
    using L = std::numeric_limits<T>;
    auto outside = [&] {
        if constexpr (std::is_integral_v<T>)
            r.Error(j.dump() + " is outside the range of this whole-number field (" +
                    std::to_string(L::min()) + ".." + std::to_string(L::max()) + ")");
        else r.Error(j.dump() + " is outside the range of a number field");
        return false;
    };
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > static_cast<uint64_t>(L::max())) return outside();
        } else if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            if constexpr (L::is_signed) {
                if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max()))
                    return outside();
            } else if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) {
                return outside();
            }
        } else {
            double d = j.get<double>();
            if (d != std::trunc(d)) {
                r.Error("expected a whole number, found " + j.dump());
                return false;
            }
            // Compared as doubles before converting: converting an out-of-range double is undefined.
            const double hi = std::ldexp(1.0, L::digits); // exclusive
            const double lo = L::is_signed ? -hi : 0.0;   // inclusive
            if (!(d >= lo && d < hi)) return outside();
            v = static_cast<T>(d);
            return true;
        }
        v = j.get<T>();
    } else {
        double d = j.get<double>();
        if (!(std::abs(d) <= static_cast<double>(L::max()))) return outside();
        v = static_cast<T>(d);
    }
    return true;
}
} // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Kind() { return std::is_integral_v<T> ? "int" : "float"; }
    static void Read(T& v, const Json& j, FieldReader& r) { detail::ReadNumber(v, j, r); }
    static Json Write(const T& v, FieldWriter&) { return v; }
};

template <> struct FieldTraits<std::string> {
    static std::string Kind() { return "string"; }
    static void Read(std::string& v, const Json& j, FieldReader& r) {
        if (j.is_string()) v = j.get<std::string>();
        else r.Error("expected a string, found " + JsonKindName(j));
    }
    static Json Write(const std::string& v, FieldWriter&) { return v; }
};

template <NamedEnum E> struct FieldTraits<E> {
    static std::string Kind() { return std::string("enum ") + EnumInfo<E>().typeName; }
    static void Read(E& v, const Json& j, FieldReader& r) {
        if (j.is_string()) {
            if (auto e = EnumParse<E>(j.get<std::string>())) v = *e;
            else r.Error("\"" + j.get<std::string>() + "\" is not a value of " + EnumInfo<E>().typeName);
        } else if (j.is_number()) {
            std::underlying_type_t<E> n{};
            if (detail::ReadNumber(n, j, r)) v = static_cast<E>(n);
        } else {
            r.Error(std::string("expected a name of ") + EnumInfo<E>().typeName + ", found " +
                    JsonKindName(j));
        }
    }
    static Json Write(const E& v, FieldWriter&) { return EnumName(v); }
};

#define PEA_VECTOR_TRAITS(T, N, KIND)                                                                        \
    template <> struct FieldTraits<T> {                                                                      \
        static std::string Kind() { return KIND; }                                                           \
        static void Read(T& v, const Json& j, FieldReader& r) {                                              \
            float f[N];                                                                                      \
            if (detail::ReadFloats(j, f, N, r, KIND))                                                        \
                for (int i = 0; i < N; ++i) v[i] = f[i];                                                     \
        }                                                                                                    \
        static Json Write(const T& v, FieldWriter&) {                                                        \
            Json a = Json::array();                                                                          \
            for (int i = 0; i < N; ++i) a.push_back(v[i]);                                                   \
            return a;                                                                                        \
        }                                                                                                    \
    };
PEA_VECTOR_TRAITS(Vector2, 2, "Vector2")
PEA_VECTOR_TRAITS(Vector3, 3, "Vector3")
PEA_VECTOR_TRAITS(Vector4, 4, "Vector4")
#undef PEA_VECTOR_TRAITS

/// Colours read as [r, g, b] or [r, g, b, a] (0..1) or as "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color> {
    static std::string Kind() { return "Color"; }
    static void Read(Color& v, const Json& j, FieldReader& r);
    static Json Write(const Color& v, FieldWriter&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

/// Quaternions are written as Euler angles in degrees.
template <> struct FieldTraits<Quaternion> {
    static std::string Kind() { return "Euler"; }
    static void Read(Quaternion& v, const Json& j, FieldReader& r) {
        float f[3];
        if (detail::ReadFloats(j, f, 3, r, "Euler angles")) v = Euler(f[0], f[1], f[2]);
    }
    static Json Write(const Quaternion& v, FieldWriter&) {
        Vector3 e = eulerAngles(v);
        return Json::array({e.x, e.y, e.z});
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    static std::string Kind() {
        if constexpr (std::is_same_v<T, GameObject>) return "ref<GameObject>";
        else return "ref<" + T::StaticType().name + ">";
    }
    static void Read(Ref<T>& v, const Json& j, FieldReader& r) {
        const TypeInfo* type = nullptr;
        if constexpr (!std::is_same_v<T, GameObject>) type = &T::StaticType();
        Ref<T>* slot = &v;
        r.ResolveRef(j, type, [slot](Object* o) { *slot = Ref<T>(static_cast<T*>(o)); });
    }
    static Json Write(const Ref<T>& v, FieldWriter& w) { return w.RefToJson(v.get()); }
    static void Remap(Ref<T>& v, const RemapFn& f) {
        if (T* p = v.get()) v = Ref<T>(static_cast<T*>(f(static_cast<Object*>(p))));
    }
};

template <class T>
concept HasRemap = requires(T& v, const RemapFn& f) {
    FieldTraits<T>::Remap(v, f);
};

template <class T> struct FieldTraits<std::vector<T>> {
    static std::string Kind() { return "list<" + FieldTraits<T>::Kind() + ">"; }
    static void Read(std::vector<T>& v, const Json& j, FieldReader& r) {
        if (!j.is_array()) {
            r.Error("expected a list, found " + JsonKindName(j));
            return;
        }
        // Resolved references point into the list, so size it once before reading.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(v[i], j[i], r);
    }
    static Json Write(const std::vector<T>& v, FieldWriter& w) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::Write(e, w));
        return a;
    }
    static void Remap(std::vector<T>& v, const RemapFn& f) requires HasRemap<T> {
        for (auto& e : v) FieldTraits<T>::Remap(e, f);
    }
};

namespace detail {
template <class K> bool ReadKey(K& k, const std::string& s, FieldReader& r) {
    if constexpr (std::is_same_v<K, std::string>) {
        k = s;
        return true;
    } else if constexpr (NamedEnum<K>) {
        if (auto e = EnumParse<K>(s)) {
            k = *e;
            return true;
        }
        r.Error("map key \"" + s + "\" is not a value of " + EnumInfo<K>().typeName);
        return false;
    } else {
        static_assert(std::is_integral_v<K>, "map keys are strings, enumerations or integers");
        try {
            k = static_cast<K>(std::stoll(s));
            return true;
        } catch (...) {
            r.Error("map key \"" + s + "\" is not a whole number");
            return false;
        }
    }
}
template <class K> std::string WriteKey(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) return k;
    else if constexpr (NamedEnum<K>) return EnumName(k);
    else return std::to_string(k);
}
} // namespace detail

template <template <class...> class MapT, class K, class V> struct MapFieldTraits {
    static std::string Kind() { return "map<" + FieldTraits<V>::Kind() + ">"; }
    static void Read(MapT<K, V>& m, const Json& j, FieldReader& r) {
        if (!j.is_object()) {
            r.Error("expected a map (a JSON object), found " + JsonKindName(j));
            return;
        }
        m.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            K k{};
            if (!detail::ReadKey(k, it.key(), r)) continue;
            FieldTraits<V>::Read(m[k], it.value(), r);
        }
    }
    static Json Write(const MapT<K, V>& m, FieldWriter& w) {
        Json o = Json::object();
        for (auto& [k, v] : m) o[detail::WriteKey(k)] = FieldTraits<V>::Write(v, w);
        return o;
    }
    static void Remap(MapT<K, V>& m, const RemapFn& f) requires HasRemap<V> {
        for (auto& [k, v] : m) FieldTraits<V>::Remap(v, f);
    }
};
template <class K, class V> struct FieldTraits<std::map<K, V>> : MapFieldTraits<std::map, K, V> {};
template <class K, class V>
struct FieldTraits<std::unordered_map<K, V>> : MapFieldTraits<std::unordered_map, K, V> {};

namespace detail {
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, FieldReader& r);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, FieldWriter& w);
void RemapPersistentCalls(std::vector<PersistentCall>& calls, const RemapFn& f);
} // namespace detail

/// Callback lists read their bound calls, written as
///   [{"target": <object reference>, "operation": "Name", "argument": "text"}]
/// with "argument" optional. Callbacks added in code are never saved.
template <class... A> struct FieldTraits<Event<A...>> {
    static std::string Kind() { return "event"; }
    static void Read(Event<A...>& v, const Json& j, FieldReader& r) {
        detail::ReadPersistentCalls(v.persistentCalls, j, r);
    }
    static Json Write(const Event<A...>& v, FieldWriter& w) {
        return detail::WritePersistentCalls(v.persistentCalls, w);
    }
    static void Remap(Event<A...>& v, const RemapFn& f) {
        detail::RemapPersistentCalls(v.persistentCalls, f);
    }
};

/// The members of a plain struct used as a field; see PEA_STRUCT.
template <class S> struct StructField {
    std::string name;
    std::function<void(S&, const Json&, FieldReader&)> read;
    std::function<Json(const S&, FieldWriter&)> write;
    std::function<void(S&, const RemapFn&)> remap; // empty for members holding no references
};
template <class S> struct StructInfo {
    std::string name;
    std::vector<StructField<S>> fields;
};
template <class S> class StructBuilder {
public:
    explicit StructBuilder(StructInfo<S>& info) : m_info(info) {}
    template <class M> StructBuilder& Field(const char* fieldName, M S::*member) {
        StructField<S> f;
        f.name = fieldName;
        f.read = [member](S& v, const Json& j, FieldReader& r) { FieldTraits<M>::Read(v.*member, j, r); };
        f.write = [member](const S& v, FieldWriter& w) { return FieldTraits<M>::Write(v.*member, w); };
        if constexpr (HasRemap<M>)
            f.remap = [member](S& v, const RemapFn& fn) { FieldTraits<M>::Remap(v.*member, fn); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

private:
    StructInfo<S>& m_info;
};

template <class S>
concept DescribedStruct = requires {
    { S::StaticFields() } -> std::same_as<const StructInfo<S>&>;
};

/// A described struct reads from a JSON object by member name; members left out keep
/// their defaults, and an unknown name is an error listing the known ones.
template <DescribedStruct S> struct FieldTraits<S> {
    static std::string Kind() { return S::StaticFields().name; }
    static void Read(S& v, const Json& j, FieldReader& r) {
        const StructInfo<S>& info = S::StaticFields();
        if (!j.is_object()) {
            r.Error("expected " + info.name + " as an object of its fields, found " + JsonKindName(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const StructField<S>* f = Find(info, it.key());
            if (f) f->read(v, it.value(), r);
            else
                r.Error("unknown field \"" + it.key() + "\" of " + info.name + " (known: " + Known(info) +
                        ")");
        }
    }
    static Json Write(const S& v, FieldWriter& w) {
        Json o = Json::object();
        for (const StructField<S>& f : S::StaticFields().fields) o[f.name] = f.write(v, w);
        return o;
    }
    static void Remap(S& v, const RemapFn& fn) {
        for (const StructField<S>& f : S::StaticFields().fields)
            if (f.remap) f.remap(v, fn);
    }

private:
    static const StructField<S>* Find(const StructInfo<S>& info, const std::string& name) {
        for (const StructField<S>& f : info.fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    static std::string Known(const StructInfo<S>& info) {
        std::string known;
        for (const StructField<S>& f : info.fields) known += (known.empty() ? "" : ", ") + f.name;
        return known;
    }
};

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* fieldName, M T::*member) {
    FieldInfo f;
    f.name = fieldName;
    f.kind = FieldTraits<M>::Kind();
    f.read = [member](Component& c, const Json& j, FieldReader& r) {
        FieldTraits<M>::Read(static_cast<T&>(c).*member, j, r);
    };
    f.write = [member](const Component& c, FieldWriter& w) {
        return FieldTraits<M>::Write(static_cast<const T&>(c).*member, w);
    };
    f.copy = [member](Component& to, const Component& from) {
        static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
    };
    if constexpr (HasRemap<M>)
        f.remap = [member](Component& c, const RemapFn& fn) {
            FieldTraits<M>::Remap(static_cast<T&>(c).*member, fn);
        };
    m_info.fields.push_back(std::move(f));
    return *this;
}

} // namespace pea
