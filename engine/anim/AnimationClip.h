#pragma once
// AnimationClip: keyframed curves of the local position, Euler rotation and scale
// of an object or of named descendants, plus events that call named operations.
// Clips are resources: Resources::Load<AnimationClip>("Anim/Player/NewPlayerIdle")
// reads "Anim/Player/NewPlayerIdle.anim.json" (format in engine/anim/README.md).
// A clip is shared and never changed once loaded; playback state lives in
// AnimationState.
#include "engine/anim/AnimJson.h"
#include "engine/scene/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

/// The local transform value a track drives.
enum class ClipProperty { Position, Euler, Scale };

enum class KeyInterpolation {
    Linear, ///< straight lines between keys
    Step,   ///< holds each key's value until the next key
    Ease,   ///< eases in and out of every key (no overshoot)
};

/// One animated number over clip time (seconds).
struct AnimationCurve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys; ///< times never decrease
    KeyInterpolation interpolation = KeyInterpolation::Linear;

    /// The value at `time`; held at the first key before it and at the last after it.
    float Evaluate(float time) const;
    bool empty() const { return keys.empty(); }
};

/// The curves of one property of one object, one per animated axis.
struct ClipTrack {
    /// "" for the animated object itself, else a descendant path such as "Body/Hat".
    std::string path;
    ClipProperty property = ClipProperty::Position;
    /// axes[0..2] drive x, y, z; an empty curve leaves that axis as it is.
    AnimationCurve axes[3];
};

struct AnimationEvent {
    float time = 0;       ///< seconds from the start of a pass
    std::string function; ///< the operation called on the animated object's components
    std::string argument; ///< handed to the operation as text; "" when none
};

class AnimationClip : public Resource {
public:
    std::string name;
    /// Seconds of one pass.
    float length = 0;
    /// Looping clips start a new pass at the end; others stop on their last frame.
    bool loop = false;
    std::vector<ClipTrack> tracks;
    /// Sorted by time; equal times keep their file order.
    std::vector<AnimationEvent> events;

    /// Reads a ".anim.json" file; null, with error lines naming the file and key, on bad data.
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& filePath);
    /// Reads a clip object found at `where` in a file (controllers may hold clips inline).
    static std::shared_ptr<AnimationClip> FromJson(const OrderedJson& j, AnimJsonReader& reader,
                                                   const std::string& where, const std::string& defaultName);

    // Building clips in code (tests, generated content). Both extend `length` to cover what they add.
    /// Sets the curve of one axis (0 = x, 1 = y, 2 = z) of a property of the object at `path`.
    void SetCurve(const std::string& path, ClipProperty property, int axis, AnimationCurve curve);
    void AddEvent(float time, std::string function, std::string argument = {});
};

} // namespace pea
