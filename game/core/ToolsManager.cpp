/*
 * Stateless helpers for joystick angles, random picks, image alpha, canvas size and clock text.
 * The two joystick conversions undo each other in direction only, as the stick's length is lost.
 */
#include "game/core/ToolsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ui/PanelManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pea {

Vector3 ToolsManager::JoyPosToRotVector(Vector2 joyPos, RotDirection dir) {
    float a = Angle(Vector3(joyPos.x, joyPos.y, 0), Vector3(1, 0, 0));
    // Angle has no sign, so the lower half is negated: a stick at (0, -1) gives -90.
    if (joyPos.y < 0) a = -a;
    switch (dir) {
    case RotDirection::x: return {a, 0, 0};
    case RotDirection::y: return {0, a, 0};
    case RotDirection::z: return {0, 0, a};
    }
    return Vector3(0);
}

Vector2 ToolsManager::RotVectorToJoyPos(Vector3 Rot, RotDirection dir) {
    float theta;
    switch (dir) {
    case RotDirection::x: theta = Rot.x; break;
    case RotDirection::y: theta = Rot.y; break;
    case RotDirection::z: theta = Rot.z; break;
    default: return {1, 0};
    }
    float r = theta * Deg2Rad;
    // The result has length 1; 90 degrees gives about (0, 1).
    return {std::cos(r), std::sin(r)};
}

// Gives every index a random key and sorts by it, so no index repeats. Asking for more than
// fullNum returns all of them in random order.
std::vector<int> ToolsManager::RandomListIndexs(int fullNum, int randomNum) {
    SystemRandom random;
    std::vector<std::pair<double, int>> keyed;
    for (int i = 0; i < fullNum; ++i) keyed.emplace_back(random.NextDouble(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(keyed.size()) && i < randomNum; ++i) {
        out.push_back(keyed[i].second);
        Log::Info(std::to_string(keyed[i].second));
    }
    return out;
}

void ToolsManager::ChangeImgAlpha(Image& target, float alpha) {
    Color c = target.color;
    c.a = Clamp01(alpha);
    target.color = c;
}

Vector2 ToolsManager::GetCanvasSize() {
    PanelManager* pm = PanelManager::instance.get();
    // Callers get a zero size without a canvas and must not divide by it.
    if (!pm || !pm->canvas) return Vector2(0);
    return pm->canvas->size();
}

// Expects no negative value. 7.9 gives "07", and 125 keeps its three digits.
static std::string TwoDigits(double v) {
    long long whole = static_cast<long long>(std::floor(v));
    std::string s = std::to_string(whole);
    return v < 10 ? "0" + s : s;
}

std::string ToolsManager::TimeToStrTool(float second) {
    // The countdown's last frame overshoots zero; it reads 00:00, not "0-1:0-1".
    double s = second > 0 ? second : 0.0;
    // 125.7 seconds gives "02:05"; minutes run on past an hour, so 3600 gives "60:00".
    return TwoDigits(s / 60.0) + ":" + TwoDigits(std::fmod(s, 60.0));
}

} // namespace pea
