#include "engine/nav/NavMeshCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCourse.h"
#include "engine/nav/NavigationSystem.h"

#include "DetourNavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace pea;
using namespace pea::navtest;
namespace fs = std::filesystem;

namespace {

struct NavMeshCacheTest : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / ("navcache-" + std::to_string(::getpid()));
        // A killed run can leave files behind and process ids are reused, so the folder is emptied
        // first. It is not created here: the first Save has to succeed while it does not exist.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::vector<Vector3> OpenPlatform() {
        std::vector<Vector3> t;
        AddBox(t, {-kAHalfWidth, -1, 0}, {kAHalfWidth, 0, 10});
        return t;
    }
    // The course has a wall at this spot; the open platform does not.
    static bool WalkableWhereTheWallIs(const NavMesh& mesh) {
        NavMeshHit hit;
        // The search box is kept small: a wider one could reach the ground beside the wall and
        // find the course walkable too.
        return mesh.FindNearest({0, 0.3f, 4.5f}, {0.2f, 0.5f, 0.2f}, hit);
    }
};

} // namespace

TEST_F(NavMeshCacheTest, ASceneBakedBeforeIsLoadedFromItsFile) {
    const uint64_t key = NavMeshBuilder::InputHash(Course(), CourseSettings());
    // Store another mesh under the course's key: getting it back shows the file was used.
    ASSERT_TRUE(
        NavMeshCache::Save(folder.string(), key, NavMeshBuilder::Build(OpenPlatform(), CourseSettings())));
    {
        Engine engine;
        auto& nav = engine.System<NavigationSystem>();
        nav.cacheFolder = folder.string();
        ASSERT_TRUE(nav.BakeOrLoad(Course(), CourseSettings()));
        EXPECT_TRUE(WalkableWhereTheWallIs(*nav.navMesh()));
    }
    // A new input misses the cache, bakes, and leaves its own file for next time.
    fs::remove(NavMeshCache::FileFor(folder.string(), key));
    Engine engine;
    auto& nav = engine.System<NavigationSystem>();
    nav.cacheFolder = folder.string();
    nav.cacheMinBakeSeconds = 0;
    ASSERT_TRUE(nav.BakeOrLoad(Course(), CourseSettings()));
    EXPECT_FALSE(WalkableWhereTheWallIs(*nav.navMesh()));
    std::string why;
    auto stored = NavMeshCache::Load(folder.string(), key, why);
    ASSERT_TRUE(stored) << why;
    EXPECT_EQ(stored->tiles, NavMeshBuilder::Build(Course(), CourseSettings()).tiles);
}

