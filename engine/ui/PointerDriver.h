#pragma once
// PointerDriver: scripted pointers for tests and bots. It queues events in the
// engine's pointer queue exactly as the window does, so they are routed in the
// input phase of the next frame the engine runs. Several fingers may be held and
// moved at once; each keeps its own id.
#include "engine/core/Math.h"

#include <map>
#include <vector>

namespace pea {

class Engine;

class PointerDriver {
public:
    explicit PointerDriver(Engine& engine) : m_engine(engine) {}

    void Down(int id, Vector2 screen);
    void MoveTo(int id, Vector2 screen);
    /// Lifts the pointer where it last was.
    void Up(int id);
    /// The system took the pointer away (no click).
    void Cancel(int id);
    bool IsDown(int id) const { return m_down.count(id) != 0; }

    /// One finger's path: pressed at its first point in frame `startFrame`,
    /// moved to the next point each following frame, lifted the frame after its
    /// last point unless `lift` is false.
    struct Stroke {
        int id = 0;
        std::vector<Vector2> points;
        int startFrame = 0;
        bool lift = true;
    };
    /// Plays the strokes together, one engine frame (of the fixed frame time) per step.
    void Play(const std::vector<Stroke>& strokes);
    /// `steps` + 1 evenly spaced points from `from` to `to`.
    static std::vector<Vector2> Line(Vector2 from, Vector2 to, int steps);

private:
    Engine& m_engine;
    std::map<int, Vector2> m_down;
};

} // namespace pea
