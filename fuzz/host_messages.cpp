// Messages from the host application: the input is split at zero bytes into
// (object, operation, argument) triples, queued as the host would send them, and
// delivered in a frame to the game's receivers.
#include "FuzzCommon.h"

#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/Constant.h"
#include "game/host/RewardNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    Engine& engine = fuzz::SharedEngine();
    static auto host = [&] {
        auto h = std::make_shared<ScriptedHost>();
        HostSystem::Get().Attach(h);
        GameObject::Create("Constant")->AddComponent<Constant>();
        GameObject::Create("SDKNode")->AddComponent<RewardNode>();
        engine.RunFrames(1);
        return h;
    }();
    std::string fields[3];
    int field = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            fields[field] += char(data[i]);
            continue;
        }
        if (++field == 3) {
            host->Message(fields[0], fields[1], fields[2]);
            fields[0].clear(), fields[1].clear(), fields[2].clear();
            field = 0;
        }
    }
    host->Message(fields[0], fields[1], fields[2]);
    engine.RunFrames(1);
    host->calls.clear();
    return 0;
}
