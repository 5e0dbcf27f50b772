// The shipped scenes and prefabs against the shipped language table: every
// localized label names a key the table has, and its text fits the element it
// sits on in both languages (English runs longer than Chinese).
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneChecker.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pea;

namespace {

// Every LocalizationText key written anywhere in the file, with the object's name.
void CollectKeys(const Json& j, const std::string& object,
                 std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_array()) {
        for (const Json& e : j) CollectKeys(e, object, out);
        return;
    }
    if (!j.is_object()) return;
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : object;
    if (j.value("$type", "") == "LocalizationText" && j.contains("key") && j["key"].is_string())
        out.emplace_back(name, j["key"].get<std::string>());
    for (auto& [k, v] : j.items()) CollectKeys(v, name, out);
}

TEST(ShippedLabels, EveryLocalizedLabelNamesAKeyOfTheTable) {
    Engine engine;
    LocalizationManager table;
    int labels = 0;
    for (const std::string& file : SceneChecker::ShippedFiles()) {
        std::ifstream in(file);
        Json j = Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << file;
        std::vector<std::pair<std::string, std::string>> keys;
        CollectKeys(j, "?", keys);
        for (auto& [object, key] : keys) {
            ++labels;
            EXPECT_TRUE(table.dic1.count(key))
                << std::filesystem::path(file).filename().string() << ": object \"" << object
                << "\" names the key \"" << key << "\", which the table lacks";
        }
    }
    EXPECT_GT(labels, 0);
}

/// The element a label is drawn on: the nearest object at or above it with an
/// image and an area, else the canvas.
RectTransform* Box(Text* label) {
    for (Transform* t = label->transform(); t; t = t->parent()) {
        auto* rt = t->GetComponent<RectTransform>();
        if (!rt) continue;
        Rect r = rt->rect();
        if (t->GetComponent<Image>() && r.width > 0 && r.height > 0) return rt;
        if (t->GetComponent<Canvas>()) return rt;
    }
    return nullptr;
}

TEST(ShippedLabels, EveryLocalizedLabelFitsWhereItIsDrawnInBothLanguages) {
    std::vector<std::string> files;
    for (const std::string& f : SceneChecker::ShippedFiles()) {
        std::filesystem::path p(f);
        // The scenes, and the interface root that places every panel under its canvas.
        if (p.parent_path().filename() == "scenes" || p.filename() == "UIRoot.json") files.push_back(f);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(std::filesystem::path(file).filename().string());
        Engine engine;
        engine.screen.width = 1920;
        engine.screen.height = 1080;
        LoadResult r = SceneLoader::LoadFile(file, engine.ActiveScene());
        ASSERT_TRUE(r.ok);
        engine.ActivateLoaded(r.roots);
        engine.RunFrames(1);
        UISystem::Get().LayoutAll();
        auto& m = LocalizationManager::GetInstance();
        std::vector<LocalizationText*> labels;
        for (GameObject* root : r.roots)
            for (auto* l : root->GetComponentsInChildren<LocalizationText>(true)) labels.push_back(l);
        for (auto* dic : {&m.dic1, &m.dic2}) {
            for (LocalizationText* l : labels) {
                auto* text = l->GetComponent<Text>();
                auto it = dic->find(l->key);
                if (!text || it == dic->end()) continue; // the test above names those
                text->text(it->second);
                RectTransform* box = Box(text);
                ASSERT_TRUE(box);
                const std::string where =
                    "\"" + it->second + "\" (" + l->key + ") on " + box->gameObject()->name();
                const Rect own = text->GetComponent<RectTransform>()->rect();
                EXPECT_LE(text->preferredWidth(), box->rect().width + 0.5f) << where << " is too wide";
                if (own.height > 0 && text->verticalOverflow == VerticalWrapMode::Truncate) {
                    EXPECT_LE(text->preferredHeight(), own.height + 0.5f) << where << " loses lines";
                }
            }
        }
    }
}

} // namespace
