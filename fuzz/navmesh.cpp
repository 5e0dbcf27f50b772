// Navmesh cache files: read as a level load reads its cached mesh, and when one is
// accepted, loaded into Detour and asked what the agents ask (nearest point, paths,
// the mesh's edges). The key is taken from the file itself, so the fuzzer need not
// guess it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    if (size >= 16) std::memcpy(&key, data + 8, sizeof(key));
    std::string error;
    auto parsed = NavMeshCache::Parse(bytes, key, error);
    if (!parsed) return 0;
    NavMesh mesh(*parsed, &error);
    if (mesh.empty()) return 0;
    const Vector3 points[] = {{0, 0, 0}, {5, 1, 20}, {-10, 0, 60}, {30, 2, -5}};
    NavMeshHit hit;
    for (const Vector3& p : points) {
        if (!mesh.FindNearestAnywhere(p, hit)) continue;
        mesh.AreaOf(hit.polygon);
        for (const Vector3& q : points) {
            std::vector<Vector3> corners;
            mesh.CalculatePath(p, q, corners);
            NavMeshHit reach;
            mesh.FindNearestReachable(q, hit.polygon, reach);
        }
    }
    mesh.Edges();
    return 0;
}
