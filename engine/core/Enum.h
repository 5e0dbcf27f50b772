#pragma once
// Enumerations with names, for scene files, dumps and logs.
//
//   enum class SceneName { 无, PeaMap, RaceMap, PeaMap2 };
//   PEA_ENUM(SceneName, 无, PeaMap, RaceMap, PeaMap2)
//
// Values may carry explicit numbers in the enum itself (Test = 100); list the
// enumerators in PEA_ENUM by name only.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pea {

struct EnumEntry {
    long long value;
    std::string name;
};

std::vector<std::string> SplitEnumNames(std::string_view names);

template <class E> struct EnumTable {
    const char* typeName;
    std::vector<EnumEntry> entries;
};

template <class E>
concept NamedEnum = requires(E* e) {
    PeaEnumTable(e);
};

template <NamedEnum E> const EnumTable<E>& EnumInfo() { return PeaEnumTable(static_cast<E*>(nullptr)); }

/// The enumerator's name, or its number when it has none.
template <NamedEnum E> std::string EnumName(E v) {
    for (auto& e : EnumInfo<E>().entries)
        if (e.value == static_cast<long long>(v)) return e.name;
    return std::to_string(static_cast<long long>(v));
}
template <NamedEnum E> std::optional<E> EnumParse(std::string_view name) {
    for (auto& e : EnumInfo<E>().entries)
        if (e.name == name) return static_cast<E>(e.value);
    return std::nullopt;
}

} // namespace pea

#define PEA_ENUM(E, ...)                                                                                     \
    inline const ::pea::EnumTable<E>& PeaEnumTable(E*) {                                                     \
        static const ::pea::EnumTable<E> table = [] {                                                        \
            ::pea::EnumTable<E> t{#E, {}};                                                                   \
            using enum E;                                                                                    \
            const E values[] = {__VA_ARGS__};                                                                \
            auto names = ::pea::SplitEnumNames(#__VA_ARGS__);                                                \
            for (size_t i = 0; i < names.size() && i < std::size(values); ++i)                               \
                t.entries.push_back({static_cast<long long>(values[i]), names[i]});                          \
            return t;                                                                                        \
        }();                                                                                                 \
        return table;                                                                                        \
    }
