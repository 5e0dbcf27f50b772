// candylooks: draws the candy beans' textures and writes one material per bean
// look into NewPeaLevel/: SingleLevel_<n> and level_<n> for the single and
// double beans of each value, SingleLevel_Random and SingleLevel_Infinity.
// Usage: candylooks RESOURCES_FOLDER
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

bool WritePng(const std::filesystem::path& file, const std::vector<Rgb>& px) {
    std::vector<unsigned char> bytes(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        bytes[i * 3 + 0] = static_cast<unsigned char>(std::clamp(px[i].r, 0.f, 1.f) * 255.f + 0.5f);
        bytes[i * 3 + 1] = static_cast<unsigned char>(std::clamp(px[i].g, 0.f, 1.f) * 255.f + 0.5f);
        bytes[i * 3 + 2] = static_cast<unsigned char>(std::clamp(px[i].b, 0.f, 1.f) * 255.f + 0.5f);
    }
    if (stbi_write_png(file.string().c_str(), kSize, kSize, 3, bytes.data(), kSize * 3)) return true;
    std::fprintf(stderr, "candylooks: cannot write %s\n", file.string().c_str());
    return false;
}

// A hard-candy shell: white with soft pale swirl stripes, tinted by the material colour.
std::vector<Rgb> Swirl() {
    std::vector<Rgb> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = x / float(kSize), v = y / float(kSize);
            float s = std::sin((u * 3 + v * 2) * 2 * kPi); // tiles: whole periods across both axes
            float stripe = Smooth(0.35f, 0.6f, s);
            float shade = 1.f - 0.22f * stripe;
            px[y * kSize + x] = {shade, shade, shade};
        }
    return px;
}

// The random bean: rainbow stripes, so it reads as "could be anything".
std::vector<Rgb> Rainbow() {
    const Rgb bands[] = {{1.f, .55f, .62f}, {1.f, .78f, .45f}, {1.f, .95f, .55f},
                         {.6f, .9f, .62f},  {.55f, .8f, 1.f},  {.78f, .62f, 1.f}};
    std::vector<Rgb> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = x / float(kSize), v = y / float(kSize);
            float t = std::fmod(u * 2 + v * 1 + 10.f, 1.f) * 6.f;
            int i = static_cast<int>(t) % 6;
            float edge = Smooth(0.85f, 1.f, t - std::floor(t));
            px[y * kSize + x] = Mix(bands[i], bands[(i + 1) % 6], edge);
        }
    return px;
}

// The max bean: gold with little star sparkles.
std::vector<Rgb> Sparkle() {
    std::vector<Rgb> px(kSize * kSize);
    const Rgb gold{1.f, .84f, .38f}, light{1.f, .97f, .82f};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = x / float(kSize), v = y / float(kSize);
            float glow = 0.5f + 0.5f * std::sin(u * 4 * kPi) * std::sin(v * 4 * kPi);
            Rgb c = Mix(gold, light, 0.25f * glow);
            // Four-pointed stars on a tiling grid.
            float cu = std::fmod(u * 4, 1.f) - 0.5f, cv = std::fmod(v * 4, 1.f) - 0.5f;
            float star =
                std::max(0.f, 1.f - (std::abs(cu) * std::abs(cv) * 160.f + (cu * cu + cv * cv) * 9.f));
            px[y * kSize + x] = Mix(c, Rgb{1, 1, 1}, std::min(1.f, star));
        }
    return px;
}

struct Look {
    std::string name;
    std::string color;
    std::string texture;
    float emission[3];
    float smoothness;
};

bool WriteMaterial(const std::filesystem::path& folder, const Look& l) {
    std::ofstream out(folder / (l.name + ".mat.json"));
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "{ \"color\": \"%s\", \"mainTexture\": \"NewPeaLevel/%s\", \"emission\": [%.3f, %.3f, %.3f], "
        "\"smoothness\": %.2f }\n",
        l.color.c_str(), l.texture.c_str(), l.emission[0], l.emission[1], l.emission[2], l.smoothness);
    out << buf;
    if (out) return true;
    std::fprintf(stderr, "candylooks: cannot write %s\n", (folder / (l.name + ".mat.json")).string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: candylooks RESOURCES_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "NewPeaLevel";
    std::filesystem::create_directories(folder);
    bool ok = WritePng(folder / "candy_swirl.png", Swirl()) &&
              WritePng(folder / "candy_rainbow.png", Rainbow()) &&
              WritePng(folder / "candy_sparkle.png", Sparkle());

    // Values 1..5; higher values are warmer and glow a little more, so a
    // player learns to read a bean's worth from its colour.
    const char* single[] = {"#FFB3C8", "#FFC98F", "#FFE680", "#A8E6A3", "#9ED8FF"};
    const char* dbl[] = {"#FF8FB1", "#FFAB5E", "#FFD23F", "#7FD67A", "#6FC3FF"};
    std::vector<Look> looks;
    for (int n = 1; n <= 5; ++n) {
        float g = 0.05f + 0.03f * n;
        looks.push_back({"SingleLevel_" + std::to_string(n), single[n - 1], "candy_swirl", {g, g, g}, 0.85f});
        looks.push_back(
            {"level_" + std::to_string(n), dbl[n - 1], "candy_swirl", {g * 1.5f, g * 1.2f, g}, 0.9f});
    }
    looks.push_back({"SingleLevel_Random", "#FFFFFF", "candy_rainbow", {0.12f, 0.12f, 0.12f}, 0.85f});
    looks.push_back({"SingleLevel_Infinity", "#FFFFFF", "candy_sparkle", {0.45f, 0.36f, 0.12f}, 0.95f});
    for (const Look& l : looks) ok = WriteMaterial(folder, l) && ok;
    return ok ? 0 : 1;
}
