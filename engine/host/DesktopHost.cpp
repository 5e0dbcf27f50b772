/*
 * Plays the host's part on the desktop: it answers queries from the settings, logs actions, and
 * reports purchases and watched videos back to the configured receiver. Call starts a video and
 * Tick counts it down; both end it through VideoWatched.
 */
#include "engine/host/DesktopHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>

namespace pea {

namespace {
std::string Describe(const std::vector<HostArg>& args) {
    std::string out;
    for (auto& a : args) {
        // The leading space lets the result follow a word directly: 5 and "coin" give " 5, coin",
        // and no arguments give nothing.
        out += out.empty() ? " " : ", ";
        if (auto* i = std::get_if<int>(&a)) out += std::to_string(*i);
        else out += std::get<std::string>(a);
    }
    return out;
}
} // namespace

HostResult DesktopHost::Call(const std::string& method, const std::vector<HostArg>& args) {
    const DesktopHostSettings& s = m_settings;
    if (method == "getStatus" || method == "getPlan") return 0;
    if (method == "getAdProj") return false;
    if (method == "getReward") return s.reward;
    if (method == "getOrder") return s.order;
    if (method == "getChannel") return s.channel;
    if (method == "getRuanZhu") return s.ruanZhu;
    if (method == "getAge") return s.age;
    if (method == "openVideo") {
        // A new request restarts the video, as only the newest request counts.
        m_videoLeft = std::max(s.videoSeconds, 0.f);
        // Rounded up, so 2.5 s shows as 3 and 0 is reached only when no time is left. A length of
        // zero or less counts as watched at once.
        m_shownSecond = static_cast<int>(std::ceil(m_videoLeft));
        if (m_shownSecond == 0) VideoWatched();
        else Log::Info("host: video playing, {} s left", m_shownSecond);
        return {};
    }
    if (method == "pay") {
        Log::Info("host: purchase{} paid", Describe(args));
        Send({s.receiver, "buySuccess", {}});
        return {};
    }
    if (method == "exit") {
        Log::Info("host: exit");
        if (Engine* e = Engine::TryCurrent()) e->Quit();
        return {};
    }
    static const char* const kActions[] = {"moreGame",    "clickYS", "openDialog",
                                           "changeState", "showTip", "wuchu"};
    for (const char* known : kActions)
        if (method == known) {
            Log::Info("host: {}{}", method, Describe(args));
            return {};
        }
    Log::Error("host: no method {}", method);
    return {};
}

void DesktopHost::Tick(float unscaledSeconds) {
    // Zero doubles as the sign that no video is playing.
    if (m_shownSecond == 0) return;
    m_videoLeft = std::max(m_videoLeft - unscaledSeconds, 0.f);
    int second = static_cast<int>(std::ceil(m_videoLeft));
    // Logs once per whole second, not on every tick: going from 2.5 to 2.2 still shows 3.
    if (second == m_shownSecond) return;
    // Stored before VideoWatched runs, so the reward is sent once per video and a new openVideo
    // made in response would not be overwritten.
    m_shownSecond = second;
    if (second > 0) {
        Log::Info("host: video {} s left", second);
        return;
    }
    VideoWatched();
}

void DesktopHost::VideoWatched() {
    Log::Info("host: video watched");
    Send({m_settings.receiver, "RewardSuccess", {}});
}

} // namespace pea