TEST_F(NavMeshCacheTest, DamagedOrForeignFilesAreIgnored) {
    const uint64_t key = 42;
    const std::string file = NavMeshCache::FileFor(folder.string(), key);
    const NavMeshData data = NavMeshBuilder::Build(Course(), CourseSettings());
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() / 2); }},
        {"a flipped byte", [](std::string& b) { b[b.size() - 7] ^= 0x20; }},
        {"another format", [](std::string& b) { b[0] = 'X'; }},
        {"a longer tile size", [](std::string& b) { b.append("junk"); }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(NavMeshCache::Save(folder.string(), key, data));
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.damage(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::string why;
        EXPECT_FALSE(NavMeshCache::Load(folder.string(), key, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    std::string why;
    EXPECT_FALSE(NavMeshCache::Load(folder.string(), key + 1, why)) << "no file";
    EXPECT_EQ(why, "") << "no file is no fault";
    ASSERT_TRUE(NavMeshCache::Save(folder.string(), key, data));
    fs::copy_file(file, NavMeshCache::FileFor(folder.string(), key + 1));
    EXPECT_FALSE(NavMeshCache::Load(folder.string(), key + 1, why)) << "another key's file";
    EXPECT_TRUE(NavMeshCache::Load(folder.string(), key, why));
}

namespace {

// The cache's layout: magic, key, checksum (FNV-1a of everything after it), the grid,
// the agent's sizes, the tile count, then each tile's length and bytes.
constexpr size_t kSumAt = 16, kSummedFrom = 24;
constexpr size_t kGridAt = kSummedFrom, kFirstTileAt = kGridAt + sizeof(NavMeshGrid) + 12 + 4 + 4;

void Reseal(std::string& b) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = kSummedFrom; i < b.size(); ++i)
        h = (h ^ static_cast<unsigned char>(b[i])) * 1099511628211ull;
    std::memcpy(&b[kSumAt], &h, sizeof(h));
}

template <class T> void PutAt(std::string& b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof(T)); }

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A cache file passes its checksum however it was made: what Detour would trust in it is
// checked too. Each case changes one thing and seals the file again; the level then bakes
// its mesh afresh (the walls are where the course has them), says so once, and the bad
// file is gone, replaced by a good one.
TEST_F(NavMeshCacheTest, ACraftedFileThatPassesItsChecksumIsDeletedAndTheMeshBaked) {
    const uint64_t key = NavMeshBuilder::InputHash(Course(), CourseSettings());
    const std::string file = NavMeshCache::FileFor(folder.string(), key);
    const size_t tile = kFirstTileAt;
    // The polygons follow the header and the vertices (three floats each).
    auto firstPoly = [=](const dtMeshHeader& h) {
        return tile + 4 * ((sizeof(dtMeshHeader) + 3) / 4) + 12 * size_t(h.vertCount);
    };
    struct Case {
        const char* name;
        std::function<void(std::string&, const dtMeshHeader&)> craft;
    } cases[] = {
        {"a grid of 2^30 tiles",
         [](std::string& b, const dtMeshHeader&) { PutAt(b, kGridAt + 20, 1 << 30); }},
        {"a tile size that is not a number",
         [](std::string& b, const dtMeshHeader&) { PutAt(b, kGridAt + 12, std::nanf("")); }},
        {"more polygons than the tile holds",
         [=](std::string& b, const dtMeshHeader& h) {
             PutAt(b, tile + offsetof(dtMeshHeader, polyCount), h.polyCount + 1);
         }},
        {"a huge vertex count",
         [=](std::string& b, const dtMeshHeader&) {
             PutAt(b, tile + offsetof(dtMeshHeader, vertCount), 0x7fffffff);
         }},
        {"no room for links",
         [=](std::string& b, const dtMeshHeader& h) {
             // Moved into the vertices so the length still adds up.
             PutAt(b, tile + offsetof(dtMeshHeader, vertCount), h.vertCount + h.maxLinkCount);
             PutAt(b, tile + offsetof(dtMeshHeader, maxLinkCount), 0);
         }},
        {"a polygon naming a vertex past the end",
         [=](std::string& b, const dtMeshHeader& h) {
             PutAt(b, firstPoly(h) + offsetof(dtPoly, verts), static_cast<unsigned short>(h.vertCount + 100));
         }},
        {"a polygon with a neighbour past the end",
         [=](std::string& b, const dtMeshHeader& h) {
             PutAt(b, firstPoly(h) + offsetof(dtPoly, neis), static_cast<unsigned short>(h.polyCount + 5));
         }},
        {"a polygon of 200 corners",
         [=](std::string& b, const dtMeshHeader& h) {
             PutAt(b, firstPoly(h) + offsetof(dtPoly, vertCount), static_cast<unsigned char>(200));
         }},
        {"a tree node jumping out of the tree",
         [=](std::string& b, const dtMeshHeader& h) {
             uint32_t tileBytes = 0;
             std::memcpy(&tileBytes, &b[tile - 4], 4);
             // The tree ends the tile: its last node's jump goes far past the end.
             PutAt(b, tile + tileBytes - sizeof(dtBVNode) + offsetof(dtBVNode, i), -(h.bvNodeCount * 4));
         }},
    };
    const NavMeshData good = NavMeshBuilder::Build(Course(), CourseSettings());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NavMeshCache::Save(folder.string(), key, good));
        std::string bytes = ReadAll(file);
        dtMeshHeader header;
        std::memcpy(&header, &bytes[tile], sizeof(header));
        ASSERT_EQ(header.magic, DT_NAVMESH_MAGIC);
        c.craft(bytes, header);
        Reseal(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        Engine engine;
        auto& nav = engine.System<NavigationSystem>();
        nav.cacheFolder = folder.string();
        nav.cacheMinBakeSeconds = 0;
        LogCapture log;
        ASSERT_TRUE(nav.BakeOrLoad(Course(), CourseSettings()));
        EXPECT_FALSE(WalkableWhereTheWallIs(*nav.navMesh())) << "baked from the course";
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_NE(log.errors()[0].find(file), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find("deleted"), std::string::npos) << log.errors()[0];
        std::string why;
        EXPECT_TRUE(NavMeshCache::Load(folder.string(), key, why)) << "a good file replaced it: " << why;
    }
}
