/*
 * Turns the host's variant answers into plain values and keeps the queue through which messages
 * cross from sending threads to the game. Senders append under the mutex, and the game takes the
 * whole batch at once.
 */
#include "engine/host/Host.h"

#include "engine/core/Log.h"

namespace pea {

namespace {
// The held type must match exactly: an int 1 answered to CallBool is not converted but logged, and
// reads as false.
template <class T> T Expect(const HostResult& r, const std::string& method, const char* kind) {
    if (const T* v = std::get_if<T>(&r)) return *v;
    Log::Error("host: {} answered no {}", method, kind);
    return T{};
}
} // namespace

int Host::CallInt(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<int>(Call(method, args), method, "integer");
}
bool Host::CallBool(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<bool>(Call(method, args), method, "bool");
}
std::string Host::CallString(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<std::string>(Call(method, args), method, "string");
}

void Host::Send(HostMessage message) {
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(message));
}

std::vector<HostMessage> Host::TakeMessages() {
    std::lock_guard lock(m_mutex);
    std::vector<HostMessage> out;
    // Swapping empties the queue in one step, so messages are delivered after the lock is released
    // and a receiver may call Send.
    out.swap(m_pending);
    return out;
}

} // namespace pea
