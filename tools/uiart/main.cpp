// uiart: draws every interface picture and writes it as a PNG with its sprite
// settings, plus a README listing them and a contact sheet of all of them.
//
//   uiart RESOURCES_DIR [--sheet FILE.png]
#include "Art.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

using namespace uiart;

namespace {

std::string Readme(const std::vector<Picture>& all) {
    std::string s = R"(# Interface pictures

Drawn by `tools/uiart` (regenerate with `cmake --build build --target ui-art`;
do not edit by hand). Each picture is a PNG with a `.sprite.json` beside it and
is loaded as a sprite by its resource path:

```json
{"$type": "Image", "sprite": "UIArt/Buttons/Pink", "imageType": "Sliced"}
```

Pictures with a border are nine-sliced (border: left, bottom, right, top in
pixels): set the Image's `imageType` to `"Sliced"` and size it freely. The
others are drawn at any size with their proportions kept. Buttons come in
pairs: swap to the `_Pressed` picture while a finger is down. Colours are
baked in: leave the Image's colour white.

The hint pictures live at `HintSprite/` + the hint's name and the age-rating
badges at `My/Textrues/` + the age, where the game looks for them.
)";
    std::string group;
    for (const Picture& p : all) {
        if (p.group != group) {
            group = p.group;
            s += "\n## " + group + "\n\n| sprite path | what | border |\n|---|---|---|\n";
        }
        std::string b = p.border == glm::ivec4(0)
                            ? ""
                            : std::to_string(p.border.x) + ", " + std::to_string(p.border.y) + ", " +
                                  std::to_string(p.border.z) + ", " + std::to_string(p.border.w);
        s += "| `" + p.path + "` | " + p.what + " | " + b + " |\n";
    }
    return s;
}

// Every picture on a soft checker, in a grid of equal cells, labelled.
Canvas Sheet(const std::vector<Picture>& all, const std::vector<Canvas>& pics) {
    const int cell = 180, cols = 10, rows = int((all.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * cell);
    sheet.Fill([](vec2) { return -1.f; }, Hex("#E9E4F0"));
    for (size_t i = 0; i < all.size(); ++i) {
        const Canvas& p = pics[i];
        int cx = int(i % cols) * cell, cy = int(i / cols) * cell;
        float scale = std::min(float(cell - 36) / p.width(), float(cell - 36) / p.height());
        scale = std::min(scale, 1.f);
        vec2 at(cx + (cell - p.width() * scale) * 0.5f, cy + 6 + (cell - 30 - p.height() * scale) * 0.5f);
        sheet.Fill(RoundBox(vec2(cx + cell / 2.f, cy + cell / 2.f), vec2(cell / 2.f - 4), 12),
                   Hex("#F6F3FA"));
        sheet.Paste(p, at, scale);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: uiart RESOURCES_DIR [--sheet FILE.png]\n");
        return 2;
    }
    const std::string root = argv[1];
    const char* sheetPath = argc > 3 && std::strcmp(argv[2], "--sheet") == 0 ? argv[3] : nullptr;
    std::vector<Picture> all;
    AddButtons(all);
    AddIcons(all);
    AddPanels(all);
    AddControls(all);
    AddHints(all);
    AddBrand(all);
    bool ok = true;
    std::vector<Canvas> pics;
    for (const Picture& p : all) {
        Canvas c = p.draw();
        ok &= Save(c, root + "/" + p.path, p.border);
        std::printf("%-36s %4d x %-4d\n", p.path.c_str(), c.width(), c.height());
        if (sheetPath) pics.push_back(std::move(c));
    }
    std::ofstream(root + "/UIArt/README.md", std::ios::binary) << Readme(all);
    if (sheetPath) ok &= Sheet(all, pics).SavePng(sheetPath);
    return ok ? 0 : 1;
}
