/*
 * Keeps one handler per method name and logs each call made. A fixed answer is stored as a handler
 * that ignores its arguments, so Answer and OnCall replace each other and the last one set wins.
 */
#include "engine/host/ScriptedHost.h"

namespace pea {

void ScriptedHost::Answer(const std::string& method, HostResult result) {
    m_handlers[method] = [result](const std::vector<HostArg>&) { return result; };
}

void ScriptedHost::OnCall(const std::string& method, Handler handler) {
    m_handlers[method] = std::move(handler);
}

void ScriptedHost::Message(const std::string& object, const std::string& operation,
                           const std::string& argument) {
    Send({object, operation, argument});
}

std::vector<std::string> ScriptedHost::Methods() const {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.method);
    return out;
}

HostResult ScriptedHost::Call(const std::string& method, const std::vector<HostArg>& args) {
    // Recorded before the handler runs, so a handler already finds its own call at the end of
    // `calls`.
    calls.push_back({method, args});
    auto it = m_handlers.find(method);
    return it == m_handlers.end() ? HostResult{} : it->second(args);
}

} // namespace pea
