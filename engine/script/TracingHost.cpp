/*
 * Forwards calls and ticks to the wrapped host and emits a trace line for each answer and message.
 */
#include "engine/script/TracingHost.h"

#include "engine/script/Trace.h"

namespace pea {

namespace {

nlohmann::ordered_json ToJson(const HostArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    return std::get<std::string>(a);
}

nlohmann::ordered_json ToJson(const HostResult& r) {
    if (auto* i = std::get_if<int>(&r)) return *i;
    if (auto* b = std::get_if<bool>(&r)) return *b;
    if (auto* s = std::get_if<std::string>(&r)) return *s;
    // A result that is neither int, bool nor string is traced as null.
    return nullptr;
}

} // namespace

HostResult TracingHost::Call(const std::string& method, const std::vector<HostArg>& args) {
    // The real call runs first because its answer is part of the line; whatever it traces itself
    // comes earlier in the trace.
    HostResult r = m_inner->Call(method, args);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const HostArg& a : args) list.push_back(ToJson(a));
    Trace::Emit("host.call", {{"method", method}, {"args", std::move(list)}, {"result", ToJson(r)}});
    return r;
}

void TracingHost::Tick(float unscaledSeconds) {
    m_inner->Tick(unscaledSeconds);
    for (HostMessage& m : m_inner->TakeMessages()) {
        // Traced before the move below, which may leave m's strings empty.
        TraceHostMessage(m);
        Send(std::move(m));
    }
}

void TraceHostMessage(const HostMessage& m) {
    Trace::Emit("host.message", {{"object", m.object}, {"operation", m.operation}, {"argument", m.argument}});
}

} // namespace pea
