/*
 * Keeps the list of playing voices and mirrors it onto a replaceable output device. Play and
 * PlayOneShot build a voice and pass it to Start, which asks the device for a voice number and
 * appends the entry; EndFrame later moves positions on, retires finished voices and forwards
 * changed loop and gain. A voice holds a raw pointer to its source and reads it every frame, so a
 * source has to be stopped before it is destroyed. End only marks an entry, and erasing is a
 * separate step after the loop.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pea {

AudioSystem::AudioSystem() {
    Engine* e = Engine::TryCurrent();
    if (!e || e->config().headless) {
        m_device = std::make_unique<SilentDevice>();
        return;
    }
    std::string why;
    if (auto d = OpenALDevice::Open(why)) {
        Log::Info("audio: playing through {}", d->name());
        m_device = std::move(d);
    } else {
        Log::Info("audio: {}; the game plays silently", why);
        m_device = std::make_unique<SilentDevice>();
    }
}

AudioSystem::~AudioSystem() {
    for (auto& v : m_voices) End(v);
}

// Positions live in the voices, so a clip at 2.5 s on the old device starts at 2.5 s on the new
// one. The old voices are stopped before the swap because their numbers mean nothing to the new
// device.
void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    for (auto& v : m_voices) {
        m_device->StopVoice(v.deviceVoice);
        v.deviceVoice = -1;
    }
    m_device = std::move(device);
    m_device->SetMasterGain(m_volume);
    for (auto& v : m_voices) {
        v.deviceLoop = !v.oneShot && v.source->loop;
        v.deviceGain = Gain(v);
        v.deviceVoice = m_device->StartVoice(v.clip, v.time, v.deviceLoop, v.deviceGain);
    }
}

void AudioSystem::volume(float v) {
    // std::clamp lets NaN through, and it would then stay in m_volume.
    if (std::isnan(v)) return;
    m_volume = std::clamp(v, 0.f, 1.f);
    m_device->SetMasterGain(m_volume);
}

// Source volume 0.5 with scale 0.5 gives 0.25. The listener volume is left out because the device
// applies it to the whole mix; Playing multiplies it in itself.
float AudioSystem::Gain(const Voice& v) const {
    return std::clamp(v.source->volume, 0.f, 1.f) * std::clamp(v.volumeScale, 0.f, 1.f);
}

std::vector<AudioSystem::PlayingSound> AudioSystem::Playing() const {
    std::vector<PlayingSound> out;
    for (auto& v : m_voices) {
        PlayingSound p;
        p.source = v.source;
        p.clip = v.clip;
        p.oneShot = v.oneShot;
        p.loop = !v.oneShot && v.source->loop;
        p.time = float(v.time);
        p.volume = Gain(v) * m_volume;
        p.onDevice = v.deviceVoice >= 0;
        out.push_back(std::move(p));
    }
    return out;
}

void AudioSystem::Start(Voice v) {
    v.startFrame = Engine::Current().time.frameCount;
    v.deviceLoop = !v.oneShot && v.source->loop;
    v.deviceGain = Gain(v);
    // A result of -1 is kept like any other: the voice is unheard but still runs its full time.
    v.deviceVoice = m_device->StartVoice(v.clip, 0, v.deviceLoop, v.deviceGain);
    m_voices.push_back(std::move(v));
}

void AudioSystem::End(Voice& v) {
    m_device->StopVoice(v.deviceVoice);
    v.deviceVoice = -1;
    v.ended = true;
}

void AudioSystem::Play(AudioSource& s) {
    for (auto& v : m_voices)
        if (v.source == &s && !v.oneShot) End(v);
    std::erase_if(m_voices, [](const Voice& v) { return v.ended; });
    Voice v;
    v.source = &s;
    v.clip = s.clip;
    Start(std::move(v));
}

void AudioSystem::PlayOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    Voice v;
    v.source = &s;
    v.clip = clip;
    v.oneShot = true;
    v.volumeScale = volumeScale;
    Start(std::move(v));
}

void AudioSystem::Stop(const AudioSource& s) {
    for (auto& v : m_voices)
        if (v.source == &s) End(v);
    std::erase_if(m_voices, [](const Voice& v) { return v.ended; });
}

// A source's main voice counts only while the source still holds that clip, so after a clip change
// the answer is false even before EndFrame ends the voice.
bool AudioSystem::IsPlaying(const AudioSource& s) const {
    for (auto& v : m_voices)
        if (v.source == &s && (v.oneShot || v.clip == s.clip)) return true;
    return false;
}

float AudioSystem::Time(const AudioSource& s) const {
    for (auto& v : m_voices)
        if (v.source == &s && !v.oneShot && v.clip == s.clip) return float(v.time);
    return 0;
}

void AudioSystem::EndFrame() {
    const Engine& e = Engine::Current();
    const double dt = e.time.unscaledDeltaTime;
    for (auto& v : m_voices) {
        // Giving a source another clip stops the one it was playing.
        if (!v.oneShot && v.clip != v.source->clip) {
            End(v);
            continue;
        }
        const bool loop = !v.oneShot && v.source->loop;
        if (v.startFrame != e.time.frameCount) v.time += dt;
        const double length = v.clip->length();
        if (v.time >= length) {
            // The zero-length test also protects the fmod below, which would yield NaN.
            if (!loop || length <= 0) {
                End(v);
                continue;
            }
            // Keeps the overshoot: a 2 s clip reaching 2.15 s goes on at 0.15 s, even if one frame
            // spans several rounds.
            v.time = std::fmod(v.time, length);
        }
        if (loop != v.deviceLoop) m_device->SetVoiceLoop(v.deviceVoice, v.deviceLoop = loop);
        if (float g = Gain(v); g != v.deviceGain) m_device->SetVoiceGain(v.deviceVoice, v.deviceGain = g);
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.ended; });
    m_device->Update();
}

} // namespace pea
