#pragma once
// Small stateless helpers shared across the game: stick directions and axis
// angles, random picks, and the countdown text.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace pea {

class Image;

/// The rotation axis an angle is about.
enum class RotDirection { x = 0, y = 1, z = 2 };
PEA_ENUM(RotDirection, x, y, z)

struct ToolsManager {
    /// The stick direction's angle from "right" in degrees, in (-180, 180] (90 up, -90 down),
    /// placed on the component of `dir`; zero for a zero stick or an unknown axis.
    static Vector3 JoyPosToRotVector(Vector2 joyPos, RotDirection dir);
    /// The inverse: the unit stick direction (cos θ, sin θ) for the angle on `dir`'s component.
    static Vector2 RotVectorToJoyPos(Vector3 Rot, RotDirection dir);
    /// `randomNum` distinct numbers from 0..fullNum-1 in random order (all of them when
    /// randomNum is larger), each also written to the log.
    static std::vector<int> RandomListIndexs(int fullNum, int randomNum);
    /// Keeps the image's colour and sets its alpha (clamped to 0..1).
    static void ChangeImgAlpha(Image& target, float alpha);
    /// The size of the panel manager's canvas in canvas units; zero when there is none.
    static Vector2 GetCanvasSize();
    /// "MM:SS" of a non-negative number of seconds, never rounded up: 59.99 gives "00:59".
    static std::string TimeToStrTool(float second);
};

} // namespace pea
