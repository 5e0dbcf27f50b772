// Procedural textures (tileable PNGs) and the material files that use them.
#include "Sheets.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

namespace models {

namespace {

constexpr int kSize = 256;

// A lattice hash: the same numbers on every machine.
float Hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise that wraps every `period` lattice cells, so the texture tiles.
float Noise(float x, float y, int period, int seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto w = [&](int v) { return ((v % period) + period) % period; };
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = Hash(w(x0), w(y0), seed), b = Hash(w(x0 + 1), w(y0), seed);
    float c = Hash(w(x0), w(y0 + 1), seed), d = Hash(w(x0 + 1), w(y0 + 1), seed);
    return glm::mix(glm::mix(a, b, s(fx)), glm::mix(c, d, s(fx)), s(fy));
}

float Fbm(float u, float v, int period, int seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        int p = period << o;
        sum += amp * Noise(u * p, v * p, p, seed + o);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

vec3 Rgb(const char* hex) { return vec3(Hex(hex)); }

using Painter = std::function<vec4(float u, float v)>;

bool Png(const std::filesystem::path& file, const Painter& paint) {
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Four samples per pixel keep thin lines smooth.
            vec4 c(0);
            for (int s = 0; s < 4; ++s)
                c += paint((x + 0.25f + 0.5f * (s & 1)) / kSize, (y + 0.25f + 0.5f * (s >> 1)) / kSize);
            c = glm::clamp(c * 0.25f, 0.f, 1.f);
            for (int k = 0; k < 4; ++k) px[(size_t(y) * kSize + x) * 4 + k] = uint8_t(c[k] * 255 + 0.5f);
        }
    std::filesystem::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4)) {
        std::fprintf(stderr, "models: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool Mat(const std::filesystem::path& file, const std::string& json) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    o << json << "\n";
    return bool(o);
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Distance to the nearest grid line of `n` cells across the texture, in texture units.
float GridDistance(float u, float v, int n) {
    float fu = u * n - std::floor(u * n), fv = v * n - std::floor(v * n);
    return std::min({fu, 1 - fu, fv, 1 - fv}) / n;
}

} // namespace

bool WriteTextures(const std::filesystem::path& res) {
    const auto tex = res / "Textures";
    const auto mat = res / "Materials";
    bool ok = true;

    // The model sheets' stage: a calm lavender-grey with a faint metre grid.
    ok &= Png(tex / "Stage.png", [](float u, float v) {
        float line = 1 - Smooth(0.002f, 0.006f, GridDistance(u, v, 4));
        vec3 c = glm::mix(Rgb("#ECE8F2"), Rgb("#D9D3E6"), line);
        return vec4(c * (0.97f + 0.03f * Fbm(u, v, 4, 1)), 1);
    });
    ok &= Mat(mat / "Stage.mat.json",
              R"({"mainTexture": "Textures/Stage", "mainTextureScale": [10, 10], "smoothness": 0.1})");

    // Conveyor belt: chevrons pointing along +v; scroll mainTextureOffset.y to run it.
    ok &= Png(tex / "BeltStripes.png", [](float u, float v) {
        float band = std::fmod(v * 4 + std::fabs(u - 0.5f) * 1.2f, 1.f);
        float stripe = Smooth(0.46f, 0.5f, band) * (1 - Smooth(0.96f, 1.f, band));
        float edge = Smooth(0.02f, 0.05f, std::min(u, 1 - u));
        vec3 c = glm::mix(Rgb("#5E6380"), Rgb("#FFD45E"), stripe);
        c = glm::mix(Rgb("#474B63"), c, edge);
        return vec4(c * (0.94f + 0.06f * Fbm(u, v, 8, 2)), 1);
    });
    ok &= Mat(mat / "Belt.mat.json", R"({"mainTexture": "Textures/BeltStripes", "smoothness": 0.35})");

    // Sand: warm grains, a few darker specks and soft ripples.
    ok &= Png(tex / "Sand.png", [](float u, float v) {
        float ripple = 0.5f + 0.5f * std::sin((v * 6 + 0.15f * Fbm(u, v, 3, 7, 2)) * 2 * kPi);
        float grain = Hash(int(u * kSize * 2), int(v * kSize * 2), 3);
        float speck = grain > 0.93f ? 0.82f : 1.f;
        vec3 c = glm::mix(Rgb("#EFD29A"), Rgb("#F8E4B6"), 0.35f * ripple + 0.45f * Fbm(u, v, 6, 4));
        return vec4(c * speck * (0.95f + 0.1f * grain), 1);
    });
    ok &= Mat(mat / "Sand.mat.json",
              R"({"mainTexture": "Textures/Sand", "mainTextureScale": [2, 2], "smoothness": 0.05})");

    // Grass: two greens in soft patches with short blade streaks.
    ok &= Png(tex / "Grass.png", [](float u, float v) {
        float patch = Fbm(u, v, 4, 11);
        float blades = Noise(u * 96, v * 24, 96, 12);
        vec3 c = glm::mix(Rgb("#8FD47E"), Rgb("#B3E59A"), Smooth(0.35f, 0.7f, patch));
        c *= 0.9f + 0.16f * blades;
        return vec4(c, 1);
    });
    ok &= Mat(mat / "Grass.mat.json",
              R"({"mainTexture": "Textures/Grass", "mainTextureScale": [2, 2], "smoothness": 0.1})");

    // Floor tiles: cream and peach squares with rounded grout.
    ok &= Png(tex / "FloorTiles.png", [](float u, float v) {
        int cu = int(u * 4), cv = int(v * 4);
        float grout = 1 - Smooth(0.004f, 0.012f, GridDistance(u, v, 4));
        vec3 tile = ((cu + cv) & 1) ? Rgb("#FFE3C7") : Rgb("#FFF6E8");
        tile *= 0.96f + 0.05f * Fbm(u, v, 4, 21);
        return vec4(glm::mix(tile, Rgb("#E3CDB8"), grout), 1);
    });
    ok &= Mat(mat / "FloorTiles.mat.json", R"({"mainTexture": "Textures/FloorTiles", "smoothness": 0.4})");

    // Race track: mint lanes between soft white lines running along u (a tile's top runs u
    // along its length and v 2 per its width), so each repeat is half the track: four lanes,
    // lines on the edges and the middle. Along u everything is fine grain: a floor scaled long
    // stretches u, and the lanes stay lanes whatever the stretch.
    ok &= Png(tex / "Track.png", [](float u, float v) {
        float d = std::min({v, std::fabs(v - 0.5f), 1 - v});
        float line = 1 - Smooth(0.006f, 0.011f, d);
        float lane = v < 0.5f ? 0.f : 1.f;
        vec3 c = glm::mix(Rgb("#8FDAA6"), Rgb("#9BDFB0"), lane);
        c *= 0.96f + 0.05f * Noise(u * 32, v * 32, 32, 41) + 0.03f * Hash(int(u * kSize), int(v * kSize), 42);
        return vec4(glm::mix(c, Rgb("#F4FBF2"), line), 1);
    });
    ok &= Mat(mat / "Track.mat.json", R"({"mainTexture": "Textures/Track", "smoothness": 0.25})");

    // Play field: broad bands of two mints running along u, like a mown pitch, for the hub's
    // long arenas. As on the track, nothing but fine grain varies along u, so a floor
    // stretched to any length keeps its bands.
    ok &= Png(tex / "Field.png", [](float u, float v) {
        float band = std::fmod(v * 4, 1.f);
        float light = Smooth(0.02f, 0.06f, band) * (1 - Smooth(0.52f, 0.56f, band));
        vec3 c = glm::mix(Rgb("#8ED9A4"), Rgb("#A2E2B5"), light);
        c *= 0.97f + 0.04f * Noise(u * 32, v * 32, 32, 51) + 0.02f * Hash(int(u * kSize), int(v * kSize), 52);
        return vec4(c, 1);
    });
    ok &= Mat(mat / "Field.mat.json", R"({"mainTexture": "Textures/Field", "smoothness": 0.25})");

    // Water: a clear blue with bright wavy caustic lines; scroll it slowly.
    ok &= Png(tex / "Water.png", [](float u, float v) {
        float n = Fbm(u, v, 3, 31, 3);
        float w = std::fabs(std::sin((u * 3 + n * 1.5f) * 2 * kPi) * std::sin((v * 3 - n * 1.2f) * 2 * kPi));
        float caustic = Smooth(0.82f, 0.98f, 1 - w);
        vec3 c = glm::mix(Rgb("#7CCBF0"), Rgb("#A9E2FA"), n);
        return vec4(glm::mix(c, vec3(0.95f, 0.99f, 1.f), caustic * 0.7f), 0.85f);
    });
    ok &= Mat(
        mat / "Water.mat.json",
        R"({"mainTexture": "Textures/Water", "mainTextureScale": [3, 3], "transparent": true, "smoothness": 0.85})");
    // A laser beam across its width (v): a white-hot core in a red glow that fades to nothing
    // at the edges, so a wide line reads as a thin deadly beam with a halo round it.
    ok &= Png(tex / "LaserBeam.png", [](float, float v) {
        float d = std::fabs(v - 0.5f) * 2; // 0 in the middle, 1 at the edges
        float core = 1 - Smooth(0.08f, 0.16f, d);
        float halo = std::exp(-d * 2.2f) * (1 - Smooth(0.75f, 1.f, d));
        vec3 c = glm::mix(Rgb("#FF1E3C"), Rgb("#FFE4E8"), core);
        return vec4(c, std::max(core, 0.95f * halo));
    });
    // The tiles' own colours as materials, so a prefab can repaint one part of a
    // tile (a sand top on the usual side) and name the other.
    ok &= Mat(mat / "TileTop.mat.json", R"({"color": "#8ED9A4", "smoothness": 0.25})");
    ok &= Mat(mat / "TileSide.mat.json", R"({"color": "#FFE8C4", "smoothness": 0.4})");
    return ok;
}

} // namespace models
