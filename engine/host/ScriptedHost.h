#pragma once
// ScriptedHost: a host for tests. It records every call, answers from a table
// (or a handler) set by the test, and sends the messages the test asks for.
#include "engine/host/Host.h"

#include <functional>
#include <map>

namespace pea {

class ScriptedHost : public Host {
public:
    struct CallRecord {
        std::string method;
        std::vector<HostArg> args;
        bool operator==(const CallRecord&) const = default;
    };
    using Handler = std::function<HostResult(const std::vector<HostArg>&)>;

    /// Every call `method` answers `result` from now on.
    void Answer(const std::string& method, HostResult result);
    /// Every call `method` runs `handler` and answers what it returns.
    void OnCall(const std::string& method, Handler handler);
    /// Queues a message as the real host would (delivered in the next frame).
    void Message(const std::string& object, const std::string& operation, const std::string& argument = {});

    /// Calls in the order made. Unscripted methods answer nothing.
    std::vector<CallRecord> calls;
    /// The methods called, in order.
    std::vector<std::string> Methods() const;

    HostResult Call(const std::string& method, const std::vector<HostArg>& args) override;

private:
    std::map<std::string, Handler> m_handlers;
};

} // namespace pea
