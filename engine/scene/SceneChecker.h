#pragma once
// Checks scene and prefab files without running them: each is built, dormant,
// into a scratch scene of the current engine and thrown away. Nothing wakes, but
// component constructors and resource loaders run, as they would in a load.
// Beyond what a load refuses, it reports trigger colliders on a layer the project
// keeps triggers off (`triggerLayers` in ProjectSettings/Physics.json).
#include <functional>
#include <string>
#include <vector>

namespace pea {

struct CheckReport {
    int files = 0;
    int errors = 0;
};

class SceneChecker {
public:
    /// Every .json file under <assets>/scenes and <assets>/prefabs, sorted.
    static std::vector<std::string> ShippedFiles();
    /// Checks each file (files inside a folder named "prefabs" as prefabs), giving every
    /// distinct error line to `onError` once: a prefab's faults show once however often it is placed.
    static CheckReport Check(const std::vector<std::string>& files,
                             const std::function<void(const std::string&)>& onError);
};

} // namespace pea
