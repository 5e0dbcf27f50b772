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
    // Where set, the grey level by x and y from 0 to 1 instead (pictures with a part
    // of their own, like a switch's knob).
    std::function<float(float x, float y)> shadeXY = nullptr;
    // Where set, paints every pixel itself (pixel coordinates, y down): grey level and coverage.
    std::function<void(float x, float y, float& grey, float& alpha)> paint = nullptr;
};

// Signed distance from an ellipse with radii (rx, ry) around (cx, cy), roughly in pixels.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}

// One frame of the loading screen's bouncing bean in a 256x256 picture: a body
// squashed or stretched by its height in the bounce, two eyes and a blush.
std::function<void(float, float, float&, float&)> BeanFrame(float rx, float ry, float bottom) {
    return [=](float x, float y, float& grey, float& alpha) {
        float cx = 128, cy = bottom - ry;
        float body = Ellipse(x, y, cx, cy, rx, ry);
        alpha = std::clamp(0.5f - body, 0.f, 1.f);
        grey = body > -6 ? 0.86f : 1.f; // a soft rim
        float eyeY = cy - ry * 0.18f, eyeX = rx * 0.36f, eyeR = std::max(7.f, rx * 0.09f);
        for (float side : {-1.f, 1.f}) {
            float eye = Ellipse(x, y, cx + side * eyeX, eyeY, eyeR, eyeR * 1.25f);
            if (eye < 0.5f) grey = std::min(grey, 0.25f + 0.75f * std::clamp(eye + 0.5f, 0.f, 1.f));
            float blush =
                Ellipse(x, y, cx + side * eyeX * 1.45f, eyeY + eyeR * 2.6f, eyeR * 1.5f, eyeR * 0.8f);
            if (blush < 0) grey = std::min(grey, 0.8f);
        }
    };
}

// A switch: a pill track with a round knob at one end; the knob is white, the track darker.
std::function<float(float, float)> SwitchShade(bool on, float track) {
    return [on, track](float x, float y) {
        const float w = 160, h = 80, r = 32; // knob radius inside the 80 px track
        float cx = on ? w - h / 2 : h / 2;
        float d = std::hypot(x * w - cx, y * h - h / 2);
        if (d < r - 0.5f) return 1.f;
        if (d < r + 0.5f) return track + (1.f - track) * (r + 0.5f - d); // anti-aliased rim
        return track;
    };
}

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
            float fy = (y + 0.5f) / s.height;
            float grey = s.shadeXY ? s.shadeXY((x + 0.5f) / s.width, fy) : s.shade ? s.shade(fy, -d) : 1.f;
            if (s.paint) s.paint(x + 0.5f, y + 0.5f, grey, alpha);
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
         [](float y, float) {
             return y > 0.86f ? 0.62f : 1.f - 0.16f * std::clamp((y - 0.1f) / 0.76f, 0.f, 1.f);
         }},
        // A pill for bars and their tracks.
        {"bar", 256, 40, 20, 0, [](float, float) { return 1.f; }},
        // A disc for sticks, badges and cool-down sweeps.
        {"circle", 128, 128, 64, 0, [](float, float) { return 1.f; }},
        // The settings switches: knob right when on, knob left when off (the dialog tints them mint
        // and grey).
        {"switch_on", 160, 80, 40, 0, nullptr, SwitchShade(true, 0.78f)},
        {"switch_off", 160, 80, 40, 0, nullptr, SwitchShade(false, 0.72f)},
    };
    for (const Shape& s : shapes)
        if (!Write(s, folder)) return 1;
    // The loading screen's bean, four frames of a bounce: landed and squashed,
    // rising and stretched, at the top, falling and stretched.
    std::filesystem::create_directories(folder / "Loading", ec);
    const float frames[4][3] = {{92, 62, 236}, {68, 88, 206}, {76, 80, 172}, {68, 88, 206}};
    for (int i = 0; i < 4; ++i) {
        Shape bean{"Loading/bean_" + std::to_string(i), 256, 256, 0, 0, nullptr};
        bean.paint = BeanFrame(frames[i][0], frames[i][1], frames[i][2]);
        if (!Write(bean, folder)) return 1;
    }
    return 0;
}
