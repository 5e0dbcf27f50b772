#pragma once
// A tiny UI world for tests: a fresh engine with an 800 x 600 screen and one
// overlay canvas, plus helpers that place elements by anchors and size.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <ostream>

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace glm

namespace pea {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace pea

namespace pea::test {

struct UiWorld : ::testing::Test {
    Engine engine;
    PointerDriver fingers{engine};
    Canvas* canvas = nullptr;

    void SetUp() override {
        engine.screen.width = 800;
        engine.screen.height = 600;
        canvas = MakeCanvas("Canvas");
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        UISystem::Get().LayoutAll();
        return c;
    }

    /// An element under `parent` (the canvas when null), with an Image unless `image` is false.
    RectTransform* Place(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 position, Vector2 size, Transform* parent = nullptr, bool image = true) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin(anchorMin);
        rt->anchorMax(anchorMax);
        rt->pivot(pivot);
        rt->sizeDelta(size);
        rt->anchoredPosition(position);
        if (image) go->AddComponent<Image>();
        return rt;
    }
    /// A box by its bottom-left corner and size in canvas units, anchored at the canvas's bottom-left.
    RectTransform* Box(const std::string& name, Vector2 corner, Vector2 size, Transform* parent = nullptr) {
        return Place(name, Vector2(0), Vector2(0), Vector2(0), corner, size, parent);
    }
};

} // namespace pea::test
