#pragma once
// Baked navigation meshes on disk, one file per bake input, named by the
// input's hash (NavMeshBuilder::InputHash). A scene whose walkable geometry has
// not changed then loads its mesh instead of baking it again.
//
// The files live under the user's cache folder ($XDG_CACHE_HOME or ~/.cache,
// then pea-party/navmesh), or under $PEA_CACHE_DIR when that is set. A file
// that is damaged, truncated or from another bake is ignored and replaced.
#include "engine/nav/NavMeshBuilder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pea {

class NavMeshCache {
public:
    /// The default folder (see above); "" when no home or cache folder is known.
    static std::string DefaultFolder();
    /// The file for `key` inside `folder`.
    static std::string FileFor(const std::string& folder, uint64_t key);
    /// The mesh stored for `key`, or nothing when there is no valid file for it.
    static std::optional<NavMeshData> Load(const std::string& folder, uint64_t key);
    /// Stores `data` for `key` (written to a temporary file, then renamed); false with `error` set on
    /// failure.
    static bool Save(const std::string& folder, uint64_t key, const NavMeshData& data,
                     std::string* error = nullptr);
};

} // namespace pea
