#pragma once
// Baked navigation meshes on disk, one file per bake input, named by the
// input's hash (NavMeshBuilder::InputHash). A scene whose walkable geometry has
// not changed then loads its mesh instead of baking it again.
//
// The files live under the user's cache folder ($XDG_CACHE_HOME or ~/.cache,
// then pea-party/navmesh), or under $PEA_CACHE_DIR when that is set; folders it
// makes are the player's own (0700). A file from another bake is ignored and
// replaced. A file that is not a regular file, too large, damaged or truncated, or
// whose tiles fail the checks Detour needs (NavTileCheck), is reported, deleted and
// baked again: nothing in it reaches Detour unchecked.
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
    /// Larger than any bake of ours; a bigger file is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(32) << 20;
    /// The mesh stored for `key`, or nothing when there is no valid file for it; `error` then
    /// says why when a file was there but is not usable (empty when there was none).
    static std::optional<NavMeshData> Load(const std::string& folder, uint64_t key, std::string& error);
    /// The mesh in a cache file's bytes (the same checks as Load, the tiles' own excepted).
    static std::optional<NavMeshData> Parse(const std::string& bytes, uint64_t key, std::string& error);
    /// Stores `data` for `key` (through ReplaceFile: a fresh temporary, never a link at a known
    /// name); false with `error` set on failure.
    static bool Save(const std::string& folder, uint64_t key, const NavMeshData& data,
                     std::string* error = nullptr);
};

} // namespace pea
