// Every JSON file kind is read by the same reader: a fault in the text is one
// line naming the file at fault and its line, and nothing of that file is used.
#include "SceneFixture.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/StartOrder.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pea;
using namespace pea::test;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running side by side out of each other's files.
// The prefabs subfolder is made up front because Write creates no folders.
struct JsonFileKindsTest : SceneFixture {
    fs::path dir = fs::temp_directory_path() / ("pea-json-kinds-" + std::to_string(::getpid()));
    JsonFileKindsTest() { fs::create_directories(dir / "prefabs"); }
    ~JsonFileKindsTest() override { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of its statement, so the text is written out
    // before the path is returned. Writing a name again replaces the old text, so the second fault
    // can reuse the first one's files.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

// One fault on line 2 of each file.
const std::pair<const char*, const char*> kFaults[] = {
    {"a number beyond double range", "number overflow parsing '1e400'"},
    {"a trailing comma", "syntax error while parsing object key - unexpected '}'; expected string literal"},
};
std::string Faulty(int which, const std::string& key) {
    return which == 0 ? "{\n\"" + key + "\": 1e400}" : "{\"" + key + "\": 1,\n}";
}

} // namespace

TEST_F(JsonFileKindsTest, EveryKindReportsOneLocatedLineAndLoadsNothing) {
    // Sprite::LoadFile is given the picture's path, while the fault goes into pic.sprite.json
    // beside it. The picture has to exist, or the error could be about the picture instead.
    fs::copy_file(PEA_TEST_DATA "/render/Resources/quad.png", dir / "pic.png");
    struct Kind {
        const char* file;
        const char* key;
        std::function<bool(const std::string&)> load; // true when something was loaded
    } kinds[] = {
        {"m.mat.json", "smoothness", [](auto& f) { return bool(Material::LoadFile(f)); }},
        {"pic.sprite.json", "pixelsPerUnit",
         [&](auto&) { return bool(Sprite::LoadFile((dir / "pic.png").string())); }},
        {"c.anim.json", "length", [](auto& f) { return bool(AnimationClip::LoadFile(f)); }},
        {"a.controller.json", "states", [](auto& f) { return bool(AnimatorController::LoadFile(f)); }},
        {"Physics.json", "gravity",
         [](auto& f) {
             PhysicsSettings s;
             return PhysicsSettings::Load(f, s);
         }},
        {"StartOrder.json", "Camera",
         [](auto& f) {
             // Parse takes text, not a path, so the file is read here, and an empty result counts
             // as nothing loaded. The extra parentheses below keep text from being declared as a
             // function.
             std::ifstream in(f, std::ios::binary);
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             return !StartOrder::Parse(text, f).empty();
         }},
    };
    for (int fault = 0; fault < 2; ++fault)
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.file) + ": " + kFaults[fault].first);
            std::string path = Write(k.file, Faulty(fault, k.key));
            LogCapture log;
            EXPECT_FALSE(k.load(path));
            EXPECT_EQ(log.errors(),
                      std::vector<std::string>{path + ":2: malformed JSON: " + kFaults[fault].second});
        }
}

TEST_F(JsonFileKindsTest, AScenesOrAPrefabsFaultNamesThatFileAndNothingLoads) {
    for (int fault = 0; fault < 2; ++fault) {
        SCOPED_TRACE(kFaults[fault].first);
        std::string scene = Write("s.json", Faulty(fault, "objects"));
        Scene& s = engine.CreateScene("S");
        PrefabSources prefabs((dir / "prefabs").string());
        std::vector<std::string> errors;
        LoadOptions collect;
        collect.onError = [&](const std::string& e) { errors.push_back(e); };
        LoadResult r = SceneLoader::Build(*SceneSource::FromFile(scene), s, prefabs, collect);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(errors, std::vector<std::string>{scene + ":2: malformed JSON: " + kFaults[fault].second});

        // The prefab's own file is named, not the scene that places it.
        std::string prefab = Write("prefabs/P.json", Faulty(fault, "objects"));
        // The handler appends to this same vector, so the scene's error has to go before the
        // prefab's is compared.
        errors.clear();
        // This text is well formed and its second object uses no prefab, yet the fault in P.json
        // must keep that object out too.
        auto placing = SceneSource::FromText(
            R"({"objects": [{"id": 1, "prefab": "P"}, {"id": 2, "name": "Kept?"}]})", "placing.json");
        r = SceneLoader::Build(*placing, s, prefabs, collect);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(errors, std::vector<std::string>{prefab + ":2: malformed JSON: " + kFaults[fault].second});
        EXPECT_TRUE(s.GetRootGameObjects().empty());
        engine.DestroyScene(s);
    }
}

TEST(JsonText, NestingIsBoundedAndReportedWhereItGoesTooDeep) {
    nlohmann::json j;
    std::string error;
    std::string ok = std::string(JsonText::kMaxDepth, '[') + std::string(JsonText::kMaxDepth, ']');
    EXPECT_TRUE(JsonText::Parse(ok, "f.json", j, error)) << error;
    std::string deep =
        "[\n" + std::string(JsonText::kMaxDepth, '[') + std::string(JsonText::kMaxDepth + 1, ']');
    EXPECT_FALSE(JsonText::Parse(deep, "f.json", j, error));
    EXPECT_EQ(error, "f.json:2: malformed JSON: nested deeper than 256 levels");
    // The parse that succeeded was given j too, so null here shows that a failure leaves no
    // earlier value in it.
    EXPECT_TRUE(j.is_null());
    // Control bytes from the file never reach the message raw.
    EXPECT_FALSE(JsonText::Parse("\"a\x1b[2J", "f.json", j, error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
}
