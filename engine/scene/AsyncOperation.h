#pragma once
// The state of a background scene load or unload, polled by game code each frame.
#include <string>

namespace pea {

class AsyncOperation {
public:
    /// 0 to 1. A load reports 0.9 once everything but its activation is done and
    /// stays there while activation is held; it reaches 1 when the scene's objects wake.
    float progress() const { return m_progress; }
    /// True once finished, whether it succeeded or failed.
    bool isDone() const { return m_done; }
    /// A load activates at the end of the first frame in which it is ready and this
    /// is true (the default). Unloads ignore it.
    bool allowSceneActivation() const { return m_allowActivation; }
    void allowSceneActivation(bool allow) { m_allowActivation = allow; }
    /// Empty unless the operation failed; the reason was also logged.
    const std::string& error() const { return m_error; }

private:
    friend class SceneSystem;
    float m_progress = 0;
    bool m_done = false;
    bool m_allowActivation = true;
    std::string m_error;
};

} // namespace pea
