#pragma once
// Shared set-up for the fuzz targets: one headless engine for the whole run
// (made on first use, so each input costs only its own work), the shipped assets
// as the resource folder, the log silenced, and a scratch folder for the loaders
// that only read files.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pea::fuzz {

inline Engine& SharedEngine() {
    static Engine* engine = [] {
        Log::SetStderr(false);
        Resources::SetAssetsRoot(PEA_ROOT "/assets");
        EngineConfig config;
        config.headless = true;
        return new Engine(config); // lives for the whole run
    }();
    return *engine;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Writes the input to `name` in this process's scratch folder (memory-backed
/// where available) and returns its path.
inline std::string ScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string d = base + "/pea-fuzz-" + std::to_string(getpid());
        std::string cmd = "mkdir -p " + d;
        if (std::system(cmd.c_str()) != 0) std::abort();
        return d;
    }();
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

} // namespace pea::fuzz
