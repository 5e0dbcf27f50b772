// uisprites: draws the UI's base pictures as white shapes (an Image's colour
// tints them) and writes each as a PNG with a .sprite.json giving its nine-slice
// border. Usage: uisprites OUTPUT_FOLDER
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Shape {
    std::string name;
    int width, height;
    float radius;
    int border; // nine-slice inset on every side, pixels; 0 for none
    // Grey level of a pixel inside the shape: y from 0 (top) to 1 (bottom), and
    // the distance from the edge in pixels.
    std::function<float(float y, float depth)> shade;
};

// Signed distance from a rounded rectangle filling the picture (negative inside).
float RoundedBox(float x, float y, float w, float h, float r) {
    float qx = std::abs(x - w / 2) - (w / 2 - r), qy = std::abs(y - h / 2) - (h / 2 - r);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

bool Write(const Shape& s, const std::filesystem::path& folder) {
    std::vector<unsigned char> rgba(static_cast<size_t>(s.width) * s.height * 4);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            float d = RoundedBox(x + 0.5f, y + 0.5f, float(s.width), float(s.height), s.radius);
            float alpha = std::clamp(0.5f - d, 0.f, 1.f); // one pixel of anti-aliasing
            float grey = s.shade((y + 0.5f) / s.height, -d);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * s.width + x) * 4];
            p[0] = p[1] = p[2] = static_cast<unsigned char>(std::lround(std::clamp(grey, 0.f, 1.f) * 255));
            p[3] = static_cast<unsigned char>(std::lround(alpha * 255));
        }
    std::string png = (folder / (s.name + ".png")).string();
    if (!stbi_write_png(png.c_str(), s.width, s.height, 4, rgba.data(), s.width * 4)) {
        std::fprintf(stderr, "uisprites: cannot write %s\n", png.c_str());
        return false;
    }
    std::ofstream meta(folder / (s.name + ".sprite.json"));
    int b = s.border;
    meta << "{\"border\": [" << b << ", " << b << ", " << b << ", " << b << "], \"filter\": \"Bilinear\"}\n";
    return static_cast<bool>(meta);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uisprites OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const Shape shapes[] = {
        // A card: white, with a faint rim so it reads against a light backdrop.
        {"panel", 96, 96, 28, 36, [](float, float depth) { return depth < 3 ? 0.86f : 1.f; }},
        // A pressable pad: lit from above, with a darker lip along the bottom.
        {"button", 64, 64, 20, 26,
         [](float y, float) { return y > 0.86f ? 0.62f : 1.f - 0.16f * std::clamp((y - 0.1f) / 0.76f, 0.f, 1.f); }},
        // A pill for bars and their tracks.
        {"bar", 256, 40, 20, 0, [](float, float) { return 1.f; }},
        // A disc for sticks, badges and cool-down sweeps.
        {"circle", 128, 128, 64, 0, [](float, float) { return 1.f; }},
    };
    for (const Shape& s : shapes)
        if (!Write(s, folder)) return 1;
    return 0;
}
