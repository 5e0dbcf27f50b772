#include "engine/scene/StartOrder.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/InputFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pea {

StartOrder::Table StartOrder::Parse(const std::string& text, const std::string& path) {
    Table out;
    nlohmann::json j;
    std::string error;
    if (!JsonText::Parse(text, path, j, error)) {
        Log::Error(error);
        return out;
    }
    if (!j.is_object()) {
        Log::Error("{}: expected an object of component type names and whole numbers", path);
        return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!TypeRegistry::Get().Find(it.key())) {
            Log::Error("{}: \"{}\" is not a component type", path, it.key());
            continue;
        }
        // Both 2.5 and a quoted "5" are refused here; -100 passes.
        if (!it->is_number_integer()) {
            Log::Error("{}: \"{}\": expected a whole number, got {}", path, it.key(), it->dump());
            continue;
        }
        out[it.key()] = it->get<int>();
    }
    return out;
}

std::string StartOrder::ProjectPath() { return Resources::AssetsRoot() + "/ProjectSettings/StartOrder.json"; }

namespace {
// The engine's copy of the table, kept per file, so a changed assets folder (tests
// use their own) is read afresh; a fresh engine reads the file again.
struct StartOrderCache final : EngineSystem {
    std::string path;
    StartOrder::Table table;
};
} // namespace

const StartOrder::Table& StartOrder::Project() {
    StartOrderCache& c = Engine::Current().System<StartOrderCache>();
    std::string& cachedPath = c.path;
    StartOrder::Table& cached = c.table;
    std::string path = ProjectPath();
    if (path != cachedPath) {
        cachedPath = path;
        cached.clear();
        std::string text, why;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            Log::Info("{}: not there; every object starts in the default order", path);
        else if (!InputFile::Read(path, text, why, kMaxFileBytes))
            Log::Error("{}: {}; every object starts in the default order", path, why);
        else cached = Parse(text, path);
    }
    return cached;
}

} // namespace pea
