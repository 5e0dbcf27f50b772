#pragma once
// DesktopHost: the stand-in host of the desktop build, so every service the
// game asks for does something visible. Rewarded videos "play" for a few
// seconds of real time, counting down in the log (and on screen: the game draws
// the video's stand-in while videoLeft() is above 0), then report success; a
// purchase succeeds at once; the channel and the other answers come from its
// settings; "exit" ends the program. Everything else is a log line.
#include "engine/host/Host.h"

namespace pea {

struct DesktopHostSettings {
    /// Answer of "getChannel".
    std::string channel = "none";
    /// Answers of "getRuanZhu", "getAge", "getReward" and "getOrder".
    std::string ruanZhu = "Pea Party";
    int age = 8;
    bool reward = true;
    bool order = true;
    /// How long a rewarded video plays, in real seconds.
    float videoSeconds = 3.f;
    /// The scene object the answers are addressed to.
    std::string receiver = "RewardNode";
};

class DesktopHost : public Host {
public:
    explicit DesktopHost(DesktopHostSettings settings = {}) : m_settings(std::move(settings)) {}

    HostResult Call(const std::string& method, const std::vector<HostArg>& args) override;
    /// Counts a playing video down; unscaled time, so it plays on while the game is paused.
    void Tick(float unscaledSeconds) override;

    bool standIn() const override { return true; }
    /// Seconds left of the video playing, or 0.
    float videoLeft() const override { return m_videoLeft; }
    const DesktopHostSettings& settings() const { return m_settings; }

private:
    void VideoWatched();
    DesktopHostSettings m_settings;
    float m_videoLeft = 0;
    int m_shownSecond = 0;
};

} // namespace pea
