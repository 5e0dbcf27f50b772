/*
 * Feeds scripted presses, moves and lifts into the engine's pointer queue. The map of held
 * pointers remembers each one's last position, which lifts and cancels reuse. Play queues a step's
 * events, then runs one frame.
 */
#include "engine/ui/PointerDriver.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace pea {

void PointerDriver::Down(int id, Vector2 screen) {
    m_down[id] = screen;
    m_engine.pointers.Push({PointerEvent::Kind::Down, id, screen});
}

void PointerDriver::MoveTo(int id, Vector2 screen) {
    // A move for a pointer that is not held is still queued, but does not mark it as held.
    if (m_down.count(id)) m_down[id] = screen;
    m_engine.pointers.Push({PointerEvent::Kind::Move, id, screen});
}

void PointerDriver::Up(int id) {
    auto it = m_down.find(id);
    if (it == m_down.end()) return;
    m_engine.pointers.Push({PointerEvent::Kind::Up, id, it->second});
    m_down.erase(it);
}

void PointerDriver::Cancel(int id) {
    auto it = m_down.find(id);
    if (it == m_down.end()) return;
    m_engine.pointers.Push({PointerEvent::Kind::Cancel, id, it->second});
    m_down.erase(it);
}

void PointerDriver::Play(const std::vector<Stroke>& strokes) {
    int frames = 0;
    // A lifted stroke of 3 points starting at frame 2 needs 2 + 3 + 1 = 6 frames; its lift falls
    // in frame 5.
    for (auto& s : strokes)
        frames = std::max(frames, s.startFrame + static_cast<int>(s.points.size()) + (s.lift ? 1 : 0));
    for (int f = 0; f < frames; ++f) {
        for (auto& s : strokes) {
            int k = f - s.startFrame;
            int n = static_cast<int>(s.points.size());
            if (k < 0 || n == 0) continue;
            if (k == 0) Down(s.id, s.points[0]);
            else if (k < n) MoveTo(s.id, s.points[k]);
            else if (k == n && s.lift) Up(s.id);
        }
        m_engine.RunFrames(1);
    }
}

std::vector<Vector2> PointerDriver::Line(Vector2 from, Vector2 to, int steps) {
    std::vector<Vector2> points;
    steps = std::max(steps, 1);
    // Both ends are included: 4 steps give 5 points, at 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i <= steps; ++i) points.push_back(from + (to - from) * (static_cast<float>(i) / steps));
    return points;
}

} // namespace pea
