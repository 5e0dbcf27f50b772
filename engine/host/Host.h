#pragma once
// Host: the application the game is shipped inside, which owns the services the
// game cannot provide itself (rewarded videos, purchases, the distribution
// channel...). The game reaches it by named calls with simple arguments and
// results; the host answers later by named messages to a named scene object,
// which HostSystem delivers on the main thread.
//
// Whatever the host sends is outside input: HostSystem hands a message only to a
// registered receiver, and only as one of the operations that receiver's type
// registered; its text is an argument, never a path, a command or a lookup key
// for anything else.
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace pea {

/// An argument of a host call.
using HostArg = std::variant<int, std::string>;
/// What a host call answered; monostate for a method without a result.
using HostResult = std::variant<std::monostate, int, bool, std::string>;

/// A message from the host: call `operation` (with `argument`) on the scene object named `object`.
struct HostMessage {
    std::string object;
    std::string operation;
    std::string argument;
};

class Host {
public:
    virtual ~Host() = default;

    /// Calls a method of the host by name; main thread, returns when the host's method returns.
    virtual HostResult Call(const std::string& method, const std::vector<HostArg>& args) = 0;
    /// Advances the host's own timers by `unscaledSeconds` of real time (they keep
    /// running while the game is paused). Main thread, in the frame's Input phase.
    virtual void Tick(float /*unscaledSeconds*/) {}
    /// A stand-in for a host that is not there (the desktop's): it shows no video or
    /// page of its own, so the game draws one in their place. A real host's are its own.
    virtual bool standIn() const { return false; }
    /// Seconds left of the rewarded video a stand-in host is "playing"; 0 when none is.
    virtual float videoLeft() const { return 0; }

    /// Calls expecting a result of one type: an answer of another type (or none)
    /// logs one error line and reads as 0, false or "".
    int CallInt(const std::string& method, const std::vector<HostArg>& args = {});
    bool CallBool(const std::string& method, const std::vector<HostArg>& args = {});
    std::string CallString(const std::string& method, const std::vector<HostArg>& args = {});

    /// Queues a message for the game; safe from any thread. Delivered in the next frame's Input phase.
    void Send(HostMessage message);
    /// The queued messages in the order sent; the queue is left empty.
    std::vector<HostMessage> TakeMessages();

private:
    std::mutex m_mutex;
    std::vector<HostMessage> m_pending;
};

} // namespace pea
