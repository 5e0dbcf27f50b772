#pragma once
// The interface pictures: each entry draws one picture for a resource path.
#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace uiart {

struct Picture {
    std::string path;  // resource path under Resources/, no extension
    std::string group; // README section
    std::string what;
    glm::ivec4 border{0}; // nine-slice: left, bottom, right, top
    std::function<Canvas()> draw;
};

/// The shared palette, matching the models.
namespace palette {
inline const char* const kPink = "#FF8FB8";
inline const char* const kYellow = "#FFCB4F";
inline const char* const kMint = "#6FD6A8";
inline const char* const kBlue = "#6FB8F5";
inline const char* const kLilac = "#B394FF";
inline const char* const kPeach = "#FFB48A";
inline const char* const kCream = "#FFF7EA";
inline const char* const kInk = "#2E2A45";
} // namespace palette

void AddButtons(std::vector<Picture>& out);
void AddIcons(std::vector<Picture>& out);
void AddPanels(std::vector<Picture>& out);
void AddControls(std::vector<Picture>& out);
void AddHints(std::vector<Picture>& out);
void AddBrand(std::vector<Picture>& out); // loading frames, title, age badges

// Small drawings shared by several pictures.
/// The bean character, `h` pixels tall, standing with its feet at `feet`.
void DrawBean(Canvas& c, vec2 feet, float h, const char* colour, float squash = 0, float lean = 0);
/// A jelly bean lying at `c`, `len` pixels long.
void DrawCandy(Canvas& c, vec2 at, float len, const char* colour, float degrees = 0);
/// A padlock, `size` pixels tall; open shows the shackle swung up.
void DrawLock(Canvas& c, vec2 at, float size, bool open);
/// The teleport door: an arch with a glowing portal, `h` pixels tall, feet at `feet`.
void DrawPortal(Canvas& c, vec2 feet, float h, const char* glow);
/// A pennant on a pole, the pole's foot at `foot`.
void DrawFlag(Canvas& c, vec2 foot, float h, const char* colour);

} // namespace uiart
