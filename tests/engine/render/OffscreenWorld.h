#pragma once
// A windowless engine with an offscreen GL surface (Mesa through EGL, no display
// needed), for tests that render a few frames and read pixels back. Where no GL
// can be had, Open says why and the test skips itself.
#include "engine/core/Engine.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pea::test {

struct OffscreenWorld : ::testing::Test {
    Engine engine{[] {
        EngineConfig c;
        c.headless = false;
        return c;
    }()};
    RenderSystem* rs = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    /// Attaches a w × h surface; `msaaSamples` < 0 keeps the renderer's default.
    /// Returns false (and the caller should GTEST_SKIP) when there is no offscreen GL.
    bool Open(int w, int h, std::string& why, int msaaSamples = -1) {
        auto surface = OffscreenSurface::Create(w, h, &why);
        if (!surface) return false;
        rs = &engine.System<RenderSystem>();
        if (msaaSamples >= 0) rs->msaaSamples = msaaSamples;
        EXPECT_TRUE(rs->Attach(std::move(surface)));
        width = w;
        height = h;
        engine.screen.width = w;
        engine.screen.height = h;
        return true;
    }
    /// Runs one frame and reads its pixels (RGBA, bottom row first).
    void Frame() {
        engine.RunFrames(1);
        int w = 0, h = 0;
        pixels = rs->ReadPixels(w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
    }
    const uint8_t* RGBA(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

} // namespace pea::test
