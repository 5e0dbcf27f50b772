#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <type_traits>

namespace pea {

namespace {
template <class N>
bool ParseNumber(const Component& c, const std::string& op, const std::string& text, N& out,
                 const char* kind) {
    const char* end = text.data() + text.size();
#ifdef __EMSCRIPTEN__ // the browser build's standard library has no from_chars for floating point
    if constexpr (std::is_floating_point_v<N>) {
        char* stop = nullptr;
        out = std::strtof(text.c_str(), &stop);
        if (stop == end && !text.empty() && !std::isspace(static_cast<unsigned char>(text[0]))) return true;
    } else
#endif
    {
        auto [p, ec] = std::from_chars(text.data(), end, out);
        if (ec == std::errc() && p == end && !text.empty()) return true;
    }
    Log::Error("{}.{} on \"{}\": the argument \"{}\" is not {}", c.GetType().name, op, c.name(), text, kind);
    return false;
}
} // namespace

bool detail::ParseArgument(const Component& c, const std::string& op, const std::string& text, int& out) {
    return ParseNumber(c, op, text, out, "a whole number");
}
bool detail::ParseArgument(const Component& c, const std::string& op, const std::string& text, float& out) {
    return ParseNumber(c, op, text, out, "a number");
}

bool detail::ParseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") out = true;
    else if (text == "false" || text == "0") out = false;
    else return false;
    return true;
}

bool detail::ParseArgument(const Component& c, const std::string& op, const std::string& text, bool& out) {
    if (ParseBool(text, out)) return true;
    Log::Error("{}.{} on \"{}\": the argument \"{}\" is not true or false", c.GetType().name, op, c.name(),
               text);
    return false;
}

// Compares addresses, not names, and counts a type as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from derived to base, so it is read backwards to put base fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Searches the most derived type first, so a field there hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const std::function<void(Component&, const std::string&)>*
TypeInfo::FindOperation(const std::string& op) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->operations.find(op);
        if (it != t->operations.end()) return &it->second;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Created on first use, because types register themselves while other files' statics are still
    // being initialised, in no fixed order.
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    // The map is sorted, so the types come out in order of name.
    for (auto& [n, t] : m_types) out.push_back(t.get());
    return out;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& slot = m_types[info->name];
    // Two types under one name would make scene files ambiguous; the later one wins, loudly.
    if (slot) Log::Error("component type \"{}\" is registered twice", info->name);
    slot = std::move(info);
    // The info lives on the heap, so this reference stays valid as types with other names are
    // added.
    return *slot;
}

} // namespace pea
