#pragma once
// The component registry: one TypeInfo per component type with its name, base,
// factory, the hooks it overrides, its fields and its named operations.
// Scene loading, Instantiate, the scene checker and object dumps all use it: a
// field registered once is loaded, dumped and cloned, and nothing else is.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pea {

class Component;
class Object;
class FieldReader;
class FieldWriter;

template <class S> struct StructInfo; // a plain struct's fields (Field.h)

/// Maps an object of a cloned hierarchy to its copy; returns the argument for objects outside it.
using RemapFn = std::function<Object*(Object*)>;

struct FieldInfo {
    std::string name;
    std::string
        kind; // readable kind for the checker and dumps: "float", "list<Vector3>", "ref<Rigidbody>"...
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
    std::function<nlohmann::json(const Component&, FieldWriter&)> write;
    std::function<void(Component& to, const Component& from)> copy; // Instantiate: the original's value
    std::function<void(Component&, const RemapFn&)> remap;          // empty for fields holding no references
};

enum HookBits : uint32_t {
    kHookFixedUpdate = 1 << 0,
    kHookUpdate = 1 << 1,
    kHookLateUpdate = 1 << 2,
    kHookCollision = 1 << 3,
    kHookTrigger = 1 << 4,
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<Component*()> create; // empty for abstract types
    uint32_t hooks = 0;
    std::vector<FieldInfo> fields; // this type's own fields, in registration order
    std::map<std::string, std::function<void(Component&, const std::string&)>> operations;

    bool IsA(const TypeInfo& other) const;
    /// Own fields and those of the bases, base first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(const std::string& fieldName) const;
    const std::function<void(Component&, const std::string&)>* FindOperation(const std::string& op) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    const TypeInfo* Find(const std::string& name) const;
    std::vector<const TypeInfo*> All() const;
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> m_types;
};

namespace detail {
/// Reads a whole number (or a float) from an operation's text argument. Anything else,
/// the empty text included, logs an error naming the operation and the object, and returns false.
bool ParseArgument(const Component& c, const std::string& op, const std::string& text, int& out);
bool ParseArgument(const Component& c, const std::string& op, const std::string& text, float& out);
/// "true" or "false" (also "1" and "0").
bool ParseArgument(const Component& c, const std::string& op, const std::string& text, bool& out);
/// The same without a component to name: false for anything else.
bool ParseBool(const std::string& text, bool& out);
} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}
    /// Registers a serialised field; the member's type decides how it reads and writes.
    template <class M> TypeBuilder& Field(const char* fieldName, M T::*member);
    /// Registers an operation callable by name (clip events, host messages, delayed calls).
    TypeBuilder& Operation(const char* opName, void (T::*op)()) {
        m_info.operations[opName] = [op](Component& c, const std::string&) { (static_cast<T&>(c).*op)(); };
        return *this;
    }
    TypeBuilder& Operation(const char* opName, void (T::*op)(const std::string&)) {
        m_info.operations[opName] = [op](Component& c, const std::string& a) { (static_cast<T&>(c).*op)(a); };
        return *this;
    }
    /// Operations taking a number read it from the call's text argument (a clip event's
    /// "argument", say); text that is not such a number logs an error and skips the call.
    TypeBuilder& Operation(const char* opName, void (T::*op)(int)) { return NumberOperation(opName, op); }
    TypeBuilder& Operation(const char* opName, void (T::*op)(float)) { return NumberOperation(opName, op); }
    TypeBuilder& Operation(const char* opName, void (T::*op)(bool)) { return NumberOperation(opName, op); }
    TypeBuilder& Operation(const char* opName, void (T::*op)(std::string)) {
        m_info.operations[opName] = [op](Component& c, const std::string& a) { (static_cast<T&>(c).*op)(a); };
        return *this;
    }
    TypeInfo& info() { return m_info; }

private:
    template <class N> TypeBuilder& NumberOperation(const char* opName, void (T::*op)(N)) {
        m_info.operations[opName] = [op, name = std::string(opName)](Component& c, const std::string& a) {
            N v{};
            if (detail::ParseArgument(c, name, a, v)) (static_cast<T&>(c).*op)(v);
        };
        return *this;
    }

    TypeInfo& m_info;
};

namespace detail {
template <class T, class M> bool Overrides(M T::*) { return !std::is_same_v<T, Component>; }
template <class T> uint32_t HookMask();

template <class T> TypeInfo& RegisterType(const char* typeName) {
    auto info = std::make_unique<TypeInfo>();
    info->name = typeName;
    info->base = &T::Base::StaticType();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info->create = [] { return static_cast<Component*>(new T()); };
    info->hooks = HookMask<T>();
    return TypeRegistry::Get().Add(std::move(info));
}

// Fields are added once the type exists, so a field may name its own type (Ref<Self>)
// or a type that names this one back: their kind strings ask for StaticType() again.
template <class T> void BuildType(TypeInfo& info, int& state, void (*build)(TypeBuilder<T>&)) {
    if (state != 0) return;
    state = 1;
    TypeBuilder<T> b(info);
    if (build) build(b);
    state = 2;
}
} // namespace detail

} // namespace pea

/// In the class body of a component type.
#define PEA_COMPONENT(T, BaseType)                                                                           \
public:                                                                                                      \
    using Base = BaseType;                                                                                   \
    static const ::pea::TypeInfo& StaticType();                                                              \
    const ::pea::TypeInfo& GetType() const override { return StaticType(); }                                 \
                                                                                                             \
public:

/// Once, in the type's .cpp, followed by the body that registers its fields: { t.Field(...); }
#define PEA_REGISTER(T)                                                                                      \
    static void PeaRegister_##T(::pea::TypeBuilder<T>& t);                                                   \
    const ::pea::TypeInfo& T::StaticType() {                                                                 \
        static ::pea::TypeInfo& info = ::pea::detail::RegisterType<T>(#T);                                   \
        static int state = 0;                                                                                \
        ::pea::detail::BuildType<T>(info, state, &PeaRegister_##T);                                          \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const ::pea::TypeInfo& PeaRegistered_##T = T::StaticType();                      \
    static void PeaRegister_##T([[maybe_unused]] ::pea::TypeBuilder<T>& t)

/// In the body of a plain struct used as a field (a list of entries, say), so scene
/// data, dumps and clones see its members; describe them once in a .cpp with
/// PEA_REGISTER_STRUCT(Type) { s.Field("name", &Type::name); }.
#define PEA_STRUCT(S) static const ::pea::StructInfo<S>& StaticFields();

#define PEA_REGISTER_STRUCT(S)                                                                               \
    static void PeaDescribe_##S(::pea::StructBuilder<S>& s);                                                 \
    const ::pea::StructInfo<S>& S::StaticFields() {                                                          \
        static const ::pea::StructInfo<S> info = [] {                                                        \
            ::pea::StructInfo<S> i;                                                                          \
            i.name = #S;                                                                                     \
            ::pea::StructBuilder<S> b(i);                                                                    \
            PeaDescribe_##S(b);                                                                              \
            return i;                                                                                        \
        }();                                                                                                 \
        return info;                                                                                         \
    }                                                                                                        \
    static void PeaDescribe_##S([[maybe_unused]] ::pea::StructBuilder<S>& s)
