/*
 * Tests how baked navigation meshes are stored on disk and found again by a hash of their input.
 * One test goes through NavigationSystem with a stored mesh that differs from what a bake would
 * give, so the result tells which route was taken. The other calls Save and Load directly and
 * expects damaged or misnamed files to be refused. Both use a scratch folder that the fixture
 * clears before and after each test.
 */
#include "engine/nav/NavMeshCache.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavCourse.h"
#include "engine/nav/NavigationSystem.h"

#include <gtest/gtest.h>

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
    auto stored = NavMeshCache::Load(folder.string(), key);
    ASSERT_TRUE(stored);
    // Holds only if the builder gives equal tiles for equal input, since the course is baked a
    // second time here.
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
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before Load reads them; trunc makes the shortened cases really shorter.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_FALSE(NavMeshCache::Load(folder.string(), key)) << c.name;
    }
    EXPECT_FALSE(NavMeshCache::Load(folder.string(), key + 1)) << "no file";
    ASSERT_TRUE(NavMeshCache::Save(folder.string(), key, data));
    // The copy is intact and has the right name for key + 1, so only its contents can tell Load
    // that it belongs to key.
    fs::copy_file(file, NavMeshCache::FileFor(folder.string(), key + 1));
    EXPECT_FALSE(NavMeshCache::Load(folder.string(), key + 1)) << "another key's file";
    EXPECT_TRUE(NavMeshCache::Load(folder.string(), key));
}
